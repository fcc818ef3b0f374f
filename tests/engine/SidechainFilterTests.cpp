#include "engine/SidechainFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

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

namespace
{
// The filter as its plain per-channel description reads: glide, fade, then four independent
// ProcessChannel calls with a division each, and the blend.
struct PlainFilter
{
  SidechainFilter::ChannelState channels[SidechainFilter::kNumChannels];
  double coeff = 0.0;
  double fade = 0.0;

  void Process(const SidechainFilter& settings, const double (&in)[4], double (&out)[4])
  {
    coeff = coeff + (settings.mTargetCoeff - coeff) * settings.mFadeStep;
    fade = std::clamp(settings.mEnabled ? fade + settings.mFadeStep : fade - settings.mFadeStep, 0.0, 1.0);
    for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    {
      const double y = SidechainFilter::ProcessChannel(channels[c], in[c], coeff);
      out[c] = fade == 0.0 ? in[c] : (fade == 1.0 ? y : in[c] + (y - in[c]) * fade);
    }
  }
};

bool Close(double value, double reference)
{
  // Relative to the value, or to the signals' scale (about 1) where the value crosses zero.
  return std::fabs(value - reference) <= 1e-9 * std::max(std::fabs(reference), 1e-3);
}
} // namespace

TEST(SidechainFilter, AgreesWithThePlainPerChannelForm)
{
  // Cutoff jumps (glides), switching on and off, low and high tones, silence long enough to flush,
  // and bad samples on single channels.
  SidechainFilter filter;
  filter.Reset(kFs);
  PlainFilter plain;
  plain.coeff = filter.mCoeff;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int n = 0; n < 6 * 48000; ++n)
  {
    const int segment = n / 24000;
    filter.mEnabled = segment % 3 != 2;
    filter.mTargetCoeff = filter.CoeffForFrequency(segment % 2 == 0 ? 20.0 : 500.0);
    const double t = n / kFs;
    double in[4] = {0.7 * std::sin(2.0 * std::numbers::pi * 25.0 * t),
                    0.4 * std::sin(2.0 * std::numbers::pi * 3000.0 * t) + 0.2 * std::sin(2.0 * std::numbers::pi * 9.0 * t),
                    n % 48000 < 30000 ? 0.9 * std::sin(2.0 * std::numbers::pi * 120.0 * t) : 0.0,
                    1e-3 * std::sin(2.0 * std::numbers::pi * 50.0 * t)};
    if (n == 50000)
      in[0] = nan;
    if (n == 90000)
      in[3] = inf;
    if (n == 130000)
      in[1] = 50.0; // a loud click

    double reference[4];
    plain.Process(filter, in, reference);
    double blended[4];
    double l;
    double r;
    filter.Process(in[0], in[1], in[2], in[3], n % 2 == 0, l, r, blended);

    ASSERT_EQ(filter.mCoeff, plain.coeff) << n;
    ASSERT_EQ(filter.mFade, plain.fade) << n;
    for (int c = 0; c < 4; ++c)
    {
      if (std::isnan(reference[c]))
      {
        ASSERT_TRUE(std::isnan(blended[c])) << n; // faded out: the input as it came
        continue;
      }
      ASSERT_TRUE(Close(blended[c], reference[c])) << n << " channel " << c << ": " << blended[c] << " vs "
                                                  << reference[c];
      ASSERT_TRUE(Close(filter.mChannels[c].s1, plain.channels[c].s1)) << n << " channel " << c;
      ASSERT_TRUE(Close(filter.mChannels[c].s2, plain.channels[c].s2)) << n << " channel " << c;
      // Cleared and flushed states are exactly 0 in both.
      ASSERT_EQ(filter.mChannels[c].s1 == 0.0, plain.channels[c].s1 == 0.0) << n << " channel " << c;
    }
    ASSERT_EQ(l, blended[n % 2 == 0 ? 2 : 0]);
    ASSERT_EQ(r, blended[n % 2 == 0 ? 3 : 1]);
  }
}

TEST(SidechainFilter, RunOfFramesGivesProcessResultsToTheLastBit)
{
  // Switching on (the fade), a cutoff glide, bad samples on single channels, and a decay into the
  // flush: every case where the run must fall back to the masked path, and the plain case.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const int frames = 6000;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < frames; ++n)
      in[c].push_back(n < 4000 ? (0.2 + 0.2 * c) * std::sin(n * (0.01 + 0.02 * c)) : 0.0);
  in[0][1000] = nan;
  in[3][2500] = inf;
  in[1][3000] = 1e308;

  SidechainFilter run;
  run.Reset(kFs);
  run.mEnabled = true;
  run.mTargetCoeff = run.CoeffForFrequency(300.0);
  SidechainFilter frameByFrame = run;
  for (const bool external : {false, true})
  {
    for (int start = 0; start < frames; start += 256)
    {
      const int n = std::min(256, frames - start);
      double runL[256];
      double runR[256];
      double peaks[2];
      run.ProcessRun(in[0].data() + start, in[1].data() + start, in[2].data() + start, in[3].data() + start,
                     external, n, runL, runR, peaks);
      double expectedPeaks[2] = {0.0, 0.0};
      for (int i = 0; i < n; ++i)
      {
        const int k = start + i;
        double l;
        double r;
        frameByFrame.Process(in[0][k], in[1][k], in[2][k], in[3][k], external, l, r);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(runL[i]), std::bit_cast<std::uint64_t>(l)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(runR[i]), std::bit_cast<std::uint64_t>(r)) << k;
        expectedPeaks[0] = std::max(expectedPeaks[0], std::isnan(l) ? 0.0 : std::fabs(l));
        expectedPeaks[1] = std::max(expectedPeaks[1], std::isnan(r) ? 0.0 : std::fabs(r));
      }
      ASSERT_EQ(peaks[0], expectedPeaks[0]) << start;
      ASSERT_EQ(peaks[1], expectedPeaks[1]) << start;
      for (int c = 0; c < 4; ++c)
      {
        ASSERT_EQ(run.mChannels[c].s1, frameByFrame.mChannels[c].s1) << start;
        ASSERT_EQ(run.mChannels[c].s2, frameByFrame.mChannels[c].s2) << start;
      }
      ASSERT_EQ(run.mCoeff, frameByFrame.mCoeff);
      ASSERT_EQ(run.mFade, frameByFrame.mFade);
    }
  }
  EXPECT_EQ(run.mChannels[0].s1, 0.0); // the silence at the end flushed everything
}

TEST(SidechainFilter, RunWithSettledCutoffMatchesProcessAndThePlainForm)
{
  // The cutoff at its target from the start; the switch resting on, resting off, and fading either
  // way part-way through a run; bad samples and a decay into the flush inside settled runs.
  struct Case
  {
    const char* name;
    bool enabledAtStart;
    double fadeAtStart;
    int switchAt; // frame where the switch flips (-1: never)
  };
  const Case cases[] = {
    {"resting on", true, 1.0, -1},
    {"resting off", false, 0.0, -1},
    {"switched on mid-run", false, 0.0, 300},
    {"switched off mid-run", true, 1.0, 2100},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int frames = 12000;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < frames; ++n)
      in[c].push_back(n < 4000 ? (0.3 + 0.2 * c) * std::sin(n * (0.004 + 0.03 * c)) : 0.0);
  in[2][1200] = nan;
  in[1][2600] = std::numeric_limits<double>::infinity();

  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.name);
    SidechainFilter run = EnabledAt(150.0);
    run.mEnabled = tc.enabledAtStart;
    run.mFade = tc.fadeAtStart;
    SidechainFilter frameByFrame = run;
    PlainFilter plain;
    plain.coeff = run.mCoeff;
    plain.fade = run.mFade;
    for (int start = 0; start < frames; start += 256)
    {
      const int n = std::min(256, frames - start);
      const bool external = (start / 256) % 2 == 1;
      if (tc.switchAt >= start && tc.switchAt < start + n)
        run.mEnabled = frameByFrame.mEnabled = !tc.enabledAtStart;
      double runL[256];
      double runR[256];
      run.ProcessRun(in[0].data() + start, in[1].data() + start, in[2].data() + start, in[3].data() + start,
                     external, n, runL, runR);
      for (int i = 0; i < n; ++i)
      {
        const int k = start + i;
        double l;
        double r;
        frameByFrame.Process(in[0][k], in[1][k], in[2][k], in[3][k], external, l, r);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(runL[i]), std::bit_cast<std::uint64_t>(l)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(runR[i]), std::bit_cast<std::uint64_t>(r)) << k;
        const double frame[4] = {in[0][k], in[1][k], in[2][k], in[3][k]};
        double reference[4];
        plain.Process(frameByFrame, frame, reference);
        for (int side = 0; side < 2; ++side)
        {
          const double expected = reference[(external ? 2 : 0) + side];
          const double got = side == 0 ? runL[i] : runR[i];
          if (!std::isfinite(expected)) // faded out: the input as it came
            ASSERT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << k;
          else
            ASSERT_TRUE(Close(got, expected)) << k << ": " << got << " vs " << expected;
        }
      }
      for (int c = 0; c < 4; ++c)
      {
        ASSERT_EQ(run.mChannels[c].s1, frameByFrame.mChannels[c].s1) << start;
        ASSERT_EQ(run.mChannels[c].s2, frameByFrame.mChannels[c].s2) << start;
      }
      ASSERT_EQ(run.mCoeff, frameByFrame.mCoeff);
      ASSERT_EQ(run.mFade, frameByFrame.mFade);
    }
    EXPECT_EQ(run.mChannels[1].s1, 0.0); // the silence at the end flushed everything
    EXPECT_EQ(run.mChannels[3].s2, 0.0);
  }
}

TEST(SidechainFilter, Avx2RunMatchesSse2RunBitForBit)
{
  if (!(kernels::Avx2Kernels() != nullptr))
    GTEST_SKIP() << "no AVX2 on this processor";
  // Resting and moving fades, a gliding cutoff, missing side-chain channels; the input carries NaN,
  // infinities, an overflow, tiny values near the flush and a decay into it. Runs of uneven
  // lengths (0 and 1 among them) alternate the detector pair. A third filter asks for no peaks,
  // which the resting pass then leaves out: the same outputs and states all the same.
  struct Case
  {
    const char* name;
    bool enabledAtStart;
    double fadeAtStart;
    double startHz; // the cutoff glides from here to 150 Hz unless equal
    int switchAt;   // frame where the switch flips (-1: never)
    bool sideLeft;
    bool sideRight;
    bool silentMainRight = false; // exact zeros from rest: its states must stay exactly 0
  };
  const Case cases[] = {
    {"resting on", true, 1.0, 150.0, -1, true, true},
    {"resting off", false, 0.0, 150.0, -1, true, true},
    {"fading on, then off", false, 0.0, 150.0, 2000, true, true},
    {"fading off", true, 1.0, 150.0, 700, true, true},
    {"gliding while fading on", true, 0.0, 20.0, -1, true, true},
    {"gliding down, filter off", false, 1.0, 480.0, -1, true, true},
    {"no side-chain", true, 1.0, 150.0, -1, false, false},
    {"side-chain right only", true, 0.5, 60.0, -1, false, true},
    {"silent main right, resting on", true, 1.0, 150.0, -1, true, true, true},
    {"silent main right, resting off", false, 0.0, 150.0, -1, true, true, true},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const int frames = 9000;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < frames; ++n)
      in[c].push_back(n < 3000 ? (0.3 + 0.2 * c) * std::sin(n * (0.003 + 0.02 * c)) : (n < 3500 ? 3e-26 : 0.0));
  in[0][400] = nan;
  in[3][900] = inf;
  in[2][1500] = -inf;
  in[1][2200] = 1e308;
  in[2][2201] = -1e308;
  const int lengths[] = {256, 1, 0, 37, 300, 5, 128};
  // Exact zeros from rest, but for one sample too small to leave a state above the flush level.
  std::vector<double> silence(frames, 0.0);
  silence[5000] = 1e-27;

  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.name);
    SidechainFilter wide;
    wide.Reset(kFs);
    wide.mEnabled = tc.enabledAtStart;
    wide.mFade = tc.fadeAtStart;
    wide.mCoeff = wide.CoeffForFrequency(tc.startHz);
    wide.mTargetCoeff = wide.CoeffForFrequency(150.0);
    SidechainFilter narrow = wide;
    SidechainFilter bare = wide;
    int start = 0;
    for (int run = 0; start < frames; ++run)
    {
      const int n = std::min(lengths[run % std::size(lengths)], frames - start);
      const bool external = run % 2 == 1;
      if (tc.switchAt >= start && tc.switchAt < start + n)
        wide.mEnabled = narrow.mEnabled = bare.mEnabled = !wide.mEnabled;
      const double* scL = tc.sideLeft ? in[2].data() + start : nullptr;
      const double* scR = tc.sideRight ? in[3].data() + start : nullptr;
      const double* mainR = tc.silentMainRight ? silence.data() + start : in[1].data() + start;
      double wideOut[2][300];
      double narrowOut[2][300];
      double widePeaks[2];
      double narrowPeaks[2];
      wide.ProcessRunAvx2(in[0].data() + start, mainR, scL, scR, external, n, wideOut[0], wideOut[1], widePeaks);
      narrow.ProcessRunSse2(in[0].data() + start, mainR, scL, scR, external, n, narrowOut[0], narrowOut[1],
                            narrowPeaks);
      double bareOut[2][300];
      bare.ProcessRunAvx2(in[0].data() + start, mainR, scL, scR, external, n, bareOut[0], bareOut[1]);
      for (int side = 0; side < 2; ++side)
      {
        for (int i = 0; i < n; ++i)
        {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(wideOut[side][i]), std::bit_cast<std::uint64_t>(narrowOut[side][i]))
            << "frame " << start + i << " side " << side;
          ASSERT_EQ(std::bit_cast<std::uint64_t>(wideOut[side][i]), std::bit_cast<std::uint64_t>(bareOut[side][i]))
            << "no peaks, frame " << start + i << " side " << side;
        }
        ASSERT_EQ(widePeaks[side], narrowPeaks[side]) << start;
      }
      for (int c = 0; c < 4; ++c)
      {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(wide.mChannels[c].s1), std::bit_cast<std::uint64_t>(bare.mChannels[c].s1))
          << "no peaks, " << start << " channel " << c;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(wide.mChannels[c].s2), std::bit_cast<std::uint64_t>(bare.mChannels[c].s2))
          << "no peaks, " << start << " channel " << c;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(wide.mChannels[c].s1), std::bit_cast<std::uint64_t>(narrow.mChannels[c].s1))
          << start << " channel " << c;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(wide.mChannels[c].s2), std::bit_cast<std::uint64_t>(narrow.mChannels[c].s2))
          << start << " channel " << c;
      }
      ASSERT_EQ(wide.mCoeff, narrow.mCoeff);
      ASSERT_EQ(wide.mFade, narrow.mFade);
      start += n;
    }
    // The silence at the end flushed the states (the two hit by 1e308 take longer to decay).
    EXPECT_EQ(wide.mChannels[0].s1, 0.0);
    EXPECT_EQ(wide.mChannels[3].s2, 0.0);
    if (tc.silentMainRight)
    {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(wide.mChannels[1].s2), 0u);
    }
  }
}

TEST(SidechainFilter, FastPassAloneSucceedsOnlyWhereItIsExact)
{
  // Where it succeeds it gives ProcessRun's results; where it fails the filter is as it was.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char* name;
    int channel;  // where the odd sample goes (-1: none)
    double value;
    bool succeeds;
  };
  const Case cases[] = {
    {"clean", -1, 0.0, true},
    {"NaN on the side-chain", 2, nan, false},
    {"infinity on the side-chain", 3, -inf, false},
    {"infinity on the main input", 0, inf, false},
  };
  using TryRun = bool (SidechainFilter::*)(const double*, const double*, const double*, const double*, bool, int,
                                           double*, double*, double*);
  std::vector<std::pair<const char*, TryRun>> builds = {{"SSE2", &SidechainFilter::TryRunSse2}};
  if ((kernels::Avx2Kernels() != nullptr))
    builds.push_back({"AVX2", &SidechainFilter::TryRunAvx2});
  constexpr int kFrames = 203;
  for (const auto& [buildName, tryRun] : builds)
    for (const Case& tc : cases)
    {
      SCOPED_TRACE(std::string(buildName) + ", " + tc.name);
      std::vector<double> in[4];
      for (int c = 0; c < 4; ++c)
        for (int n = 0; n < kFrames; ++n)
          in[c].push_back((0.2 + 0.1 * c) * std::sin(n * (0.02 + 0.01 * c)));
      if (tc.channel >= 0)
        in[tc.channel][150] = tc.value;
      SidechainFilter filter = EnabledAt(120.0);
      double l;
      double r;
      for (int n = 0; n < 500; ++n)
        filter.Process(std::sin(n * 0.03), std::cos(n * 0.03), 0.5, -0.5, false, l, r);
      const SidechainFilter before = filter;
      SidechainFilter reference = filter;
      double out[2][kFrames];
      double expected[2][kFrames];
      double peaks[2];
      double expectedPeaks[2];
      const bool ok = (filter.*tryRun)(in[0].data(), in[1].data(), in[2].data(), in[3].data(), true, kFrames, out[0],
                                       out[1], peaks);
      ASSERT_EQ(ok, tc.succeeds);
      reference.ProcessRun(in[0].data(), in[1].data(), in[2].data(), in[3].data(), true, kFrames, expected[0],
                           expected[1], expectedPeaks);
      const SidechainFilter& after = ok ? reference : before;
      for (int c = 0; c < 4; ++c)
      {
        EXPECT_EQ(filter.mChannels[c].s1, after.mChannels[c].s1) << c;
        EXPECT_EQ(filter.mChannels[c].s2, after.mChannels[c].s2) << c;
      }
      if (!ok)
        continue;
      for (int side = 0; side < 2; ++side)
      {
        for (int i = 0; i < kFrames; ++i)
          ASSERT_EQ(std::bit_cast<std::uint64_t>(out[side][i]), std::bit_cast<std::uint64_t>(expected[side][i])) << i;
        EXPECT_EQ(peaks[side], expectedPeaks[side]);
      }
    }
}
