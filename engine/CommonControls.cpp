#include "engine/CommonControls.h"

#include "engine/DspMath.h"
#include "engine/kernels/Kernels.h"

void Smoother::Run(double coeff, int n, double* out)
{
  double s = state;
  const double t = target;
  if (s == t)
    for (int i = 0; i < n; ++i)
      out[i] = t;
  else
    for (int i = 0; i < n; ++i)
    {
      s = s - t < kSnap && t - s < kSnap ? t : t + coeff * (s - t);
      out[i] = s;
    }
  state = s;
}

void CommonControls::Prepare(double sampleRate)
{
  mGainCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mSwitchCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
}

void CommonControls::Reset()
{
  mInputGain.state = 1.0;
  mOutputGain.state = 1.0;
  mMakeup.state = mMakeupLaw == kMakeupInDb ? 0.0 : 1.0;
  mMix.state = mWetAtRest;
  mDelta.state = 0.0;
  mBypass.state = 0.0;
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
}

void CommonControls::Run(int n, ControlValues& out)
{
  mInputGain.Run(mGainCoeff, n, out.inputGain);
  mOutputGain.Run(mGainCoeff, n, out.outputGain);
  mMix.Run(mSwitchCoeff, n, out.mix);
  mDelta.Run(mSwitchCoeff, n, out.delta);
  mBypass.Run(mSwitchCoeff, n, out.bypass);
  if (mMakeupLaw == kMakeupLinear)
    mMakeup.Run(mGainCoeff, n, out.makeup);
  else if (mMakeup.Settled())
  {
    // A makeup that holds still costs one exponential, once.
    if (mMakeupFactorOf != mMakeup.state)
    {
      mMakeupFactorOf = mMakeup.state;
      mMakeupFactor = dsp::DbToGain(mMakeup.state);
    }
    mMakeup.Run(mGainCoeff, n, out.makeup);
    for (int i = 0; i < n; ++i)
      out.makeup[i] = mMakeupFactor;
  }
  else
  {
    double db[CharacterBlock::kMaxFrames];
    mMakeup.Run(mGainCoeff, n, db);
    kernels::Kernels().dbToGain(db, 1.0, n, out.makeup);
  }
}

void CommonControls::MixFactors(const ControlValues& v, const double* g, int n, double* inputFactor,
                                double* compressedFactor)
{
  kernels::Kernels().mixFactors(v.inputGain, g, {v.outputGain, v.mix, v.delta, v.bypass}, n, inputFactor,
                                compressedFactor);
}
