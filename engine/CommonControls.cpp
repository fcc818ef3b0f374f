/*
 * Sets the shared controls' smoothing coefficients, rest states and targets. A change of state or
 * target ends in Settle, because Run's shortcut trusts mSettled.
 */
#include "engine/CommonControls.h"

#include "engine/DspMath.h"

void CommonControls::Prepare(double sampleRate)
{
  mGainCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mSwitchCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
}

void CommonControls::Reset()
{
  // Only states move; targets stay, so the next Run glides from rest to the last settings.
  mInputGain.state = 1.0;
  mOutputGain.state = 1.0;
  mMakeup.state = mMakeupLaw == kMakeupInDb ? 0.0 : 1.0;
  mMix.state = mWetAtRest;
  mDelta.state = 0.0;
  mBypass.state = 0.0;
  Settle();
}

void CommonControls::SetTargets(double inputGain, double outputGain, double makeup, double wetShare, bool delta,
                                bool bypass)
{
  mInputGain.target = inputGain;
  mOutputGain.target = outputGain;
  mMakeup.target = makeup;
  mMix.target = wetShare;
  mDelta.target = delta ? 1.0 : 0.0;
  mBypass.target = bypass ? 1.0 : 0.0;
  Settle();
}
