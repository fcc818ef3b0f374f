#pragma once

#include "engine/OutputMix.h"
#include "engine/SaturationKernels.h"
#include "engine/SaturationStage.h"

// The end of OPTO's, FET's and VCA's per-sample code in either build: the saturation of xL and xR
// (the input after the character's gains; xR is not used for mono, where the left stage alone
// runs and both outputs are the left one), mixed with the dry input pair.
template <bool kFma>
[[gnu::always_inline]] inline void SaturateAndMix(SaturationStage (&stages)[2],
                                                  const OutputMix& mix, double inL, double inR,
                                                  bool stereo, double xL, double xR, double gain,
                                                  double makeup, double gainReductionDb,
                                                  const SaturationVoicing& voicing, double& outL,
                                                  double& outR)
{
  if (stereo)
  {
    double sL;
    double sR;
    SaturationKernels::PairForBuild<kFma>(stages[0], stages[1], xL, xR, gain, makeup,
                                          gainReductionDb, voicing, sL, sR);
    outL = mix.Apply(inL, sL);
    outR = mix.Apply(inR, sR);
  }
  else
  {
    outL = mix.Apply(inL, stages[0].Process(xL, gain, makeup, gainReductionDb, voicing));
    outR = outL;
  }
}
