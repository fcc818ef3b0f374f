#include "HostModule.h"

#include <dlfcn.h>

using namespace Steinberg;

namespace testhost
{

std::string HostModule::DefaultLibraryPath()
{
  return TQ_TEST_MODULE_PATH;
}

HostModule::HostModule(const std::string& libraryPath)
{
  mHandle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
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
  return std::string(info.cid, sizeof(info.cid));
}

} // namespace testhost
