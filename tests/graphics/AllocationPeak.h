#pragma once

// Measures the peak of the heap memory in use, for tests that bound what a loader may
// allocate. Include it in one source file of a test program only: it counts through the
// address sanitizer's allocation hooks (every malloc and new), and elsewhere by replacing
// the global operator new and delete (C++ allocations only). [any thread]

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace allocation_peak
{
inline std::atomic<int64_t> inUse{0};
inline std::atomic<int64_t> peak{0};

inline void Add(int64_t bytes)
{
  const int64_t now = inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed))
  {
  }
}

inline void Remove(int64_t bytes)
{
  inUse.fetch_sub(bytes, std::memory_order_relaxed);
}
}  // namespace allocation_peak

// The largest number of bytes in use above the level at construction, so far.
class AllocationPeak
{
public:
  AllocationPeak() : start(allocation_peak::inUse.load())
  {
    allocation_peak::peak.store(start);
  }
  int64_t Bytes() const { return allocation_peak::peak.load() - start; }

private:
  int64_t start;
};

#if defined(__SANITIZE_ADDRESS__)
namespace allocation_peak
{
inline void OnAllocate(const volatile void*, size_t size)
{
  Add(int64_t(size));
}

inline void OnFree(const volatile void* block)
{
  if (block)
    Remove(int64_t(__sanitizer_get_allocated_size(block)));
}

inline const int installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
}  // namespace allocation_peak
#else
namespace allocation_peak
{
inline void* Allocate(size_t size)
{
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block)
    Add(int64_t(malloc_usable_size(block)));
  return block;
}

// Kept out of line, so that the compiler does not pair a new with this free.
[[gnu::noinline]] inline void Free(void* block)
{
  if (!block)
    return;
  Remove(int64_t(malloc_usable_size(block)));
  std::free(block);
}
}  // namespace allocation_peak

void* operator new(size_t size)
{
  if (void* block = allocation_peak::Allocate(size))
    return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size)
{
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
  return allocation_peak::Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
  return allocation_peak::Allocate(size);
}
void operator delete(void* block) noexcept
{
  allocation_peak::Free(block);
}
void operator delete[](void* block) noexcept
{
  allocation_peak::Free(block);
}
void operator delete(void* block, size_t) noexcept
{
  allocation_peak::Free(block);
}
void operator delete[](void* block, size_t) noexcept
{
  allocation_peak::Free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
  allocation_peak::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
  allocation_peak::Free(block);
}
#endif
