#include "foundation/RMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "foundation/RTranslate.h"

namespace
{
void DoNothing() {}

// Every table ever in use, each kept unchanged for the process's life (blocks remember
// theirs); equal tables share one record, so alternating replacements stay bounded.
struct TableRecord
{
  RAllocatorTable table;
  TableRecord* next;
};

TableRecord defaultRecord = {{AllocateMemory, FreeMemory, ReallocateMemory, DoNothing, DoNothing}, nullptr};
std::atomic<const TableRecord*> currentRecord{&defaultRecord};

// Records live in the module's own storage, so unloading it leaves nothing on the heap;
// only a process that hands over more distinct tables than this takes heap records.
constexpr int32_t kSpareRecordCount = 16;
TableRecord spareRecords[kSpareRecordCount];
int32_t spareRecordsUsed = 0;

bool SameEntries(const RAllocatorTable& a, const RAllocatorTable& b)
{
  return a.Allocate == b.Allocate && a.Free == b.Free && a.Reallocate == b.Reallocate &&
         a.Reserved1 == b.Reserved1 && a.Reserved2 == b.Reserved2;
}

std::mutex& RecordLock()
{
  static std::mutex lock;
  return lock;
}

[[noreturn]] void ThrowOutOfMemory()
{
  throw RException(RString(), Translate("Out of memory.", RString()), 0);
}
}  // namespace

const RAllocatorTable& GetAllocatorTable()
{
  return currentRecord.load(std::memory_order_acquire)->table;
}

void ReplaceAllocatorTable(const RAllocatorTable& table)
{
  const std::lock_guard<std::mutex> guard(RecordLock());
  TableRecord* record = &defaultRecord;
  while (!SameEntries(record->table, table) && record->next != nullptr)
    record = record->next;
  if (!SameEntries(record->table, table))
  {
    // Reachable from the default record for ever: never freed, never changed.
    TableRecord* added = spareRecordsUsed < kSpareRecordCount ? &spareRecords[spareRecordsUsed++] : new TableRecord;
    *added = TableRecord{table, nullptr};
    record->next = added;
    record = added;
  }
  currentRecord.store(record, std::memory_order_release);
}

void* AllocateMemory(size_t size)
{
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr)
    ThrowOutOfMemory();
  return block;
}

void FreeMemory(void* pointer)
{
  if (pointer == nullptr)
    throw RException(RString(), RString("NULL cannot be released."), 0);
  std::free(pointer);
}

void* ReallocateMemory(void* pointer, size_t size)
{
  if (size == 0)
  {
    if (pointer != nullptr)
      FreeMemory(pointer);
    return nullptr;
  }
  if (pointer == nullptr)
    return AllocateMemory(size);
  void* block = std::realloc(pointer, size);
  if (block == nullptr)
    ThrowOutOfMemory();
  return block;
}

RString GetLastErrorText()
{
  const int error = errno;
  const char* text = strerrordesc_np(error);
  if (text == nullptr)
    return RString("No error description available.");
  return RString::FromText(text);
}
