/*
 * Computes the next meter value from the previous one, a new measurement and the elapsed time. The
 * functions keep no state: callers store the result, or for the detector pass the held level and
 * timer by reference. Most falls are exponentials of elapsed time, so they do not depend on tick
 * or block length; PeakHoldStep instead applies a fixed factor per call.
 */
#include "MeterBallistics.h"

#include <algorithm>
#include <cmath>

#include "engine/DspMath.h"

namespace meter
{
namespace
{
constexpr float kGrMeterMax = 60.f;
constexpr double kGrMeterFallSeconds = 0.06;
constexpr float kGrMeterSnap = 0.05f;
constexpr double kDetectorHoldSeconds = 0.02;
constexpr double kDetectorFallSeconds = 0.1;
constexpr float kPeakHoldDecay = 0.93f;
constexpr double kHostFallSeconds = 0.12;
constexpr float kHostSnap = 0.005f;
} // namespace

float LevelToDb(float linear)
{
  if (!(linear > kLevelFloor)) // NaN lands here too
    return kFloorDb;
  // The engine's inline logarithm, in double precision: within a rounding of the float result, at
  // a fraction of a library call's cost (seven of them every tick).
  return static_cast<float>(dsp::GainToDb(static_cast<double>(linear)));
}

double TickSeconds(int period, double sampleRate)
{
  // A sample rate of 0 gives infinity or NaN here, which becomes a zero-length tick and therefore
  // no fall.
  const double d = static_cast<double>(period) / sampleRate;
  if (!std::isfinite(d))
    return 0.0;
  return std::clamp(d, 0.0, 1.0);
}

float GrMeterStep(float state, float tickMaxGrDb, double tickSeconds)
{
  const float target = std::isnan(tickMaxGrDb) ? 0.f : std::clamp(tickMaxGrDb, 0.f, kGrMeterMax);
  if (!std::isfinite(state))
    state = 0.f;
  // Falling from 10 dB toward 0 over a 10 ms tick leaves 10 * exp(-0.01 / 0.06), about 8.5 dB.
  if (target >= state)
    state = target;
  else
    state = target + (state - target) * static_cast<float>(dsp::Exp(-tickSeconds / kGrMeterFallSeconds));
  return state < kGrMeterSnap ? 0.f : state;
}

void DetectorHoldStep(double level, double tickSeconds, double& held, double& holdTimer)
{
  const double l = std::isfinite(level) ? std::clamp(level, 0.0, kMaxMagnitude) : 0.0;
  double newHeld;
  if (l >= held)
  {
    holdTimer = kDetectorHoldSeconds;
    newHeld = l;
  }
  else
  {
    const double h = holdTimer;
    holdTimer = std::max(h - tickSeconds, 0.0);
    // Only time beyond the hold decays: with 5 ms of hold left and a 10 ms tick, the factor is
    // exp(-0.005 / 0.1), about 0.95.
    newHeld = std::max(l, held * dsp::Exp(-std::max(tickSeconds - h, 0.0) / kDetectorFallSeconds));
  }
  held = newHeld < kLevelFloor ? 0.0 : newHeld;
}

float PeakHoldStep(float hold, float tickPeak)
{
  // With this argument order a NaN tickPeak compares false, and the decayed hold is kept.
  return std::max(hold * kPeakHoldDecay, tickPeak);
}

float HostGrStep(float hostGrDb, double blockMaxGrDb, int frames, double sampleRate)
{
  const double m = std::isfinite(blockMaxGrDb) ? std::max(blockMaxGrDb, 0.0) : 0.0;
  double t = static_cast<double>(frames) / sampleRate;
  t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
  const double previous = std::isfinite(hostGrDb) ? hostGrDb : 0.0;
  double value;
  if (m >= previous)
    value = m;
  else
    value = m + (previous - m) * dsp::Exp(-t / kHostFallSeconds);
  // Float range: a huge engine figure must not become infinity on the way to the host.
  value = std::min(value, 1.0e30);
  return value < kHostSnap ? 0.f : static_cast<float>(value);
}

int TickPeriod(double sampleRate, double seconds)
{
  const double samples = sampleRate * seconds;
  // Written as a negation so that NaN also yields 1.
  if (!(samples >= 1.0))
    return 1;
  // Must precede the cast, since converting a double outside the range of int is undefined.
  if (samples > 1.0e9)
    return 1000000000;
  return static_cast<int>(samples);
}
} // namespace meter
