#pragma once

#include <cstdint>

#include "foundation/RSharedBuffer.h"
#include "io/RStream.h"

// A stream over a shared byte block; a block somebody else still holds (or borrowed
// data given through SetBuffer) is copied before it changes. Attached memory is used
// in place and never freed. One thread at a time.
class RMemoryStream : public RStream
{
public:
  RMemoryStream();
  ~RMemoryStream() override;

  void Write(const void* data, int32_t size) override;
  // Appends the rest of source; false as soon as more than limit bytes came (what came stays).
  bool AppendFrom(RStream& source, int64_t limit);
  int32_t Read(void* buffer, int32_t size) override;
  int32_t ReadLine(char* buffer, int32_t capacity) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  int64_t GetSize() override;
  virtual uint8_t* GetCurrentPointer();

  // Works on the caller's memory in place; the caller keeps it alive.
  void Attach(void* data, int32_t size);
  // Shares the buffer; later writes copy it first.
  void SetBuffer(const RSharedBuffer& buffer);
  // The block, shared; its size is the capacity (Compact first to hand the bytes out).
  RSharedBuffer GetBuffer() const;
  void Clear();
  void Compact();
  void SetCapacity(int32_t capacity);
  // For readers that filled the block through GetCurrentPointer; cut to the capacity.
  void SetSize(int32_t size);

  int32_t GetCapacity() const { return m_buffer.GetSize(); }
  const uint8_t* GetData() const { return m_buffer.GetData(); }

private:
  void CopyOnWrite();
  void Reallocate(int32_t capacity);

  RSharedBuffer m_buffer;
  // The block is the caller's memory given to Attach: written in place.
  bool m_attached = false;
  int32_t m_size = 0;
  int32_t m_position = 0;
};
