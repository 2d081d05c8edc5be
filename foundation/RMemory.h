#pragma once

#include <cstddef>

class RString;

// The process-wide allocator table: memory that may cross between cooperating modules.
// A host module may replace all five entries at once before other threads run.
struct RAllocatorTable
{
  void* (*Allocate)(size_t size);
  void (*Free)(void* pointer);
  void* (*Reallocate)(void* pointer, size_t size);
  void (*Reserved1)();  // carried, never called
  void (*Reserved2)();  // carried, never called
};

// The table in use. [any thread, read-only after start-up]
const RAllocatorTable& GetAllocatorTable();
// Copies all five entries over the table in use.
void ReplaceAllocatorTable(const RAllocatorTable& table);

// Defaults over the process heap. [any thread]
void* AllocateMemory(size_t size);                  // throws "Out of memory."
void FreeMemory(void* pointer);                     // throws "NULL cannot be released."
void* ReallocateMemory(void* pointer, size_t size); // size 0 frees, null allocates

// Text of the calling thread's last system error (errno). [any thread]
RString GetLastErrorText();
