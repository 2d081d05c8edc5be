#include "io/net/RTCPClient.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/RException.h"
#include "io/RStreamMessage.h"

RTCPClient::RTCPClient() = default;

RTCPClient::~RTCPClient() = default;

void RTCPClient::CreateSocket()
{
  Close();
  m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (m_socket == -1)
    throw RException(RString(), StreamMessage("Could not create TCP socket."), RException::NetworkError);
  // The local name is only informative: a host whose own name does not resolve can
  // still connect.
  try
  {
    m_localAddress.ResolveLocal();
  }
  catch (const RException&)
  {
    m_localAddress.resolved = 0;
    m_localAddress.address = 0;
  }
}

void RTCPClient::Connect(uint16_t port, const RString& host)
{
  CreateSocket();
  uint32_t address = 0;
  if (!ParseIPv4Address(host, address))
    m_remoteAddress.SetAddress(address);
  else
    m_remoteAddress.ResolveName(host);
  if (port != 0)
    m_remoteAddress.port = port;

  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(m_remoteAddress.port);
  socketAddress.sin_addr.s_addr = m_remoteAddress.address;

  // Non-blocking connect bounded by the time-out, then back to blocking mode.
  const int flags = ::fcntl(m_socket, F_GETFL, 0);
  ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
  bool connected = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0;
  if (!connected && (errno == EINPROGRESS || errno == EINTR) && WaitFor(POLLOUT))
  {
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  if (!connected)
  {
    Close();
    throw RException(RString(),
                     RFormatter(Translate(RString("Could not connect to a TCP server (host {0}, port {1}, code {2}).")))
                         .ArgString(IPv4ToText(m_remoteAddress.address))
                         .ArgInteger(m_remoteAddress.port)
                         .ArgInteger(-1)
                         .GetResult(),
                     RException::NetworkError);
  }
  ::fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK);
  m_connectionLost = 0;
}
