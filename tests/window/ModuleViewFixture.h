#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakePlugFrame.h"
#include "FakeRunLoop.h"
#include "HostedPlugin.h"
#include "framework/vst3/IPlugView.h"

// X11 last: its macros (Bool, None, ...) clash with ordinary names.
#include "X11TestDisplay.h"

namespace tqtest
{

inline constexpr std::uint32_t kPanelRgb = 0x0C1117;

/** Pixels of the whole window that have exactly the given colour. */
inline int CountPixels(Display* display, Window window, std::uint32_t rgb)
{
  XSync(display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes))
    return -1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image)
    return -1;
  int count = 0;
  for (int y = 0; y < attributes.height; ++y)
  {
    for (int x = 0; x < attributes.width; ++x)
    {
      if ((XGetPixel(image, x, y) & 0xFFFFFFul) == rgb)
        ++count;
    }
  }
  XDestroyImage(image);
  return count;
}

/** The built module's editor view, created by its controller, ready to be attached to the host
 *  window of a test X connection and driven by a fake run loop. */
class ModuleView : public ::testing::Test
{
protected:
  explicit ModuleView(int hostWidth = 1400, int hostHeight = 1000, std::u16string hostName = u"Test Host")
    : mHost(hostWidth, hostHeight), mHostName(std::move(hostName))
  {
  }

  void SetUp() override
  {
    ASSERT_TRUE(mHost.Ok()) << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(mModule.IsLoaded()) << mModule.Error();
    mPlugin = std::make_unique<testhost::HostedPlugin>(mModule, mHostName);
    ASSERT_TRUE(mPlugin->IsValid());
    mView = mPlugin->Controller()->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
  }
  void TearDown() override
  {
    if (mView)
    {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
    }
    mPlugin.reset();
  }

  void Pump(int rounds)
  {
    for (int i = 0; i < rounds; ++i)
    {
      XSync(mHost.Get(), False);
      mLoop.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  Window Child() const
  {
    const std::vector<Window> children = mHost.Children(mHost.Parent());
    return children.size() == 1 ? children[0] : 0;
  }

  X11TestDisplay mHost;
  std::u16string mHostName;
  testhost::HostModule mModule;
  std::unique_ptr<testhost::HostedPlugin> mPlugin;
  FakeRunLoop mLoop;
  FakePlugFrame mFrame{mLoop};
  Steinberg::IPlugView* mView = nullptr;
};

} // namespace tqtest
