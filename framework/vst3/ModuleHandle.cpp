/*
 * Keeps one module handle in an atomic, so threads can exchange it without locking.
 */
#include "ModuleHandle.h"

#include <atomic>

namespace iplug
{
namespace
{
std::atomic<void*> gModuleHandle{nullptr};
}

void* GetModuleHandle()
{
  return gModuleHandle.load();
}

void SetModuleHandle(void* handle)
{
  gModuleHandle.store(handle);
}

} // namespace iplug
