#include "engine/CleanModel.h"

#include "engine/DspMath.h"
#include "engine/StaticCurveKernels.h"
#include "engine/StaticCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
// CLEAN's own snap distance for its smoothers: closer than this to the target means at the target,
// which also keeps a smoother heading for 0 from decaying into subnormal numbers.
constexpr double kSnap = 1e-12;

inline double GainStep(double state, double target, double coeff)
{
  if (std::fabs(state - target) < kSnap)
    return target;
  return state + (1.0 - coeff) * (target - state);
}

inline double SnapStep(double state, double target, double coeff)
{
  if (std::fabs(state - target) < kSnap)
    return target;
  return coeff * state + (1.0 - coeff) * target;
}
} // namespace

void CleanModel::Reset()
{
  mInputGain = 1.0;
  mOutputGain = 1.0;
  mEnvelope = 0.0;
  mGainReductionDb = 0.0;
  mMakeupSmoothedDb = 0.0;
  mBypassFade = 0.0;
  mDeltaFade = 0.0;
  mMixSmoothed = 0.8;
  mProgrammeGrDb = 0.0;
  mReleaseInUseMs = 45.0;
  // The engine changes the sample rate only before a reset: a cached release coefficient belongs
  // to the old rate.
  mAutoReleaseMsCached = -1.0;
}

void CleanModel::SetParameters(const CleanParams& p)
{
  mParams = p;
  mParams.thresholdDb = dsp::ClampSetting(p.thresholdDb, -60.0, 0.0);
  mParams.ratio = dsp::ClampSetting(p.ratio, 1.0, 20.0);
  mParams.attackMs = dsp::ClampSetting(p.attackMs, 0.1, 100.0);
  mParams.releaseMs = dsp::ClampSetting(p.releaseMs, 10.0, 1000.0);
  mParams.makeupDb = dsp::ClampSetting(p.makeupDb, -12.0, 24.0);
  mParams.mix = dsp::ClampSetting(p.mix, 0.0, 1.0) * 0.8;

  mInputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0));
  mOutputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0));

  mSlope = 1.0 - 1.0 / std::max(mParams.ratio, 1.0);
  mMakeupTargetDb = mParams.autoMakeup
                      ? AutoMakeupDb(mParams.thresholdDb, mParams.ratio, mParams.softKnee)
                      : mParams.makeupDb;

  const double fs = mSampleRate;
  mCoeff180ms = dsp::OnePoleCoeff(0.180, fs);
  mCoeff350ms = dsp::OnePoleCoeff(0.350, fs);
  mAttackCoeff = dsp::OnePoleCoeff(mParams.attackMs * 0.001, fs);
  mReleaseCoeff = dsp::OnePoleCoeff(mParams.releaseMs * 0.001, fs);
  mCoeff10ms = dsp::OnePoleCoeff(0.010, fs);
  mCoeff20ms = dsp::OnePoleCoeff(0.020, fs);
}

void CleanModel::ProcessSample(double inL, double inR, bool stereo, double detL, double detR,
                               bool linkDetector, bool detectorFollowsInputGain, double& outL,
                               double& outR)
{
  // Gains snap onto their targets once within 1e-12.
  mInputGain = GainStep(mInputGain, mInputGainTarget, mCoeff20ms);
  mOutputGain = GainStep(mOutputGain, mOutputGainTarget, mCoeff20ms);
  const double gi = mInputGain;
  const double go = mOutputGain;

  if (detectorFollowsInputGain)
  {
    detL *= gi;
    detR *= gi;
  }
  const double level = linkDetector ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);

  // Programme follower of the previous sample's gain reduction: 180 ms rising, 350 ms falling.
  const double c = mGainReductionDb > mProgrammeGrDb ? mCoeff180ms : mCoeff350ms;
  mProgrammeGrDb = c * mProgrammeGrDb + (1.0 - c) * mGainReductionDb;
  if (mProgrammeGrDb < 1e-12)
    mProgrammeGrDb = 0.0;

  if (mParams.autoRelease)
    mReleaseInUseMs = 45.0 + 405.0 * std::clamp(mProgrammeGrDb * 0.125, 0.0, 1.0);
  else
    mReleaseInUseMs = mParams.releaseMs;

  double envCoeff;
  if (level > mEnvelope)
    envCoeff = mAttackCoeff;
  else if (mParams.autoRelease)
  {
    if (mReleaseInUseMs != mAutoReleaseMsCached)
    {
      mAutoReleaseMsCached = mReleaseInUseMs;
      mAutoReleaseCoeffCached = dsp::Exp(-1.0 / (mReleaseInUseMs * mSampleRate * 0.001));
    }
    envCoeff = mAutoReleaseCoeffCached;
  }
  else
    envCoeff = mReleaseCoeff;
  mEnvelope = envCoeff * mEnvelope + (1.0 - envCoeff) * level;
  if (mEnvelope < 1e-20)
    mEnvelope = 0.0;

  mGainReductionDb = curves::CleanGainReductionDb(dsp::GainToDb(std::max(mEnvelope, 1e-12)),
                                                  mParams.thresholdDb, mSlope, mParams.softKnee);
  const double g = mGainReductionDb > 0.0 ? dsp::DbToGain(-mGainReductionDb) : 1.0;

  mMakeupSmoothedDb = SnapStep(mMakeupSmoothedDb, mMakeupTargetDb, mCoeff20ms);
  if (mMakeupSmoothedDb != mMakeupDbCached)
  {
    mMakeupDbCached = mMakeupSmoothedDb;
    mMakeupFactorCached = dsp::DbToGain(mMakeupSmoothedDb);
  }
  const double m = mMakeupFactorCached;

  mBypassFade = SnapStep(mBypassFade, mParams.bypass ? 1.0 : 0.0, mCoeff10ms);
  mDeltaFade = SnapStep(mDeltaFade, mParams.delta ? 1.0 : 0.0, mCoeff10ms);
  mMixSmoothed = SnapStep(mMixSmoothed, mParams.mix, mCoeff10ms);
  const double b = mBypassFade;
  const double d = mDeltaFade;
  const double w = mMixSmoothed;

  // With x = gi in, ((g x m w + (1 - w) x)(1 - d) + (x - g x) d) go (1 - b) + b in is in times one
  // factor common to both channels; every term is non-negative, so nothing cancels.
  const double wet = ((g * m * w + (1.0 - w)) * (1.0 - d) + (1.0 - g) * d) * go * (1.0 - b);
  const double factor = gi * wet + b;
  outL = factor * inL;
  outR = stereo ? factor * inR : outL;
}

void CleanModel::ProcessRun(const CharacterRun& run)
{
  RunFrameByFrame(*this, run);
}
