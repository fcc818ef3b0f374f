#pragma once

#include "engine/CompressorEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

// Shared helpers of the engine suites: default block records and a loud test tone.
struct EngineSettings
{
  CleanParams clean;
  FetParams fet;
  VcaParams vca;
  double peakReduction = 28.0;

  void Prepare(CompressorEngine& engine, int model) const
  {
    engine.PrepareBlock(clean, model, peakReduction, fet, vca);
  }
};

inline double LoudTone(int n, double amplitude = 0.9, double hz = 220.0)
{
  return amplitude * std::sin(2.0 * std::numbers::pi * hz * n / 48000.0);
}

// Runs frames of a stereo tone (right a little quieter) through the engine in 64-frame blocks.
inline void RunTone(CompressorEngine& engine, const EngineSettings& settings, int model, int frames,
                    double amplitude = 0.9, int start = 0)
{
  for (int n = 0; n < frames; ++n)
  {
    if (n % 64 == 0)
      settings.Prepare(engine, model);
    double l;
    double r;
    engine.ProcessSample(LoudTone(start + n, amplitude), LoudTone(start + n, 0.8 * amplitude), true,
                         l, r);
  }
}

// A detector routing of the engine's block and frame calls, for the suites that compare them.
struct Routing
{
  const char* name;
  bool stereo;
  bool detector; // false: the main input as its own detector
  bool linked;
  bool follows;
  bool monoDetector = false; // one detector channel read for both sides
};

// Bursts 12 dB apart with quiet gaps, so that attack, both releases and the programme followers
// all move.
inline double Burst(int n, double fs, double hz)
{
  const double amplitude = (n / 2400) % 3 == 2 ? 0.05 : ((n / 2400) % 3 == 1 ? 0.2 : 0.8);
  return amplitude * std::sin(2.0 * std::numbers::pi * hz * n / fs);
}

inline double RelativeError(double actual, double expected)
{
  return std::fabs(actual - expected) / std::max(std::fabs(expected), 1e-6);
}

inline std::uint64_t Bits(double x)
{
  return std::bit_cast<std::uint64_t>(x);
}
