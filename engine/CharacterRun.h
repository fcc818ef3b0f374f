#pragma once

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
