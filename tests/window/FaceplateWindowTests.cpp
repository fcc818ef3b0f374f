// The faceplate in a real editor window: what the X server shows, read back pixel by pixel, in both
// views, after a host resize, and with the pointer moved over the editor.
#include "framework/graphics/IGraphics.h"

// The fixture brings X11 in: its macros (Bool, None, ...) clash with ordinary names.
#include "PluginWindowFixture.h"

namespace
{
using namespace Steinberg;

// Gain-reduction segment 0 while nothing is reduced: its colour at 0.09 dB, a twelfth, plus the
// dark blue-grey of the unlit segments.
constexpr long kUnlitGrSegmentRgb = 0x152421;
constexpr long kBlack = 0x000000;

class FaceplateWindow : public tqtest::PluginWindowFixture
{
protected:
  // The window pixel under the middle of gain-reduction segment 0 at the editor's scale.
  long GrSegmentZero(Window child, bool eduView, float scale) const
  {
    const float x = eduView ? 692.f : 584.f;
    return mHost.ReadPixel(child, static_cast<int>(x * scale), static_cast<int>(172.f * scale));
  }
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
    Close();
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
    Close();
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
