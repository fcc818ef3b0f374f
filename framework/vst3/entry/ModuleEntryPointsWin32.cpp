// The module's load and unload entry points on Windows, where a host calls InitDll right after
// loading the DLL and ExitDll right before freeing it. Compiled into the module itself.

#include "platform/ModuleInstance.h"
#include "vst3/ModuleExport.h"
#include "vst3/ModuleHandle.h"
#include "vst3/entry/EntryCount.h"

namespace
{
iplug::EntryCount gInitCount;
} // namespace

TQ_MODULE_EXPORT bool InitDll()
{
  if (gInitCount.Enter())
    iplug::SetModuleHandle(iplug::CurrentModuleInstance());
  return true;
}

TQ_MODULE_EXPORT bool ExitDll()
{
  const int left = gInitCount.Leave();
  if (left == 0)
    iplug::SetModuleHandle(nullptr);
  return left >= 0;
}
