// The module's editor as a host opens it: the bundle loaded with dlopen, the view created by the
// controller and attached to a host window, driven by a fake run loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "ModuleViewFixture.h"

namespace
{
using namespace Steinberg;
using tqtest::ModuleView;

TEST_F(ModuleView, OpensFollowsTheHostAndClosesWithNothingLeft)
{
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 680) << "compact view at 0.85, known before attached()";
  EXPECT_EQ(size.getHeight(), 680);

  ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  ASSERT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID), kResultOk);
  const Window child = Child();
  ASSERT_NE(child, 0u);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(mHost.SizeOf(child, width, height));
  EXPECT_EQ(width, 680);
  EXPECT_EQ(height, 680);
  EXPECT_FALSE(mLoop.Timers().empty());
  EXPECT_FALSE(mLoop.Watches().empty());
  Pump(3);

  // A click through the X server, anywhere on the faceplate.
  mHost.SendClick(child, 340, 300);
  Pump(5);

  // The first host resize after opening keeps the scale: a size that does not fit it is sent back,
  // from the next tick and not from inside onSize.
  ASSERT_EQ(mFrame.HostResize(mView, 900, 820), kResultOk);
  EXPECT_EQ(mFrame.RequestsInsideOnSize(), 0);
  Pump(2);
  ASSERT_FALSE(mFrame.Requests().empty());
  EXPECT_EQ(mFrame.Requests().back().getWidth(), 680);
  EXPECT_EQ(mFrame.Requests().back().getHeight(), 680);

  // A host size that matches a scale selects it.
  ASSERT_EQ(mFrame.HostResize(mView, 800, 800), kResultOk);
  Pump(3);
  ASSERT_TRUE(mHost.SizeOf(child, width, height));
  EXPECT_EQ(width, 800);
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 800);

  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(mHost.Children(mHost.Parent()).empty());
  EXPECT_TRUE(mLoop.Timers().empty());
  EXPECT_TRUE(mLoop.Watches().empty());
  EXPECT_EQ(mLoop.ForeignReferences(), 0);

  // Closed at scale 1.0: the size the host asks for next is that one.
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 800);
}

// A host window 20 pixels wider than the editor, as PreSonus hosts leave it after opening.
class PreSonusModuleView : public ModuleView
{
protected:
  PreSonusModuleView() : ModuleView(700, 680, u"PreSonus Studio One") {}
};

class OtherHostModuleView : public ModuleView
{
protected:
  OtherHostModuleView() : ModuleView(700, 680, u"Some DAW") {}
};

TEST_F(PreSonusModuleView, TheTimedRecheckShrinksAHostWindowLargerThanTheEditor)
{
  ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  // The recheck is timed from the opening, and the opening itself (the layout) takes a while.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID), kResultOk);
  while (mFrame.Requests().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    Pump(1);
  ASSERT_EQ(mFrame.Requests().size(), 1u) << "the window rectangles were read through X";
  EXPECT_EQ(mFrame.Requests()[0].getWidth(), 680);
  EXPECT_EQ(mFrame.Requests()[0].getHeight(), 680);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(OtherHostModuleView, NoRecheckRunsInOtherHosts)
{
  ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  ASSERT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID), kResultOk);
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900))
    Pump(1);
  EXPECT_TRUE(mFrame.Requests().empty());
}

} // namespace
