/*
 * Asks Windows which loaded module contains this function's own address, and returns null when
 * that lookup fails.
 */
#include "ModuleInstance.h"

#include <windows.h>

namespace iplug
{

void* CurrentModuleInstance()
{
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&CurrentModuleInstance), &module))
    return nullptr;
  return module;
}

} // namespace iplug
