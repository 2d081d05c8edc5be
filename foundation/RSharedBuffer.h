#pragma once

#include <cstddef>
#include <cstdint>

struct RAllocatorTable;

// A byte block {data, size, flags}; bit 0 of flags marks borrowed data that is never freed.
// Owned data comes from the allocator table (RMemory.h) and goes back to the table that
// made it, even when the table in use has been replaced since.
struct RBuffer
{
  static constexpr uint8_t BorrowedFlag = 1;

  uint8_t* data = nullptr;
  int32_t size = 0;
  uint8_t flags = 0;
  const RAllocatorTable* maker = nullptr;  // the table owned data came from

  RBuffer() = default;
  RBuffer(const RBuffer&) = delete;
  RBuffer& operator=(const RBuffer&) = delete;
  ~RBuffer();

  bool IsBorrowed() const { return (flags & BorrowedFlag) != 0; }
  // Frees owned old data (borrowed data is only forgotten), then takes the new data; owned
  // new data must come from the table in use.
  void SetData(void* newData, int32_t newSize, bool borrowed);
  // Replaces the data by a new owned block of newSize uninitialised bytes.
  void Allocate(int32_t newSize);
  // Keeps the first min(size, newSize) bytes in an owned block of newSize bytes.
  void Resize(int32_t newSize);
};

// Reference-counted handle to one RBuffer; copies share the block.
// Counts are interlocked, so handles may be copied and released on any thread;
// the bytes themselves are not guarded.
class RSharedBuffer
{
public:
  RSharedBuffer();                        // new block holding an empty owned buffer
  explicit RSharedBuffer(std::nullptr_t); // a null handle without block
  RSharedBuffer(const RSharedBuffer& other);
  RSharedBuffer(RSharedBuffer&& other) noexcept;
  ~RSharedBuffer();
  RSharedBuffer& operator=(const RSharedBuffer& other);
  RSharedBuffer& operator=(RSharedBuffer&& other) noexcept;

  bool IsNull() const { return block == nullptr; }
  RBuffer* Get() const;  // null for a null handle
  RBuffer* operator->() const { return Get(); }
  uint8_t* GetData() const { return block ? block->buffer.data : nullptr; }
  int32_t GetSize() const { return block ? block->buffer.size : 0; }
  int32_t GetReferenceCount() const;  // 0 for a null handle
  // Gives this handle a block of its own (copying the bytes) when the block is shared
  // or borrows its data; a null handle gets a new empty block.
  void MakePrivate();

private:
  struct Block
  {
    int32_t references;
    RBuffer buffer;
    const RAllocatorTable* maker;  // the table the block itself came from
  };
  void Drop();
  Block* block;
};
