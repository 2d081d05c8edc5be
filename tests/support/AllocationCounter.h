#pragma once

// Counts the heap allocations of one thread: every malloc, calloc, realloc and aligned
// allocation, and so every operator new, of the test executable and of the libraries it loads.
// It replaces the allocator's entry points, so only one source file of a test executable
// includes it.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace AllocationCounter
{
namespace Detail
{
inline thread_local bool counting = false;
inline thread_local int64_t allocations = 0;

inline void Count()
{
  if (counting)
    ++allocations;
}
}  // namespace Detail

// Starts counting the calling thread's allocations from 0.
inline void Start()
{
  Detail::allocations = 0;
  Detail::counting = true;
}

// Stops counting on the calling thread; the number of allocations since Start.
inline int64_t Stop()
{
  Detail::counting = false;
  return Detail::allocations;
}
}  // namespace AllocationCounter

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers own the allocator; they report every allocation to a hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace AllocationCounter::Detail
{
inline void OnMalloc(const volatile void*, size_t)
{
  Count();
}
inline void OnFree(const volatile void*) {}
[[maybe_unused]] inline const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace AllocationCounter::Detail
#else
// The C library's own allocator under the public names, so that every caller passes here:
// visible to the libraries the test loads even where the build hides its symbols.
#define ALLOCATION_COUNTER_EXPORT __attribute__((visibility("default")))
extern "C"
{
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;
void* __libc_memalign(size_t alignment, size_t size) noexcept;
void __libc_free(void* block) noexcept;

ALLOCATION_COUNTER_EXPORT void* malloc(size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  return __libc_malloc(size);
}
ALLOCATION_COUNTER_EXPORT void* calloc(size_t count, size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  return __libc_calloc(count, size);
}
ALLOCATION_COUNTER_EXPORT void* realloc(void* block, size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  return __libc_realloc(block, size);
}
ALLOCATION_COUNTER_EXPORT void* memalign(size_t alignment, size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  return __libc_memalign(alignment, size);
}
ALLOCATION_COUNTER_EXPORT void* aligned_alloc(size_t alignment, size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  return __libc_memalign(alignment, size);
}
ALLOCATION_COUNTER_EXPORT int posix_memalign(void** block, size_t alignment, size_t size) noexcept
{
  AllocationCounter::Detail::Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr)
    return ENOMEM;
  *block = p;
  return 0;
}
ALLOCATION_COUNTER_EXPORT void free(void* block) noexcept
{
  __libc_free(block);
}
}
#undef ALLOCATION_COUNTER_EXPORT
#endif
