// The module's factory export: one class, "Talvern Quorvel". Compiled into the module itself so
// the linker always keeps the export.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/TalvernQuorvel.h"
#include "framework/vst3/ModuleExport.h"
#include "framework/vst3/PluginFactory.h"

using namespace Steinberg;

namespace
{
// Copies text into a fixed-size field, cut at its size and padded with zero bytes.
template <size_t N>
void CopyField(char (&field)[N], const char* text)
{
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

PFactoryInfo MakeFactoryInfo()
{
  PFactoryInfo info{};
  CopyField(info.vendor, "Talvern");
  CopyField(info.url, "https://talvern.example");
  CopyField(info.email, "support@talvern.example");
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

const PClassInfo2& ClassInfo()
{
  static const PClassInfo2 info = [] {
    PClassInfo2 ci{};
    const InterfaceId cid = MakeInterfaceId(0xF2AEE70D, 0x00DE4F4E, FourCharCode("Tlvn"), FourCharCode("Tvqr"));
    std::memcpy(ci.cid, cid.bytes, sizeof(ci.cid));
    ci.cardinality = PClassInfo::kManyInstances;
    CopyField(ci.category, "Audio Module Class");
    CopyField(ci.name, "Talvern Quorvel");
    ci.classFlags = kSimpleModeSupported;
    CopyField(ci.subCategories, "Fx|Dynamics");
    CopyField(ci.vendor, "");
    CopyField(ci.version, "5.0.0");
    CopyField(ci.sdkVersion, "VST 3.8.1");
    return ci;
  }();
  return info;
}

FUnknown* CreateInstance(void* context)
{
  (void)context;
  // Instances are built one at a time, whichever threads the hosts create them on.
  static std::mutex creationMutex;
  std::lock_guard<std::mutex> lock(creationMutex);
  auto* plug = new TalvernQuorvel(iplug::InstanceInfo{});
  return static_cast<Vst::IAudioProcessor*>(plug);
}

void RegisterClasses(iplug::PluginFactory& factory)
{
  factory.RegisterClass(ClassInfo(), &CreateInstance, nullptr);
}
} // namespace

TQ_MODULE_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory()
{
  try
  {
    return iplug::PluginFactory::Acquire(MakeFactoryInfo(), &RegisterClasses);
  }
  catch (...)
  {
    return nullptr;
  }
}
