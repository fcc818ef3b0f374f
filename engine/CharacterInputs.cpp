/*
 * Prepares a block for a character: mended samples, the pair after the input gain, and the
 * detector magnitudes. The controls run first, Level reduces the detector to one value per frame,
 * and Publish hands gains and reductions back through the block.
 */
#include "engine/CharacterInputs.h"

#include "engine/kernels/Kernels.h"

#include <cmath>

void CharacterInputs::Read(const CharacterBlock& b, const double* gi)
{
  const kernels::KernelSet& k = kernels::Kernels();
  const int n = b.frames;
  // The arrays hold 128 frames, so b.frames must not exceed that.
  k.usableSamples(b.inL, n, dryL);
  k.usableSamples(b.stereo ? b.inR : b.inL, n, dryR);
  for (int i = 0; i < n; ++i)
  {
    xL[i] = gi[i] * dryL[i];
    xR[i] = gi[i] * dryR[i];
  }
  // xL and xR already carry the input gain, so this detector follows it without a second
  // multiplication.
  if (b.FromInput())
  {
    for (int i = 0; i < n; ++i)
    {
      detectorL[i] = std::fabs(xL[i]);
      detectorR[i] = std::fabs(xR[i]);
    }
    return;
  }
  k.usableSamples(b.detL, n, detectorL);
  k.usableSamples(b.linked ? b.detR : b.detL, n, detectorR);
  for (int i = 0; i < n; ++i)
  {
    // With a gain of 2, a detector sample of -0.25 gives 0.5 when following and 0.25 otherwise.
    const double g = b.follows ? gi[i] : 1.0;
    detectorL[i] = std::fabs(detectorL[i] * g);
    detectorR[i] = std::fabs(detectorR[i] * g);
  }
}

void CharacterInputs::Level(int n, double* level) const
{
  for (int i = 0; i < n; ++i)
    level[i] = detectorL[i] < detectorR[i] ? detectorR[i] : detectorL[i];
}

void CharacterInputs::Read(const CharacterBlock& block, CommonControls& controls, ControlValues& values)
{
  // Must run first: it fills the inputGain that the next call multiplies by.
  controls.Run(block.frames, values);
  Read(block, values.inputGain);
}

void CharacterInputs::Publish(const CharacterBlock& block, const ControlValues& values, const double* reductionDb)
{
  for (int i = 0; i < block.frames; ++i)
  {
    block.inputGains[i] = values.inputGain[i];
    block.reductions[i] = reductionDb[i];
  }
}
