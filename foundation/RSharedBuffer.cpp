#include "foundation/RSharedBuffer.h"

#include <atomic>
#include <cstring>
#include <new>

#include "foundation/RMemory.h"

RBuffer::~RBuffer()
{
  if (data != nullptr && !IsBorrowed())
    maker->Free(data);
}

void RBuffer::SetData(void* newData, int32_t newSize, bool borrowed)
{
  if (data != nullptr && !IsBorrowed())
    maker->Free(data);
  data = static_cast<uint8_t*>(newData);
  size = newSize;
  flags = borrowed ? static_cast<uint8_t>(flags | BorrowedFlag) : static_cast<uint8_t>(flags & ~BorrowedFlag);
  maker = borrowed ? nullptr : &GetAllocatorTable();
}

void RBuffer::Allocate(int32_t newSize)
{
  const RAllocatorTable& table = GetAllocatorTable();
  uint8_t* bytes = newSize > 0 ? static_cast<uint8_t*>(table.Allocate(static_cast<size_t>(newSize))) : nullptr;
  SetData(bytes, newSize > 0 ? newSize : 0, false);
  maker = &table;
}

void RBuffer::Resize(int32_t newSize)
{
  if (newSize <= 0)
  {
    SetData(nullptr, 0, false);
    return;
  }
  if (data != nullptr && !IsBorrowed())
  {
    // Grown or shrunk by the table that made it, which stays its maker.
    data = static_cast<uint8_t*>(maker->Reallocate(data, static_cast<size_t>(newSize)));
    size = newSize;
    return;
  }
  const RAllocatorTable& table = GetAllocatorTable();
  uint8_t* bytes = static_cast<uint8_t*>(table.Allocate(static_cast<size_t>(newSize)));
  if (data != nullptr)
    std::memcpy(bytes, data, static_cast<size_t>(size < newSize ? size : newSize));
  SetData(bytes, newSize, false);
  maker = &table;
}

RSharedBuffer::RSharedBuffer()
{
  const RAllocatorTable& table = GetAllocatorTable();
  block = new (table.Allocate(sizeof(Block))) Block{1, {}, &table};
}

RSharedBuffer::RSharedBuffer(std::nullptr_t) : block(nullptr) {}

RSharedBuffer::RSharedBuffer(const RSharedBuffer& other) : block(other.block)
{
  if (block != nullptr)
    std::atomic_ref<int32_t>(block->references).fetch_add(1);
}

RSharedBuffer::RSharedBuffer(RSharedBuffer&& other) noexcept : block(other.block)
{
  other.block = nullptr;
}

RSharedBuffer::~RSharedBuffer()
{
  Drop();
}

RSharedBuffer& RSharedBuffer::operator=(const RSharedBuffer& other)
{
  if (other.block != nullptr)
    std::atomic_ref<int32_t>(other.block->references).fetch_add(1);
  Drop();
  block = other.block;
  return *this;
}

RSharedBuffer& RSharedBuffer::operator=(RSharedBuffer&& other) noexcept
{
  if (this != &other)
  {
    Drop();
    block = other.block;
    other.block = nullptr;
  }
  return *this;
}

RBuffer* RSharedBuffer::Get() const
{
  return block != nullptr ? &block->buffer : nullptr;
}

int32_t RSharedBuffer::GetReferenceCount() const
{
  return block != nullptr ? std::atomic_ref<int32_t>(block->references).load() : 0;
}

void RSharedBuffer::MakePrivate()
{
  if (block != nullptr && GetReferenceCount() == 1 && !block->buffer.IsBorrowed())
    return;
  RSharedBuffer copy;
  if (block != nullptr && block->buffer.size > 0)
  {
    copy.block->buffer.Allocate(block->buffer.size);
    std::memcpy(copy.block->buffer.data, block->buffer.data, static_cast<size_t>(block->buffer.size));
  }
  *this = static_cast<RSharedBuffer&&>(copy);
}

void RSharedBuffer::Drop()
{
  if (block == nullptr)
    return;
  if (std::atomic_ref<int32_t>(block->references).fetch_sub(1) - 1 <= 0)
  {
    const RAllocatorTable* maker = block->maker;
    block->~Block();
    maker->Free(block);
  }
  block = nullptr;
}
