#include "foundation/RTagTable.h"

#include "foundation/RException.h"

void RThrowTagTableFull()
{
  throw RException(RString(), RString("The tag table is full."), 0);
}
