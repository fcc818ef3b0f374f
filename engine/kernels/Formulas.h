#pragma once

#include "engine/kernels/CurveMath.h"

// The formula of each value-by-value block kernel, written once over the sample type: the
// kernel builds (KernelBodies.h) take four values at a time as a simd::Vec and the rest one at a
// time, and a block of a frame or two is worked out with them in place (Kernels.h).
namespace simd
{
inline constexpr double kDbToLn = 2.302585092994045684 / 20.0;
inline constexpr double kLnToDb = 20.0 / 2.302585092994045684;

// A sample as the engine takes it: not finite gives 0, beyond +-1000 is limited to it.
template <class T>
[[gnu::always_inline]] static inline T Usable(T x)
{
  if (AllOf(Abs(x) <= 1000.0)) [[likely]] // within the range, the usual case, one test decides
    return x;
  const T limited = Select(x > 1000.0, Splat<T>(1000.0), Select(x < -1000.0, Splat<T>(-1000.0), x));
  return Select(x - x == 0.0, limited, Splat<T>(0.0)); // x - x is NaN exactly when x is not finite
}

// 10^(sign db / 20), sign +1 or -1: its factor goes into the constant, so that a level waits on
// one product before the exponential.
template <class T>
[[gnu::always_inline]] static inline T DbToGain(T db, double sign)
{
  return Exp(db * (sign * kDbToLn));
}

// 20 log10(max(gain, floor)).
template <class T>
[[gnu::always_inline]] static inline T GainToDb(T gain, double floor)
{
  return Log(Select(gain > floor, gain, Splat<T>(floor))) * kLnToDb;
}

// The one-pole coefficient exp(-1 / (seconds fs)).
template <class T>
[[gnu::always_inline]] static inline T OnePoleCoeff(T seconds, double fs)
{
  return Exp(-1.0 / (seconds * fs));
}

// The characters' output factors (kernels::KernelSet::mixFactors). The gain comes in last, so that
// the rest of the sum does not wait on it: it ends the longest chain of a frame.
template <class T>
[[gnu::always_inline]] static inline void MixFactors(T gi, T gain, T go, T mix, T delta, T bypass, T& a, T& b)
{
  const T through = go * (1.0 - bypass);
  const T gained = gi * through;
  a = (gained * (1.0 - delta) * (1.0 - mix) + bypass) + gained * delta * (1.0 - gain);
  b = through * (1.0 - delta) * mix;
}

// x where it is finite, elsewhere 0, which leaves every running extreme as it is.
template <class T>
[[gnu::always_inline]] static inline T Counted(T x)
{
  return Select(x - x == 0.0, x, Splat<T>(0.0));
}

// |x| where x is finite, elsewhere 0 (NaN fails the comparison).
template <class T>
[[gnu::always_inline]] static inline T CountedMagnitude(T x)
{
  const T m = Abs(x);
  return Select(m <= 1.7976931348623157e308, m, Splat<T>(0.0));
}
} // namespace simd
