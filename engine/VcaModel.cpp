/*
 * Works out the gain of a feed-forward compressor and hands it, frame by frame, to a saturation
 * stage. Prepare sets the coefficients that depend on the sample rate and clears the state;
 * SetParameters then turns settings into smoothing targets and needs the rate, so it must follow
 * Prepare and be repeated when the rate changes. Audio comes in singly through
 * ProcessSampleFromInput or in runs through ProcessRun. Chain computes one frame and ChainStretch
 * a block of them on the same member state, so a change to the arithmetic of one must be made in
 * the other.
 */
#include "engine/VcaModel.h"

#include "engine/CpuFeatures.h"
#include "engine/DspMath.h"
#include "engine/FastMath4.h"
#include "engine/OutputMix.h"
#include "engine/SaturatedRun.h"
#include "engine/StaticCurveKernels.h"
#include "engine/TwoBuildKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kAttackMs[6] = {0.1, 0.3, 1.0, 3.0, 10.0, 30.0};
// Indexed in SetParameters, Chain and ChainStretch, each with a clamp to 0..3, so a longer table
// needs all three changed.
constexpr double kReleaseMs[4] = {100.0, 300.0, 600.0, 1200.0};

} // namespace

void VcaModel::Prepare(double sampleRate)
{
  mSampleRate = sampleRate;
  mUseFma = dsp::HasAvx2AndFma();
  // OnePoleCoeff takes seconds: 20 ms for the gains and 10 ms for mix, delta and bypass.
  mGainSmoothCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mSwitchSmoothCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
  mPeakDecayCoeff = dsp::OnePoleCoeff(0.012, sampleRate);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.450, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(0.800, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 6500.0);
  // No release time is negative, so the next automatic-release frame must recompute its
  // coefficient; otherwise one made for the old sample rate could stay in use.
  mAutoReleaseMsCached = -1.0;
  Reset();
}

void VcaModel::SetParameters(const CleanParams& p, const VcaParams& vca)
{
  // Mix, delta and bypass get no target member: the chain reads them from this copy and smooths
  // towards them.
  mParams = p;
  mVcaParams = vca;
  // The gains keep to their parameters' ranges, so a corrupt setting cannot overflow a smoother.
  mInputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0));
  mOutputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0));
  mMakeupTarget = dsp::DbToGain(dsp::ClampSetting(p.makeupDb, -12.0, 24.0));
  mAttackCoeff = dsp::OnePoleCoeff(kAttackMs[std::clamp(vca.attack, 0, 5)] * 0.001, mSampleRate);
  mReleaseCoeff = dsp::OnePoleCoeff(kReleaseMs[std::clamp(vca.release, 0, 3)] * 0.001, mSampleRate);
}

// Targets and coefficients are kept, so after a reset the gains glide from 1.0 to their targets.
// The cached release coefficient also stays valid, as it depends only on the release time and the
// sample rate.
void VcaModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mGainReductionDb = 0.0;
  mEnvelopeL = 0.0;
  mEnvelopeR = 0.0;
  mProgramme = 0.0;
  // The same floor that silence gives in Chain: 20 log10 of 1e-12 is -240 dB.
  mLevelDb = -240.0;
  mInputGain = 1.0;
  mOutputGain = 1.0;
  mMakeup = 1.0;
  mMix = 1.0;
  mDelta = 0.0;
  mBypass = 0.0;
  mReleaseMs = 300.0;
}

// The order matters: the input gain moves first because it may scale the detector, and the
// programme memory is updated before the release time that is derived from it.
template <bool kFma>
[[gnu::always_inline]] inline void VcaModel::Chain(double inL, double inR, double detL, double detR, bool linkDetector,
                                                   bool detectorFollowsInputGain,
                                                   SaturationFrame& frame)
{
  mInputGain = dsp::SmoothState(mInputGain, mInputGainTarget, mGainSmoothCoeff);
  mOutputGain = dsp::SmoothState(mOutputGain, mOutputGainTarget, mGainSmoothCoeff);

  if (detectorFollowsInputGain)
  {
    detL *= mInputGain;
    detR *= mInputGain;
  }

  // A higher peak is taken at once; otherwise the held value decays by one coefficient step per
  // frame.
  mEnvelopeL =
    dsp::FlushBelow(std::max(mEnvelopeL * mPeakDecayCoeff, std::fabs(detL)), dsp::kStateFlush);
  // Unlinked, detR is ignored and the right envelope copies the left, so the maximum below is
  // simply the left level and a later switch to linking starts from a current value.
  if (linkDetector)
    mEnvelopeR =
      dsp::FlushBelow(std::max(mEnvelopeR * mPeakDecayCoeff, std::fabs(detR)), dsp::kStateFlush);
  else
    mEnvelopeR = mEnvelopeL;
  const double level = std::max(mEnvelopeL, mEnvelopeR);

  mLevelDb = dsp::GainToDb(std::max(level, 1e-12));
  const double target = curves::VcaGainReductionDb(mLevelDb, mVcaParams);

  // 8 dB of target reduction or more fills the memory. A steady 4 dB gives 0.5, which brings the
  // automatic release to 100 + 1100 * 0.5 = 650 ms.
  const double memoryTarget = std::clamp(target * 0.125, 0.0, 1.0);
  mProgramme =
    dsp::SmoothState(mProgramme, memoryTarget,
                     memoryTarget > mProgramme ? mProgrammeRiseCoeff : mProgrammeFallCoeff);

  double releaseCoeff;
  if (mVcaParams.autoRelease)
  {
    mReleaseMs = 100.0 + 1100.0 * mProgramme;
    // Once the memory has settled, the release time repeats exactly and the exponential is
    // skipped.
    if (mReleaseMs != mAutoReleaseMsCached)
    {
      mAutoReleaseMsCached = mReleaseMs;
      mAutoReleaseCoeffCached = dsp::Exp(-1.0 / (mReleaseMs * 0.001 * mSampleRate));
    }
    releaseCoeff = mAutoReleaseCoeffCached;
  }
  else
  {
    mReleaseMs = kReleaseMs[std::clamp(mVcaParams.release, 0, 3)];
    releaseCoeff = mReleaseCoeff;
  }

  // Attack applies while the target lies above the present reduction, release otherwise.
  mGainReductionDb = dsp::SmoothToward(mGainReductionDb, target,
                                       target > mGainReductionDb ? mAttackCoeff : releaseCoeff);
  // An exponential decay only creeps towards zero; snapping it gives a gain of exactly 1.0 below
  // without an exponential.
  if (mGainReductionDb < 1e-10)
    mGainReductionDb = 0.0;

  mMakeup = dsp::SmoothState(mMakeup, mMakeupTarget, mGainSmoothCoeff);
  mMix = dsp::SmoothState(mMix, dsp::ClampSetting(mParams.mix, 0.0, 1.0), mSwitchSmoothCoeff);
  mDelta = dsp::SmoothState(mDelta, mParams.delta ? 1.0 : 0.0, mSwitchSmoothCoeff);
  mBypass = dsp::SmoothState(mBypass, mParams.bypass ? 1.0 : 0.0, mSwitchSmoothCoeff);

  const double g = mGainReductionDb != 0.0 ? dsp::DbToGain(-mGainReductionDb) : 1.0;

  frame = {inL, inR, mInputGain * inL, mInputGain * inR, g, mMakeup, mGainReductionDb,
           OutputMix::Make(mInputGain, g, mMix, mDelta, mBypass, mOutputGain)};
}

// The gain computer of a stretch of frames in passes: the serial followers each in a loop of its
// own, the logarithms and exponentials four frames at a time. The states live in locals through
// the passes, so that no frame waits on a store and a load of them behind the run's arrays. Each
// frame's arithmetic is Chain's.
template <bool kFma, bool kFromInput>
[[gnu::always_inline]] inline void VcaModel::ChainStretch(const CharacterRun& run, int start,
                                                          int n, SaturationFrame* frames)
{
  // The arrays start uninitialised. n must be at least 1, because the last frame is read at n - 1,
  // and n rounded up to a multiple of 4 must fit in kMax.
  constexpr int kMax = kSaturatedRunStretch;
  double level[kMax];
  double target[kMax];
  double releaseCoeff[kMax];
  double reduction[kMax];
  double outputGain[kMax];
  double makeup[kMax];
  double mix[kMax];
  double delta[kMax];
  double bypass[kMax];

  // Input gains and the peak-hold detector.
  StretchGains gains{mInputGain, mOutputGain, mInputGainTarget, mOutputGainTarget, mGainSmoothCoeff};
  double envelopeL = mEnvelopeL;
  double envelopeR = mEnvelopeR;
  const double decay = mPeakDecayCoeff;
  // The envelopes carry over from one call of the lambda to the next, so it has to be called in
  // frame order.
  StretchInputs<kFromInput>(
    run, start, n, gains, frames, outputGain, [&](int i, double detL, double detR, bool linked) {
      envelopeL = dsp::FlushBelow(std::max(envelopeL * decay, std::fabs(detL)), dsp::kStateFlush);
      if (linked)
        envelopeR = dsp::FlushBelow(std::max(envelopeR * decay, std::fabs(detR)), dsp::kStateFlush);
      else
        envelopeR = envelopeL;
      level[i] = std::max(envelopeL, envelopeR);
    });
  mInputGain = gains.inputGain;
  mOutputGain = gains.outputGain;
  mEnvelopeL = envelopeL;
  mEnvelopeR = envelopeR;

  // The curve of every frame; the last group's spare lanes hold harmless values.
  const int groups = (n + 3) / 4;
  StretchLevelsDb(level, target, n);
  // target holds levels in dB only until the loop below overwrites them with reductions, so the
  // last level must be taken here.
  mLevelDb = target[n - 1];
  for (int i = 0; i < n; ++i)
    target[i] = curves::VcaGainReductionDb(target[i], mVcaParams);

  // Programme memory, and the automatic release at each frame.
  double programme = mProgramme;
  const double riseCoeff = mProgrammeRiseCoeff;
  const double fallCoeff = mProgrammeFallCoeff;
  double releaseMs[kMax];
  // The memory also runs with a fixed release, so switching to automatic finds it up to date.
  for (int i = 0; i < n; ++i)
  {
    const double memoryTarget = std::clamp(target[i] * 0.125, 0.0, 1.0);
    programme =
      dsp::SmoothState(programme, memoryTarget, memoryTarget > programme ? riseCoeff : fallCoeff);
    releaseMs[i] = 100.0 + 1100.0 * programme;
  }
  mProgramme = programme;
  if (mVcaParams.autoRelease)
  {
    mReleaseMs = releaseMs[n - 1];
    // With n = 5 there are two groups, and lanes 5 to 7 get 300 ms; left unset, they would feed
    // uninitialised values to the exponential.
    for (int i = n; i < 4 * groups; ++i)
      releaseMs[i] = 300.0;
    for (int i = 0; i < n; i += 4)
      dsp::Store4(releaseCoeff + i,
                  dsp::Exp4(-1.0 / (dsp::Load4(releaseMs + i) * 0.001 * mSampleRate)));
    // The coefficient depends on the release alone, so the cache may take the last pair.
    mAutoReleaseMsCached = releaseMs[n - 1];
    mAutoReleaseCoeffCached = releaseCoeff[n - 1];
  }
  else
  {
    for (int i = 0; i < n; ++i)
      releaseCoeff[i] = mReleaseCoeff;
    mReleaseMs = kReleaseMs[std::clamp(mVcaParams.release, 0, 3)];
  }

  // The gain reduction follower.
  double gr = mGainReductionDb;
  const double attackCoeff = mAttackCoeff;
  // This pass stays serial because each frame's choice of coefficient depends on the reduction the
  // previous frame reached.
  for (int i = 0; i < n; ++i)
  {
    const double t = target[i];
    gr = dsp::SmoothToward(gr, t, t > gr ? attackCoeff : releaseCoeff[i]);
    if (gr < 1e-10)
      gr = 0.0;
    reduction[i] = gr;
  }
  mGainReductionDb = gr;
  for (int i = 0; i < n; ++i)
    run.reductions[start + i] = reduction[i];

  // Settled switches and makeup stay where they are (a smoother at its target returns it), so
  // their frames need no pass of their own.
  const double mixTarget = dsp::ClampSetting(mParams.mix, 0.0, 1.0);
  const double deltaTarget = mParams.delta ? 1.0 : 0.0;
  const double bypassTarget = mParams.bypass ? 1.0 : 0.0;
  // When all four are settled, the makeup, mix, delta and bypass arrays stay unwritten, so
  // whatever takes them below must go by the flag and use the single values.
  const bool switchesSettled = mMakeup == mMakeupTarget && mMix == mixTarget &&
                               mDelta == deltaTarget && mBypass == bypassTarget;
  if (!switchesSettled)
    for (int i = 0; i < n; ++i)
    {
      mMakeup = makeup[i] = dsp::SmoothState(mMakeup, mMakeupTarget, mGainSmoothCoeff);
      mMix = mix[i] = dsp::SmoothState(mMix, mixTarget, mSwitchSmoothCoeff);
      mDelta = delta[i] = dsp::SmoothState(mDelta, deltaTarget, mSwitchSmoothCoeff);
      mBypass = bypass[i] = dsp::SmoothState(mBypass, bypassTarget, mSwitchSmoothCoeff);
    }

  // The gain of every frame and what the stage takes.
  StretchHandOver(run, start, n, reduction, outputGain, frames,
                  {switchesSettled, mMakeup, mMix, mDelta, mBypass, makeup, mix, delta, bypass});
}

// In mono, linkDetector is false, so inR never reaches the detector.
template <bool kFma>
[[gnu::always_inline]] inline void VcaModel::Step(double inL, double inR, bool stereo,
                                                  double& outL, double& outR)
{
  Step<kFma>(inL, inR, stereo, inL, inR, stereo, true, outL, outR);
}

// Matches the extern template declaration in the header: other units that include it rely on this
// one instantiation when linking.
template class SaturatingCharacter<VcaModel>;

void VcaModel::ProcessSampleFromInput(double inL, double inR, bool stereo, double& outL,
                                      double& outR)
{
  // The parameter list in the signature selects the five-argument Step; it must change together
  // with that overload.
  TwoBuildKernels<VcaModel, void(double, double, bool, double&, double&)>::Run(
    mUseFma, *this, inL, inR, stereo, outL, outR);
}

void VcaModel::ProcessRun(const CharacterRun& run)
{
  SaturatedRun<VcaModel>::Run(mUseFma, *this, run);
}
