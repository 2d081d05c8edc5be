#pragma once

#include <cstdint>

#include "io/net/RSocketStream.h"

// A TCP socket connected to an IPv4 host and port; connecting waits at most the time-out.
class RTCPClient : public RSocketStream
{
public:
  RTCPClient();
  ~RTCPClient() override;

  // Closes an open socket, then creates a new one.
  void CreateSocket();
  // A dotted address skips the name lookup; port 0 keeps the stored port.
  // Throws "Could not connect to a TCP server (host {0}, port {1}, code {2})." (code 512).
  void Connect(uint16_t port, const RString& host);

  const RNetAddress& GetRemoteAddress() const { return m_remoteAddress; }

protected:
  RNetAddress m_remoteAddress;
};
