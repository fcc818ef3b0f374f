/*
 * Opens and closes the module through the dynamic loader: the entry function runs right after
 * loading and the exit function right before unloading, both found by name with the same lookup.
 */
#include "ModuleLibrary.h"

#include <dlfcn.h>

namespace testhost
{

void* OpenModuleLibrary(const std::string& path, std::string& error)
{
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library)
  {
    // dlerror may return null, which a std::string cannot be assigned from, hence the fixed text.
    const char* message = dlerror();
    error = message ? message : "dlopen failed";
    return nullptr;
  }
  using EntryFn = bool (*)(void*);
  auto entry = reinterpret_cast<EntryFn>(ModuleLibrarySymbol(library, "ModuleEntry"));
  if (!entry || !entry(library))
    error = "ModuleEntry failed";
  return library;
}

void CloseModuleLibrary(void* library)
{
  using ExitFn = bool (*)();
  if (auto exit = reinterpret_cast<ExitFn>(ModuleLibrarySymbol(library, "ModuleExit")))
    exit();
  dlclose(library);
}

void* ModuleLibrarySymbol(void* library, const char* name)
{
  return dlsym(library, name);
}

std::filesystem::path BundleLibraryPath(const std::filesystem::path& bundle, const std::filesystem::path& bundleName)
{
  std::filesystem::path name = bundleName;
  // TalvernQuorvel.vst3 becomes TalvernQuorvel.so.
  name.replace_extension(".so");
  return bundle / "Contents" / "x86_64-linux" / name;
}

} // namespace testhost
