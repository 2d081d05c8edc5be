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

// The table in use. The reference stays valid and unchanged for the life of the process,
// also after a replacement: a block's maker can be remembered by its address. [any thread]
const RAllocatorTable& GetAllocatorTable();
// Makes a copy of all five entries the table in use for blocks made from now on; blocks
// made before keep going back to the table that made them. [any thread]
void ReplaceAllocatorTable(const RAllocatorTable& table);

// Defaults over the process heap. [any thread]
void* AllocateMemory(size_t size);                  // throws "Out of memory."
void FreeMemory(void* pointer);                     // throws "NULL cannot be released."
// Size 0 frees, null allocates; all with the process heap, never through the table, so a
// block of this allocator is only ever handled by it.
void* ReallocateMemory(void* pointer, size_t size);

// Text of the calling thread's last system error (errno). [any thread]
RString GetLastErrorText();
