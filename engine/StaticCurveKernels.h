#pragma once

#include "engine/CompressorParams.h"
#include "engine/DspMath.h"
#include "engine/kernels/CurveMath.h"

#include <algorithm>
#include <cmath>

// The characters' curves for one level at a time, inline for the feedback loops that evaluate
// them every sample, and the ratio tables that the editor's views read. The block kernels take
// the same curves (kernels/CurveMath.h) four levels at a time; StaticCurves.h gives them to
// everyone else.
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

inline double OptoGainReductionDb(double levelDb, double peakReductionPercent)
{
  return simd::OptoCurve(levelDb, peakReductionPercent);
}

// CLEAN's curve with the ratio already as its slope, 1 - 1 / ratio.
inline double CleanGainReductionDb(double levelDb, double thresholdDb, double slope, bool softKnee)
{
  return simd::CleanCurve(levelDb, thresholdDb, slope, softKnee);
}

inline double FetGainComputerDb(double levelDb, int ratioIndex)
{
  const int i = std::clamp(ratioIndex, 0, 4);
  const FetRatioRow& row = kFetRatios[i];
  const double y = simd::Knee(levelDb - row.thresholdDb, row.kneeDb, row.kneeScale);
  if (i == 4)
    return 8.0 * (y - 2.0 * simd::LnOnePlus(y / 2.0)) + 11.0 * y;
  return (row.ratio - 1.0) * y;
}

// The ratio's row and the threshold it shifts, as the VCA curve takes them.
inline const VcaRatioRow& VcaRow(const VcaParams& p)
{
  return kVcaRatios[std::clamp(p.ratio, 0, 2)];
}

inline double VcaThresholdDb(const VcaParams& p)
{
  // A threshold that is not a number takes the low end, like every other setting.
  return dsp::ClampSetting(p.thresholdDb, -60.0, 0.0) + VcaRow(p).thresholdOffsetDb;
}

inline double VcaGainReductionDb(double levelDb, const VcaParams& p)
{
  const VcaRatioRow& row = VcaRow(p);
  return simd::VcaCurve(levelDb, VcaThresholdDb(p), row.kneeDb, row.kneeScale, row.slope);
}
} // namespace curves
