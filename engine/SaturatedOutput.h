#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/SaturationStage.h"

// The last stages of OPTO, FET and VCA: each channel's gained input through its saturation stage
// with the gain and makeup of every frame, then the output stage (CommonControls::MixFactors).
// drive (null: none) is FET's: the stage takes the driven signal and its result is brought back
// by the drive. In mono the right stage does not run and the right output is the left.
[[gnu::always_inline]] inline void SaturatedOutput(SaturationStage (&stages)[2], const SaturationVoicing& voicing,
                                                   const CharacterInputs& in, const ControlValues& c,
                                                   const double* gain, const double* reductionDb,
                                                   const double* drive, const CharacterBlock& b)
{
  constexpr int kMax = CharacterBlock::kMaxFrames;
  const int n = b.frames;
  double dryFactor[kMax];
  double compressedFactor[kMax];
  CommonControls::MixFactors(c, gain, n, dryFactor, compressedFactor);
  // The stages take the driven signal; the drive comes off the compressed signal's factor.
  double drivenL[kMax];
  double drivenR[kMax];
  const double* xL = in.xL;
  const double* xR = in.xR;
  if (drive != nullptr)
  {
    for (int i = 0; i < n; ++i)
    {
      drivenL[i] = drive[i] * in.xL[i];
      drivenR[i] = drive[i] * in.xR[i];
      compressedFactor[i] /= drive[i];
    }
    xL = drivenL;
    xR = drivenR;
  }
  double sL[kMax];
  double sR[kMax];
  if (b.stereo)
    SaturationStage::ProcessPair(stages[0], stages[1], xL, xR, gain, c.makeup, reductionDb, voicing, n, sL, sR);
  else
    stages[0].Process(xL, gain, c.makeup, reductionDb, voicing, n, sL);
  for (int i = 0; i < n; ++i)
  {
    b.outL[i] = in.dryL[i] * dryFactor[i] + sL[i] * compressedFactor[i];
    b.outR[i] = b.stereo ? in.dryR[i] * dryFactor[i] + sR[i] * compressedFactor[i] : b.outL[i];
  }
}
