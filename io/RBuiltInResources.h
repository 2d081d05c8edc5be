#pragma once

#include <cstdint>

// The library's built-in resource container image, registered before any module exists.
struct RResourceImage
{
  const uint8_t* data;
  int32_t size;
};

// The registered image; {null, 0} when none is. [any thread, read-only after start-up]
RResourceImage RGetEmbeddedResourceImage();
// Replaces the registration (null for none). [before modules are created]
void RRegisterEmbeddedResourceImage(const uint8_t* data, int32_t size);
