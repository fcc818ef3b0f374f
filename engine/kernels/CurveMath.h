#pragma once

#include "engine/kernels/ExpLog.h"

// The characters' static gain curves written once over the sample type (see Simd.h): the editor
// and the feedback loops take them one level at a time, the block kernels four at a time. Levels
// and reductions in dB.
namespace simd
{
template <class T>
[[gnu::always_inline]] static inline T Splat(double x)
{
  return T{} + x;
}

// ln(1 + y) for y >= 0. Below 1e-3, where the curves cancel to order y^2, its series (the first
// term left out below 1e-22 y); above, log of the sum is as good.
template <class T>
[[gnu::always_inline]] static inline T LnOnePlus(T y)
{
  const T series = y * (1.0 - y * (1.0 / 2.0 - y * (1.0 / 3.0 - y * (1.0 / 4.0 - y * (1.0 / 5.0 - y * (1.0 / 6.0))))));
  const T logOfSum = Log(1.0 + Max(y, Splat<T>(1e-3)));
  return Select(y > 1e-3, logOfSum, series);
}

// Quadratic knee of width w centred on over = 0, with scale = 1 / (2 w): 0 below, over above.
// Selects, not branches: feedback loops cross the knee's edges often.
template <class T>
[[gnu::always_inline]] static inline T Knee(T over, double width, double scale)
{
  const double half = 0.5 * width;
  const T t = over + half;
  const T inKnee = t * t * scale;
  const T above = Select(over >= half, over, inKnee);
  return Select(over <= -half, Splat<T>(0.0), above);
}

// CLEAN with the ratio as its slope 1 - 1 / ratio: hard knee, or a 6 dB soft knee centred on the
// threshold.
template <class T>
[[gnu::always_inline]] static inline T CleanCurve(T levelDb, double thresholdDb, double slope, bool softKnee)
{
  const T over = levelDb - thresholdDb;
  const T hard = Select(over < 0.0, Splat<T>(0.0), over) * slope;
  if (!softKnee)
    return hard;
  const T q = over + 3.0;
  const T knee = q * q * slope / 12.0;
  const T above = Select(over >= 3.0, over * slope, knee);
  return Select(over <= -3.0, Splat<T>(0.0), above);
}

// OPTO for "Peak Reduction" pr in per cent: a slope rising from 0 at the threshold towards 0.76
// dB per dB, at most 40 dB.
template <class T>
[[gnu::always_inline]] static inline T OptoCurve(T levelDb, double pr)
{
  if (!(pr > 0.0))
    return Splat<T>(0.0);
  const double threshold = 6.0 - 0.72 * (pr < 100.0 ? pr : 100.0);
  const T over = levelDb - threshold;
  const T c = Select(over < 0.0, Splat<T>(0.0), over);
  const T curve = 0.76 * (c - 5.0 * LnOnePlus(c * 0.2));
  return Select(40.0 < curve, Splat<T>(40.0), curve);
}

// VCA for a threshold (offset by the ratio already) and the ratio's knee and slope: 0..60 dB.
template <class T>
[[gnu::always_inline]] static inline T VcaCurve(T levelDb, double thresholdDb, double kneeDb, double kneeScale,
                                                double slope)
{
  const T y = slope * Knee(levelDb - thresholdDb, kneeDb, kneeScale);
  const T low = Select(y < 0.0, Splat<T>(0.0), y);
  return Select(low > 60.0, Splat<T>(60.0), low);
}
} // namespace simd
