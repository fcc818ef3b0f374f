// The block kernels for any x86-64 processor (SSE2).
#define TQ_KERNEL_SET kPortableKernels
#define TQ_KERNEL_NAME "portable"
#include "engine/kernels/KernelBodies.h"
