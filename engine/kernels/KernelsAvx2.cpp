// The block kernels for processors with AVX2 and FMA; the build compiles this file for them
// (engine/CMakeLists.txt), products and sums fused.
#define TQ_KERNEL_SET kAvx2Kernels
#define TQ_KERNEL_NAME "AVX2 and FMA"
#include "engine/kernels/KernelBodies.h"
