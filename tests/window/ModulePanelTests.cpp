// The module's editor window read back from the X server: what the layout draws reaches the screen.
#include "ModuleViewFixture.h"

namespace
{
using namespace Steinberg;
using tqtest::CountPixels;
using tqtest::kPanelRgb;
using tqtest::ModuleView;

TEST_F(ModuleView, TheWindowShowsThePanelColourAndKeepsItThroughAResize)
{
  ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  ASSERT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID), kResultOk);
  const Window child = Child();
  ASSERT_NE(child, 0u);
  EXPECT_GT(CountPixels(mHost.Get(), child, kPanelRgb), 0) << "drawn at opening, before any tick";
  mHost.SendClick(child, 340, 300);
  Pump(3);
  ASSERT_EQ(mFrame.HostResize(mView, 800, 800), kResultOk);
  Pump(3);
  EXPECT_GT(CountPixels(mHost.Get(), child, kPanelRgb), 0);
}

} // namespace
