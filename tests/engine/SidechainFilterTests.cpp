#include "engine/SidechainFilter.h"
#include "engine/kernels/Kernels.h"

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

// Setting mCoeff equal to its target leaves nothing to glide. The fade still starts at 0 after
// Reset, so callers that need the purely filtered signal must first run at least the 480 frames of
// the fade.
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
    // The same tone goes to both main channels and silence to the side-chain; false selects the
    // main pair for l and r.
    filter.Process(x, x, 0.0, 0.0, false, l, r);
    // Only the second half second is measured. Even a 20 Hz tone completes ten periods in it, so
    // both peaks catch a crest.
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
    // The optional last argument receives all four channels after the blend, whichever pair l and
    // r carry. That is why the side-chain can be checked here while the main pair is selected.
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
  // The expected figures follow from r^2 / sqrt(1 + r^4) with r = tone / cutoff. For 20 Hz through
  // 80 Hz, r is 0.25, which gives 0.0624 or -24.1 dB; for 80 Hz through 500 Hz, r is 0.16, which
  // gives -31.8 dB.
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
    // A new filter for each case, so that no state or fade carries over from the previous tone.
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
  // The frame limit ends the loop if the fade never arrives, so that the test fails instead of
  // hanging.
  while (filter.mFade < 1.0 && frames < 10000)
  {
    filter.Process(1.0, 1.0, 0.0, 0.0, false, l, r);
    ++frames;
    if (frames == 240)
    {
      EXPECT_NEAR(filter.mFade, 0.5, 1e-9);
    }
  }
  // One frame of slack, because 1/480 has no exact binary form: 480 additions may end just below
  // 1.0 and need one more step.
  EXPECT_NEAR(frames, 480, 1);
  filter.mEnabled = false;
  frames = 0;
  while (filter.mFade > 0.0 && frames < 10000)
  {
    filter.Process(1.0, 1.0, 0.0, 0.0, false, l, r);
    ++frames;
  }
  EXPECT_NEAR(frames, 480, 1);
  // A high-pass would drive a constant 1.0 toward 0, so getting exactly 1.0 back shows that
  // nothing of the filtered signal is left in the blend. The fade moves before the blend, so the
  // frame that reaches 0 is already unfiltered.
  EXPECT_EQ(l, 1.0); // faded out: the unfiltered signal exactly
}

TEST(SidechainFilter, CutoffGlidesOnTheCoefficient)
{
  SidechainFilter filter = EnabledAt(20.0);
  const double start = filter.mCoeff;
  // Only the target changes. Process moves mCoeff by 1/480 of the remaining distance per frame,
  // whatever the input is, so silence is enough to watch it.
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
  // 1e308 is itself finite but can overflow once the filter's arithmetic scales or adds it. It is
  // therefore left out of the immediate checks for a cleared channel and has to pass only the
  // later ones for finite output and states.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e308};
  for (const double sample : bad)
  {
    SidechainFilter filter = EnabledAt(80.0);
    double l;
    double r;
    double blended[4];
    // 600 frames outlast the 480-frame fade, so l is purely filtered when the odd sample arrives.
    // With the filter faded out, the sample would come through as it is and not as 0.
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
      // Sound continues on the main left channel only, the one that was hit, to show that it
      // recovers and that no NaN or infinity stays in its states.
      filter.Process(std::sin(n * 0.01), 0.0, 0.0, 0.0, false, l, r, blended);
      ASSERT_TRUE(std::isfinite(l)) << "after " << sample;
      ASSERT_TRUE(std::isfinite(filter.mChannels[0].s1) && std::isfinite(filter.mChannels[0].s2));
    }
  }
}

TEST(SidechainFilter, UnusableRatesCountAs48k)
{
  // 1000 Hz is refused just like zero, negative and non-finite rates, so the lowest accepted rate
  // lies above it.
  for (const double rate : {500.0, 1000.0, 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()})
  {
    SidechainFilter filter;
    filter.Reset(rate);
    EXPECT_EQ(filter.mSampleRate, 48000.0) << rate;
    EXPECT_DOUBLE_EQ(filter.mFadeStep, 1.0 / 480.0);
    // Reset also puts the cutoff at 80 Hz, so the expected coefficient is tan(pi * 80 / 48000),
    // worked out with the replacement rate and not the one passed in.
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
  // Ten seconds are far more than needed. At 80 Hz the states shrink by about e^-355 per second,
  // so without a flush they would reach the subnormal range, below about 2.2e-308, after some two
  // seconds and the check on each frame would catch them there.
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
  // The model keeps its own coefficient and fade and takes only the target, the switch and the
  // fade step from the real filter. Comparing both values afterwards therefore tests how the
  // filter advances them.
  double coeff = 0.0;
  double fade = 0.0;

  void Process(const SidechainFilter& settings, const double (&in)[4], double (&out)[4])
  {
    // Coefficient and fade advance before the samples are filtered, so the first frame after
    // switching on already blends at 1/480. Moving these lines below the loop would shift the
    // model by one frame.
    coeff = coeff + (settings.mTargetCoeff - coeff) * settings.mFadeStep;
    fade = std::clamp(settings.mEnabled ? fade + settings.mFadeStep : fade - settings.mFadeStep, 0.0, 1.0);
    for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    {
      // The channel is filtered even while the fade is at 0, so its states stay current and
      // switching on does not start from old ones.
      const double y = SidechainFilter::ProcessChannel(channels[c], in[c], coeff);
      // Both ends are picked out instead of blended. At fade 0 an infinite input would turn into
      // NaN through (y - in) * 0, and at fade 1 the sum could differ from y in its last bit.
      out[c] = fade == 0.0 ? in[c] : (fade == 1.0 ? y : in[c] + (y - in[c]) * fade);
    }
  }
};

std::uint64_t Bits(double x)
{
  return std::bit_cast<std::uint64_t>(x);
}

// A reference of 0.5 allows an error of 5e-10, and anything below 1e-3 allows 1e-12. A NaN on
// either side, or two equal infinities, gives false because the comparison is then with NaN;
// callers handle such values first.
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
  // Reset leaves a coefficient that is not 0, so the model has to copy it. Both fades start at 0
  // and need no copy.
  plain.coeff = filter.mCoeff;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int n = 0; n < 6 * 48000; ++n)
  {
    // Twelve segments of half a second. The switch is off in segments 2, 5, 8 and 11, while the
    // cutoff alternates between 20 and 500 Hz, so the two patterns meet in different combinations.
    const int segment = n / 24000;
    filter.mEnabled = segment % 3 != 2;
    filter.mTargetCoeff = filter.CoeffForFrequency(segment % 2 == 0 ? 20.0 : 500.0);
    const double t = n / kFs;
    double in[4] = {0.7 * std::sin(2.0 * std::numbers::pi * 25.0 * t),
                    0.4 * std::sin(2.0 * std::numbers::pi * 3000.0 * t) + 0.2 * std::sin(2.0 * std::numbers::pi * 9.0 * t),
                    n % 48000 < 30000 ? 0.9 * std::sin(2.0 * std::numbers::pi * 120.0 * t) : 0.0,
                    1e-3 * std::sin(2.0 * std::numbers::pi * 50.0 * t)};
    // Frame 50000 lies in segment 2, where the filter has faded out, so this NaN reaches the
    // output and takes the isnan branch below.
    if (n == 50000)
      in[0] = nan;
    // Frame 90000 lies in segment 3 with the filter fully on, so the infinity is cleared to a
    // finite output. In a segment with the filter off it would pass through, and Close would
    // reject it.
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
    // Even frames select the side-chain pair, channels 2 and 3, and odd frames the main pair, so
    // the selection changes with each frame.
    ASSERT_EQ(l, blended[n % 2 == 0 ? 2 : 0]);
    ASSERT_EQ(r, blended[n % 2 == 0 ? 3 : 1]);
  }
}

namespace
{
// Test material for the block call: four channels of tones, a stretch of silence long enough for
// the states to flush, and bad samples on single channels.
std::vector<double> Material(int channel, int frames)
{
  std::vector<double> x;
  for (int n = 0; n < frames; ++n)
  {
    const double tone = (0.2 + 0.2 * channel) * std::sin(n * (0.004 + 0.02 * channel));
    x.push_back(n % 40000 < 25000 ? tone : 0.0);
  }
  return x;
}
} // namespace

// Blocks of every kind of size through the block call, on both kernel builds, against the plain
// form frame by frame: resting off (the states worked out at once), switched on and off, a cutoff
// that glides, bad samples inside resting and filtering stretches, and decays into the flush.
TEST(SidechainFilter, BlocksOfAnySizeMatchThePlainForm)
{
  const int frames = 120000;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    in[c] = Material(c, frames);
  in[0][3000] = std::numeric_limits<double>::quiet_NaN(); // resting off
  in[2][52000] = std::numeric_limits<double>::infinity(); // filtering
  in[1][90500] = 1e308;                                   // resting off again
  const int sizes[] = {1, 7, 256, 700, 4, 513, 3};
  for (const kernels::KernelSet* build : {&kernels::PortableKernels(), kernels::Avx2Kernels()})
  {
    if (build == nullptr)
      continue;
    SCOPED_TRACE(build->name);
    const kernels::ScopedKernels use(build);
    SidechainFilter filter;
    filter.Reset(kFs);
    PlainFilter plain;
    plain.coeff = filter.mCoeff;
    bool rested = false;
    for (int start = 0, b = 0; start < frames; ++b)
    {
      const int n = std::min(sizes[b % 7], frames - start);
      // Off for the first 40000 frames, on (at 300 Hz, then 40 Hz) until 80000, off again.
      filter.SetParameters(start >= 40000 && start < 80000,
                           filter.CoeffForFrequency(start < 60000 ? 300.0 : 40.0));
      rested = rested || (filter.PassesInput() && filter.mChannels[0].s1 != 0.0);
      double out[4][700];
      filter.Process({in[0].data() + start, in[1].data() + start, in[2].data() + start, in[3].data() + start}, n,
                     {out[0], out[1], out[2], out[3]});
      for (int i = 0; i < n; ++i)
      {
        const int k = start + i;
        const double frame[4] = {in[0][k], in[1][k], in[2][k], in[3][k]};
        double reference[4];
        plain.Process(filter, frame, reference);
        for (int c = 0; c < 4; ++c)
          if (std::isnan(reference[c]))
            ASSERT_TRUE(std::isnan(out[c][i])) << k; // faded out: the input as it came
          else
            ASSERT_TRUE(Close(out[c][i], reference[c])) << k << " channel " << c;
      }
      start += n;
      ASSERT_EQ(filter.mCoeff, plain.coeff) << start;
      ASSERT_EQ(filter.mFade, plain.fade) << start;
      for (int c = 0; c < 4; ++c)
      {
        ASSERT_TRUE(Close(filter.mChannels[c].s1, plain.channels[c].s1)) << start << " channel " << c;
        ASSERT_TRUE(Close(filter.mChannels[c].s2, plain.channels[c].s2)) << start << " channel " << c;
        // Cleared and flushed states are exactly 0 in both.
        ASSERT_EQ(filter.mChannels[c].s1 == 0.0, plain.channels[c].s1 == 0.0) << start << " channel " << c;
      }
    }
    EXPECT_TRUE(rested);
    EXPECT_EQ(filter.mChannels[3].s2, 0.0); // the silence at the end flushed everything
  }
}

// No side-chain connected is silence on both of its channels, to the last bit, whether the filter
// rests or filters; the outputs not asked for change nothing.
TEST(SidechainFilter, MissingSidechainIsSilence)
{
  const int frames = 30000;
  const std::vector<double> left = Material(0, frames);
  const std::vector<double> right = Material(1, frames);
  const std::vector<double> zeros(frames, 0.0);
  SidechainFilter missing;
  missing.Reset(kFs);
  SidechainFilter silent = missing;
  for (int start = 0; start < frames; start += 300)
  {
    const bool on = start >= 12000 && start < 20000;
    missing.SetParameters(on, missing.CoeffForFrequency(120.0));
    silent.SetParameters(on, silent.CoeffForFrequency(120.0));
    double a[2][300], b[4][300];
    missing.Process({left.data() + start, right.data() + start, nullptr, nullptr}, 300, {a[0], a[1], nullptr, nullptr});
    silent.Process({left.data() + start, right.data() + start, zeros.data(), zeros.data()}, 300,
                   {b[0], b[1], b[2], b[3]});
    for (int i = 0; i < 300; ++i)
    {
      ASSERT_EQ(Bits(a[0][i]), Bits(b[0][i])) << start + i;
      ASSERT_EQ(Bits(a[1][i]), Bits(b[1][i])) << start + i;
      ASSERT_EQ(b[2][i], 0.0);
    }
    for (int c = 0; c < 4; ++c)
    {
      ASSERT_EQ(Bits(missing.mChannels[c].s1), Bits(silent.mChannels[c].s1)) << start;
      ASSERT_EQ(Bits(missing.mChannels[c].s2), Bits(silent.mChannels[c].s2)) << start;
    }
  }
}
