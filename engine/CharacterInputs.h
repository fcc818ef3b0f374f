#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CommonControls.h"
#include "engine/kernels/Kernels.h"

#include <cmath>

// A character's block of inputs as it takes them: the samples mended (dsp::UsableSample), the
// pair after the input gain, and the detector's two magnitudes after its routing. In mono the
// right side is the left; unlinked, the right detector is the left one. Inline, as the
// characters' first and last stages, so that a block of one frame reduces to straight code.
struct CharacterInputs
{
  static constexpr int kMax = CharacterBlock::kMaxFrames;

  double dryL[kMax];
  double dryR[kMax];
  double xL[kMax];
  double xR[kMax];
  double detectorL[kMax];
  double detectorR[kMax];

  [[gnu::always_inline]] void Read(const CharacterBlock& b, const double* gi)
  {
    const int n = b.frames;
    kernels::UsableSamples(b.inL, n, dryL);
    kernels::UsableSamples(b.stereo ? b.inR : b.inL, n, dryR);
    for (int i = 0; i < n; ++i)
    {
      xL[i] = gi[i] * dryL[i];
      xR[i] = gi[i] * dryR[i];
    }
    if (b.FromInput())
    {
      for (int i = 0; i < n; ++i)
      {
        detectorL[i] = std::fabs(xL[i]);
        detectorR[i] = std::fabs(xR[i]);
      }
      return;
    }
    kernels::UsableSamples(b.detL, n, detectorL);
    kernels::UsableSamples(b.linked ? b.detR : b.detL, n, detectorR);
    for (int i = 0; i < n; ++i)
    {
      const double g = b.follows ? gi[i] : 1.0;
      detectorL[i] = std::fabs(detectorL[i] * g);
      detectorR[i] = std::fabs(detectorR[i] * g);
    }
  }

  // Every character's first stages: its controls' values for the block, then its inputs.
  [[gnu::always_inline]] void Read(const CharacterBlock& block, CommonControls& controls, ControlValues& values)
  {
    controls.Run(block.frames, values);
    Read(block, values.inputGain);
  }

  // Every character's last: each frame's input gain and reduction for the engine.
  [[gnu::always_inline]] static void Publish(const CharacterBlock& block, const ControlValues& values,
                                             const double* reductionDb)
  {
    for (int i = 0; i < block.frames; ++i)
    {
      block.inputGains[i] = values.inputGain[i];
      block.reductions[i] = reductionDb[i];
    }
  }

  // The louder detector side of each frame.
  [[gnu::always_inline]] void Level(int n, double* level) const
  {
    for (int i = 0; i < n; ++i)
      level[i] = detectorL[i] < detectorR[i] ? detectorR[i] : detectorL[i];
  }
};

// A character's block: its first stages (the controls' values, then the inputs) and then its own,
// character.Stages(block, controls, inputs). Built twice: for a block of one frame, the engine's
// per-sample road, with the frame count known, where every stage reduces to straight code, and
// for any other block. The stages must be inline.
template <class Character>
[[gnu::always_inline]] inline void RunStages(Character& character, CommonControls& controls,
                                             const CharacterBlock& block)
{
  const auto run = [&](const CharacterBlock& b) __attribute__((always_inline)) {
    ControlValues values;
    CharacterInputs inputs;
    inputs.Read(b, controls, values);
    character.Stages(b, values, inputs);
  };
  if (block.frames == 1)
  {
    CharacterBlock one = block;
    one.frames = 1;
    run(one);
  }
  else if (block.frames > 0)
    run(block);
}
