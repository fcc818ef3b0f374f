/*
 * Gives the plug-in a host name the test can choose and change, and refuses to create any host
 * object.
 */
#pragma once

#include <string>

#include "HostObject.h"
#include "framework/vst3/IHostApplication.h"

namespace testhost
{

/** The host context given to initialize: answers getName with a settable name. */
class FakeHostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
  explicit FakeHostApplication(std::u16string name = u"Test Host") : mName(std::move(name)) {}
  void SetName(std::u16string name) { mName = std::move(name); }

  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
  {
    // String128 has room for 128 units: at most 127 of the name and the closing zero. A name of
    // 200 units is cut to 127.
    const size_t n = std::min<size_t>(mName.size(), 127);
    std::copy(mName.begin(), mName.begin() + static_cast<std::ptrdiff_t>(n), name);
    name[n] = 0;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override
  {
    // Nulled even though the call fails, so the caller is not left with a stale pointer.
    if (obj)
      *obj = nullptr;
    return Steinberg::kNotImplemented;
  }

private:
  std::u16string mName;
};

} // namespace testhost
