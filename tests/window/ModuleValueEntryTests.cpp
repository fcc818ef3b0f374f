// Typing a value into the module's editor on a real X server: the editor window holds the keyboard
// focus exactly while the entry box is open, and real key events type into it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "ModuleViewFixture.h"

namespace
{
using namespace Steinberg;
using tqtest::ModuleView;

class ModuleValueEntry : public ModuleView
{
protected:
  void SetUp() override
  {
    ModuleView::SetUp();
    if (HasFatalFailure())
      return;
    XSetInputFocus(mHost.Get(), mHost.Parent(), RevertToParent, CurrentTime);
    XSync(mHost.Get(), False);
    ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
    ASSERT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID), kResultOk);
    mChild = Child();
    ASSERT_NE(mChild, 0u);
    Pump(3);
  }

  bool PumpUntil(const std::function<bool()>& done)
  {
    for (int i = 0; i < 200; ++i)
    {
      if (done())
        return true;
      Pump(1);
    }
    return done();
  }

  // The Release read-out in the compact view at the default 85 %, in window pixels.
  void DoubleClickReleaseReadOut()
  {
    const int x = static_cast<int>(488 * 0.85f);
    const int y = static_cast<int>(734 * 0.85f);
    mHost.SendClick(mChild, x, y);
    mHost.SendClick(mChild, x, y);
  }

  void TypeKey(unsigned long keysym)
  {
    mHost.SendKey(mChild, true, keysym);
    mHost.SendKey(mChild, false, keysym);
  }

  double ReleaseMs() { return mPlugin->Controller()->getParamNormalized(kReleaseId) * 990.0 + 10.0; }

  static constexpr Vst::ParamID kReleaseId = 3;
  Window mChild = 0;
};

TEST_F(ModuleValueEntry, TheEditorHoldsTheKeyboardWhileTypingAndGivesItBackAfterEnter)
{
  EXPECT_EQ(mHost.FocusWindow(), mHost.Parent());
  DoubleClickReleaseReadOut();
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mChild; })) << "the open box takes the keyboard";

  for (unsigned long keysym : {XK_2, XK_5, XK_0})
    TypeKey(keysym);
  Pump(5);
  EXPECT_EQ(mHost.FocusWindow(), mChild);
  TypeKey(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mHost.Parent(); })) << "Enter gives it back";
  EXPECT_NEAR(ReleaseMs(), 250.0, 1e-6) << "the typed keys reached the box";

  const auto& events = mPlugin->Handler().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, testhost::FakeComponentHandler::kBegin);
  EXPECT_EQ(events[1].kind, testhost::FakeComponentHandler::kPerform);
  EXPECT_EQ(events[2].kind, testhost::FakeComponentHandler::kEnd);
  for (const auto& e : events)
    EXPECT_EQ(e.id, kReleaseId);
}

TEST_F(ModuleValueEntry, EscapeAndAResizeGiveTheKeyboardBackWithNothingSent)
{
  DoubleClickReleaseReadOut();
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mChild; }));
  TypeKey(XK_5);
  TypeKey(XK_Escape);
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mHost.Parent(); }));

  // The first host size after opening keeps the scale; the next one that fits a scale selects it.
  ASSERT_EQ(mFrame.HostResize(mView, 900, 820), kResultOk);
  Pump(2);
  DoubleClickReleaseReadOut();
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mChild; }));
  ASSERT_EQ(mFrame.HostResize(mView, 800, 800), kResultOk);
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == mHost.Parent(); })) << "a resize cancels typing";

  EXPECT_TRUE(mPlugin->Handler().Events().empty());
  EXPECT_NEAR(ReleaseMs(), 80.0, 1e-6);
}
} // namespace
