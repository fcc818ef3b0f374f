#pragma once

// The built module's editor view as a host creates it, with no window of its own: shared by the
// X11 and the Win32 fixtures that attach it to their host windows.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "framework/vst3/IPlugView.h"

namespace tqtest
{

class HostedEditorView
{
protected:
  explicit HostedEditorView(std::u16string hostName) : mHostName(std::move(hostName)) {}

  /** Loads the module's plug-in and creates its editor view; a fatal failure when it cannot. */
  void CreateView()
  {
    ASSERT_TRUE(mModule.IsLoaded()) << mModule.Error();
    mPlugin = std::make_unique<testhost::HostedPlugin>(mModule, mHostName);
    ASSERT_TRUE(mPlugin->IsValid());
    mView = mPlugin->Controller()->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
  }

  /** Takes the view down as a host does (removed, no frame, released), then the plug-in. */
  void ReleaseView()
  {
    if (mView)
    {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
      mView = nullptr;
    }
    mPlugin.reset();
  }

  std::u16string mHostName;
  testhost::HostModule mModule;
  std::unique_ptr<testhost::HostedPlugin> mPlugin;
  Steinberg::IPlugView* mView = nullptr;
};

} // namespace tqtest
