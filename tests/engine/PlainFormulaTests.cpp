/*
 * Runs the CLEAN model for one second and, after every frame, rebuilds both output channels from
 * the smoothed states the engine holds at that point, so a slip in the factored algebra shows up
 * as a relative error.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// CLEAN's output, written the long way from its own smoothed states, against the engine's
// factored form, while mix, delta, bypass, makeup and the gains all move.
TEST(PlainFormulas, CleanOutputMatchesTheTermByTermForm)
{
  CompressorEngine engine;
  engine.Reset(48000.0);
  EngineSettings settings;
  settings.clean.inputGainDb = 7.0;
  settings.clean.outputGainDb = -5.0;
  settings.clean.makeupDb = 6.0;
  double worst = 0.0;
  for (int n = 0; n < 48000; ++n)
  {
    if (n % 64 == 0)
    {
      // The three switching periods do not divide one another, so mix, delta and bypass meet in
      // different combinations; a change due at frame 3000 lands at 3008, the next multiple of 64.
      settings.clean.mix = (n / 3000) % 2 == 0 ? 1.0 : 0.35;
      settings.clean.delta = (n / 7000) % 2 == 1;
      settings.clean.bypass = (n / 11000) % 2 == 1;
      settings.Prepare(engine, CompressorEngine::kModelClean);
    }
    const double inL = LoudTone(n, 0.9);
    const double inR = LoudTone(n, 0.4, 330.0);
    double outL;
    double outR;
    engine.ProcessSample(inL, inR, true, outL, outR);

    const CleanModel& c = engine.GetClean();
    const double g = c.mGainReductionDb > 0.0 ? std::pow(10.0, -c.mGainReductionDb / 20.0) : 1.0;
    const double m = std::pow(10.0, c.mControls.Makeup() / 20.0);
    const double w = c.mControls.WetShare();
    const double d = c.mControls.Delta();
    const double b = c.mControls.Bypass();
    for (const auto& [in, out] : {std::pair{inL, outL}, std::pair{inR, outR}})
    {
      const double x = c.mControls.InputGain() * in;
      const double plain =
        (((g * x * m * w + (1.0 - w) * x) * (1.0 - d) + (x - g * x) * d) * c.mControls.OutputGain()) * (1.0 - b) +
        b * in;
      // The floor of 1e-3 keeps the division finite near zero crossings; below it the limit
      // amounts to an absolute 1e-12.
      worst = std::max(worst, std::fabs(out - plain) / std::max(std::fabs(plain), 1e-3));
    }
  }
  EXPECT_LT(worst, 1e-9);
}
