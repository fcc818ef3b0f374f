/*
 * Checks the saturation stage and its filter taps, mostly against a slow reference written term by
 * term. The reference interpolates the input to four times the rate, shapes it twice, keeps only
 * what the shaping added, filters that back down and adds it to the undelayed clean signal. Stage
 * and reference both carry history between calls, so each comparison prepares a fresh pair and
 * feeds both the same sequence. Tests with a baseline flag repeat their whole run with the
 * portable kernels held in place.
 */
#include "engine/SaturationFilters.h"
#include "engine/SaturationStage.h"
#include "engine/kernels/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;

// The stage exactly as written out: modulo rings, the curve with its two divisions, pow-free but
// otherwise term by term. The optimised stage must stay within 1e-9 of it.
class PlainSaturationStage
{
public:
  // Each coefficient is the pole of a one-pole low-pass. At 48000 Hz, 5 Hz gives about 0.99935 and
  // 6500 Hz about 0.427. Rings and states are not cleared here, so every run needs a new object.
  void Prepare(double fs, double fc)
  {
    mDcCoeff = std::exp(-2.0 * std::numbers::pi * 5.0 / fs);
    mSmoothCoeff = std::exp(-2.0 * std::numbers::pi * fc / fs);
  }

  double Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& v)
  {
    const SaturationFilters& f = SaturationFilters::Get();
    const double r = SaturationStage::kReferenceLevel;
    // 6 dB of reduction is an amount of 1; the clamp is reached at 9 dB.
    const double d = std::clamp(grDb / 6.0, 0.0, 1.5);
    const double cubic1 = v.cubic1Base + v.cubic1PerAmount * d;
    mInput[mInputWrite] = x;
    for (int p = 0; p < 4; ++p)
    {
      double s = 0.0;
      // Tap 0 meets the newest sample. In C++ the remainder of a negative number is negative, so
      // 13 is added: with the write index at 2 and j = 5, -3 becomes 10.
      for (int j = 0; j < 13; ++j)
        s += f.interpolator[p][j] * mInput[((mInputWrite - j) % 13 + 13) % 13];
      const double u1 = s / r;
      const double u2 = Curve(u1, cubic1, v.square1) * gain * makeup;
      // Taking away the linear path leaves only what the curves added. If both curves were
      // straight lines, e would be zero apart from rounding.
      const double e = r * Curve(u2, v.cubic2, v.square2) - s * gain * makeup;
      mResidual[mResidualWrite] = e;
      mResidualWrite = (mResidualWrite + 1) % 65;
    }
    mInputWrite = (mInputWrite + 1) % 13;
    double y = 0.0;
    // The write index has already moved past the newest residual, hence the extra -1. Summing once
    // per four residuals brings the rate back down.
    for (int k = 0; k < 65; ++k)
      y += f.decimator[k] * mResidual[((mResidualWrite - 1 - k) % 65 + 65) % 65];
    mDcState = mDcCoeff * mDcState + (1.0 - mDcCoeff) * y;
    // An exponential decay only creeps toward zero. Setting tiny states to 0 is what lets silence
    // end in an exact 0.
    if (std::fabs(mDcState) < 1e-18)
      mDcState = 0.0;
    double z = (1.0 - mSmoothCoeff) * (y - mDcState) + mSmoothCoeff * mSmoothState;
    mSmoothState = z;
    if (std::fabs(z) < 1e-18)
      z = mSmoothState = 0.0;
    return x * gain * makeup + z;
  }

private:
  static double Curve(double u, double a, double b)
  {
    // The shared denominator limits growth: for large u the cubic term tends to a * u / 0.75 and
    // the square term to b / 0.75.
    return u - a * u * u * u / (1.0 + 0.75 * u * u) + b * u * u / (1.0 + 0.75 * u * u);
  }

  double mInput[13] = {};
  double mResidual[65] = {};
  int mInputWrite = 0;
  int mResidualWrite = 0;
  double mDcState = 0.0, mDcCoeff = 0.0, mSmoothState = 0.0, mSmoothCoeff = 0.0;
};
} // namespace

// Phase 0 has 13 taps mirrored around tap 6; the others have 12 and a zero at the end, so one loop
// length serves all four. Phase 3 is phase 1 read backwards. Each phase must sum to 1, or a
// constant input would come out with a ripple between phases.
TEST(SaturationFilters, TapsMatchTheirCheckValues)
{
  const SaturationFilters& f = SaturationFilters::Get();
  EXPECT_NEAR(f.interpolator[0][6], 0.900056824119432, 1e-13);
  EXPECT_NEAR(f.interpolator[0][5], 0.08784510113163306, 1e-13);
  EXPECT_NEAR(f.interpolator[0][7], 0.08784510113163306, 1e-13);
  EXPECT_NEAR(f.interpolator[0][0], 7.0e-19, 1e-19);
  EXPECT_NEAR(f.interpolator[0][12], 7.0e-19, 1e-19);
  EXPECT_NEAR(f.interpolator[2][5], 0.6113909579659991, 1e-13);
  EXPECT_NEAR(f.interpolator[2][6], 0.6113909579659991, 1e-13);
  EXPECT_NEAR(f.interpolator[1][0], -0.000044884176913932864, 1e-16);
  EXPECT_NEAR(f.interpolator[1][1], 0.002243755893282623, 1e-15);
  EXPECT_NEAR(f.interpolator[1][6], 0.82118016023928, 1e-13);
  for (int p = 1; p < 4; ++p)
    EXPECT_EQ(f.interpolator[p][12], 0.0) << "phase " << p;
  for (int j = 0; j < 12; ++j)
    EXPECT_NEAR(f.interpolator[3][j], f.interpolator[1][11 - j], 1e-15) << "tap " << j;
  for (int p = 0; p < 4; ++p)
  {
    double sum = 0.0;
    for (double c : f.interpolator[p])
      sum += c;
    EXPECT_NEAR(sum, 1.0, 1e-15) << "phase " << p;
  }

  EXPECT_NEAR(f.decimator[32], 0.22501719443618973, 1e-14);
  EXPECT_NEAR(f.decimator[31], 0.20592597532949333, 1e-14);
  EXPECT_NEAR(f.decimator[33], 0.20592597532949333, 1e-14);
  EXPECT_NEAR(f.decimator[0], 8.1e-20, 1e-20);
  EXPECT_NEAR(f.decimator[64], 8.1e-20, 1e-20);
  double sum = 0.0;
  for (double c : f.decimator)
    sum += c;
  EXPECT_NEAR(sum, 1.0, 1e-15);
}

TEST(SaturationStage, MatchesThePlainFormulas)
{
  const SaturationVoicing* voicings[] = {&kVoicingOpto, &kVoicingFet, &kVoicingFetAll, &kVoicingVca};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (const bool baseline : {false, true})
  {
    const kernels::ScopedKernels build(baseline ? &kernels::PortableKernels() : nullptr);
    for (const SaturationVoicing* voicing : voicings)
    {
      SaturationStage stage;
      PlainSaturationStage plain;
      stage.Prepare(kFs, 6500.0);
      plain.Prepare(kFs, 6500.0);
      double worst = 0.0;
      for (int n = 0; n < 20000; ++n)
      {
        // Loud and quiet passages, a gain reduction sweeping across the amount range.
        const double level = (n / 2000) % 2 == 0 ? 0.9 : 0.01;
        const double x = level * noise(random);
        const double gain = 0.3 + 0.7 * std::fabs(std::sin(n * 1e-3));
        const double gr = 12.0 * std::fabs(std::sin(n * 3e-4));
        const double a = stage.Process(x, gain, 1.4, gr, *voicing);
        const double b = plain.Process(x, gain, 1.4, gr, *voicing);
        // The error is relative, but below 1e-3 the divisor stays at 1e-3, so near zero crossings
        // 1e-12 absolute is allowed.
        worst = std::max(worst, std::fabs(a - b) / std::max(std::fabs(b), 1e-3));
      }
      EXPECT_LT(worst, 1e-9) << (baseline ? "baseline kernel" : "best kernel");
    }
  }
}

TEST(SaturationStage, SilenceGivesExactZeroAndDcSettlesToTheLinearGain)
{
  SaturationStage stage;
  stage.Prepare(kFs, 5500.0);
  for (int n = 0; n < 4800; ++n)
    stage.Process(0.8 * std::sin(n * 0.05), 0.5, 2.0, 9.0, kVoicingFetAll);
  double out = 1.0;
  // Falling by a factor of 1e18 takes the 5 Hz pole about 41.4 / 0.000654, or 63000 samples; 96000
  // are run.
  for (int n = 0; n < 2 * 48000; ++n)
    out = stage.Process(0.0, 0.5, 2.0, 9.0, kVoicingFetAll);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(stage.GetDcState(), 0.0);
  EXPECT_EQ(stage.GetSmoothState(), 0.0);

  // A constant input: the curves' DC is removed by the 5 Hz blocker.
  for (int n = 0; n < 4 * 48000; ++n)
    out = stage.Process(0.3, 0.5, 2.0, 9.0, kVoicingFetAll);
  // Gain 0.5 times makeup 2.0 is 1, so the clean path alone returns the input level.
  EXPECT_NEAR(out, 0.3, 1e-6);
}

// The newest of the four residuals, phase 3, is centred 5.25 samples back, and the decimator's
// centre tap, 32 at four times the rate, adds 8. That puts the peak near 13.25 samples, before the
// small lag of the smoothing filter.
TEST(SaturationStage, DistortionTrailsTheCleanPartByAboutThirteenSamples)
{
  SaturationStage stage;
  stage.Prepare(kFs, 6500.0);
  std::vector<double> residual;
  for (int n = 0; n < 64; ++n)
  {
    const double x = n == 0 ? 0.5 : 0.0;
    residual.push_back(stage.Process(x, 1.0, 1.0, 0.0, kVoicingFetAll) - x);
  }
  const auto peak = std::max_element(residual.begin(), residual.end(),
                                     [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  const long delay = peak - residual.begin();
  EXPECT_GE(delay, 12);
  EXPECT_LE(delay, 16);
  EXPECT_LT(std::fabs(residual[0]), 1e-6 * std::fabs(*peak)); // the clean part alone is prompt
}

TEST(SaturationStage, SmallSignalsStayNearlyLinearAndAmountStopsAtNineDb)
{
  SaturationStage quiet;
  quiet.Prepare(kFs, 6500.0);
  double worst = 0.0;
  for (int n = 0; n < 4800; ++n)
  {
    const double x = 0.001 * std::sin(n * 0.03);
    worst = std::max(worst, std::fabs(quiet.Process(x, 1.0, 1.0, 0.0, kVoicingOpto) - x));
  }
  EXPECT_LT(worst, 1e-7); // -60 dB in: the residual is far below the signal

  // From 9 dB on the amount is 1.5 and more reduction changes nothing.
  SaturationStage a;
  SaturationStage b;
  a.Prepare(kFs, 6500.0);
  b.Prepare(kFs, 6500.0);
  for (int n = 0; n < 2000; ++n)
  {
    const double x = 0.5 * std::sin(n * 0.02);
    // 9 / 6 is exactly 1.5 and 30 / 6 is clamped to it, so both stages do the same arithmetic and
    // must match exactly.
    ASSERT_EQ(a.Process(x, 0.5, 1.0, 9.0, kVoicingOpto), b.Process(x, 0.5, 1.0, 30.0, kVoicingOpto));
  }
}

// The two-channel call gives each channel exactly what the one-channel call gives, also when the
// two rings stand at different positions (a mono stretch leaves the right one behind) and when
// the stages are held on the portable kernel.
TEST(SaturationStage, PairMatchesSingleChannelsBitForBit)
{
  for (const bool baseline : {false, true})
  {
    const kernels::ScopedKernels build(baseline ? &kernels::PortableKernels() : nullptr);
    SaturationStage pairL, pairR, singleL, singleR;
    for (SaturationStage* stage : {&pairL, &pairR, &singleL, &singleR})
      stage->Prepare(kFs, 6500.0);
    for (int n = 0; n < 3000; ++n)
    {
      const double xL = 0.9 * std::sin(n * 0.031);
      const double xR = 0.7 * std::sin(n * 0.017 + 1.0);
      const double gain = 0.4 + 0.5 * std::fabs(std::sin(n * 1e-3));
      const double gr = 10.0 * std::fabs(std::sin(n * 4e-4));
      // singleR has to pause together with pairR so that both right stages keep the same history.
      // The left stages move seven frames ahead and stay ahead for the rest of the run.
      if (n >= 500 && n < 507) // mono: the right stages do not run
      {
        ASSERT_EQ(pairL.Process(xL, gain, 1.3, gr, kVoicingFetAll),
                  singleL.Process(xL, gain, 1.3, gr, kVoicingFetAll));
        continue;
      }
      double outL;
      double outR;
      const double makeup = 1.3;
      SaturationStage::ProcessPair(pairL, pairR, &xL, &xR, &gain, &makeup, &gr, kVoicingFetAll, 1, &outL, &outR);
      ASSERT_EQ(outL, singleL.Process(xL, gain, 1.3, gr, kVoicingFetAll)) << n;
      ASSERT_EQ(outR, singleR.Process(xR, gain, 1.3, gr, kVoicingFetAll)) << n;
    }
  }
}

// A stage that has gone quiet skips digital silence; it must give what computing would: exactly
// 0 in the silence and the plain formulas' output when the signal returns, on both kernels.
TEST(SaturationStage, QuietSilenceIsSkippedWithoutChangingTheResult)
{
  for (const bool baseline : {false, true})
  {
    const kernels::ScopedKernels build(baseline ? &kernels::PortableKernels() : nullptr);
    SaturationStage stage;
    PlainSaturationStage plain;
    stage.Prepare(kFs, 5500.0);
    plain.Prepare(kFs, 5500.0);
    EXPECT_TRUE(stage.IsQuiet()); // cleared: nothing but zeros
    double worst = 0.0;
    bool wentQuiet = false;
    // A tenth of a second of tone, silence up to two seconds, then tone again. The reference
    // computes through the silence, so it holds the right states when the tone returns.
    for (int n = 0; n < 3 * 48000; ++n)
    {
      const bool sounding = n < 4800 || n >= 2 * 48000;
      const double x = sounding ? 0.8 * std::sin(n * 0.05) : 0.0;
      const double a = stage.Process(x, 0.6, 1.5, 8.0, kVoicingOpto);
      const double b = plain.Process(x, 0.6, 1.5, 8.0, kVoicingOpto);
      // By this point 86400 silent samples have passed, more than the 5 Hz state needs to decay
      // below 1e-18.
      if (!sounding && n > 2 * 48000 - 4800)
      {
        ASSERT_EQ(a, 0.0) << n;
      }
      wentQuiet = wentQuiet || stage.IsQuiet();
      worst = std::max(worst, std::fabs(a - b) / std::max(std::fabs(b), 1e-3));
    }
    EXPECT_TRUE(wentQuiet);
    EXPECT_FALSE(stage.IsQuiet()); // the signal came back
    EXPECT_LT(worst, 1e-9) << (baseline ? "baseline kernel" : "best kernel");
  }
}
