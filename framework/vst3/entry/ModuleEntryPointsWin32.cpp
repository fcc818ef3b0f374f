// The module's load and unload entry points on Windows, where a host calls InitDll right after
// loading the DLL and ExitDll right before freeing it. Compiled into the module itself.

#include <windows.h>

#include "vst3/ModuleExport.h"
#include "vst3/ModuleHandle.h"
#include "vst3/entry/EntryCount.h"

namespace
{
iplug::EntryCount gInitCount;

// The instance handle of the DLL this function lives in, without adding a reference to it.
HMODULE ThisModule()
{
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&ThisModule), &module))
    return nullptr;
  return module;
}
} // namespace

TQ_MODULE_EXPORT bool InitDll()
{
  if (gInitCount.Enter())
    iplug::SetModuleHandle(ThisModule());
  return true;
}

TQ_MODULE_EXPORT bool ExitDll()
{
  const int left = gInitCount.Leave();
  if (left == 0)
    iplug::SetModuleHandle(nullptr);
  return left >= 0;
}
