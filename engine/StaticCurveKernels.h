#pragma once

#include "engine/CompressorParams.h"
#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

// The curves the characters evaluate every sample, inline so that they fold into the per-sample
// code and are compiled with it (also for the FMA build of that code). StaticCurves.h gives the
// same functions to everyone else.
namespace curves
{
struct FetRatioRow
{
  double thresholdDb;
  double ratio;
  double kneeDb; // 6 / ratio
  double kneeScale; // 1 / (2 kneeDb)
};

inline constexpr FetRatioRow kFetRatios[5] = {
  {-13.5, 12.0, 6.0 / 12.0, 12.0 / 12.0}, // "12:1"
  {-18.0, 4.0, 6.0 / 4.0, 4.0 / 12.0},   // "4:1"
  {-15.0, 8.0, 6.0 / 8.0, 8.0 / 12.0},   // "8:1"
  {-12.0, 20.0, 6.0 / 20.0, 20.0 / 12.0}, // "20:1"
  {-19.0, 16.0, 6.0 / 16.0, 16.0 / 12.0}, // "ALL": 16 only sets the knee width; its curve is its own
};

struct VcaRatioRow
{
  double ratio;
  double kneeDb;
  double thresholdOffsetDb;
  double kneeScale; // 1 / (2 kneeDb)
  double slope;     // 1 - 1 / ratio
};

inline constexpr VcaRatioRow kVcaRatios[3] = {
  {2.0, 6.0, -2.0, 1.0 / 12.0, 1.0 - 1.0 / 2.0}, // "2:1"
  {4.0, 4.0, 0.0, 1.0 / 8.0, 1.0 - 1.0 / 4.0},   // "4:1"
  {10.0, 2.0, 2.0, 1.0 / 4.0, 1.0 - 1.0 / 10.0}, // "10:1"
};

// ln(1 + y) for y >= 0. log1p is several times dearer than log, and log(1 + y) is as good once y
// is not small; below that, where the curves cancel to order y^2, log1p keeps them exact.
inline double LnOnePlus(double y)
{
  return y > 1e-3 ? dsp::Log(1.0 + y) : std::log1p(y);
}

// Quadratic knee of width w centred on o = 0. Written as selects, not branches: feedback loops
// cross the knee's edges often, and a mispredicted branch there stalls the whole loop.
inline double Knee(double over, double width, double scale)
{
  const double half = 0.5 * width;
  const double t = over + half;
  const double inKnee = t * t * scale; // scale = 1 / (2 width), from the tables
  const double above = over >= half ? over : inKnee;
  return over <= -half ? 0.0 : above;
}

// CLEAN's curve with the ratio already as its slope, 1 - 1 / ratio: hard knee, or a 6 dB soft knee
// centred on the threshold.
inline double CleanGainReductionDb(double levelDb, double thresholdDb, double slope, bool softKnee)
{
  const double over = levelDb - thresholdDb;
  if (!softKnee)
    return std::max(over, 0.0) * slope;
  if (over <= -3.0)
    return 0.0;
  if (over >= 3.0)
    return over * slope;
  return (over + 3.0) * (over + 3.0) * slope / 12.0;
}

inline double OptoGainReductionDb(double levelDb, double peakReductionPercent)
{
  if (!(peakReductionPercent > 0.0))
    return 0.0;
  const double threshold = 6.0 - 0.72 * std::min(peakReductionPercent, 100.0);
  const double c = std::max(levelDb - threshold, 0.0);
  return std::min(0.76 * (c - 5.0 * LnOnePlus(c * 0.2)), 40.0);
}

inline double FetGainComputerDb(double levelDb, int ratioIndex)
{
  const int i = std::clamp(ratioIndex, 0, 4);
  const FetRatioRow& row = kFetRatios[i];
  const double y = Knee(levelDb - row.thresholdDb, row.kneeDb, row.kneeScale);
  if (i == 4)
    return 8.0 * (y - 2.0 * LnOnePlus(y / 2.0)) + 11.0 * y;
  return (row.ratio - 1.0) * y;
}

inline double VcaGainReductionDb(double levelDb, const VcaParams& p)
{
  const VcaRatioRow& row = kVcaRatios[std::clamp(p.ratio, 0, 2)];
  // A threshold that is not a number takes the low end, like every other setting.
  const double threshold = dsp::ClampSetting(p.thresholdDb, -60.0, 0.0) + row.thresholdOffsetDb;
  const double y = Knee(levelDb - threshold, row.kneeDb, row.kneeScale);
  return std::clamp(row.slope * y, 0.0, 60.0);
}
} // namespace curves
