#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CommonControls.h"

// A character's block of inputs as it takes them: the samples mended (dsp::UsableSample), the
// pair after the input gain, and the detector's two magnitudes after its routing. In mono the
// right side is the left; unlinked, the right detector is the left one.
struct CharacterInputs
{
  static constexpr int kMax = CharacterBlock::kMaxFrames;

  double dryL[kMax];
  double dryR[kMax];
  double xL[kMax];
  double xR[kMax];
  double detectorL[kMax];
  double detectorR[kMax];

  void Read(const CharacterBlock& block, const double* inputGain);
  // Every character's first stages: its controls' values for the block, then its inputs.
  void Read(const CharacterBlock& block, CommonControls& controls, ControlValues& values);
  // Every character's last: each frame's input gain and reduction for the engine.
  static void Publish(const CharacterBlock& block, const ControlValues& values, const double* reductionDb);
  // The louder detector side of each frame.
  void Level(int n, double* level) const;
};
