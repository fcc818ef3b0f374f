#pragma once

// The arithmetic behind the editor's meters, one display tick or one block at a time. Pure functions
// so the block processing stays a sequence of steps and each law can be checked on its own.
// Everything here returns finite values whatever it is given: a meter must never freeze at infinity.
namespace meter
{
// Largest magnitude a meter accepts (+120 dB); anything not finite counts as silence.
inline constexpr double kMaxMagnitude = 1000000.0;
// Level floor of every dB read-out: 10^-6 is -120 dB.
inline constexpr float kLevelFloor = 0.000001f;
inline constexpr float kFloorDb = -120.f;

// |x| clamped to 0..kMaxMagnitude, 0 when x is not finite. Per sample, so inline: one compare on
// the usual path.
inline float SafeMagnitude(double x)
{
  const double m = x < 0.0 ? -x : x;
  if (m <= kMaxMagnitude)
    return static_cast<float>(m);
  return m > kMaxMagnitude && m - m == 0.0 ? static_cast<float>(kMaxMagnitude) : 0.f; // NaN, infinity: 0
}

// x clamped to -kMaxMagnitude..kMaxMagnitude, 0 when not finite (the waveform history's samples).
inline float SafeSample(double x)
{
  if (x <= kMaxMagnitude && x >= -kMaxMagnitude)
    return static_cast<float>(x);
  if (x - x != 0.0) // NaN or infinity
    return 0.f;
  return static_cast<float>(x > 0.0 ? kMaxMagnitude : -kMaxMagnitude);
}

// 20 log10(max(linear, 10^-6)) in single precision: -120 dB at the floor, -120 for NaN.
float LevelToDb(float linear);

// Tick length d = period / fs clamped to 0..1 s; 0 when not finite.
double TickSeconds(int period, double sampleRate);

// Gain-reduction meter: jumps up to the tick's largest reduction (clamped to 0..60) and falls toward
// it with a 60 ms time constant; a state below 0.05 dB snaps to 0. NaN counts as no reduction.
float GrMeterStep(float state, float tickMaxGrDb, double tickSeconds);

// Detector peak hold: a level at or above the held one restarts a 20 ms hold; afterwards the held
// level falls with a 100 ms time constant for the part of the tick after the hold ran out.
// level is linear; held below 10^-6 becomes 0.
void DetectorHoldStep(double level, double tickSeconds, double& held, double& holdTimer);

// Decaying peak of one meter channel: 0.93 per 10 ms tick (about 63 dB per second).
float PeakHoldStep(float hold, float tickPeak);

// Gain reduction reported to the host: instant rise to the block maximum, 120 ms fall per block
// length, snapped to 0 below 0.005 dB. A block maximum that is not finite counts as 0.
float HostGrStep(float hostGrDb, double blockMaxGrDb, int frames, double sampleRate);

// Samples per tick for a period of the given seconds: max(1, fs * seconds truncated).
int TickPeriod(double sampleRate, double seconds);
} // namespace meter
