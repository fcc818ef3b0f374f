#include "engine/FetModel.h"

#include "engine/CpuFeatures.h"
#include "engine/DspMath.h"
#include "engine/OutputMix.h"
#include "engine/SaturatedRun.h"
#include "engine/StaticCurveKernels.h"
#include "engine/TwoBuildKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Loop ratio per ratio choice: limits how far the gain reduction may move in one sample.
constexpr double kLoopRatio[5] = {12.0, 4.0, 8.0, 20.0, 20.0};

constexpr double kFlushDb = -360.0; // dsp::kStateFlush in decibels
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 1 - e^-y for the release step, 0 < y <= 0.02 (a release of at least 50 ms above 1000 Hz): its
// series to y^7, the first term left out below 1e-16 of the result. Shorter on the feedback loop
// than an exponential, and free of the cancellation that 1 - exp(-y) suffers for small y. The
// polynomial goes by powers of y^2 (Estrin), four steps deep instead of eight, because the step
// waits on the programme memory and the next reduction waits on the step.
inline double OneMinusExpOfMinus(double y)
{
  const double y2 = y * y;
  const double low = 1.0 - y * (1.0 / 2.0);
  const double mid = 1.0 / 6.0 - y * (1.0 / 24.0);
  const double high = (1.0 / 120.0 - y * (1.0 / 720.0)) + y2 * (1.0 / 5040.0);
  return y * ((low + y2 * mid) + (y2 * y2) * high);
}
} // namespace

void FetModel::Prepare(double sampleRate)
{
  mSampleRate = sampleRate;
  mUseFma = dsp::HasAvx2AndFma();
  mGainSmoothCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mSwitchSmoothCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
  mPeakDecayCoeff = dsp::OnePoleCoeff(0.003, sampleRate);
  mPeakDecayDb = dsp::GainToDb(mPeakDecayCoeff);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.250, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(0.800, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 6500.0);
  mReleaseSecondsCached = -1.0;
  // Settings handed over at another rate keep their attack time, not their old step.
  DeriveFromSettings();
  Reset();
}

void FetModel::SetParameters(const CleanParams& p, const FetParams& fet)
{
  mParams = p;
  mFetParams = fet;
  mFetParams.ratio = std::clamp(fet.ratio, 0, 4);
  // The gains keep to their parameters' ranges, so a corrupt setting cannot overflow a smoother.
  mInputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0));
  mOutputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0));
  mDriveTarget = dsp::DbToGain(dsp::ClampSetting(fet.driveDb, -24.0, 24.0));
  mMakeupDbTarget = dsp::ClampSetting(p.makeupDb, -12.0, 24.0);

  DeriveFromSettings();
}

// The attack step, the release base, rate and stretch and the switch targets depend on the block's
// settings and the rate alone.
void FetModel::DeriveFromSettings()
{
  const double loopRatio = kLoopRatio[mFetParams.ratio];
  const double attackSeconds =
    mFetParams.slowAttack ? 0.01 : dsp::ClampSetting(mFetParams.attackUs, 20.0, 800.0) * 1e-6;
  mAttackStep = std::min((1.0 - std::exp(-1.0 / (attackSeconds * mSampleRate))) / loopRatio,
                         0.95 / loopRatio);
  // What the per-sample release and switches take from the settings, worked out once a block.
  mReleaseBaseSeconds = dsp::ClampSetting(mFetParams.releaseMs, 50.0, 1100.0) * 0.001;
  mReleaseRate = 1.0 / (mReleaseBaseSeconds * mSampleRate);
  mReleaseStretch = mFetParams.ratio == kRatioAll ? 2.8 : 1.2;
  mMixTarget = dsp::ClampSetting(mParams.mix, 0.0, 1.0);
  mBypassTarget = mParams.bypass ? 1.0 : 0.0;
  mDeltaTarget = mParams.delta ? 1.0 : 0.0;
}

void FetModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mGainReductionDb = 0.0;
  mProgramme = 0.0;
  mLevelDb = -240.0;
  mInputGain = 1.0;
  mOutputGain = 1.0;
  mDrive = 1.0;
  mMakeupDb = 0.0;
  mMix = 1.0;
  mBypass = 0.0;
  mDelta = 0.0;
  mGain = 1.0;
  mEnvelopeDb = -kInfinity;
  mDriveCached = -1.0;
}

template <bool kFma>
[[gnu::always_inline]] inline void FetModel::Chain(double inL, double inR, double detL, double detR, bool linkDetector,
                                                   bool detectorFollowsInputGain,
                                                   SaturationFrame& frame)
{
  mInputGain = dsp::SmoothState(mInputGain, mInputGainTarget, mGainSmoothCoeff);
  mOutputGain = dsp::SmoothState(mOutputGain, mOutputGainTarget, mGainSmoothCoeff);
  mDrive = dsp::SmoothState(mDrive, mDriveTarget, mGainSmoothCoeff);

  if (detectorFollowsInputGain)
  {
    detL *= mInputGain;
    detR *= mInputGain;
  }
  const double level = linkDetector ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);

  // Feedback detector: peak hold (3 ms decay) of the driven signal after the previous sample's
  // gain. It is held in decibels, where the previous gain is its reduction, so the loop from one
  // reduction to the next is additions and the curve: no log or exp on it. A level below
  // -240 dB counts as silence (the curve gives no reduction long before that).
  mLevelDb = dsp::GainToDb(std::max(level, 1e-12));
  if (mDrive != mDriveCached)
  {
    mDriveCached = mDrive;
    mDriveDb = dsp::GainToDb(mDrive);
  }
  const double drivenDb = level >= 1e-12 ? mLevelDb + mDriveDb - mGainReductionDb : -kInfinity;
  double envelopeDb = std::max(mEnvelopeDb + mPeakDecayDb, drivenDb);
  if (envelopeDb < kFlushDb)
    envelopeDb = -kInfinity;
  const int ratio = mFetParams.ratio;
  const double computed =
    std::clamp(curves::FetGainComputerDb(std::max(envelopeDb, -240.0), ratio), 0.0, 120.0);

  // The reduction is never below 0 (nor -0), so the memory's target needs only its upper limit:
  // one step less on the feedback loop.
  const double memoryTarget = std::min(mGainReductionDb * (1.0 / 12.0), 1.0);
  mProgramme =
    dsp::SmoothState(mProgramme, memoryTarget,
                     memoryTarget > mProgramme ? mProgrammeRiseCoeff : mProgrammeFallCoeff);

  const double releaseSeconds = mReleaseBaseSeconds * (1.0 + mReleaseStretch * mProgramme);
  mReleaseMs = releaseSeconds * 1000.0;

  double step;
  if (computed > mGainReductionDb)
    step = mAttackStep;
  else
  {
    if (releaseSeconds != mReleaseSecondsCached)
    {
      mReleaseSecondsCached = releaseSeconds;
      // y = 1 / (release seconds * fs), with the constant part divided out once a block: one
      // multiplication less on the feedback loop. The step's limit, 0.95 / loop ratio (at least
      // 0.0475), cannot act on it: y stays at or below 0.02, so the step at or below 0.0198.
      mReleaseStepCached = OneMinusExpOfMinus(
        mReleaseRate / (1.0 + mReleaseStretch * mProgramme));
    }
    step = mReleaseStepCached;
  }

  // Between the reduction and the computed one (both at least 0, the step below 1), so only the
  // upper limit can act.
  const double reduction = dsp::FlushBelow(
    std::min(mGainReductionDb + step * (computed - mGainReductionDb), 60.0), dsp::kStateFlush);
  if (reduction != mGainReductionDb)
  {
    mGain = dsp::DbToGain(-reduction);
    // The held peak follows the change of gain at once.
    envelopeDb += mGainReductionDb - reduction;
    mGainReductionDb = reduction;
  }
  mEnvelopeDb = envelopeDb;

  mMakeupDb = dsp::SmoothState(mMakeupDb, mMakeupDbTarget, mGainSmoothCoeff);
  mMix = dsp::SmoothState(mMix, mMixTarget, mSwitchSmoothCoeff);
  mBypass = dsp::SmoothState(mBypass, mBypassTarget, mSwitchSmoothCoeff);
  mDelta = dsp::SmoothState(mDelta, mDeltaTarget, mSwitchSmoothCoeff);

  if (mMakeupDb != mMakeupDbCached)
  {
    mMakeupDbCached = mMakeupDb;
    mMakeupFactorCached = dsp::DbToGain(mMakeupDb);
  }
  const double m = mMakeupFactorCached;

  // The stage works on the driven signal; its result is brought back by the drive.
  OutputMix mix = OutputMix::Make(mInputGain, mGain, mMix, mDelta, mBypass, mOutputGain);
  mix.saturatedFactor /= mDrive;
  frame = {inL, inR, mDrive * (mInputGain * inL), mDrive * (mInputGain * inR), mGain, m,
           mGainReductionDb, mix};
}

double FetModel::GetEnvelope() const
{
  return mEnvelopeDb >= kFlushDb ? dsp::DbToGain(mEnvelopeDb) : 0.0;
}

template class SaturatingCharacter<FetModel>;

void FetModel::ProcessRun(const CharacterRun& run)
{
  SaturatedRun<FetModel>::Run(mUseFma, *this, run);
}
