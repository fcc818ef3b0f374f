#pragma once

#include <functional>
#include <vector>

#include "FakeRunLoop.h"
#include "IPlugView.h"

namespace tqtest
{

/** The host's frame around a view: hands out the run loop and records resize requests. When
 *  onResize is set it runs inside resizeView, as hosts that resize at once and call onSize do. */
class FakePlugFrame final : public Steinberg::IPlugFrame
{
public:
  explicit FakePlugFrame(FakeRunLoop& runLoop) : mRunLoop(runLoop) {}

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override
  {
    if (!view || !newSize)
      return Steinberg::kInvalidArgument;
    mRequests.push_back(*newSize);
    if (mInsideOnSize)
      ++mRequestsInsideOnSize;
    if (onResize)
    {
      mInsideOnSize = true;
      onResize(view, *newSize);
      mInsideOnSize = false;
    }
    return Steinberg::kResultOk;
  }

  /** Calls view->onSize the way a host does, noting any resize request made from inside it. */
  Steinberg::tresult HostResize(Steinberg::IPlugView* view, int width, int height)
  {
    Steinberg::ViewRect rect;
    rect.right = width;
    rect.bottom = height;
    mInsideOnSize = true;
    const Steinberg::tresult result = view->onSize(&rect);
    mInsideOnSize = false;
    return result;
  }

  const std::vector<Steinberg::ViewRect>& Requests() const { return mRequests; }
  int RequestsInsideOnSize() const { return mRequestsInsideOnSize; }

  std::function<void(Steinberg::IPlugView*, const Steinberg::ViewRect&)> onResize;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::Linux::IRunLoop::iid.Matches(iid))
      return mRunLoop.queryInterface(iid, obj);
    if (Steinberg::FUnknown::iid.Matches(iid) || Steinberg::IPlugFrame::iid.Matches(iid))
    {
      *obj = this;
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 2; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
  FakeRunLoop& mRunLoop;
  std::vector<Steinberg::ViewRect> mRequests;
  bool mInsideOnSize = false;
  int mRequestsInsideOnSize = 0;
};

} // namespace tqtest
