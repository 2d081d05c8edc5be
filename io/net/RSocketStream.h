#pragma once

#include <cstdint>

#include "io/RStream.h"
#include "io/net/RNetAddress.h"

// Marks the network streams.
class RNetEntity
{
};

// A stream over a connected TCP socket. Read fills the buffer or returns what came before
// the peer closed (-1 once nothing more comes). Every wait is bounded by the time-out:
// a receive that waits longer throws "The network connection timed out." (code 512).
// A receive that times out after some bytes drops them with the throw. On the thread of a
// background work (RRunInBackground) every wait ends as a time-out once the work is stopped.
// [any thread; one thread at a time, which blocks in each call]
class RSocketStream : public RStream, public RNetEntity
{
public:
  static constexpr int32_t DefaultTimeout = 5000;  // milliseconds

  RSocketStream();
  ~RSocketStream() override;

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  bool IsOpen() override;

  void Close();

  // Milliseconds for connect, send and receive; -1 means no limit. Applies from the
  // next wait on.
  void SetTimeout(int32_t milliseconds) { m_timeout = milliseconds; }
  int32_t GetTimeout() const { return m_timeout; }
  // A time on the monotonic clock (MonotonicMilliseconds) from which every wait fails as
  // a time-out, however the bytes trickle in; 0 for none.
  void SetDeadline(int64_t milliseconds) { m_deadline = milliseconds; }
  static int64_t MonotonicMilliseconds();

  bool IsConnectionLost() const { return m_connectionLost != 0; }
  int GetSocket() const { return m_socket; }
  const RNetAddress& GetLocalAddress() const { return m_localAddress; }

protected:
  // True when the socket is ready for the events within the time-out.
  bool WaitFor(short events);
  // One receive of what has come, up to size bytes, after waiting for the first of them:
  // the count, 0 when nothing could be taken, -1 once the peer closed. A wait past the
  // time-out throws as Read does.
  int32_t ReceiveSome(void* buffer, int32_t size);

  RNetAddress m_localAddress;
  int m_socket = -1;
  int32_t m_connectionLost = 1;
  int32_t m_timeout = DefaultTimeout;
  int64_t m_deadline = 0;
};
