#include "editor/KnobFallbackPainter.h"
#include "editor/KnobRenderFailureSeam.h"
#include "editor/ThresholdZoneRing.h"

#include "EditorTestCanvas.h"
#include "PixelNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using pixel_probe::Near;
using pixel_probe::Rgb;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

constexpr Rgb kBackground{47, 56, 64};
constexpr Rgb kPaleGreen{172, 248, 159};
constexpr Rgb kGreen{65, 177, 91};
constexpr Rgb kYellow{242, 213, 82};
constexpr Rgb kOrange{255, 154, 66};
constexpr Rgb kRed{245, 64, 76};

Rgb Rounded(const ZoneColour& c)
{
  return {static_cast<int>(c.mR + 0.5f), static_cast<int>(c.mG + 0.5f), static_cast<int>(c.mB + 0.5f)};
}

// A ring of radius 40 about (100, 100) at 4 device pixels a unit, probed by knob degree. The
// probes sit 0.8 units outside the centre line: inside the main stroke, clear of the white core.
class ZoneRing : public ::testing::Test
{
protected:
  static constexpr float kScale = 4.f;
  static constexpr float kRadius = 40.f;

  ZoneRing() : mCanvas(200, 200, kScale) {}

  bool Draw(float levelDb, float thresholdDb)
  {
    return DrawThresholdZoneRing(mCanvas.Graphics(), 100.f, 100.f, kRadius, levelDb, thresholdDb);
  }

  Rgba8 At(double knobDeg, double radius = kRadius + 0.8)
  {
    const double a = (knobDeg - 90.0) * std::numbers::pi / 180.0;
    return mCanvas.Pixel(static_cast<int>((100.0 + radius * std::cos(a)) * kScale),
                         static_cast<int>((100.0 + radius * std::sin(a)) * kScale));
  }

  // The knob degree of a level on the -60..0 dB scale.
  static double DegreeOf(double db) { return (db + 60.0) / 60.0 * 270.0 - 135.0; }

  EditorTestCanvas mCanvas;
};

TEST(ThresholdZoneColour, RunsFromPaleGreenThroughGreenYellowOrangeToRed)
{
  const struct
  {
    float level;
    float threshold;
    Rgb colour;
  } cases[] = {
    {-60.f, -20.f, kPaleGreen}, {-40.f, -20.f, {119, 213, 125}}, {-20.f, -20.f, kGreen},
    {-19.25f, -20.f, {154, 195, 87}}, {-18.5f, -20.f, kYellow}, {-17.f, -20.f, kOrange},
    {-14.f, -20.f, kRed}, {0.f, -20.f, kRed},
    // A threshold at or below -60 dB: everything above it is red, below it pale green.
    {-60.f, -70.f, kRed}, {-80.f, -60.f, kPaleGreen},
    // A threshold that is not finite counts as 0 dB, a level that is not a number as -60 dB.
    {-30.f, kNaN, {119, 213, 125}}, {1.5f, kInf, kYellow}, {kNaN, -20.f, kPaleGreen}, {-kInf, -20.f, kPaleGreen},
  };
  for (const auto& c : cases)
  {
    const Rgb got = Rounded(ThresholdZoneColour(c.level, c.threshold));
    EXPECT_TRUE(std::abs(got.r - c.colour.r) <= 1 && std::abs(got.g - c.colour.g) <= 1
                && std::abs(got.b - c.colour.b) <= 1)
      << c.level << " over " << c.threshold << ": " << got.r << ", " << got.g << ", " << got.b;
  }
}

TEST(ThresholdZoneColour, DbToUnitAndTheFetThresholds)
{
  EXPECT_FLOAT_EQ(DbToUnit(-30.f), 0.5f);
  EXPECT_FLOAT_EQ(DbToUnit(-60.f), 0.f);
  EXPECT_FLOAT_EQ(DbToUnit(6.f), 1.f);
  EXPECT_FLOAT_EQ(DbToUnit(-90.f), 0.f);
  for (float bad : {kNaN, -kInf, kInf})
    EXPECT_EQ(DbToUnit(bad), 0.f) << bad;

  const double expected[] = {-13.5, -18.0, -15.0, -12.0, -19.0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(FetThresholdDb(i), expected[i]);
  EXPECT_EQ(FetThresholdDb(7), -19.0);
  EXPECT_EQ(FetThresholdDb(-1), -13.5);
}

TEST_F(ZoneRing, FillsUpToTheLevelColouredByTheThreshold)
{
  ASSERT_TRUE(Draw(-17.f, -20.f));
  // 43/60 of the scale: up to knob degree 58.5.
  EXPECT_TRUE(Near(At(DegreeOf(-59.0)), kPaleGreen, 6));
  EXPECT_TRUE(Near(At(DegreeOf(-40.0)), {119, 213, 125}, 6));
  EXPECT_TRUE(Near(At(DegreeOf(-20.0)), kGreen, 6));
  EXPECT_TRUE(Near(At(DegreeOf(-18.5)), kYellow, 6));
  EXPECT_TRUE(Near(At(DegreeOf(-17.3)), {254, 166, 69}, 8)); // orange at the end
  // Past the end, clear of its cap and glow, only the background ring.
  EXPECT_TRUE(Near(At(DegreeOf(-12.0), kRadius), kBackground, 3));
  EXPECT_TRUE(Near(At(130.0, kRadius), kBackground, 3));
  // The round cap before the start keeps the first colour.
  EXPECT_TRUE(Near(At(-136.0, kRadius + 0.3), kPaleGreen, 10));
  // The glow shows faintly outside the strokes, the white core brightens the centre line.
  EXPECT_GT(At(0.0, kRadius + 2.2).a, 10);
  EXPECT_LT(At(0.0, kRadius + 2.2).a, 200);
  EXPECT_GT(At(DegreeOf(-20.0), kRadius).r, kGreen.r + 20);
}

TEST_F(ZoneRing, FarAboveTheThresholdTheWholeRingIsRed)
{
  ASSERT_TRUE(Draw(0.f, -70.f));
  for (double deg : {-134.0, -90.0, 0.0, 90.0, 134.0})
    EXPECT_TRUE(Near(At(deg), kRed, 4)) << deg;
  EXPECT_TRUE(Near(At(-136.0, kRadius + 0.3), kRed, 4));
}

TEST_F(ZoneRing, AtOrBelowTheFloorOnlyTheBackgroundShows)
{
  for (const float level : {-60.f, -75.f, -kInf, kNaN, kInf})
  {
    SCOPED_TRACE(level);
    mCanvas.Clear();
    ASSERT_TRUE(Draw(level, -20.f));
    for (double deg : {-130.0, -45.0, 0.0, 90.0, 130.0})
      EXPECT_TRUE(Near(At(deg, kRadius), kBackground, 3)) << deg;
    EXPECT_EQ(At(0.0, kRadius + 2.2).a, 0);
  }
  // Whatever the threshold: it is not a number here, and counts as 0 dB.
  mCanvas.Clear();
  ASSERT_TRUE(Draw(-10.f, kNaN));
  EXPECT_TRUE(Near(At(DegreeOf(-12.0)), Rounded(ThresholdZoneColour(-12.f, 0.f)), 6));
}

TEST_F(ZoneRing, TheGradientFollowsTheThresholdThePlaceAndTheScale)
{
  // The gradient is kept between frames: a change of threshold, centre or scale must show.
  ASSERT_TRUE(Draw(-17.f, -20.f));
  EXPECT_TRUE(Near(At(DegreeOf(-40.0)), {119, 213, 125}, 6));
  mCanvas.Clear();
  ASSERT_TRUE(Draw(-17.f, -50.f));
  EXPECT_TRUE(Near(At(DegreeOf(-40.0)), kRed, 6));

  mCanvas.Clear();
  ASSERT_TRUE(DrawThresholdZoneRing(mCanvas.Graphics(), 60.f, 100.f, kRadius, -17.f, -20.f));
  const Rgba8 moved = mCanvas.Pixel(static_cast<int>((60.0 - kRadius - 0.8) * kScale), static_cast<int>(100 * kScale));
  EXPECT_TRUE(Near(moved, Rounded(ThresholdZoneColour(-50.f, -20.f)), 6)); // knob degree -90: -50 dB

  EditorTestCanvas small(200, 200, 2.f);
  ASSERT_TRUE(DrawThresholdZoneRing(small.Graphics(), 100.f, 100.f, kRadius, -17.f, -20.f));
  EXPECT_TRUE(Near(small.Pixel(static_cast<int>((100.0 - kRadius - 0.8) * 2), 200), Rounded(ThresholdZoneColour(-50.f, -20.f)), 8));
}

TEST_F(ZoneRing, WithoutAGradientTheFallbackPaintsGreenUpToTheThresholdAndRedAbove)
{
  {
    ScopedKnobRenderFailures failing({.mZoneGradient = true});
    EXPECT_FALSE(Draw(-17.f, -20.f));
  }
  // The background is drawn before the gradient is needed.
  EXPECT_TRUE(Near(At(DegreeOf(-40.0), kRadius), kBackground, 3));
  PaintFallbackZoneRing(mCanvas.Graphics(), 100.f, 100.f, kRadius, -17.f, -20.f);
  EXPECT_TRUE(Near(At(DegreeOf(-40.0), kRadius), {105, 204, 105}, 3));
  EXPECT_TRUE(Near(At(DegreeOf(-21.0), kRadius), {105, 204, 105}, 3));
  EXPECT_TRUE(Near(At(DegreeOf(-19.0), kRadius), {242, 72, 84}, 3));
  EXPECT_TRUE(Near(At(DegreeOf(-14.0), kRadius), kBackground, 3));

  // Below the threshold there is no red; at the floor nothing but the background.
  mCanvas.Clear();
  PaintFallbackZoneRing(mCanvas.Graphics(), 100.f, 100.f, kRadius, -30.f, -20.f);
  EXPECT_TRUE(Near(At(DegreeOf(-31.0), kRadius), {105, 204, 105}, 3));
  EXPECT_TRUE(Near(At(DegreeOf(-25.0), kRadius), kBackground, 3));
  mCanvas.Clear();
  PaintFallbackZoneRing(mCanvas.Graphics(), 100.f, 100.f, kRadius, kNaN, kNaN);
  EXPECT_TRUE(Near(At(-120.0, kRadius), kBackground, 3));
}

TEST_F(ZoneRing, ACentreOrRadiusThatIsNotANumberDrawsNothing)
{
  EXPECT_FALSE(DrawThresholdZoneRing(mCanvas.Graphics(), kNaN, 100.f, kRadius, -10.f, -20.f));
  EXPECT_FALSE(DrawThresholdZoneRing(mCanvas.Graphics(), 100.f, 100.f, kNaN, -10.f, -20.f));
  EXPECT_FALSE(DrawThresholdZoneRing(mCanvas.Graphics(), 100.f, 100.f, -3.f, -10.f, -20.f));
  PaintFallbackZoneRing(mCanvas.Graphics(), 100.f, kInf, kRadius, -10.f, -20.f);
  EXPECT_EQ(cairo_status(mCanvas.Graphics().GetDrawContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(At(0.0, kRadius).a, 0);
}
} // namespace
