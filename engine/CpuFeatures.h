#pragma once

// Processor features the engine picks kernels by. Asked once per process; the answer is cached.
namespace dsp
{
inline bool HasAvx2AndFma()
{
  static const bool kHas = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return kHas;
}
} // namespace dsp
