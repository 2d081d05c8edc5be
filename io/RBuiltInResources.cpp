#include "io/RBuiltInResources.h"

namespace
{
// Our own images; regenerate with tools/generate_builtin_resources.py.
constexpr uint8_t kImage[] = {
#include "io/RBuiltInResourceImage.inc"
};

// Constant-initialised, so the image is registered before any other code runs.
RResourceImage registered = {kImage, int32_t(sizeof kImage)};
}

RResourceImage RGetEmbeddedResourceImage()
{
  return registered;
}

void RRegisterEmbeddedResourceImage(const uint8_t* data, int32_t size)
{
  registered = {data, data ? size : 0};
}
