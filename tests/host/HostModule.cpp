/*
 * Loads a plug-in library through the dynamic linker and drives its entry points in the order a
 * host does. The constructor resolves the path, opens the library and calls ModuleEntry; the
 * factory is fetched on first request, and the destructor undoes it all in reverse. Failures are
 * kept as text instead of thrown.
 */
#include "HostModule.h"

#include <dlfcn.h>

#include <filesystem>

using namespace Steinberg;

namespace testhost
{

std::string HostModule::DefaultLibraryPath()
{
  return TQ_TEST_MODULE_PATH;
}

std::string HostModule::ResolveLibraryPath(const std::string& path)
{
  // A host is given the bundle folder; the library inside carries the bundle's name.
  namespace fs = std::filesystem;
  // With an error code the check does not throw: a path that does not exist counts as no folder,
  // and dlopen gets to report it.
  std::error_code error;
  const fs::path bundle(path);
  if (!fs::is_directory(bundle, error))
    return path;
  // A trailing slash leaves the filename empty, so the parent supplies it. Both "X.vst3" and
  // "X.vst3/" lead to X.vst3/Contents/x86_64-linux/X.so.
  fs::path name = bundle.filename().empty() ? bundle.parent_path().filename() : bundle.filename();
  name.replace_extension(".so");
  return (bundle / "Contents" / "x86_64-linux" / name).string();
}

HostModule::HostModule(const std::string& libraryPath)
{
  mHandle = dlopen(ResolveLibraryPath(libraryPath).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
  {
    const char* error = dlerror();
    mError = error ? error : "dlopen failed";
    return;
  }
  using EntryFn = bool (*)(void*);
  auto entry = reinterpret_cast<EntryFn>(Symbol("ModuleEntry"));
  if (!entry || !entry(mHandle))
    mError = "ModuleEntry failed";
}

HostModule::~HostModule()
{
  // Must come before ModuleExit and dlclose, as release runs code inside the library.
  if (mFactory)
    mFactory->release();
  if (mHandle)
  {
    using ExitFn = bool (*)();
    if (auto exit = reinterpret_cast<ExitFn>(Symbol("ModuleExit")))
      exit();
    dlclose(mHandle);
  }
}

void* HostModule::Symbol(const char* name) const
{
  return mHandle ? dlsym(mHandle, name) : nullptr;
}

IPluginFactory* HostModule::Factory()
{
  if (!mFactory)
  {
    using GetFactoryFn = IPluginFactory* (PLUGIN_API*)();
    if (auto get = reinterpret_cast<GetFactoryFn>(Symbol("GetPluginFactory")))
      mFactory = get();
  }
  return mFactory;
}

std::string HostModule::FirstClassId()
{
  PClassInfo info{};
  if (!Factory() || Factory()->getClassInfo(0, &info) != kResultOk)
    return {};
  // The identifier is raw bytes that may include zeros, so the length is given explicitly.
  return std::string(info.cid, sizeof(info.cid));
}

} // namespace testhost
