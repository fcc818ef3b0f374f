#include "engine/kernels/Kernels.h"

extern const kernels::KernelSet kPortableKernels;
extern const kernels::KernelSet kAvx2Kernels;

namespace kernels
{
namespace
{
// The engine's one question to the processor.
bool HasAvx2AndFma()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const KernelSet* gTestingChoice = nullptr;
} // namespace

const KernelSet& Kernels()
{
  if (gTestingChoice != nullptr) [[unlikely]]
    return *gTestingChoice;
  static const KernelSet& chosen = HasAvx2AndFma() ? kAvx2Kernels : kPortableKernels;
  return chosen;
}

void UseKernelsForTesting(const KernelSet* set)
{
  gTestingChoice = set;
}

const KernelSet& PortableKernels()
{
  return kPortableKernels;
}

const KernelSet* Avx2Kernels()
{
  static const bool kAvailable = HasAvx2AndFma();
  return kAvailable ? &kAvx2Kernels : nullptr;
}
} // namespace kernels
