#pragma once

#include <string>

#include "framework/vst3/IPluginFactory.h"

namespace testhost
{

/** The built bundle, loaded as a host of this platform loads it (see ModuleLibrary.h): the entry
 *  function on load, the factory on demand, the exit function and unloading on destruction. */
class HostModule
{
public:
  /** Path of the bundle's shared library in this build tree. */
  static std::string DefaultLibraryPath();
  // A bundle folder ("X.vst3") resolves to the library inside it; any other path is used as it is.
  static std::string ResolveLibraryPath(const std::string& path);

  explicit HostModule(const std::string& libraryPath = DefaultLibraryPath());
  ~HostModule();
  HostModule(const HostModule&) = delete;
  HostModule& operator=(const HostModule&) = delete;

  bool IsLoaded() const { return mHandle != nullptr; }
  const std::string& Error() const { return mError; }
  void* Symbol(const char* name) const;

  /** The module's factory, fetched once; the module keeps that reference until destruction. */
  Steinberg::IPluginFactory* Factory();
  /** Class identifier of the factory's first class. */
  std::string FirstClassId();

private:
  void* mHandle = nullptr;
  std::string mError;
  Steinberg::IPluginFactory* mFactory = nullptr;
};

} // namespace testhost
