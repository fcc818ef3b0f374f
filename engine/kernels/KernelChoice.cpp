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
} // namespace

std::atomic<const KernelSet*> detail::gChosenKernels{nullptr};

// Any thread may be first: each works out the same answer.
const KernelSet& detail::ChooseKernels()
{
  const KernelSet* chosen = HasAvx2AndFma() ? &kAvx2Kernels : &kPortableKernels;
  gChosenKernels.store(chosen, std::memory_order_relaxed);
  return *chosen;
}

void UseKernelsForTesting(const KernelSet* set)
{
  detail::gChosenKernels.store(set, std::memory_order_relaxed);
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
