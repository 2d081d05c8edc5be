#pragma once

#include <cstdint>

#include "foundation/RString.h"

// An IPv4 host: name, address in network byte order (first octet in the lowest byte)
// and port in host order. Lookups block the calling thread.
struct RNetAddress
{
  int32_t resolved = 0;
  RString hostName;
  uint32_t address = 0;
  uint16_t port = 0;

  // Throws "Could not resolve network name \"{0}\"." (code 512).
  void ResolveName(const RString& name);
  // Stores the address, then looks its name up (empty when there is none).
  void SetAddress(uint32_t networkAddress);
  // The local host; throws "Could not resolve host network name." (code 512).
  void ResolveLocal();
};

// True when the text is NOT a dotted-decimal IPv4 address; otherwise address is set.
bool ParseIPv4Address(const RString& text, uint32_t& address);
// "a.b.c.d", the first octet of the network-order address first.
RString IPv4ToText(uint32_t address);
