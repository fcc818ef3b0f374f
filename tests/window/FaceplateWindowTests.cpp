// The faceplate in a real editor window: what the X server shows, read back pixel by pixel, in both
// views, after a host resize, and with the pointer moved over the editor.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakePlugFrame.h"
#include "FakeRunLoop.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/vst3/IPlugView.h"

// X11 last: its macros (Bool, None, ...) clash with ordinary names.
#include "X11TestDisplay.h"

namespace
{
using namespace Steinberg;

// Gain-reduction segment 0 while nothing is reduced: its colour at 0.09 dB, a twelfth, plus the
// dark blue-grey of the unlit segments.
constexpr long kUnlitGrSegmentRgb = 0x152421;
constexpr long kBlack = 0x000000;

class FaceplateWindow : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mHost.Ok()) << "needs an X server (run under xvfb-run)"; }

  void TearDown() override
  {
    if (mView)
    {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
    }
    if (mPlug)
      mPlug->release();
  }

  Window Open(bool eduView, float scale)
  {
    mPlug = new TalvernQuorvel(iplug::InstanceInfo{});
    mPlug->mEduView = eduView;
    mPlug->mUIScale = scale;
    mView = mPlug->createView(Vst::ViewType::kEditor);
    if (!mView || mView->setFrame(&mFrame) != kResultOk
        || mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID) != kResultOk)
      return 0;
    Pump(3);
    const auto children = mHost.Children(mHost.Parent());
    return children.size() == 1 ? children[0] : 0;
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

  // The window pixel under the middle of gain-reduction segment 0 at the editor's scale.
  long GrSegmentZero(Window child, bool eduView, float scale) const
  {
    const float x = eduView ? 692.f : 584.f;
    return mHost.ReadPixel(child, static_cast<int>(x * scale), static_cast<int>(172.f * scale));
  }

  tqtest::X11TestDisplay mHost{1280, 1000};
  tqtest::FakeRunLoop mLoop;
  tqtest::FakePlugFrame mFrame{mLoop};
  TalvernQuorvel* mPlug = nullptr;
  IPlugView* mView = nullptr;
};

TEST_F(FaceplateWindow, ShowsAMeterSegmentInBothViewsAndAfterAResize)
{
  for (const bool edu : {true, false})
  {
    const Window child = Open(edu, 0.85f);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(GrSegmentZero(child, edu, 0.85f), kUnlitGrSegmentRgb) << (edu ? "educational" : "compact");

    // The host makes the window the size of scale 1 (the first host resize after opening keeps the
    // scale, so it asks twice); the faceplate follows.
    const int w = edu ? 1280 : 800;
    const int h = edu ? 744 : 800;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
      ASSERT_EQ(mFrame.HostResize(mView, w, h), kResultOk);
      Pump(3);
    }
    ASSERT_NE(mPlug->GetUI(), nullptr);
    ASSERT_EQ(mPlug->GetUI()->GetDrawScale(), 1.f);
    EXPECT_EQ(GrSegmentZero(child, edu, 1.f), kUnlitGrSegmentRgb) << (edu ? "educational" : "compact");
    TearDown();
    mView = nullptr;
    mPlug = nullptr;
  }
}

// Every scale draws to the window's last row and column (680 x 680 at the default scale).
TEST_F(FaceplateWindow, TheDrawingCoversTheWholeWindow)
{
  struct Case
  {
    bool edu;
    float scale;
  };
  for (const Case c : {Case{false, 0.75f}, Case{false, 0.85f}, Case{false, 1.f}, Case{false, 1.25f},
                       Case{true, 0.75f}, Case{true, 0.85f}, Case{true, 1.f}})
  {
    const float scale = c.scale;
    const Window child = Open(c.edu, scale);
    ASSERT_NE(child, 0u);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(mHost.SizeOf(child, w, h));
    // The faceplate's bottom-left corner is the same dark frame colour all along the edges.
    const long inside = mHost.ReadPixel(child, w / 2, h - 2);
    EXPECT_NE(inside, kBlack);
    EXPECT_EQ(mHost.ReadPixel(child, w / 2, h - 1), inside) << "scale " << scale << ": last row";
    EXPECT_EQ(mHost.ReadPixel(child, w - 1, h / 3), mHost.ReadPixel(child, w - 2, h / 3))
      << "scale " << scale << ": last column";
    TearDown();
    mView = nullptr;
    mPlug = nullptr;
  }
}

// Moving the pointer over the corner resizer shows its hover colour; moving away takes it back.
TEST_F(FaceplateWindow, PointerMotionReachesTheEditor)
{
  const Window child = Open(false, 1.f);
  ASSERT_NE(child, 0u);
  const long before = mHost.ReadPixel(child, 797, 797);
  mHost.SendMotion(child, 795, 795);
  Pump(4);
  EXPECT_EQ(mHost.ReadPixel(child, 797, 797), kBlack);
  mHost.SendMotion(child, 400, 400);
  Pump(4);
  EXPECT_EQ(mHost.ReadPixel(child, 797, 797), before);
}
} // namespace
