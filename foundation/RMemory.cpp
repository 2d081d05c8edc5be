#include "foundation/RMemory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "foundation/RTranslate.h"

namespace
{
void DoNothing() {}

RAllocatorTable allocatorTable = {AllocateMemory, FreeMemory, ReallocateMemory, DoNothing, DoNothing};

[[noreturn]] void ThrowOutOfMemory()
{
  throw RException(RString(), Translate("Out of memory.", RString()), 0);
}
}  // namespace

const RAllocatorTable& GetAllocatorTable()
{
  return allocatorTable;
}

void ReplaceAllocatorTable(const RAllocatorTable& table)
{
  allocatorTable = table;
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
      allocatorTable.Free(pointer);
    return nullptr;
  }
  if (pointer == nullptr)
    return allocatorTable.Allocate(size);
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
