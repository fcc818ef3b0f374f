/*
 * Forwards to the inline kernels, except that the FET curve is solved as a feedback loop, its
 * reduction lowering the level that causes it.
 */
#include "engine/StaticCurves.h"

#include "engine/StaticCurveKernels.h"

#include <algorithm>
#include <cmath>

double GainReductionDb(double levelDb, double thresholdDb, double ratio, bool softKnee)
{
  return curves::CleanGainReductionDb(levelDb, thresholdDb, 1.0 - 1.0 / std::max(ratio, 1.0),
                                      softKnee);
}

double AutoMakeupDb(double thresholdDb, double ratio, bool softKnee)
{
  // Threshold -20, hard 4:1: 15 dB of reduction at 0 dB, so 7.5 - 1.8 = 5.7.
  return std::clamp(0.5 * GainReductionDb(0.0, thresholdDb, ratio, softKnee), 0.0, 12.0) - 1.8;
}

double OptoCurveGainReductionDb(double levelDb, double peakReductionPercent)
{
  return curves::OptoGainReductionDb(levelDb, peakReductionPercent);
}

double FetGainComputerDb(double levelDb, int ratioIndex)
{
  return curves::FetGainComputerDb(levelDb, ratioIndex);
}

double FetCurveGainReductionDb(double inputLevelDb, const FetParams& p)
{
  double lo = 0.0;
  double hi = 60.0;
  // More reduction lowers the computer's output, so bisection finds the single crossing; 32
  // halvings narrow 60 dB to about 1.4e-8, and larger solutions end at 60.
  for (int step = 0; step < 32; ++step)
  {
    const double mid = 0.5 * (lo + hi);
    if (FetGainComputerDb(inputLevelDb + p.driveDb - mid, p.ratio) > mid)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

double VcaCurveGainReductionDb(double levelDb, const VcaParams& p)
{
  return curves::VcaGainReductionDb(levelDb, p);
}
