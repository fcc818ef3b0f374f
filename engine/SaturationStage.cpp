/*
 * Runs the saturation for one channel or a stereo pair. Prepare sets the filter coefficients and
 * clears the state; each later call either skips silence or passes the sample to a kernel, which
 * advances the stage's histories and filter states.
 */
#include "engine/SaturationStage.h"

#include "engine/SaturationKernels.h"

#include <cmath>
#include <numbers>

using namespace saturation_detail;

namespace
{
// Chosen when the module loads, so the first stereo sample on the audio thread takes no
// initialisation guard.
const auto kPairKernel =
  SaturationKernels::HasAvx2() ? &SaturationKernels::Avx2Pair : &SaturationKernels::BaselinePair;
} // namespace

SaturationStage::SaturationStage() : mKernel(SaturationKernels::Select(true)) {}

void SaturationStage::UseBaselineKernel()
{
  mKernel = SaturationKernels::Select(false);
}

void SaturationStage::Prepare(double sampleRate, double cornerHz)
{
  // One-pole coefficients exp(-2 pi f / rate): 5 Hz at 48000 gives about 0.99935.
  mDcCoeff = std::exp(-2.0 * std::numbers::pi * 5.0 / sampleRate);
  mSmoothCoeff = std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  Clear();
}

void SaturationStage::Clear()
{
  for (double& v : mInputs)
    v = 0.0;
  FillDelayLine(&mResiduals[0][0], (kResidualKeep + kSlide) * 4, 0.0);
  mFill = 0;
  // Starts at the counter's cap, as if a long silence had already passed through the zeroed
  // histories.
  mZeroRun = kQuietAfter;
  mDcState = 0.0;
  mSmoothState = 0.0;
}

// Fixed-length loops rather than std::copy, which would call memmove for a few dozen values.
void SaturationStage::Slide()
{
  // Must copy upwards: when mFill is less than the kept length the ranges overlap, and each value
  // has to be read before it is overwritten.
  for (int i = 0; i < kInputKeep; ++i)
    mInputs[i] = mInputs[mFill + i];
  for (int g = 0; g < kResidualKeep; ++g)
    for (int l = 0; l < 4; ++l)
      mResiduals[g][l] = mResiduals[mFill + g][l];
  mFill = 0;
}

double SaturationStage::Process(double x, double gain, double makeup, double gainReductionDb,
                                const SaturationVoicing& voicing)
{
  // Zero input still runs the kernel until the stage is quiet, so the tail left in the histories
  // plays out.
  if (x == 0.0 && IsQuiet())
    return 0.0;
  return mKernel(*this, x, gain, makeup, FirstCubic(gainReductionDb, voicing), voicing);
}

void SaturationStage::ProcessPair(SaturationStage& left, SaturationStage& right, double xL,
                                  double xR, double gain, double makeup, double gainReductionDb,
                                  const SaturationVoicing& voicing, double& outL, double& outR)
{
  if (SaturationKernels::PairSkips(left, right, xL, xR))
  {
    outL = outR = 0.0;
    return;
  }
  // A stage held on the portable kernel keeps it here too.
  const PairKernel kernel =
    left.mKernel == &SaturationKernels::Baseline || right.mKernel == &SaturationKernels::Baseline
      ? &SaturationKernels::BaselinePair
      : kPairKernel;
  // Both channels share one cubic term: 3 dB of reduction gives amount 0.5, and from 9 dB it stays
  // at 1.5.
  kernel(left, right, xL, xR, gain, makeup, FirstCubic(gainReductionDb, voicing), voicing, outL,
         outR);
}

void FillDelayLine(double* history, int length, double value)
{
  for (int i = 0; i < length; ++i)
    history[i] = value;
}
