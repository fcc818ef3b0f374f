#pragma once

#include <atomic>
#include <vector>

#include "IPluginFactory.h"

namespace iplug
{

/** The module's class factory. One instance lives at a time, shared by every caller of Acquire;
 *  it destroys itself when its last reference goes, and a later Acquire builds a new one. */
class PluginFactory final : public Steinberg::IPluginFactory3
{
public:
  using CreateFunc = Steinberg::FUnknown* (*)(void* context);
  using PopulateFunc = void (*)(PluginFactory& factory);

  /** The shared factory with one more reference for the caller, built and filled by populate on
   *  first use (or after the previous one was released). Thread-safe; null when building failed. */
  static Steinberg::IPluginFactory* Acquire(const Steinberg::PFactoryInfo& info, PopulateFunc populate);

  void RegisterClass(const Steinberg::PClassInfo2& info, CreateFunc create, void* context);

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginFactory, IPluginFactory2, IPluginFactory3
  Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
  Steinberg::int32 PLUGIN_API countClasses() override;
  Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj) override;
  Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
  Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
  Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

private:
  explicit PluginFactory(const Steinberg::PFactoryInfo& info);
  ~PluginFactory();
  /** Adds a reference unless the count already reached zero (the factory is being destroyed). */
  bool TryAddRef();

  struct ClassEntry
  {
    Steinberg::PClassInfo2 info;
    CreateFunc create;
    void* context;
  };

  std::atomic<Steinberg::uint32> mRefCount{1};
  Steinberg::PFactoryInfo mInfo;
  std::vector<ClassEntry> mClasses;
  Steinberg::FUnknown* mHostContext = nullptr;
};

} // namespace iplug
