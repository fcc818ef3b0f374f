// The module's load and unload entry points. Compiled into the module itself (not the static
// framework library), so the linker always keeps them.

#include "vst3/ModuleExport.h"
#include "vst3/ModuleHandle.h"
#include "vst3/entry/EntryCount.h"

namespace
{
iplug::EntryCount gInitCount;
iplug::EntryCount gModuleEntryCount;
} // namespace

TQ_MODULE_EXPORT bool InitDll()
{
  gInitCount.Enter();
  return true;
}

TQ_MODULE_EXPORT bool ExitDll()
{
  return gInitCount.Leave() >= 0;
}

TQ_MODULE_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
  if (gModuleEntryCount.Enter())
    iplug::SetModuleHandle(sharedLibraryHandle);
  return true;
}

TQ_MODULE_EXPORT bool ModuleExit()
{
  const int left = gModuleEntryCount.Leave();
  if (left == 0)
    iplug::SetModuleHandle(nullptr);
  return left >= 0;
}
