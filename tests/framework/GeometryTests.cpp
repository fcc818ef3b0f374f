/*
 * Checks the rectangle arithmetic and colour opacity that hit testing and drawing build on, using
 * plain values and no editor.
 */
#include <gtest/gtest.h>

#include "IColor.h"
#include "IRECT.h"

using iplug::IColor;
using iplug::IRECT;

TEST(IRECT, ContainsIsHalfOpenAndEmptyRectanglesContainNothing)
{
  const IRECT r(10, 20, 30, 40);
  struct Case
  {
    float x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true}, {29.99f, 39.99f, true}, {30, 25, false}, {15, 40, false}, {9.99f, 25, false}};
  for (const Case& c : cases)
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(IRECT().Contains(0, 0));
  EXPECT_FALSE(IRECT(5, 5, 5, 9).Contains(5, 6));
  EXPECT_TRUE(IRECT().Empty());
}

TEST(IRECT, KeptInsideShiftsIntoBoundsAndCutsWhatIsTooLarge)
{
  const IRECT bounds(0, 0, 100, 100);
  // The rectangle is 40 x 25, so it moves left by 30 and up by 20 until its far edges meet 100,
  // keeping its size.
  EXPECT_EQ(IRECT(90, 95, 130, 120).GetKeptInside(bounds), IRECT(60, 75, 100, 100));
  EXPECT_EQ(IRECT(-10, -5, 20, 10).GetKeptInside(bounds), IRECT(0, 0, 30, 15));
  // At 160 wide it cannot fit by moving, so the width is cut to 100.
  EXPECT_EQ(IRECT(-10, 0, 150, 10).GetKeptInside(bounds), IRECT(0, 0, 100, 10));
}

TEST(IRECT, IntersectAndUnionTreatEmptyAsNothing)
{
  const IRECT a(0, 0, 10, 10);
  EXPECT_EQ(a.Intersect(IRECT(5, 5, 20, 20)), IRECT(5, 5, 10, 10));
  EXPECT_TRUE(a.Intersect(IRECT(10, 0, 20, 10)).Empty()); // touching edges share nothing
  EXPECT_EQ(a.Union(IRECT()), a);
  EXPECT_EQ(IRECT().Union(a), a);
}

TEST(IColor, WithOpacityScalesAlphaOnlyAndClamps)
{
  EXPECT_EQ(IColor(200, 1, 2, 3).WithOpacity(0.5f), IColor(100, 1, 2, 3));
  // Factors outside 0 to 1 are clamped: 7 acts as 1 and -1 as 0.
  EXPECT_EQ(IColor(200, 1, 2, 3).WithOpacity(7.f), IColor(200, 1, 2, 3));
  EXPECT_EQ(IColor(200, 1, 2, 3).WithOpacity(-1.f).A, 0);
}
