/*
 * Loads a plug-in library and hands out its factory. The constructor resolves the path and opens
 * the library, keeping any error text. Lookups on an unloaded module give null or an empty
 * identifier, so callers can test the result.
 */
#include "HostModule.h"

#include <filesystem>

#include "ModuleLibrary.h"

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
  std::error_code error;
  const fs::path bundle(path);
  if (!fs::is_directory(bundle, error))
    return path;
  // A path ending in a separator has an empty filename, so "X.vst3/" takes its name from the
  // parent path, "X.vst3".
  const fs::path name = bundle.filename().empty() ? bundle.parent_path().filename() : bundle.filename();
  return BundleLibraryPath(bundle, name).string();
}

HostModule::HostModule(const std::string& libraryPath)
{
  mHandle = OpenModuleLibrary(ResolveLibraryPath(libraryPath), mError);
}

HostModule::~HostModule()
{
  // Release comes first, because the factory's code lives in the library closed next.
  if (mFactory)
    mFactory->release();
  if (mHandle)
    CloseModuleLibrary(mHandle);
}

void* HostModule::Symbol(const char* name) const
{
  return mHandle ? ModuleLibrarySymbol(mHandle, name) : nullptr;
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
  return std::string(info.cid, sizeof(info.cid));
}

} // namespace testhost
