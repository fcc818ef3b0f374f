/*
 * Drives the compressor engine frame by frame and checks how it moves from one character to
 * another, what it reports meanwhile, and how it copes with unusable rates, indices and samples. A
 * character is chosen at block set-up, which must come before the frames it applies to; the frames
 * then advance the fade, so the tests count frames to know the weights. At 48 kHz the 30 ms fade
 * takes 1440 frames. The last test rebuilds the fade arithmetic beside the engine and compares
 * weights and output on every frame.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>
#include <numbers>
#include <algorithm>

namespace
{
constexpr int kClean = CompressorEngine::kModelClean;
constexpr int kOpto = CompressorEngine::kModelOpto;
constexpr int kFet = CompressorEngine::kModelFet;
constexpr int kVca = CompressorEngine::kModelVca;

// Set-up already prepares one CLEAN block, so in these tests choosing another character starts a
// fade, unless the engine is reset again first.
class CrossFade : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mEngine.Reset(48000.0);
    mSettings.Prepare(mEngine, kClean);
  }

  // Frames of loud tone after the block set-up for the model.
  void Run(int model, int frames)
  {
    // With frames at 0 this call alone takes effect: a fade begins, or the target is reset, while
    // the weights have not yet moved.
    mSettings.Prepare(mEngine, model);
    for (int n = 0; n < frames; ++n, ++mFrame)
    {
      double l;
      double r;
      mEngine.ProcessSample(LoudTone(mFrame), LoudTone(mFrame), true, l, r);
    }
  }

  CompressorEngine mEngine;
  EngineSettings mSettings;
  // Carries on across calls to Run, so the tone keeps its phase when the character changes.
  int mFrame = 0;
};
} // namespace

TEST_F(CrossFade, FirstBlockStartsTheChosenCharacterAlone)
{
  // Discards the CLEAN block of SetUp, so that FET is the first choice after a reset and takes
  // full weight without a fade.
  mEngine.Reset(48000.0);
  Run(kFet, 480);
  EXPECT_FALSE(mEngine.IsFading());
  EXPECT_EQ(mEngine.GetWeight(kFet), 1.0);
  EXPECT_EQ(mEngine.GetWeight(kClean), 0.0);
  EXPECT_EQ(mEngine.GetClean().mEnvelope, 0.0); // CLEAN never ran
  EXPECT_GT(mEngine.GetFet().mGainReductionDb, 0.0);
  EXPECT_EQ(mEngine.GetShownModel(), kFet);
}

TEST_F(CrossFade, LinearOverThirtyMillisecondsThenOneHot)
{
  Run(kClean, 2000);
  Run(kOpto, 0);
  EXPECT_EQ(mEngine.GetOpto().mEnvelope, 0.0); // silent target was reset
  // Each pass prepares the block again with the same character, which must not restart the fade:
  // after 360 passes OPTO stands at 360/1440 = 0.25.
  for (int n = 1; n <= 1439; ++n)
  {
    Run(kOpto, 1);
    ASSERT_NEAR(mEngine.GetWeight(kOpto), n / 1440.0, 1e-9) << n;
    ASSERT_NEAR(mEngine.GetWeight(kClean), 1.0 - n / 1440.0, 1e-9) << n;
  }
  Run(kOpto, 2); // the last step may land one sample late
  EXPECT_FALSE(mEngine.IsFading());
  EXPECT_EQ(mEngine.GetWeight(kOpto), 1.0);
  EXPECT_EQ(mEngine.GetWeight(kClean), 0.0);

  // From now on CLEAN is frozen.
  const double frozen = mEngine.GetClean().mEnvelope;
  Run(kOpto, 500);
  EXPECT_EQ(mEngine.GetClean().mEnvelope, frozen);
}

TEST_F(CrossFade, ReversalMidFadeKeepsTheFadingCharacter)
{
  Run(kClean, 2000);
  Run(kOpto, 720);
  const double cleanEnvelope = mEngine.GetClean().mEnvelope;
  EXPECT_NEAR(mEngine.GetWeight(kOpto), 0.5, 1e-9);
  Run(kClean, 0);
  EXPECT_EQ(mEngine.GetClean().mEnvelope, cleanEnvelope); // not reset: weight was 0.5
  // The reversal starts a new full-length fade from the weights of that moment, 0.5 each. Halfway
  // through it both starting weights are halved and CLEAN gains the progress: 0.5 * 0.5 + 0.5 =
  // 0.75, against 0.25 for OPTO.
  for (int n = 1; n <= 720; ++n)
    Run(kClean, 1);
  EXPECT_NEAR(mEngine.GetWeight(kClean), 0.5 + 0.5 * 0.5, 1e-9);
  EXPECT_NEAR(mEngine.GetWeight(kOpto), 0.5 * 0.5, 1e-9);
  Run(kClean, 722);
  EXPECT_EQ(mEngine.GetWeight(kClean), 1.0);
}

TEST_F(CrossFade, ThreeWayFadeRunsAllThree)
{
  Run(kClean, 2000);
  // A third of the fade: OPTO reaches 480/1440 = 1/3 and CLEAN falls to 2/3. FET's fade then
  // scales both by 1 - p, which keeps the sum of the three at 1.
  Run(kOpto, 480);
  Run(kFet, 0);
  const double optoEnvelope = mEngine.GetOpto().mEnvelope;
  Run(kFet, 10);
  const double p = 10.0 / 1440.0;
  EXPECT_NEAR(mEngine.GetWeight(kClean), (1.0 - p) * (2.0 / 3.0), 1e-9);
  EXPECT_NEAR(mEngine.GetWeight(kOpto), (1.0 - p) / 3.0, 1e-9);
  EXPECT_NEAR(mEngine.GetWeight(kFet), p, 1e-9);
  // OPTO is no longer the target, yet its envelope moves on because its weight is not zero.
  EXPECT_NE(mEngine.GetOpto().mEnvelope, optoEnvelope);
  EXPECT_GT(mEngine.GetFet().mLevelDb, -100.0);
  EXPECT_EQ(mEngine.GetShownModel(), kClean);
  Run(kFet, 1440);
  EXPECT_EQ(mEngine.GetWeight(kFet), 1.0);
  EXPECT_EQ(mEngine.GetWeight(kOpto) + mEngine.GetWeight(kClean), 0.0);
}

TEST_F(CrossFade, ShownCharacterAndItsGetters)
{
  Run(kClean, 4800);
  Run(kVca, 719);
  EXPECT_EQ(mEngine.GetShownModel(), kClean);
  Run(kVca, 1); // both weights one half: the lower index wins
  EXPECT_NEAR(mEngine.GetWeight(kVca), 0.5, 1e-12);
  EXPECT_EQ(mEngine.GetShownModel(), kClean);
  EXPECT_EQ(mEngine.GetGainReductionDb(), mEngine.GetClean().mGainReductionDb);
  // Two frames past the tie VCA holds 722/1440, about 0.501, and the getters switch to its values.
  Run(kVca, 2);
  EXPECT_EQ(mEngine.GetShownModel(), kVca);
  EXPECT_EQ(mEngine.GetGainReductionDb(), mEngine.GetVca().mGainReductionDb);
  EXPECT_EQ(mEngine.GetReleaseMs(), mEngine.GetVca().mReleaseMs);
  EXPECT_EQ(mEngine.GetInputGain(), mEngine.GetVca().InputGain());
  EXPECT_EQ(mEngine.GetDetectorLevelDb(), mEngine.GetVca().mLevelDb);

  // Longer than a whole fade, so OPTO alone is left. Its release is held in seconds, hence the
  // factor of 1000.
  Run(kOpto, 2000);
  EXPECT_DOUBLE_EQ(mEngine.GetReleaseMs(), mEngine.GetOpto().mReleaseSeconds * 1000.0);
}

TEST_F(CrossFade, CharacterIndexIsClamped)
{
  Run(7, 100);
  EXPECT_EQ(mEngine.GetCurrentModel(), kVca);
  Run(-1, 0);
  EXPECT_EQ(mEngine.GetCurrentModel(), kClean);
}

TEST(CompressorEngine, UnusableRatesCountAs48k)
{
  for (const double rate : {500.0, 1000.0, 0.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -1.0})
  {
    CompressorEngine engine;
    EngineSettings settings;
    engine.Reset(rate);
    EXPECT_EQ(engine.GetSampleRate(), 48000.0) << rate;
    // The first set-up starts CLEAN at full weight; only the second, with another character, opens
    // the fade whose length is measured.
    settings.Prepare(engine, kClean);
    settings.Prepare(engine, kOpto);
    int frames = 0;
    double l;
    double r;
    // The frame limit ends the loop even if a fade never finishes. A fade timed at 1000 Hz would
    // last 30 frames, not 1440.
    while (engine.IsFading() && frames < 5000)
    {
      engine.ProcessSample(0.1, 0.1, true, l, r);
      ++frames;
    }
    EXPECT_NEAR(frames, 1440, 1) << rate;
  }
  CompressorEngine engine;
  engine.Reset(44100.0);
  EXPECT_EQ(engine.GetSampleRate(), 44100.0);
}

TEST(CompressorEngine, MonoRightEqualsLeftBitForBit)
{
  for (int model = 0; model < 4; ++model)
  {
    CompressorEngine engine;
    EngineSettings settings;
    engine.Reset(48000.0);
    for (int n = 0; n < 6000; ++n)
    {
      // The change lands at n = 3008, the first multiple of 64 from 3000 on. Each pass processes
      // two frames, so the fade lasts about 720 passes.
      if (n % 64 == 0)
        settings.Prepare(engine, n < 3000 ? model : (model + 1) % 4); // a fade in the middle
      double l;
      double r;
      engine.ProcessSample(LoudTone(n), -0.3 * LoudTone(n * 3), false, l, r);
      // Comparing bits also tells 0.0 from -0.0, which == would treat as equal.
      ASSERT_EQ(std::bit_cast<unsigned long long>(l), std::bit_cast<unsigned long long>(r));
      engine.ProcessSampleWithDetector(LoudTone(n), 0.7, false, 0.5, -0.9, false, true, l, r);
      ASSERT_EQ(std::bit_cast<unsigned long long>(l), std::bit_cast<unsigned long long>(r));
    }
  }
}

TEST(CompressorEngine, BadSamplesLeaveEveryCharacterFinite)
{
  // The last two are finite, but their squares overflow to infinity.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e308};
  for (int model = 0; model < 4; ++model)
    for (const double sample : bad)
      for (const bool sidechain : {false, true})
      {
        CompressorEngine engine;
        EngineSettings settings;
        engine.Reset(48000.0);
        // Lets the character settle into compression first, so the bad sample meets followers
        // already in motion.
        RunTone(engine, settings, model, 4800);
        double l;
        double r;
        if (sidechain)
          engine.ProcessSampleWithDetector(sample, sample, true, sample, sample, true, true, l, r);
        else
          engine.ProcessSample(sample, sample, true, l, r);
        EXPECT_TRUE(std::isfinite(l) && std::isfinite(r)) << model << " " << sample;
        // Within 5 ms the output is finite and back within the signal's own range.
        double worst = 0.0;
        for (int n = 0; n < 48000; ++n)
        {
          if (n % 64 == 0)
            settings.Prepare(engine, model);
          engine.ProcessSample(LoudTone(n), LoudTone(n), true, l, r);
          // Has to precede the maximum below: std::max(worst, x) keeps worst when x is NaN.
          ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << model << " " << sample << " at " << n;
          if (n >= 240)
            worst = std::max(worst, std::fabs(l));
        }
        EXPECT_LT(worst, 2.0) << model << " " << sample;
        EXPECT_TRUE(std::isfinite(engine.GetGainReductionDb()));
        EXPECT_TRUE(std::isfinite(engine.GetDetectorLevelDb()));
      }
}

// During a fade the output is the weighted sum of complete character outputs, each character
// run on its own input only while its weight is not zero, a silent target reset before it fades
// in, and every character configured every block. The characters are run here beside the engine,
// from the same construction and the same calls.
TEST(CompressorEngine, CrossFadeOutputIsTheWeightedSumOfTheRunningCharacters)
{
  const double fs = 44100.0;
  CompressorEngine engine;
  engine.Reset(fs);

  CleanModel clean;
  OptoModel opto;
  FetModel fet;
  VcaModel vca;
  clean.Prepare(fs);
  opto.Prepare(fs);
  opto.Reset();
  fet.Prepare(fs);
  fet.Reset();
  vca.Prepare(fs);
  vca.Reset();
  const auto resetModel = [&](int k) {
    switch (k)
    {
      case 0: clean.Reset(); break;
      case 1: opto.Reset(); break;
      case 2: fet.Reset(); break;
      default: vca.Reset(); break;
    }
  };

  EngineSettings settings;
  settings.clean.thresholdDb = -20.0;
  settings.clean.ratio = 5.0;
  settings.fet.driveDb = 4.0;
  settings.vca.thresholdDb = -20.0;

  // Block by block: the character chosen for it. Changes land mid-fade, reverse a fade, and run
  // three characters at once.
  const int blockSize = 100;
  std::vector<int> choice;
  // In frames, a fade lasts 44100 * 0.03 = 1323. OPTO's 600 frames leave its fade unfinished, VCA
  // then joins as the third character for 500, and OPTO returns while its weight is still above
  // zero, so it keeps its state.
  for (const auto& [model, blocks] :
       std::vector<std::pair<int, int>>{{2, 8}, {0, 20}, {1, 6}, {3, 5}, {1, 20}, {0, 7}, {0, 20}})
    choice.insert(choice.end(), blocks, model);

  double weights[4] = {0.0, 0.0, 0.0, 0.0};
  double start[4] = {0.0, 0.0, 0.0, 0.0};
  // A value of 1 means that no fade is running.
  double progress = 1.0;
  const double step = 1.0 / (fs * 0.03);
  int current = -1;
  double worst = 0.0;
  int frame = 0;
  for (const int model : choice)
  {
    if (current < 0)
    {
      current = model;
      weights[model] = start[model] = 1.0;
    }
    else if (model != current)
    {
      if (weights[model] == 0.0)
        resetModel(model);
      current = model;
      progress = 0.0;
      // Every later weight is computed from this snapshot, so a change in mid-fade continues from
      // the present mix without a jump.
      std::copy(weights, weights + 4, start);
    }
    settings.Prepare(engine, model);
    clean.SetParameters(settings.clean);
    opto.SetParameters(settings.clean, settings.peakReduction);
    fet.SetParameters(settings.clean, settings.fet);
    vca.SetParameters(settings.clean, settings.vca);

    for (int n = 0; n < blockSize; ++n, ++frame)
    {
      const double inL = Burst(frame, fs, 150.0);
      const double inR = Burst(frame + 300, fs, 210.0);
      double outL, outR;
      engine.ProcessSample(inL, inR, true, outL, outR);

      const auto run = [&](int k, double& l, double& r) {
        switch (k)
        {
          case 0: ProcessFrame(clean, inL, inR, true, inL, inR, true, true, l, r); break;
          case 1: ProcessFrame(opto, inL, inR, true, inL, inR, true, true, l, r); break;
          case 2: ProcessFrame(fet, inL, inR, true, inL, inR, true, true, l, r); break;
          default: ProcessFrame(vca, inL, inR, true, inL, inR, true, true, l, r); break;
        }
      };
      double expectL = 0.0, expectR = 0.0;
      if (progress >= 1.0)
        run(current, expectL, expectR);
      else
      {
        // Added up step by step and capped at 1. On the last frame the factor 1 - progress is
        // exactly 0, so the outgoing characters drop to weight 0 and the target gets exactly 1.
        progress = std::min(progress + step, 1.0);
        for (int k = 0; k < 4; ++k)
        {
          weights[k] = (1.0 - progress) * start[k] + (k == current ? progress : 0.0);
          // Running a character advances its state, so one at zero weight must be skipped, not
          // merely multiplied by 0.
          if (weights[k] != 0.0)
          {
            double l, r;
            run(k, l, r);
            expectL += weights[k] * l;
            expectR += weights[k] * r;
          }
        }
      }
      worst = std::max({worst, RelativeError(outL, expectL), RelativeError(outR, expectR)});
      // The weights are compared exactly, so the arithmetic above must round as the engine's does;
      // the outputs are allowed a small relative error.
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(engine.GetWeight(k), weights[k]) << "frame " << frame << " character " << k;
    }
  }
  EXPECT_LT(worst, 1e-12);
}
