/*
 * Runs a block through the saturation stages and sums it with the dry input, using two factors per
 * frame that already contain the mix settings.
 */
#include "engine/SaturatedOutput.h"

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;
} // namespace

void SaturatedOutput(SaturationStage (&stages)[2], const SaturationVoicing& voicing, const CharacterInputs& in,
                     const ControlValues& c, const double* gain, const double* reductionDb, const double* drive,
                     const CharacterBlock& b)
{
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
      // Read in mono too, so in.xR needs n valid frames whenever drive is given.
      drivenR[i] = drive[i] * in.xR[i];
      // Drive has to be non-zero. At drive 2 the stage sees twice the signal and the factor is
      // halved, leaving only the stage's own effect.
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
    // Mono copies the left output, so outL[i] has to be written first; sR is unset then.
    b.outR[i] = b.stereo ? in.dryR[i] * dryFactor[i] + sR[i] * compressedFactor[i] : b.outL[i];
  }
}
