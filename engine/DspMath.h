#pragma once

#include "engine/kernels/ExpLog.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Small numeric helpers of the audio path. The decibel conversions go through the inline exp and
// log, which are several times cheaper than pow and log10 and agree with them to a few units in
// the last place.
namespace dsp
{
inline constexpr double kLn10 = 2.302585092994045684;
inline constexpr double kDbToLn = kLn10 / 20.0; // 10^(dB/20) == exp(dB * kDbToLn)
inline constexpr double kLnToDb = 20.0 / kLn10; // 20 log10(x) == log(x) * kLnToDb

inline double Exp(double x)
{
  return simd::Exp(x);
}

inline double Log(double x)
{
  return simd::Log(x);
}

// One-pole coefficient of a time constant (seconds) at a sample rate: exp(-1 / (fs T)).
inline double OnePoleCoeff(double seconds, double sampleRate)
{
  return Exp(-1.0 / (sampleRate * seconds));
}

inline double DbToGain(double db)
{
  return Exp(db * kDbToLn);
}

inline double GainToDb(double gain)
{
  return Log(gain) * kLnToDb;
}

// States below a small magnitude become 0, so decaying state never turns subnormal.
inline double FlushBelow(double value, double magnitude)
{
  return std::fabs(value) < magnitude ? 0.0 : value;
}

// The same for a state that is never negative. The characters' followers take it once a block,
// off their chains from frame to frame: at the usable rates (above 1000 Hz) no release or decay
// of theirs falls by more than a factor of 10^-8 within a block of CharacterBlock::kMaxFrames
// frames, so a state at the flush level cannot turn subnormal before it is flushed.
inline double FlushNonNegative(double value, double magnitude)
{
  return value < magnitude ? 0.0 : value;
}

// One step of a one-pole follower toward its target, with the rise coefficient when the target
// is above the state, else the fall coefficient: c state + (1 - c) target. Both candidates are
// worked out while the comparison is, so that the step from one state to the next waits on one
// product and a sum.
inline double Follow(double state, double target, double rise, double fall)
{
  const double up = rise * state + (1.0 - rise) * target;
  const double down = fall * state + (1.0 - fall) * target;
  return target > state ? up : down;
}

// Every value 0 (of either sign). Signal tells at its ends; silence takes one vector pass.
inline bool AllZero(const double* x, int n)
{
  if (x[0] != 0.0 || x[n - 1] != 0.0)
    return false;
  std::uint64_t bits = 0; // a zero of either sign has none but the sign
  for (int i = 1; i < n - 1; ++i)
    bits |= std::bit_cast<std::uint64_t>(x[i]);
  return bits << 1 == 0;
}

// A follower at 0 whose targets are all 0 stays at 0 through the block, to the last bit: its
// loop may be left out (silence costs next to nothing).
inline bool AtRest(double state, const double* target, int n)
{
  return state == 0.0 && AllZero(target, n);
}

// The characters' flush magnitude: silence must not leave any of their state subnormal.
inline constexpr double kStateFlush = 1e-18;

// Main and detector samples are limited to this magnitude (+60 dBFS), far beyond any real signal,
// so that no state can overflow and one wild sample cannot thump through the saturation filters
// for long.
inline constexpr double kMaxInputMagnitude = 1000.0;

// Samples that are not finite count as silence; finite ones are limited to the engine's range, so
// one bad sample can never leave a character's state at infinity or NaN.
inline double UsableSample(double x)
{
  if (std::fabs(x) <= kMaxInputMagnitude)
    return x;
  if (!std::isfinite(x))
    return 0.0;
  return x > 0.0 ? kMaxInputMagnitude : -kMaxInputMagnitude;
}

// Rate guard shared by everything that takes a sample rate: 1000 Hz or less, and anything that is
// not a finite number, counts as 48000.
inline double UsableSampleRate(double sampleRate)
{
  return (std::isfinite(sampleRate) && sampleRate > 1000.0) ? sampleRate : 48000.0;
}

inline double Clamp(double value, double lo, double hi)
{
  return value < lo ? lo : (value > hi ? hi : value);
}

// Clamp for settings: a value that is not a number takes the low end, so a corrupt setting can
// never leave a smoother holding NaN.
inline double ClampSetting(double value, double lo, double hi)
{
  return !(value >= lo) ? lo : (value > hi ? hi : value);
}
} // namespace dsp
