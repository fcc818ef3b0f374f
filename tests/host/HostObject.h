#pragma once

#include <atomic>
#include <cstring>

#include "framework/vst3/FUnknown.h"

namespace testhost
{

/** Reference counting and query for a host-side object owned by the test (never deleted through
 *  release). Interface is the one interface the object answers besides FUnknown. */
template <typename Interface>
class HostObject : public Interface
{
public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (!obj)
      return Steinberg::kInvalidArgument;
    if (Steinberg::FUnknown::iid.Matches(iid) || Interface::iid.Matches(iid))
    {
      *obj = static_cast<Interface*>(this);
      addRef();
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }
  Steinberg::uint32 RefCount() const { return mRefCount; }

private:
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace testhost
