#pragma once

// The processor's vector extensions beyond the x86-64 baseline, for paths that choose their
// kernels at run time. Each is found once, and may be asked from static initialisers, which can
// run before the runtime has looked at the processor. [any thread]
inline bool RProcessorHasAVX()
{
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
  return has;
}

inline bool RProcessorHasAVX2()
{
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

// The 512-bit registers and operations, with the system saving their state.
inline bool RProcessorHasAVX512()
{
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
  return has;
}

inline bool RProcessorHasFMA()
{
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("fma"));
  return has;
}
