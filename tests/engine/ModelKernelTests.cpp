/*
 * Runs two instances of each model on identical input, one of them switched to the portable
 * kernel, and requires outputs and gain reductions to agree to rounding. A shared template does
 * the stepping, while the test supplies a callback per model that changes the settings at the
 * start of each block. The models keep their state from one routing to the next, so a drift in
 * either build carries on into later comparisons. The test is skipped where the processor lacks
 * AVX2 or FMA, since both instances would then run the same code.
 */
#include "engine/CpuFeatures.h"
#include "engine/FetModel.h"
#include "engine/OptoModel.h"
#include "engine/VcaModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace
{
// Loud, swelling programme with noise, so every branch (attack, release, programme memory rising
// and falling) is taken many times over.
double Programme(int n, int channel, std::mt19937& random)
{
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const double t = n / 48000.0;
  // The swell moves between 0.05 and 0.95 three times a second, so the level crosses thresholds in
  // both directions.
  const double swell = 0.5 + 0.45 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
  return swell * (0.6 * std::sin(2.0 * std::numbers::pi * (110.0 + 7.0 * channel) * t) +
                  0.2 * noise(random));
}

struct Routing
{
  bool stereo;
  bool link;
  bool follows;
  bool fromInput; // VCA's own entry for the input pair as detector
};

// Runs the default build (FMA where the processor has it) against the portable build on the same
// input and settings, which change every block; outputs and reductions must agree to rounding.
template <typename Model, typename Configure>
void ExpectBuildsAgree(Configure configure, const std::string& what)
{
  Model fma;
  Model portable;
  fma.Prepare(48000.0);
  portable.Prepare(48000.0);
  portable.UsePortableKernel();
  std::mt19937 random(7);
  double worst = 0.0;
  double worstReduction = 0.0;
  const Routing routings[] = {{true, true, true, false},
                              {true, false, false, false},
                              {false, false, true, false},
                              {true, true, true, true}};
  for (const Routing& routing : routings)
  {
    // Only a model that has this entry point compiles the call to it further down, so the other
    // models can share this template.
    constexpr bool kHasFromInput = requires(Model m, double d) {
      m.ProcessSampleFromInput(d, d, true, d, d);
    };
    if (routing.fromInput && !kHasFromInput)
      continue;
    for (int block = 0; block < 120; ++block)
    {
      configure(fma, block);
      configure(portable, block);
      for (int n = 0; n < 64; ++n)
      {
        const int frame = 64 * block + n;
        const double l = Programme(frame, 0, random);
        const double r = Programme(frame, 1, random);
        // The detector pair is the main pair swapped and rescaled, so a build that read the wrong
        // channel or the main input would show up.
        const double dl = 1.5 * r;
        const double dr = 0.5 * l;
        double aL, aR, bL, bR;
        bool done = false;
        if constexpr (kHasFromInput)
          if (routing.fromInput)
          {
            fma.ProcessSampleFromInput(l, r, routing.stereo, aL, aR);
            portable.ProcessSampleFromInput(l, r, routing.stereo, bL, bR);
            done = true;
          }
        if (!done)
        {
          fma.ProcessSample(l, r, routing.stereo, dl, dr, routing.link, routing.follows, aL, aR);
          portable.ProcessSample(l, r, routing.stereo, dl, dr, routing.link, routing.follows, bL,
                                 bR);
        }
        // Errors are taken relative to the louder input, with a floor of 1e-3 so that near-silent
        // frames don't turn rounding into a large ratio.
        const double scale = std::max({std::fabs(l), std::fabs(r), 1e-3});
        worst = std::max({worst, std::fabs(aL - bL) / scale, std::fabs(aR - bR) / scale});
        // Reductions are compared relatively above 1 dB and absolutely below it, which avoids
        // dividing by a reduction of zero.
        worstReduction = std::max(worstReduction,
                                  std::fabs(fma.mGainReductionDb - portable.mGainReductionDb) /
                                    std::max(std::fabs(portable.mGainReductionDb), 1.0));
      }
    }
  }
  EXPECT_LT(worst, 1e-12) << what;
  EXPECT_LT(worstReduction, 1e-12) << what;
}
} // namespace

TEST(ModelKernels, FmaBuildAgreesWithThePortableBuild)
{
  if (!dsp::HasAvx2AndFma())
    GTEST_SKIP() << "no AVX2 and FMA here: only the portable build runs";

  ExpectBuildsAgree<OptoModel>(
    [](OptoModel& m, int block) {
      // The settings switch with periods of 30, 40, 50 and 60 blocks, so their combinations vary
      // over the 120 blocks of a routing.
      CleanParams p;
      p.makeupDb = block % 30 < 15 ? 3.0 : -2.0;
      p.mix = block % 40 < 20 ? 1.0 : 0.6;
      p.delta = block % 50 >= 45;
      m.SetParameters(p, block % 60 < 30 ? 28.0 : 85.0);
    },
    "OPTO");

  for (int ratio = 0; ratio <= FetModel::kRatioAll; ++ratio)
    ExpectBuildsAgree<FetModel>(
      [ratio](FetModel& m, int block) {
        CleanParams p;
        p.inputGainDb = block % 30 < 15 ? 0.0 : 6.0;
        FetParams f;
        f.ratio = ratio;
        f.driveDb = block % 40 < 20 ? 0.0 : 9.0;
        f.attackUs = 20.0;
        f.releaseMs = block % 50 < 25 ? 50.0 : 400.0;
        m.SetParameters(p, f);
      },
      "FET ratio " + std::to_string(ratio));

  for (const bool autoRelease : {false, true})
    ExpectBuildsAgree<VcaModel>(
      [autoRelease](VcaModel& m, int block) {
        CleanParams p;
        // With 120 blocks to a routing, bypass is on for blocks 60 to 69 only, which covers both
        // the fade in and the fade out.
        p.bypass = block % 70 >= 60;
        VcaParams v;
        v.thresholdDb = block % 30 < 15 ? -30.0 : -12.0;
        v.ratio = block % 3;
        v.attack = 0;
        v.release = 0;
        v.autoRelease = autoRelease;
        m.SetParameters(p, v);
      },
      std::string("VCA auto release ") + (autoRelease ? "on" : "off"));
}
