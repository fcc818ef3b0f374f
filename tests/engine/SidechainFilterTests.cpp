#include "engine/SidechainFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr double kFs = 48000.0;

SidechainFilter EnabledAt(double hz)
{
  SidechainFilter filter;
  filter.Reset(kFs);
  filter.mEnabled = true;
  filter.mTargetCoeff = filter.CoeffForFrequency(hz);
  filter.mCoeff = filter.mTargetCoeff;
  return filter;
}

// Steady-state gain in dB of the main-left channel for a sine.
double ResponseDb(SidechainFilter& filter, double hz)
{
  double peakIn = 0.0;
  double peakOut = 0.0;
  const int frames = static_cast<int>(kFs); // one second: long past the fade and the transient
  for (int n = 0; n < frames; ++n)
  {
    const double x = std::sin(2.0 * std::numbers::pi * hz * n / kFs);
    double l;
    double r;
    filter.Process(x, x, 0.0, 0.0, false, l, r);
    if (n > frames / 2)
    {
      peakIn = std::max(peakIn, std::fabs(x));
      peakOut = std::max(peakOut, std::fabs(l));
    }
  }
  return 20.0 * std::log10(peakOut / peakIn);
}
} // namespace

TEST(SidechainFilter, OffSinceResetPassesTheInputExactly)
{
  SidechainFilter filter;
  filter.Reset(kFs);
  for (int n = 0; n < 1000; ++n)
  {
    const double a = std::sin(n * 0.37);
    const double b = std::cos(n * 0.11);
    double l;
    double r;
    double blended[4];
    filter.Process(a, b, -a, -b, false, l, r, blended);
    ASSERT_EQ(l, a);
    ASSERT_EQ(r, b);
    ASSERT_EQ(blended[SidechainFilter::kSidechainLeft], -a);
    filter.Process(a, b, -a, -b, true, l, r);
    ASSERT_EQ(l, -a);
    ASSERT_EQ(r, -b);
  }
}

TEST(SidechainFilter, SecondOrderHighPassResponse)
{
  struct Case
  {
    double cutoff, tone, expectedDb, toleranceDb;
  };
  const Case cases[] = {
    {80.0, 20.0, -24.1, 0.3},  // two octaves below: 12 dB per octave
    {80.0, 80.0, -3.01, 0.05}, // Butterworth corner
    {80.0, 1000.0, 0.0, 0.05}, // passes almost unchanged
    {500.0, 80.0, -31.8, 0.5},
  };
  for (const Case& c : cases)
  {
    SidechainFilter filter = EnabledAt(c.cutoff);
    EXPECT_NEAR(ResponseDb(filter, c.tone), c.expectedDb, c.toleranceDb)
      << c.tone << " Hz through " << c.cutoff << " Hz";
  }
}

TEST(SidechainFilter, SwitchFadesLinearlyOverTenMilliseconds)
{
  SidechainFilter filter;
  filter.Reset(kFs);
  filter.mEnabled = true;
  int frames = 0;
  double l;
  double r;
  while (filter.mFade < 1.0 && frames < 10000)
  {
    filter.Process(1.0, 1.0, 0.0, 0.0, false, l, r);
    ++frames;
    if (frames == 240)
    {
      EXPECT_NEAR(filter.mFade, 0.5, 1e-9);
    }
  }
  EXPECT_NEAR(frames, 480, 1);
  filter.mEnabled = false;
  frames = 0;
  while (filter.mFade > 0.0 && frames < 10000)
  {
    filter.Process(1.0, 1.0, 0.0, 0.0, false, l, r);
    ++frames;
  }
  EXPECT_NEAR(frames, 480, 1);
  EXPECT_EQ(l, 1.0); // faded out: the unfiltered signal exactly
}

TEST(SidechainFilter, CutoffGlidesOnTheCoefficient)
{
  SidechainFilter filter = EnabledAt(20.0);
  const double start = filter.mCoeff;
  filter.mTargetCoeff = filter.CoeffForFrequency(500.0);
  double l;
  double r;
  for (int n = 0; n < 480; ++n)
    filter.Process(0.0, 0.0, 0.0, 0.0, false, l, r);
  // One-pole with step 1/480: after 480 samples (1 - 1/480)^480, about e^-1, of the way remains.
  const double remaining = (filter.mTargetCoeff - filter.mCoeff) / (filter.mTargetCoeff - start);
  EXPECT_NEAR(remaining, std::pow(1.0 - 1.0 / 480.0, 480.0), 1e-12);
}

TEST(SidechainFilter, BadSamplesClearOnlyTheirOwnChannel)
{
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e308};
  for (const double sample : bad)
  {
    SidechainFilter filter = EnabledAt(80.0);
    double l;
    double r;
    double blended[4];
    for (int n = 0; n < 600; ++n)
      filter.Process(std::sin(n * 0.01), std::sin(n * 0.01), std::sin(n * 0.01), 0.2, false, l, r);
    const SidechainFilter::ChannelState before = filter.mChannels[1];
    filter.Process(sample, std::sin(600 * 0.01), std::sin(600 * 0.01), 0.2, false, l, r, blended);
    if (!std::isfinite(sample))
    {
      EXPECT_EQ(l, 0.0);
      EXPECT_EQ(filter.mChannels[0].s1, 0.0);
      EXPECT_EQ(filter.mChannels[0].s2, 0.0);
    }
    EXPECT_NE(filter.mChannels[1].s1, before.s1); // the neighbour ran on as usual
    for (int n = 601; n < 700; ++n)
    {
      filter.Process(std::sin(n * 0.01), 0.0, 0.0, 0.0, false, l, r, blended);
      ASSERT_TRUE(std::isfinite(l)) << "after " << sample;
      ASSERT_TRUE(std::isfinite(filter.mChannels[0].s1) && std::isfinite(filter.mChannels[0].s2));
    }
  }
}

TEST(SidechainFilter, UnusableRatesCountAs48k)
{
  for (const double rate : {500.0, 1000.0, 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()})
  {
    SidechainFilter filter;
    filter.Reset(rate);
    EXPECT_EQ(filter.mSampleRate, 48000.0) << rate;
    EXPECT_DOUBLE_EQ(filter.mFadeStep, 1.0 / 480.0);
    EXPECT_DOUBLE_EQ(filter.mCoeff, std::tan(std::numbers::pi * 80.0 / 48000.0));
  }
}

TEST(SidechainFilter, DecayedStatesFlushToZero)
{
  SidechainFilter filter = EnabledAt(80.0);
  double l;
  double r;
  for (int n = 0; n < 4800; ++n)
    filter.Process(std::sin(n * 0.05), 0.0, 0.0, 0.0, false, l, r);
  for (int n = 0; n < 10 * 48000; ++n)
  {
    filter.Process(0.0, 0.0, 0.0, 0.0, false, l, r);
    for (const SidechainFilter::ChannelState& c : filter.mChannels)
      ASSERT_TRUE(std::fpclassify(c.s1) != FP_SUBNORMAL && std::fpclassify(c.s2) != FP_SUBNORMAL);
  }
  EXPECT_EQ(filter.mChannels[0].s1, 0.0);
  EXPECT_EQ(filter.mChannels[0].s2, 0.0);
}
