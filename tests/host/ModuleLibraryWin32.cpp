/*
 * Loads the DLL, then calls its init function; closing calls the exit function before the DLL is
 * unloaded, while its code is still mapped.
 */
#include "ModuleLibrary.h"

#include <windows.h>

namespace testhost
{

void* OpenModuleLibrary(const std::string& path, std::string& error)
{
  // The path object turns the narrow text into the wide string LoadLibraryW takes, and lives until
  // the call returns.
  HMODULE library = LoadLibraryW(std::filesystem::path(path).c_str());
  if (!library)
  {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return nullptr;
  }
  using EntryFn = bool (*)();
  auto entry = reinterpret_cast<EntryFn>(ModuleLibrarySymbol(library, "InitDll"));
  if (!entry || !entry())
    error = "InitDll failed";
  return library;
}

void CloseModuleLibrary(void* library)
{
  using ExitFn = bool (*)();
  // A library that exports no ExitDll is still unloaded.
  if (auto exit = reinterpret_cast<ExitFn>(ModuleLibrarySymbol(library, "ExitDll")))
    exit();
  FreeLibrary(static_cast<HMODULE>(library));
}

void* ModuleLibrarySymbol(void* library, const char* name)
{
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::filesystem::path BundleLibraryPath(const std::filesystem::path& bundle, const std::filesystem::path& bundleName)
{
  // The DLL carries the bundle folder's name, ".vst3" included.
  return bundle / "Contents" / "x86_64-win" / bundleName;
}

} // namespace testhost
