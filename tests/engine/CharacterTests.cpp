/*
 * Runs the complete engine one sample at a time, once for each model under test, and checks what
 * it settles on: gain reduction, output, release time and inner states. Settings reach the engine
 * through EngineSettings::Prepare, which has to come before the first sample, and the results are
 * read from the engine's getters or directly from the models. Each case builds and resets its own
 * engine, so nothing carries over from one case to the next. Expected values come from the static
 * curves, from written-out formulas or from the gain reduction the engine itself reports.
 */
#include "EngineTestSupport.h"
#include "engine/StaticCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int kClean = CompressorEngine::kModelClean;
constexpr int kOpto = CompressorEngine::kModelOpto;
constexpr int kFet = CompressorEngine::kModelFet;
constexpr int kVca = CompressorEngine::kModelVca;

// Constant input on both channels for a number of frames; returns the last left output.
double RunConstant(CompressorEngine& engine, const EngineSettings& settings, int model, double x,
                   int frames)
{
  double l = 0.0;
  double r = 0.0;
  for (int n = 0; n < frames; ++n)
  {
    // Frame 0 passes this test, so the settings arrive before the first sample even in a run of
    // one frame. After that they are handed over again every 64 frames, as a host would do per
    // block.
    if (n % 64 == 0)
      settings.Prepare(engine, model);
    engine.ProcessSample(x, x, true, l, r);
  }
  return l;
}

// The level has to include any input gain already, since no gain is added here. Whatever is not
// CLEAN, OPTO or FET is taken as VCA.
double StaticCurve(int model, double levelDb, const EngineSettings& s)
{
  switch (model)
  {
    case kClean:
      return GainReductionDb(levelDb, s.clean.thresholdDb, s.clean.ratio, s.clean.softKnee);
    case kOpto: return OptoCurveGainReductionDb(levelDb, s.peakReduction);
    case kFet: return FetCurveGainReductionDb(levelDb, s.fet);
    default: return VcaCurveGainReductionDb(levelDb, s.vca);
  }
}
} // namespace

TEST(Characters, SteadyInputSettlesOnTheStaticCurve)
{
  struct Case
  {
    int model;
    double amplitude;
    std::function<void(EngineSettings&)> configure;
  };
  // Each level lies far enough above its threshold to be reduced. In the third case 0.05 is -26
  // dB, the input gain lifts it to -20 dB, and that is 20 dB over the threshold of -40.
  const Case cases[] = {
    {kClean, 0.9, [](EngineSettings&) {}},
    {kClean, 0.35, [](EngineSettings& s) { s.clean.softKnee = true; s.clean.ratio = 8.0; }},
    {kClean, 0.05, [](EngineSettings& s) { s.clean.thresholdDb = -40.0; s.clean.inputGainDb = 6.0; }},
    {kOpto, 0.9, [](EngineSettings&) {}},
    {kOpto, 0.1, [](EngineSettings& s) { s.peakReduction = 90.0; }},
    {kFet, 0.9, [](EngineSettings&) {}},
    {kFet, 0.5, [](EngineSettings& s) { s.fet.ratio = 4; s.fet.driveDb = 6.0; }},
    {kFet, 0.5, [](EngineSettings& s) { s.fet.ratio = 3; s.fet.driveDb = 6.0; s.fet.slowAttack = true; }},
    {kVca, 0.9, [](EngineSettings&) {}},
    {kVca, 0.2, [](EngineSettings& s) { s.vca.ratio = 2; s.vca.thresholdDb = -30.0; }},
  };
  for (const Case& c : cases)
  {
    EngineSettings settings;
    c.configure(settings);
    CompressorEngine engine;
    engine.Reset(48000.0);
    // Four seconds let the followers and the gain smoother come to rest; the tolerance of 2e-3 dB
    // covers what is still left of the approach.
    RunConstant(engine, settings, c.model, c.amplitude, 4 * 48000);
    const double gainDb = c.model == kClean ? settings.clean.inputGainDb : 0.0;
    const double expected = StaticCurve(c.model, 20.0 * std::log10(c.amplitude) + gainDb, settings);
    // Without this, a case below its threshold would pass by comparing 0 with 0.
    EXPECT_GT(expected, 0.5);
    EXPECT_NEAR(engine.GetGainReductionDb(), expected, 2e-3)
      << "model " << c.model << " amplitude " << c.amplitude;
  }
}

// Mix, delta and bypass, once the switches have settled, against the gain that is in use.
TEST(Characters, MixDeltaAndBypass)
{
  enum EMode
  {
    kDry,
    kDelta,
    kBypass,
    kFullWet
  };
  for (int model = 0; model < 4; ++model)
    for (const EMode mode : {kDry, kDelta, kBypass, kFullWet})
    {
      EngineSettings settings;
      settings.clean.inputGainDb = 3.0;
      settings.clean.outputGainDb = -2.0;
      settings.clean.mix = mode == kDry ? 0.0 : 1.0;
      settings.clean.delta = mode == kDelta;
      settings.clean.bypass = mode == kBypass;
      CompressorEngine engine;
      engine.Reset(48000.0);
      const double x = 0.7;
      const double out = RunConstant(engine, settings, model, x, 4 * 48000);
      // 3 dB is a factor of 1.4125, so 0.7 becomes about 0.989.
      const double gained = x * std::pow(10.0, 3.0 / 20.0);
      const double outputGain = std::pow(10.0, -2.0 / 20.0);
      // The gain is taken from the engine's own reading, so a failure here points to the mixing of
      // the signals and not to the curve.
      const double g = std::pow(10.0, -engine.GetGainReductionDb() / 20.0);
      ASSERT_GT(engine.GetGainReductionDb(), 1.0) << "model " << model; // still compressing
      double expected = 0.0;
      switch (mode)
      {
        // Dry still passes through input and output gain, while bypass leaves out both. Delta is
        // the part the compressor removes: at g = 0.5 it is half of the gained input.
        case kDry: expected = gained * outputGain; break;
        case kDelta: expected = (1.0 - g) * gained * outputGain; break;
        case kBypass: expected = x; break;
        // At g = 0.5 CLEAN gives 0.8 * 0.5 + 0.2 = 0.6 of the gained input, the others 0.5.
        case kFullWet:
          // CLEAN keeps 20 % of the gained input at 100 %; the others are fully wet. Makeup is 0 dB.
          expected = model == kClean ? (0.8 * g + 0.2) * gained * outputGain : g * gained * outputGain;
          break;
      }
      EXPECT_NEAR(out, expected, 1e-6 * std::fabs(expected) + 1e-12)
        << "model " << model << " mode " << mode;
    }
}

TEST(Characters, DeltaWithoutGainReductionIsSilent)
{
  for (int model = 0; model < 4; ++model)
  {
    EngineSettings settings;
    settings.clean.delta = true;
    CompressorEngine engine;
    engine.Reset(48000.0);
    // Half a second also lets the delta switch settle. While it is still moving, part of the
    // normal output would be heard.
    RunTone(engine, settings, model, 24000, 0.01); // -40 dB: below every threshold
    double l;
    double r;
    engine.ProcessSample(0.01, 0.01, true, l, r);
    EXPECT_EQ(engine.GetGainReductionDb(), 0.0) << model;
    EXPECT_LT(std::fabs(l), 1e-12) << model;
  }
}

// The quiet run gives no reduction and shows the short end of the release range. The loud run goes
// on with the same engine and, after ten seconds, has brought the slow programme follower to the
// long end.
TEST(Characters, AutomaticReleaseRanges)
{
  struct Case
  {
    int model;
    std::function<void(EngineSettings&)> configure;
    double quietMs, loudMs, toleranceMs;
  };
  const Case cases[] = {
    {kClean, [](EngineSettings& s) { s.clean.autoRelease = true; s.clean.thresholdDb = -30.0; },
     45.0, 450.0, 1e-6},
    {kOpto, [](EngineSettings& s) { s.peakReduction = 80.0; }, 400.0, 6000.0, 1.0},
    {kFet, [](EngineSettings& s) { s.fet.driveDb = 24.0; }, 250.0, 550.0, 0.1},
    {kFet, [](EngineSettings& s) { s.fet.driveDb = 24.0; s.fet.ratio = 4; }, 250.0, 950.0, 0.1},
    {kVca, [](EngineSettings& s) { s.vca.autoRelease = true; s.vca.thresholdDb = -40.0; },
     100.0, 1200.0, 1.0},
  };
  for (const Case& c : cases)
  {
    EngineSettings settings;
    c.configure(settings);
    CompressorEngine engine;
    engine.Reset(48000.0);
    RunTone(engine, settings, c.model, 4800, 0.001);
    EXPECT_NEAR(engine.GetReleaseMs(), c.quietMs, c.toleranceMs) << "model " << c.model;
    RunTone(engine, settings, c.model, 10 * 48000);
    EXPECT_NEAR(engine.GetReleaseMs(), c.loudMs, c.toleranceMs) << "model " << c.model;
  }
  // With automatic release off the chosen release holds whatever the programme.
  EngineSettings settings;
  // The setting is a position and not a time: position 3 stands for 1200 ms. A chosen time is not
  // smoothed, so equality holds.
  settings.vca.release = 3;
  CompressorEngine engine;
  engine.Reset(48000.0);
  RunTone(engine, settings, kVca, 48000);
  EXPECT_EQ(engine.GetReleaseMs(), 1200.0);
}

TEST(Characters, GainsRampFromResetInsteadOfJumping)
{
  EngineSettings settings;
  settings.clean.inputGainDb = 12.0;
  for (int model = 0; model < 4; ++model)
  {
    CompressorEngine engine;
    engine.Reset(48000.0);
    RunConstant(engine, settings, model, 0.0, 1);
    const double target = std::pow(10.0, 12.0 / 20.0);
    // 960 frames are 20 ms at 48000 Hz. The smoother starts at a gain of 1 and takes its first
    // step in the very first frame, here from 1 to about 1.0031 on its way to 3.981.
    EXPECT_NEAR(engine.GetInputGain(), 1.0 + (target - 1.0) * (1.0 - std::exp(-1.0 / 960.0)), 1e-9)
      << model;
    // Together with the first frame this makes 960, one time constant, after which 1/e of the
    // distance is left: about 2.884.
    RunConstant(engine, settings, model, 0.0, 959);
    EXPECT_NEAR(engine.GetInputGain(), target - (target - 1.0) * std::exp(-1.0), 1e-3) << model;
  }
}

// Every state that decays in silence reaches 0 without passing through subnormal numbers, and the
// output becomes exactly 0.
TEST(Characters, SilenceAfterLoudMaterialLeavesNoSubnormals)
{
  for (int model = 0; model < 4; ++model)
  {
    EngineSettings settings;
    // Makeup starts away from 0 so that its smoother has a decay to make once the target changes
    // below.
    settings.clean.makeupDb = 4.0;
    settings.clean.autoRelease = true;
    settings.vca.autoRelease = true;
    CompressorEngine engine;
    engine.Reset(48000.0);
    RunTone(engine, settings, model, 48000);
    // Everything that has a target of 0 goes there now.
    settings.clean.makeupDb = 0.0;
    settings.clean.mix = 0.0;

    const CleanModel& c = engine.GetClean();
    const OptoModel& o = engine.GetOpto();
    const FetModel& f = engine.GetFet();
    const VcaModel& v = engine.GetVca();
    // The list covers all four models although one runs at a time. A new state that decays has to
    // be added here to be watched.
    const std::vector<const double*> states = {
      &c.mEnvelope, &c.mGainReductionDb, &c.mControls.mMakeup.state, &c.mControls.mMix.state, &c.mProgrammeGrDb,
      &o.mEnvelope, &o.mFastGrDb, &o.mSlowGrDb, &o.mProgramme, &o.mControls.mMakeup.state, &o.mControls.mMix.state,
      &f.mGainReductionDb, &f.mProgramme, &f.mControls.mMakeup.state, &f.mControls.mMix.state,
      &v.mEnvelopeL, &v.mEnvelopeR, &v.mGainReductionDb, &v.mProgramme, &v.mControls.mMix.state,
    };
    // Starting at 1 makes sure that the zeros checked at the end were written by the engine.
    double l = 1.0;
    double r = 1.0;
    for (int n = 0; n < 60 * 48000; ++n)
    {
      if (n % 64 == 0)
        settings.Prepare(engine, model);
      engine.ProcessSample(0.0, 0.0, true, l, r);
      // A decay needs about 36 time constants to cross the subnormal range, from 2.2e-308 to
      // 4.9e-324, so looking at every 16th frame still catches a follower as fast as one frame.
      if (n % 16 == 0)
      {
        for (const double* state : states)
          ASSERT_NE(std::fpclassify(*state), FP_SUBNORMAL) << "model " << model << " frame " << n;
        ASSERT_NE(std::fpclassify(f.GetEnvelope()), FP_SUBNORMAL);
        for (const SaturationStage* stage : {&o.mStages[0], &f.mStages[1], &v.mStages[0]})
          ASSERT_NE(std::fpclassify(stage->GetDcState()), FP_SUBNORMAL);
      }
    }
    EXPECT_EQ(l, 0.0) << model;
    EXPECT_EQ(r, 0.0) << model;
    EXPECT_EQ(engine.GetGainReductionDb(), 0.0) << model;
  }
}

// The gain and switch smoothers take their targets exactly once within 1e-12: bypass then gives
// the input itself, and a setting that moves is reached exactly again.
TEST(Characters, SmoothersReachTheirTargetsExactly)
{
  for (int model = 0; model < 4; ++model)
  {
    EngineSettings settings;
    settings.clean.bypass = true;
    settings.clean.inputGainDb = 5.0;
    CompressorEngine engine;
    engine.Reset(48000.0);
    RunTone(engine, settings, model, 48000);
    double l;
    double r;
    settings.Prepare(engine, model);
    // The channels differ in size and sign, so swapped or copied channels would show.
    engine.ProcessSample(0.3, -0.2, true, l, r);
    EXPECT_EQ(l, 0.3) << model;
    EXPECT_EQ(r, -0.2) << model;
    // The input gain moves and settles again.
    settings.clean.inputGainDb = -7.0;
    RunTone(engine, settings, model, 48000, 0.9, 48000);
    // The expected gain comes from dsp::DbToGain and not from std::pow, because equality needs the
    // same rounding as in the engine.
    EXPECT_EQ(engine.GetInputGain(), dsp::DbToGain(-7.0)) << model;
  }
}
