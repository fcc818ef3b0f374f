/*
 * Resets one channel's filters and histories, and runs a lone sample as a block of one.
 */
#include "engine/SaturationStage.h"

#include <cmath>
#include <numbers>

void SaturationStage::Prepare(double sampleRate, double cornerHz)
{
  // About 0.99935 at 48 kHz.
  mDcCoeff = std::exp(-2.0 * std::numbers::pi * 5.0 / sampleRate);
  mSmoothCoeff = std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  Clear();
}

void SaturationStage::Clear()
{
  std::fill(std::begin(mInputs), std::end(mInputs), 0.0);
  for (double(&group)[4] : mResiduals)
    std::fill(std::begin(group), std::end(group), 0.0);
  mStart = 0;
  // Zeroed histories equal 30 silent inputs, so IsQuiet holds at once.
  mZeroRun = kQuietAfter;
  mDcState = 0.0;
  mSmoothState = 0.0;
}

double SaturationStage::Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& voicing)
{
  double out;
  // Length 1 makes Run pick the single-frame kernel.
  Process(&x, &gain, &makeup, &grDb, voicing, 1, &out);
  return out;
}
