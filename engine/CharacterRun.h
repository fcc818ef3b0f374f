#pragma once

#include "engine/CompressorParams.h"

#include <cmath>

// A run of frames handed to one character outside a cross-fade: the buffers and the detector
// routing, the same for every frame of the run.
struct CharacterRun
{
  const double* inL;
  const double* inR;
  const double* detL; // null: the main input is its own detector (linked when stereo, following
  const double* detR; // the input gain)
  double* outL;
  double* outR;
  double* inputGains; // per frame: the smoothed input gain and the gain reduction after it
  double* reductions;
  int frames;
  bool stereo;
  bool linked;
  bool follows;

  bool FromInput() const { return detL == nullptr; }
};

namespace dsp
{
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
} // namespace dsp
