/*
 * Pins down the arithmetic between UI scales and window sizes on plain functions, with no editor
 * or host. A scale, a view and a screen scale give a window size; ScaleFitsHostSize compares it
 * with what the host offers, and FindScaleForHostSize goes back from a size to a scale. The
 * remaining tests cover the check for an oversized host area and the float-to-int conversions
 * behind these sizes.
 */
#include "core/EditorSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FitCase
{
  int w, h;
  float screenScale, scale;
  bool edu, expert;
  bool fits;
};

// Both sides have to lie within screen scale + 1 pixels of the product. 800 x 0.75 x 1.5 = 900, so
// 902 is within 2.5 and 903 is not. The expert panel adds 260 to the base width, which is why 1088
// x 632 fails once it is open. Unusable sizes or scales fit nothing.
TEST(ScaleFitsHostSize, ToleranceIsScreenScalePlusOne)
{
  const FitCase cases[] = {
    {600, 600, 1.0f, 0.75f, false, false, true},
    {602, 598, 1.0f, 0.75f, false, false, true},   // 2 px at screen scale 1
    {603, 600, 1.0f, 0.75f, false, false, false},
    {902, 902, 1.5f, 0.75f, false, false, true},   // 2.5 px at screen scale 1.5
    {903, 903, 1.5f, 0.75f, false, false, false},
    {1088, 632, 1.0f, 0.85f, true, false, true},   // 1280 x 744 x 0.85
    {1309, 632, 1.0f, 0.85f, true, true, true},    // 1540 x 744 x 0.85
    {1088, 632, 1.0f, 0.85f, true, true, false},   // panel width missing
    {680, 680, 1.0f, 0.85f, true, false, false},   // wrong view
    {0, 680, 1.0f, 0.85f, false, false, false},
    {680, -1, 1.0f, 0.85f, false, false, false},
    {680, 680, 0.0f, 0.85f, false, false, false},
    {680, 680, -1.0f, 0.85f, false, false, false},
    {680, 680, kNaN, 0.85f, false, false, false},
    {680, 680, kInf, 0.85f, false, false, false},
    {680, 680, 1.0f, kNaN, false, false, false},
  };
  for (const FitCase& c : cases)
  {
    EXPECT_EQ(ScaleFitsHostSize(c.w, c.h, c.screenScale, c.scale, c.edu, c.expert), c.fits)
      << c.w << "x" << c.h << " ss " << c.screenScale << " s " << c.scale << " edu " << c.edu << " expert " << c.expert;
  }
}

struct FindCase
{
  int w, h;
  float screenScale;
  bool edu, expert;
  float scale;
};

// Listed scales come first, so small rounding differences end on the listed value: 1632 x 949 at
// screen scale 1.5 is 0.85, although the exact height is 948.6. Otherwise the smaller ratio wins,
// which keeps the editor inside the window: 1000 x 700 gives 0.875, not 1.25. 1360 / 800 = 1.7 is
// clamped to 1.5. Unusable input yields 1.0.
TEST(FindScaleForHostSize, FirstFittingScaleElseClampedProportion)
{
  const FindCase cases[] = {
    // Every listed scale is found in every view at both screen scales.
    {600, 600, 1.0f, false, false, 0.75f},
    {680, 680, 1.0f, false, false, 0.85f},
    {800, 800, 1.0f, false, false, 1.0f},
    {1000, 1000, 1.0f, false, false, 1.25f},
    {1200, 1200, 1.0f, false, false, 1.5f},
    {960, 558, 1.0f, true, false, 0.75f},
    {1600, 930, 1.0f, true, false, 1.25f},
    {1155, 558, 1.0f, true, true, 0.75f},
    {1925, 930, 1.0f, true, true, 1.25f},
    {795, 600, 1.0f, false, true, 0.75f},
    {900, 900, 1.5f, false, false, 0.75f},
    {1020, 1020, 1.5f, false, false, 0.85f},
    {1800, 1800, 1.5f, false, false, 1.5f},
    {1632, 949, 1.5f, true, false, 0.85f},
    {2310, 1116, 1.5f, true, true, 1.0f},
    // No listed scale fits: the smaller ratio, clamped.
    {1000, 700, 1.0f, false, false, 0.875f},
    {700, 1000, 1.0f, false, false, 0.875f},
    {100, 100, 1.0f, false, false, 0.5f},
    {4000, 4000, 1.0f, false, false, 1.5f},
    {1360, 1360, 1.0f, false, false, 1.5f},
    {903, 903, 1.5f, false, false, 903.0f / 1200.0f},
    // Bad input.
    {0, 800, 1.0f, false, false, 1.0f},
    {800, -5, 1.0f, false, false, 1.0f},
    {800, 800, 0.0f, false, false, 1.0f},
    {800, 800, kNaN, false, false, 1.0f},
    {800, 800, -kInf, false, false, 1.0f},
  };
  for (const FindCase& c : cases)
  {
    EXPECT_FLOAT_EQ(FindScaleForHostSize(c.w, c.h, c.screenScale, c.edu, c.expert), c.scale)
      << c.w << "x" << c.h << " ss " << c.screenScale << " edu " << c.edu << " expert " << c.expert;
  }
}

TEST(FindScaleForHostSize, TakesTheFirstScaleWhenTwoFit)
{
  // A tiny screen scale makes every listed size fall within the 1-pixel tolerance.
  EXPECT_FLOAT_EQ(FindScaleForHostSize(1, 1, 0.001f, false, false), 0.75f);
}

// One side has to be more than 4 px larger while the other is at most 4 px smaller. In the case at
// the int maximum, adding the slack in plain int would overflow.
TEST(HostAreaExceedsEditor, OnlyALargerAreaWithinTheSlack)
{
  struct Case { int hw, hh, ew, eh; bool exceeds; };
  const Case cases[] = {
    {700, 680, 680, 680, true},    // 20 px wider
    {684, 680, 680, 680, false},   // 4 px is tolerated
    {685, 680, 680, 680, true},
    {680, 685, 680, 680, true},
    {680, 680, 680, 680, false},
    {700, 676, 680, 680, true},    // 4 px smaller in height is still "not smaller"
    {700, 675, 680, 680, false},   // more than 4 px smaller somewhere
    {0, 700, 680, 680, false},
    {700, 700, 0, 680, false},
    {700, 700, 680, -1, false},
    {std::numeric_limits<int>::max(), 700, std::numeric_limits<int>::max(), 680, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostAreaExceedsEditor(c.hw, c.hh, c.ew, c.eh), c.exceeds) << c.hw << "x" << c.hh << " vs " << c.ew << "x" << c.eh;
}

TEST(EditorSizeConversions, NeverConvertOutOfRangeFloats)
{
  // Converting NaN or an out-of-range double to int is undefined behaviour in C++, so NaN becomes
  // 0 and the others stop at the int limits.
  EXPECT_EQ(TruncateToInt(std::nan("")), 0);
  EXPECT_EQ(TruncateToInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncateToInt(-1e300), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  // Halves go away from zero, not to the even neighbour: 2.5 gives 3, not 2.
  EXPECT_EQ(RoundHalfAwayToInt(2.5), 3);
  EXPECT_EQ(RoundHalfAwayToInt(-2.5), -3);
  EXPECT_EQ(RoundHalfAwayToInt(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
  // Truncated after the scale and again after the screen scale: 1060 x 0.85 = 901, x 1.5 = 1351.5 -> 1351.
  EXPECT_EQ(ScaledEditorSize(800, 0.85f, 1.0f), 680);
  EXPECT_EQ(ScaledEditorSize(1060, 0.85f, 1.5f), 1351);
  EXPECT_EQ(ScaledEditorSize(744, 0.85f, 1.0f), 632);
}

TEST(ClampUIScale, ClampsAndLetsNaNThrough)
{
  EXPECT_FLOAT_EQ(ClampUIScale(0.1f), 0.5f);
  EXPECT_FLOAT_EQ(ClampUIScale(2.0f), 1.5f);
  EXPECT_FLOAT_EQ(ClampUIScale(1.1f), 1.1f);
  // NaN survives the clamp, so a caller that may receive one has to test for it itself.
  EXPECT_TRUE(std::isnan(ClampUIScale(kNaN)));
}
} // namespace
