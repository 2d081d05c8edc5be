#include "io/net/RNetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "foundation/RException.h"
#include "io/REncoding.h"
#include "io/RStreamMessage.h"

namespace
{
RString FromUTF8(const char* text)
{
  RSharedBuffer bytes;
  const int32_t n = int32_t(std::strlen(text));
  bytes->Allocate(n);
  if (n > 0)
    std::memcpy(bytes.GetData(), text, size_t(n));
  return REncoding::GetUTF8Codec()->Decode(bytes);
}
}  // namespace

void RNetAddress::ResolveName(const RString& name)
{
  const RSharedBuffer utf8 = name.ToUTF8(true);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* answer = nullptr;
  const char* text = reinterpret_cast<const char*>(utf8.GetData());
  if (!text || getaddrinfo(text, nullptr, &hints, &answer) != 0 || !answer)
  {
    if (answer)
      freeaddrinfo(answer);
    throw RException(RString(), StreamMessage("Could not resolve network name \"{0}\".", name),
                     RException::NetworkError);
  }
  address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr;
  hostName = answer->ai_canonname ? FromUTF8(answer->ai_canonname) : name;
  resolved = 1;
  freeaddrinfo(answer);
}

void RNetAddress::SetAddress(uint32_t networkAddress)
{
  address = networkAddress;
  resolved = 1;
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_addr.s_addr = networkAddress;
  char name[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, name, sizeof name,
                  nullptr, 0, NI_NAMEREQD) == 0)
    hostName = FromUTF8(name);
  else
    hostName = RString();
}

void RNetAddress::ResolveLocal()
{
  char name[256];
  if (gethostname(name, sizeof name) != 0)
    throw RException(RString(), StreamMessage("Could not resolve host network name."), RException::NetworkError);
  name[sizeof name - 1] = 0;
  hostName = FromUTF8(name);
  ResolveName(hostName);
}

bool ParseIPv4Address(const RString& text, uint32_t& address)
{
  const RSharedBuffer bytes = text.ToSingleByte(true);
  in_addr parsed{};
  if (!bytes.GetData() || inet_pton(AF_INET, reinterpret_cast<const char*>(bytes.GetData()), &parsed) != 1)
    return true;
  address = parsed.s_addr;
  return false;
}

RString IPv4ToText(uint32_t address)
{
  return RFormatter(RString("{0}.{1}.{2}.{3}"))
      .ArgInteger(address & 0xFF)
      .ArgInteger((address >> 8) & 0xFF)
      .ArgInteger((address >> 16) & 0xFF)
      .ArgInteger(address >> 24)
      .GetResult();
}
