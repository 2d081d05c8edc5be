#include "dsp/vector/RCpuFeatures.h"

#include <cpuid.h>

RCpuFeatureFlags CpuFeatures = {0, 0, 0, 0, 0, 0};

namespace {

void Leaf1(uint32_t& ecx, uint32_t& edx)
{
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d))
    c = d = 0;
  ecx = c;
  edx = d;
}

uint8_t Bit(uint32_t word, int bit)
{
  return uint8_t((word >> bit) & 1u);
}

} // namespace

uint32_t CpuidFeaturesEcx()
{
  uint32_t ecx, edx;
  Leaf1(ecx, edx);
  return ecx;
}

uint32_t CpuidFeaturesEdx()
{
  uint32_t ecx, edx;
  Leaf1(ecx, edx);
  return edx;
}

void DetectCpuFeatures()
{
  const uint32_t ecx = CpuidFeaturesEcx();
  const uint32_t edx = CpuidFeaturesEdx();
  CpuFeatures.hasSSE = Bit(edx, 25);
  CpuFeatures.hasSSE2 = Bit(edx, 26);
  CpuFeatures.hasSSE3 = Bit(ecx, 0);
  CpuFeatures.hasSSSE3 = Bit(ecx, 9);
  CpuFeatures.hasSSE41 = Bit(ecx, 19);
  CpuFeatures.hasSSE42 = Bit(ecx, 20);
}
