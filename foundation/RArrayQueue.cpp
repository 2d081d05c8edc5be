#include "foundation/RArrayQueue.h"

#include "foundation/RException.h"
#include "foundation/RTranslate.h"

void RThrowQueueUnderflow()
{
  throw RException(RString(), Translate(RString("Not enough data in the queue."), RString()), 0);
}

template class RArrayQueue<float>;
