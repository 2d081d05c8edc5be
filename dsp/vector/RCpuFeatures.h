#pragma once

#include <cstdint>

// Processor features, one byte each (0 or 1); all 0 until DetectCpuFeatures has run.
// Written once at module load before other threads run library code, read-only afterwards
// (tests may clear hasSSE to force the scalar paths).
struct RCpuFeatureFlags
{
  uint8_t hasSSE;
  uint8_t hasSSE2;
  uint8_t hasSSE3;
  uint8_t hasSSSE3;
  uint8_t hasSSE41;
  uint8_t hasSSE42;
};

extern RCpuFeatureFlags CpuFeatures;

// ECX and EDX feature words of CPUID leaf 1.
uint32_t CpuidFeaturesEcx();
uint32_t CpuidFeaturesEdx();

// Sets the six flags from CPUID leaf 1.
void DetectCpuFeatures();
