// The module's load and unload entry points. Compiled into the module itself (not the static
// framework library), so the linker always keeps them.

#include <atomic>

#include "vst3/ModuleExport.h"
#include "vst3/ModuleHandle.h"

namespace
{
std::atomic<int> gInitCount{0};
std::atomic<int> gModuleEntryCount{0};
} // namespace

TQ_MODULE_EXPORT bool InitDll()
{
  gInitCount.fetch_add(1);
  return true;
}

TQ_MODULE_EXPORT bool ExitDll()
{
  int count = gInitCount.load();
  while (count > 0 && !gInitCount.compare_exchange_weak(count, count - 1))
  {
  }
  return count > 0;
}

TQ_MODULE_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
  if (gModuleEntryCount.fetch_add(1) == 0)
    iplug::SetModuleHandle(sharedLibraryHandle);
  return true;
}

TQ_MODULE_EXPORT bool ModuleExit()
{
  int count = gModuleEntryCount.load();
  while (count > 0 && !gModuleEntryCount.compare_exchange_weak(count, count - 1))
  {
  }
  if (count == 1)
    iplug::SetModuleHandle(nullptr);
  return count > 0;
}
