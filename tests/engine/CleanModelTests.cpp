/*
 * Steps CleanModel and ReferenceClean through the same bursts and keeps the worst relative error
 * between their outputs and inner states. The reference takes its settings in Set, clears its
 * states in Reset and advances one frame per Process. Both sides have to receive the same settings
 * at the same frame, since their followers remember every earlier difference. The first test goes
 * frame by frame through ProcessFrame, the second calls the model's block Process.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// CLEAN against its rules written out step by step with the standard library's functions and no
// caches, run beside the real code.
namespace
{
// The share of the old value a one-pole follower keeps per frame; the rest, 1 - c, comes from the
// target. 20 ms at 48000 Hz gives exp(-1/960), about 0.99896.
double Coeff(double seconds, double fs)
{
  return std::exp(-1.0 / (fs * seconds));
}

// The negated comparison also catches NaN, for which every comparison is false: NaN becomes lo,
// where std::clamp would hand it on.
double ClampLow(double v, double lo, double hi)
{
  return !(v >= lo) ? lo : std::min(v, hi);
}

// CLEAN, one line per rule.
struct ReferenceClean
{
  double fs = 48000.0;
  double inGain = 1.0, outGain = 1.0, inTarget = 1.0, outTarget = 1.0;
  double threshold = 0.0, ratio = 1.0, attackMs = 10.0, releaseMs = 100.0;
  bool bypass = false, delta = false, softKnee = false, autoRelease = false;
  double mix = 0.8, makeupTarget = 0.0;
  double envelope = 0.0, grDb = 0.0, makeupDb = 0.0, bypassFade = 0.0, deltaFade = 0.0;
  double mixSmoothed = 0.8, programme = 0.0, releaseInUse = 45.0;

  // Only the rate and the states change. Settings and gain targets stay, so after a reset the
  // gains ramp again from 1 towards the old targets.
  void Reset(double rate)
  {
    fs = rate;
    inGain = outGain = 1.0;
    envelope = grDb = makeupDb = bypassFade = deltaFade = programme = 0.0;
    mixSmoothed = 0.8;
    releaseInUse = 45.0;
  }

  static double Curve(double level, double thr, double r, bool soft)
  {
    const double over = level - thr;
    // A ratio below 1 counts as 1 and gives a slope of 0, so no reduction. A ratio of 6 gives
    // 0.833.
    const double slope = 1.0 - 1.0 / std::max(r, 1.0);
    if (!soft)
      return std::max(over, 0.0) * slope;
    if (over <= -3.0)
      return 0.0;
    if (over >= 3.0)
      return over * slope;
    // With a ratio of 6 the knee gives 0.625 dB at the threshold and 2.5 dB at 3 dB above it,
    // where it meets the straight line.
    return (over + 3.0) * (over + 3.0) * slope / 12.0;
  }

  void Set(const CleanParams& p)
  {
    threshold = ClampLow(p.thresholdDb, -60.0, 0.0);
    ratio = ClampLow(p.ratio, 1.0, 20.0);
    attackMs = ClampLow(p.attackMs, 0.1, 100.0);
    releaseMs = ClampLow(p.releaseMs, 10.0, 1000.0);
    bypass = p.bypass;
    delta = p.delta;
    softKnee = p.softKnee;
    autoRelease = p.autoRelease;
    // Full mix is 0.8, which leaves 0.2 of the gained input in the output.
    mix = ClampLow(p.mix, 0.0, 1.0) * 0.8;
    inTarget = std::pow(10.0, ClampLow(p.inputGainDb, -24.0, 24.0) / 20.0);
    outTarget = std::pow(10.0, ClampLow(p.outputGainDb, -24.0, 24.0) / 20.0);
    // Threshold, ratio and knee have to be set by now, since automatic makeup is half the
    // reduction at 0 dB, less 1.8. For -18 dB and a ratio of 6 that is 15 / 2 - 1.8 = 5.7 dB.
    makeupTarget = p.autoMakeup
                     ? std::clamp(0.5 * Curve(0.0, threshold, ratio, softKnee), 0.0, 12.0) - 1.8
                     : ClampLow(p.makeupDb, -12.0, 24.0);
  }

  void Process(double inL, double inR, bool stereo, double detL, double detR, bool link,
               bool follows, double& outL, double& outR)
  {
    const double c20 = Coeff(0.020, fs);
    const double c10 = Coeff(0.010, fs);
    // Within 1e-12 the gain takes its target outright; otherwise it would only creep closer.
    const auto gainStep = [&](double& g, double target) {
      g = std::fabs(g - target) < 1e-12 ? target : g + (1.0 - c20) * (target - g);
    };
    gainStep(inGain, inTarget);
    gainStep(outGain, outTarget);
    // A detector that follows the input gets the gain just stepped for this frame, so this has to
    // come after the gain steps.
    if (follows)
    {
      detL *= inGain;
      detR *= inGain;
    }
    // Without the link only the left detector counts.
    const double level = link ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
    // grDb is still the reduction of the frame before, as the new one is worked out further down.
    // The follower rises with 180 ms and falls with 350 ms.
    const double cp = grDb > programme ? Coeff(0.180, fs) : Coeff(0.350, fs);
    programme = cp * programme + (1.0 - cp) * grDb;
    if (programme < 1e-12)
      programme = 0.0;
    // The release grows with the programme up to 8 dB: 4 dB gives 45 + 405 * 0.5 = 247.5 ms, and 8
    // dB or more gives 450. The envelope below already uses the new value, so the order matters.
    releaseInUse = autoRelease ? 45.0 + 405.0 * std::clamp(programme * 0.125, 0.0, 1.0) : releaseMs;
    const double ce = level > envelope ? Coeff(attackMs * 0.001, fs)
                                       : Coeff(releaseInUse * 0.001, fs);
    envelope = ce * envelope + (1.0 - ce) * level;
    if (envelope < 1e-20)
      envelope = 0.0;
    // The floor of 1e-12 keeps log10 away from 0 and puts silence at -240 dB.
    grDb = Curve(20.0 * std::log10(std::max(envelope, 1e-12)), threshold, ratio, softKnee);
    const double g = std::pow(10.0, -grDb / 20.0);
    makeupDb = c20 * makeupDb + (1.0 - c20) * makeupTarget;
    const double m = std::pow(10.0, makeupDb / 20.0);
    bypassFade = c10 * bypassFade + (1.0 - c10) * (bypass ? 1.0 : 0.0);
    deltaFade = c10 * deltaFade + (1.0 - c10) * (delta ? 1.0 : 0.0);
    mixSmoothed = c10 * mixSmoothed + (1.0 - c10) * mix;
    // From the inside out: the compressed signal with makeup is mixed with the gained input, faded
    // against the part removed, scaled by the output gain and faded against the raw input. At a
    // full bypass fade only the raw input is left.
    const auto out = [&](double in) {
      const double x = inGain * in;
      return (((g * x * m * mixSmoothed + (1.0 - mixSmoothed) * x) * (1.0 - deltaFade) +
               (x - g * x) * deltaFade) *
              outGain) *
               (1.0 - bypassFade) +
             bypassFade * in;
    };
    outL = out(inL);
    outR = stereo ? out(inR) : outL;
  }
};

} // namespace

// Every follower and output of CLEAN against the rules written out, across switch settings and
// across engine resets to other sample rates (the rate is the only thing a reset may change
// besides the states, so nothing computed for the old rate may survive it).
TEST(CleanModel, FollowsItsDefinitionAcrossSettingsAndRates)
{
  struct Case
  {
    bool autoRelease, autoMakeup, softKnee, stereo, link, follows;
    double inputDb, mix;
  };
  const Case cases[] = {
    {true, false, false, true, true, true, 0.0, 1.0},
    {true, true, true, true, false, true, 6.0, 0.6},
    {false, false, true, false, false, false, -3.0, 1.0},
    {true, true, false, false, true, false, 12.0, 0.0},
  };
  // Rate and level of each run between resets; the quiet runs never reach the threshold.
  const std::pair<double, double> runs[] = {
    {48000.0, 0.02}, {96000.0, 0.02}, {96000.0, 1.0}, {44100.0, 1.0}, {48000.0, 1.0}};

  for (const Case& tc : cases)
  {
    // Model and reference outlive the runs below, so each change of rate meets whatever the run
    // before left behind.
    CleanModel clean;
    ReferenceClean reference;
    CleanParams p;
    p.thresholdDb = -18.0;
    p.ratio = 6.0;
    p.attackMs = 2.0;
    p.releaseMs = 120.0;
    p.makeupDb = 4.0;
    p.softKnee = tc.softKnee;
    p.autoMakeup = tc.autoMakeup;
    p.autoRelease = tc.autoRelease;
    p.inputGainDb = tc.inputDb;
    p.outputGainDb = -2.0;
    p.mix = tc.mix;

    for (const auto& [fs, level] : runs)
    {
      double worst = 0.0;
      clean.Prepare(fs);
      reference.Reset(fs);
      for (int n = 0; n < 12000; ++n)
      {
        if (n % 64 == 0)
        {
          // The switches move only where settings are handed over, at multiples of 64: delta comes
          // on at frame 5056 and goes off at 10048, where bypass comes on.
          p.delta = (n / 5000) % 2 == 1;
          p.bypass = n >= 10000;
          clean.SetParameters(p);
          reference.Set(p);
        }
        const double inL = level * Burst(n, fs, 180.0);
        const double inR = level * Burst(n + 700, fs, 250.0);
        // A detector that does not follow the input gets half its level, so mixing up the two
        // signals would show.
        const double detL = tc.follows ? inL : 0.5 * inL;
        const double detR = tc.follows ? inR : 0.5 * inR;
        double outL, outR, refL, refR;
        ProcessFrame(clean, inL, inR, tc.stereo, detL, detR, tc.link, tc.follows, outL, outR);
        reference.Process(inL, inR, tc.stereo, detL, detR, tc.link, tc.follows, refL, refR);
        // The inner followers are compared as well as the outputs, so a deviation shows even while
        // bypass hides it from the output.
        worst = std::max({worst, RelativeError(outL, refL), RelativeError(outR, refR),
                          RelativeError(clean.mEnvelope, reference.envelope),
                          RelativeError(clean.mGainReductionDb, reference.grDb),
                          RelativeError(clean.mProgrammeGrDb, reference.programme),
                          RelativeError(clean.mReleaseInUseMs, reference.releaseInUse)});
      }
      EXPECT_LT(worst, 1e-9) << "rate " << fs << " auto release " << tc.autoRelease
                             << " soft knee " << tc.softKnee << " stereo " << tc.stereo;
    }
  }
}

// Blocks with the input as its own detector, as the plug-in runs CLEAN: loud material, then
// digital silence long enough for every follower to come to rest, an input gain moved during the
// silence, and signal again. Silence at rest is skipped; nothing may tell.
TEST(CleanModel, SilenceAtRestGivesWhatTheRulesGive)
{
  for (const bool autoRelease : {false, true})
  {
    CleanModel clean;
    ReferenceClean reference;
    clean.Prepare(48000.0);
    reference.Reset(48000.0);
    CleanParams p;
    p.thresholdDb = -24.0;
    p.ratio = 8.0;
    p.autoRelease = autoRelease;
    p.makeupDb = 3.0;

    // Silence starts at 187.5 blocks and ends at 6187.5, both in the middle of a block, so blocks
    // that are only partly silent are covered too.
    constexpr int kBlock = 128;
    constexpr int kLoud = 24000;
    constexpr int kSilence = 16 * 48000; // the programme follower takes about 11 s to flush
    constexpr int kRamp = kLoud + kSilence;
    constexpr int kEnd = kRamp + 12000;
    double worst = 0.0;
    for (int start = 0; start < kEnd; start += kBlock)
    {
      p.inputGainDb = start >= kRamp - 4800 ? 6.0 : 0.0; // moved 100 ms before the signal returns
      clean.SetParameters(p);
      reference.Set(p);
      double inL[kBlock], inR[kBlock], outL[kBlock], outR[kBlock], gains[kBlock], reductions[kBlock];
      for (int i = 0; i < kBlock; ++i)
      {
        const int n = start + i;
        const bool silent = n >= kLoud && n < kRamp;
        inL[i] = silent ? 0.0 : Burst(n, 48000.0, 180.0);
        // Negative zero on the right has to count as silence just like 0.
        inR[i] = silent ? -0.0 : Burst(n + 700, 48000.0, 250.0);
      }
      clean.Process({inL, inR, nullptr, nullptr, outL, outR, gains, reductions, kBlock, true, true, true});
      for (int i = 0; i < kBlock; ++i)
      {
        double refL, refR;
        reference.Process(inL[i], inR[i], true, inL[i], inR[i], true, true, refL, refR);
        // The gain of each frame is compared too, so an input gain that stood still during the
        // silence would show before the signal returns.
        worst = std::max({worst, RelativeError(outL[i], refL), RelativeError(outR[i], refR),
                          RelativeError(gains[i], reference.inGain), RelativeError(reductions[i], reference.grDb)});
      }
      worst = std::max({worst, RelativeError(clean.mEnvelope, reference.envelope),
                        RelativeError(clean.mProgrammeGrDb, reference.programme),
                        RelativeError(clean.mReleaseInUseMs, reference.releaseInUse)});
      // This is the last block before the input gain moves. An exact 0 in the slowest follower
      // shows that rest was reached; without it the test could pass without ever being at rest.
      if (start + kBlock == kRamp - 4800)
      {
        EXPECT_EQ(clean.mProgrammeGrDb, 0.0) << "the silence must reach rest";
      }
    }
    EXPECT_LT(worst, 1e-9) << "automatic release " << autoRelease;
  }
}
