#include "io/net/RSocketStream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "foundation/RBackgroundWork.h"
#include "foundation/RException.h"
#include "io/RStreamMessage.h"

namespace
{
[[noreturn]] void ThrowNetwork(const char* message)
{
  throw RException(RString(), StreamMessage(message), RException::NetworkError);
}
}  // namespace

RSocketStream::RSocketStream() = default;

RSocketStream::~RSocketStream()
{
  Close();
}

bool RSocketStream::IsOpen()
{
  return true;
}

void RSocketStream::Close()
{
  if (m_socket != -1)
  {
    ::close(m_socket);
    m_socket = -1;
  }
}

int64_t RSocketStream::MonotonicMilliseconds()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool RSocketStream::WaitFor(short events)
{
  // On a background work's thread its stop ends the wait as a time-out.
  pollfd entries[2] = {{m_socket, events, 0}, {RBackgroundStopDescriptor(), POLLIN, 0}};
  const nfds_t count = entries[1].fd == -1 ? 1 : 2;
  for (;;)
  {
    if (RBackgroundWorkStopped())
      return false;
    int wait = m_timeout < 0 ? -1 : m_timeout;
    if (m_deadline != 0)
    {
      const int64_t left = m_deadline - MonotonicMilliseconds();
      if (left <= 0)
        return false;
      if (wait < 0 || left < wait)
        wait = int(left);
    }
    const int result = ::poll(entries, count, wait);
    if (result > 0)
      return count == 1 || entries[1].revents == 0;
    if (result == 0)
      return false;
    if (errno != EINTR)
      return true;  // the send or receive reports the error
  }
}

void RSocketStream::Write(const void* data, int32_t size)
{
  if (m_socket == -1)
    ThrowNetwork("Could not write to socket stream.");
  if (size <= 0)
    return;
  const char* bytes = static_cast<const char*>(data);
  int32_t sent = 0;
  while (sent < size)
  {
    if (!WaitFor(POLLOUT))
      break;
    const ssize_t n = ::send(m_socket, bytes + sent, size_t(size - sent), MSG_NOSIGNAL);
    if (n > 0)
    {
      sent += int32_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    m_connectionLost = 1;
    if (sent == 0)
      ThrowNetwork("All data were not sent before target disconnected.");
    break;
  }
  if (sent < size)
    ThrowNetwork("Not all data have been sent.");
}

int32_t RSocketStream::ReceiveSome(void* buffer, int32_t size)
{
  for (;;)
  {
    if (!WaitFor(POLLIN))
      ThrowNetwork("The network connection timed out.");
    const ssize_t n = ::recv(m_socket, buffer, size_t(size), 0);
    if (n > 0)
      return int32_t(n);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return 0;
    m_connectionLost = 1;
    return -1;
  }
}

int32_t RSocketStream::Read(void* buffer, int32_t size)
{
  if (m_socket == -1)
    ThrowNetwork("The network socket stream has not been initialized.");
  if (size <= 0)
    return 0;
  char* bytes = static_cast<char*>(buffer);
  int32_t received = 0;
  while (received < size)
  {
    const int32_t n = ReceiveSome(bytes + received, size - received);
    if (n > 0)
      received += n;
    else if (n == 0)
      return received;
    else
      return received > 0 ? received : -1;
  }
  return size;
}
