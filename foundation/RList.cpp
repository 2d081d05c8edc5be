#include "foundation/RList.h"

#include "foundation/RException.h"

void RThrowIndexOutOfRange()
{
  throw RException(RString(), RString("Index out of range."), 0);
}

void RThrowOutOfMemory()
{
  throw RException(RString(), RString("Out of memory."), 0);
}
