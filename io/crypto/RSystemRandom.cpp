#include "io/crypto/RSystemRandom.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>

#include "foundation/RException.h"
#include "io/RStreamMessage.h"

void RFillSystemRandom(void* data, size_t size)
{
  uint8_t* bytes = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < size)
  {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got > 0)
      done += static_cast<size_t>(got);
    else if (got < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  if (done < size)
  {
    if (FILE* file = std::fopen("/dev/urandom", "rb"))
    {
      done += std::fread(bytes + done, 1, size - done, file);
      std::fclose(file);
    }
  }
  if (done < size)
    throw RException(RString(), StreamMessage("The system's random generator is not available."),
                     RException::General);
}
