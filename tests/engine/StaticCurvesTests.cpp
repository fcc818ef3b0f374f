/*
 * Checks gain-reduction curves against tables of worked values. Each table is looped through one
 * tolerance check that prints the row's inputs on failure. The clean, auto-makeup and opto curves
 * take plain numbers, while the FET and VCA curves take a parameter struct built afresh for each
 * row. Out-of-range rows, such as a ratio index of 9, pin down the clamping.
 */
#include "engine/StaticCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct CleanCase
{
  double level, threshold, ratio;
  bool softKnee;
  double expected;
};

struct AutoMakeupCase
{
  double threshold, ratio;
  bool softKnee;
  double expected;
};

struct OptoCase
{
  double level, peakReduction, expected;
};

struct FetCase
{
  double level, drive;
  int ratio;
  double expected;
};

struct VcaCase
{
  double level, threshold;
  int ratio;
  double expected;
};
} // namespace

TEST(StaticCurves, CleanHardAndSoftKnee)
{
  // At 2 dB over the threshold with ratio 4, the hard knee gives 2 * (1 - 1/4) = 1.5. The soft
  // rows fit a knee 6 dB wide: (2 + 3)^2 / 12 * 0.75 = 1.5625, joining the hard line from 3 dB
  // over. Ratios of 1 and below reduce nothing.
  const CleanCase cases[] = {
    {-8.0, -10.0, 4.0, false, 1.5},    {-8.0, -10.0, 4.0, true, 1.5625},
    {-5.0, -10.0, 4.0, false, 3.75},   {-5.0, -10.0, 4.0, true, 3.75},
    {-13.0, -10.0, 4.0, false, 0.0},   {-13.0, -10.0, 4.0, true, 0.0},
    {-10.0, -10.0, 4.0, true, 0.5625}, {0.0, -10.0, 1.0, false, 0.0},
    {0.0, -10.0, 0.5, true, 0.0},      {0.0, -60.0, 20.0, false, 57.0},
  };
  for (const CleanCase& c : cases)
    EXPECT_NEAR(GainReductionDb(c.level, c.threshold, c.ratio, c.softKnee), c.expected, 1e-12)
      << "level " << c.level << " soft " << c.softKnee << " ratio " << c.ratio;
}

TEST(StaticCurves, AutoMakeupHalvesTheFullScaleReductionWithinLimits)
{
  // Half the reduction at level 0, less 1.8: for -10 and 3 that is 10 * (2/3) / 2 - 1.8 = 1.5333.
  // The -60 row would reach 26.7 but is held at 10.2.
  const AutoMakeupCase cases[] = {
    {-10.0, 3.0, false, 1.5333333333333333},
    {-60.0, 20.0, false, 10.2},
    {0.0, 4.0, false, -1.8},
    {0.0, 4.0, true, 0.5 * 9.0 * 0.75 / 12.0 - 1.8},
    {-10.0, 1.0, false, -1.8},
  };
  for (const AutoMakeupCase& c : cases)
    EXPECT_NEAR(AutoMakeupDb(c.threshold, c.ratio, c.softKnee), c.expected, 1e-12)
      << "threshold " << c.threshold << " ratio " << c.ratio;
}

TEST(StaticCurves, OptoCheckValuesAndLimits)
{
  const OptoCase cases[] = {
    {0.0, 28.0, 5.6567}, {-10.0, 28.0, 0.861}, {-20.0, 50.0, 3.4253}, {-30.0, 100.0, 19.3643},
    {0.0, 100.0, 40.0},  {20.0, 0.0, 0.0},     {20.0, -5.0, 0.0},     {100.0, 250.0, 40.0},
    {-20.0, 28.0, 0.0},
  };
  for (const OptoCase& c : cases)
    EXPECT_NEAR(OptoCurveGainReductionDb(c.level, c.peakReduction), c.expected, 1e-4)
      << "level " << c.level << " pr " << c.peakReduction;
}

TEST(StaticCurves, FetCurveSolvesTheFeedbackLoop)
{
  // The detector sees the reduced level, so index 1 solves G = 3 * (level + 18 - G): at -10 that
  // is 24 / 4 = 6. Drive adds to the level, an index outside 0 to 4 takes the nearest end, and the
  // result stops at 60.
  const FetCase cases[] = {
    {-10.0, 0.0, 1, 6.0},     {0.0, 0.0, 1, 13.5},     {-10.0, 0.0, 0, 3.2083},
    {0.0, 0.0, 0, 12.375},    {-10.0, 0.0, 2, 4.375},  {0.0, 0.0, 2, 13.125},
    {-10.0, 0.0, 3, 1.9047},  {0.0, 0.0, 3, 11.4},     {-10.0, 0.0, 4, 8.3141},
    {0.0, 0.0, 4, 17.6334},   {0.0, -8.0, 1, 7.5},     {-30.0, 0.0, 1, 0.0},
    {0.0, 0.0, 9, 17.6334},   {0.0, 0.0, -3, 12.375},  {200.0, 24.0, 1, 60.0},
  };
  for (const FetCase& c : cases)
  {
    FetParams p;
    p.driveDb = c.drive;
    p.ratio = c.ratio;
    EXPECT_NEAR(FetCurveGainReductionDb(c.level, p), c.expected, 1e-4)
      << "level " << c.level << " ratio " << c.ratio << " drive " << c.drive;
  }
}

TEST(StaticCurves, FetGainComputerKneeAndAllCurve)
{
  // Below threshold minus half the knee nothing; above it the loop gain (R - 1) per dB.
  EXPECT_EQ(FetGainComputerDb(-18.76, 1), 0.0);
  EXPECT_NEAR(FetGainComputerDb(-8.0, 1), 30.0, 1e-12);
  EXPECT_NEAR(FetGainComputerDb(-18.0, 1), 3.0 * (0.75 * 0.75) / 3.0, 1e-12);
  // "ALL": slope 11 + 8 (y/2) / (1 + y/2) at y dB over the threshold, rising towards 19.
  const auto slopeAt = [](double y) {
    // A central difference over 2e-4 dB measures the local slope, not the curve's value.
    return (FetGainComputerDb(-19.0 + y + 1e-4, 4) - FetGainComputerDb(-19.0 + y - 1e-4, 4)) / 2e-4;
  };
  EXPECT_NEAR(slopeAt(1.0), 11.0 + 8.0 / 3.0, 1e-5);
  EXPECT_NEAR(slopeAt(2.0), 15.0, 1e-5);
  EXPECT_NEAR(slopeAt(400.0), 19.0, 0.1);
}

TEST(StaticCurves, VcaCheckValuesAndClampedSettings)
{
  // Index 0 fits a slope of 1/2 from 2 dB below the set threshold: 0.5 * (0 + 12) = 6. Thresholds
  // are held to -60..0, so -90 matches -60, and 10 acts as 0, which puts level 0 mid-knee at
  // 0.375.
  const VcaCase cases[] = {
    {-12.0, -10.0, 0, 0.375}, {-10.0, -10.0, 0, 1.0416667}, {0.0, -10.0, 0, 6.0},
    {-10.0, -10.0, 1, 0.375}, {0.0, -10.0, 1, 7.5},         {-10.0, -10.0, 2, 0.0},
    {0.0, -10.0, 2, 7.2},     {0.0, -60.0, 0, 31.0},        {0.0, -60.0, 1, 45.0},
    {0.0, -60.0, 2, 52.2},    {0.0, -90.0, 2, 52.2},        {0.0, 10.0, 1, 0.375},
    {0.0, -10.0, 7, 7.2},     {0.0, -10.0, -1, 6.0},        {200.0, -60.0, 2, 60.0},
  };
  for (const VcaCase& c : cases)
  {
    VcaParams p;
    p.thresholdDb = c.threshold;
    p.ratio = c.ratio;
    EXPECT_NEAR(VcaCurveGainReductionDb(c.level, p), c.expected, 1e-6)
      << "level " << c.level << " threshold " << c.threshold << " ratio " << c.ratio;
  }
}
