#pragma once

#include "core/TalvernQuorvel.h"
#include "framework/vst3/IPlugView.h"
#include "framework/vst3/IEditController.h"

#include "HostWindowFixture.h"

namespace tqtest
{

/** The plug-in object, built into the test, with its editor open in the host window. */
class PluginWindowFixture : public HostWindowFixture
{
protected:
  void TearDown() override { Close(); }

  /** Opens the editor in a view and at a scale, its edits reported to handler when one is given;
   *  returns the editor's window, or 0 when it did not open. */
  Window Open(bool eduView, float scale, Steinberg::Vst::IComponentHandler* handler = nullptr)
  {
    mPlug = new TalvernQuorvel(iplug::InstanceInfo{});
    mPlug->mEduView = eduView;
    mPlug->mUIScale = scale;
    if (handler)
      mPlug->setComponentHandler(handler);
    mView = mPlug->createView(Steinberg::Vst::ViewType::kEditor);
    if (!mView || mView->setFrame(&mFrame) != Steinberg::kResultOk
        || mView->attached(reinterpret_cast<void*>(mHost.Parent()), Steinberg::kPlatformTypeX11EmbedWindowID)
             != Steinberg::kResultOk)
      return 0;
    Pump(3);
    return Child();
  }

  /** Closes the editor and lets the plug-in go; another Open may follow. */
  void Close()
  {
    if (mView)
    {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
      mView = nullptr;
    }
    if (mPlug)
    {
      mPlug->setComponentHandler(nullptr);
      mPlug->release();
      mPlug = nullptr;
    }
  }

  TalvernQuorvel* mPlug = nullptr;
  Steinberg::IPlugView* mView = nullptr;
};

} // namespace tqtest
