/*
 * Turns detector samples into a gain reduction that depends on the programme, and passes it with
 * gains and mix factors to the saturation stage. Prepare derives the coefficients that depend on
 * the rate, SetParameters moves targets, and the smoothers glide toward them during processing.
 * Two paths do the same arithmetic on the same state: Chain takes one frame, while ChainStretch
 * takes up to 32 in separate passes. Both leave the followers, the programme memory and the cached
 * factors as the next call needs them, so the paths can alternate. Prepare has to run before
 * audio, since the smoothing coefficients start at zero.
 */
#include "engine/OptoModel.h"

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
// e^-y for the slow follower's release coefficient, 0 < y <= 0.0025 (a release of at least 0.4 s
// above 1000 Hz): its series to y^5, whose first term left out is below 4e-19. One expression for
// one frame and for four lanes, which the compiler evaluates alike.
template <class T>
[[gnu::always_inline]] inline T ExpOfSmallNegative(T y)
{
  // Nested form: each bracket multiplies the next term by y, so no powers are computed. At 48 kHz
  // a 0.4 s release gives y = 1 / 19200, about 5.2e-5, and a coefficient of about 0.999948.
  return 1.0 - y * (1.0 - y * (1.0 / 2.0 - y * (1.0 / 6.0 - y * (1.0 / 24.0 - y * (1.0 / 120.0)))));
}
} // namespace

void OptoModel::Prepare(double sampleRate)
{
  mSampleRate = sampleRate;
  // Overwrites an earlier UsePortableKernel, so that call belongs after Prepare.
  mUseFma = dsp::HasAvx2AndFma();
  mFollowerAttackCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
  mDetectorAttackCoeff = dsp::OnePoleCoeff(0.00035, sampleRate);
  mDetectorReleaseCoeff = dsp::OnePoleCoeff(0.008, sampleRate);
  mFastReleaseCoeff = dsp::OnePoleCoeff(0.048, sampleRate);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.450, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(2.5, sampleRate);
  mGainSmoothCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mSwitchSmoothCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 5500.0);
  // The cached coefficient also depends on the rate, but its key is the release time alone.
  // Releases are at least 0.4 s, so -1 matches none and forces a recalculation.
  mSlowReleaseSecondsCached = -1.0;
  Reset();
}

// Uses nothing derived from the sample rate, so it may come before or after Prepare. The peak
// reduction takes effect at once and its step is softened by the followers; the gains only get new
// targets.
void OptoModel::SetParameters(const CleanParams& p, double peakReductionPercent)
{
  // Kept as given: mix is clamped where the smoothers read it.
  mParams = p;
  mPeakReduction = dsp::ClampSetting(peakReductionPercent, 0.0, 100.0);
  mInputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0));
  mOutputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0));
  mMakeupDbTarget = dsp::ClampSetting(p.makeupDb, -12.0, 24.0);
}

// Clears the signal history but keeps settings and targets, so the gains glide again from unity to
// their targets. The makeup cache may stay, because its factor depends only on the decibel value
// stored beside it.
void OptoModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mEnvelope = 0.0;
  mLevelDb = -240.0;
  mFastGrDb = 0.0;
  mSlowGrDb = 0.0;
  mProgramme = 0.0;
  mGainReductionDb = 0.0;
  mReleaseSeconds = 0.4;
  mInputGain = 1.0;
  mOutputGain = 1.0;
  mMakeupDb = 0.0;
  mMix = 1.0;
  mBypass = 0.0;
  mDelta = 0.0;
}

template <bool kFma>
[[gnu::always_inline]] inline void OptoModel::Chain(double inL, double inR, double detL, double detR, bool linkDetector,
                                                    bool detectorFollowsInputGain,
                                                    SaturationFrame& frame)
{
  // Smoothed first because the detector below may be scaled by this frame's input gain.
  mInputGain = dsp::SmoothState(mInputGain, mInputGainTarget, mGainSmoothCoeff);
  mOutputGain = dsp::SmoothState(mOutputGain, mOutputGainTarget, mGainSmoothCoeff);

  if (detectorFollowsInputGain)
  {
    detL *= mInputGain;
    detR *= mInputGain;
  }
  // Unlinked detection reads the left detector channel alone; detR is then ignored.
  const double level = linkDetector ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);

  mEnvelope = dsp::SmoothState(mEnvelope, level,
                               level > mEnvelope ? mDetectorAttackCoeff : mDetectorReleaseCoeff);
  // The floor keeps the logarithm finite when the envelope is zero, giving -240 dB.
  mLevelDb = dsp::GainToDb(std::max(mEnvelope, 1e-12));
  const double target = curves::OptoGainReductionDb(mLevelDb, mPeakReduction);

  // The memory is full from 8 dB of target reduction. A steady 4 dB gives 0.5, hence a slow
  // release of 0.4 + 5.6 * 0.5 = 3.2 s.
  const double memoryTarget = std::clamp(target * 0.125, 0.0, 1.0);
  mProgramme =
    dsp::SmoothState(mProgramme, memoryTarget,
                     memoryTarget > mProgramme ? mProgrammeRiseCoeff : mProgrammeFallCoeff);
  mReleaseSeconds = 0.4 + 5.6 * mProgramme;

  mFastGrDb = dsp::SmoothState(mFastGrDb, target,
                               target > mFastGrDb ? mFollowerAttackCoeff : mFastReleaseCoeff);
  double slowCoeff = mFollowerAttackCoeff;
  // Both followers share the attack coefficient; only a target at or below the slow state needs
  // the variable release.
  if (!(target > mSlowGrDb))
  {
    if (mReleaseSeconds != mSlowReleaseSecondsCached)
    {
      mSlowReleaseSecondsCached = mReleaseSeconds;
      mSlowReleaseCoeffCached = ExpOfSmallNegative(1.0 / (mReleaseSeconds * mSampleRate));
    }
    slowCoeff = mSlowReleaseCoeffCached;
  }
  mSlowGrDb = dsp::SmoothState(mSlowGrDb, target, slowCoeff);

  // The slow follower's share grows from 0.18 to 0.44 with the memory. At 0.5 it is 0.31, so fast
  // 2 dB and slow 6 dB blend to 0.69 * 2 + 0.31 * 6 = 3.24 dB.
  const double slowShare = 0.18 + 0.26 * mProgramme;
  mGainReductionDb = (1.0 - slowShare) * mFastGrDb + slowShare * mSlowGrDb;
  const double g = mGainReductionDb != 0.0 ? dsp::DbToGain(-mGainReductionDb) : 1.0;

  mMakeupDb = dsp::SmoothState(mMakeupDb, mMakeupDbTarget, mGainSmoothCoeff);
  mMix = dsp::SmoothState(mMix, dsp::ClampSetting(mParams.mix, 0.0, 1.0), mSwitchSmoothCoeff);
  mBypass = dsp::SmoothState(mBypass, mParams.bypass ? 1.0 : 0.0, mSwitchSmoothCoeff);
  mDelta = dsp::SmoothState(mDelta, mParams.delta ? 1.0 : 0.0, mSwitchSmoothCoeff);

  if (mMakeupDb != mMakeupDbCached)
  {
    mMakeupDbCached = mMakeupDb;
    mMakeupFactorCached = dsp::DbToGain(mMakeupDb);
  }
  const double m = mMakeupFactorCached;

  frame = {inL, inR, mInputGain * inL, mInputGain * inR, g, m, mGainReductionDb,
           OutputMix::Make(mInputGain, g, mMix, mDelta, mBypass, mOutputGain)};
}

namespace
{
// The OPTO curve over groups of four levels in place, each lane the one-frame curve bit for bit:
// a group whose logarithm argument falls in log1p's range (0 < y <= 1e-3) takes the one-frame
// curve lane by lane.
[[gnu::always_inline]] inline void OptoCurveGroups(double* levels, int n, double peakReduction)
{
  // The negated test also sends a NaN here, so that no lane computes with it.
  if (!(peakReduction > 0.0))
  {
    for (int i = 0; i < n; ++i)
      levels[i] = 0.0;
    return;
  }
  // The threshold falls from 6 dB towards -66 dB at full setting; 50 gives -30 dB.
  const double threshold = 6.0 - 0.72 * std::min(peakReduction, 100.0);
  // Touches whole groups, so the array needs up to three filled entries beyond n.
  for (int i = 0; i < n; i += 4)
  {
    const dsp::Double4 over = dsp::Load4(levels + i) - threshold;
    const dsp::Double4 c = over < 0.0 ? 0.0 : over; // as std::max(over, 0.0)
    const dsp::Double4 y = c * 0.2;
    if (dsp::fastmath::AllLanes((y > 1e-3) | (y == 0.0)))
    {
      // A level 10 dB over the threshold gives y = 2 and 0.76 * (10 - 5 ln 3), about 3.4 dB. A
      // lane below the threshold has c = 0 and yields 0.
      const dsp::Double4 curve = 0.76 * (c - 5.0 * dsp::Log4(1.0 + y));
      dsp::Store4(levels + i, 40.0 < curve ? 40.0 : curve); // as std::min(curve, 40.0)
    }
    else
      for (int k = i; k < i + 4; ++k)
        levels[k] = curves::OptoGainReductionDb(levels[k], peakReduction);
  }
}
} // namespace

// Any change to the arithmetic here must be matched in Chain, or ProcessRun and ProcessSample
// drift apart. n must be 1 to 32, since the last frame is read at n - 1 and the arrays hold one
// stretch.
template <bool kFma, bool kFromInput>
[[gnu::always_inline]] inline void OptoModel::ChainStretch(const CharacterRun& run, int start,
                                                           int n, SaturationFrame* frames)
{
  // A multiple of four, so rounding n up to whole groups stays inside the arrays.
  constexpr int kMax = kSaturatedRunStretch;
  double envelope[kMax];
  double target[kMax];
  double programme[kMax];
  double seconds[kMax];
  double releaseCoeff[kMax];
  double reduction[kMax];
  double outputGain[kMax];
  double makeup[kMax];
  double mix[kMax];
  double bypass[kMax];
  double delta[kMax];

  // Input gains and the detector's envelope.
  StretchGains gains{mInputGain, mOutputGain, mInputGainTarget, mOutputGainTarget, mGainSmoothCoeff};
  double envelopeState = mEnvelope;
  const double attackCoeff = mDetectorAttackCoeff;
  const double releaseCoeffDetector = mDetectorReleaseCoeff;
  StretchInputs<kFromInput>(run, start, n, gains, frames, outputGain,
                            [&](int i, double detL, double detR, bool linked) {
                              const double level = linked ? std::max(std::fabs(detL), std::fabs(detR))
                                                          : std::fabs(detL);
                              envelopeState = dsp::SmoothState(
                                envelopeState, level,
                                level > envelopeState ? attackCoeff : releaseCoeffDetector);
                              envelope[i] = envelopeState;
                            });
  mInputGain = gains.inputGain;
  mOutputGain = gains.outputGain;
  mEnvelope = envelopeState;

  // The curve of every frame. The passes below run whole groups of four; the last group's spare
  // lanes hold harmless values.
  const int groups = (n + 3) / 4;
  StretchLevelsDb(envelope, target, n);
  // Must be read now: target still holds levels in decibels, and the next call overwrites them
  // with reductions.
  mLevelDb = target[n - 1];
  OptoCurveGroups(target, n, mPeakReduction);

  // Programme memory, and the slow follower's release at each frame.
  for (int i = 0; i < n; ++i)
  {
    const double memoryTarget = std::clamp(target[i] * 0.125, 0.0, 1.0);
    mProgramme =
      dsp::SmoothState(mProgramme, memoryTarget,
                       memoryTarget > mProgramme ? mProgrammeRiseCoeff : mProgrammeFallCoeff);
    programme[i] = mProgramme;
    seconds[i] = 0.4 + 5.6 * mProgramme;
  }
  mReleaseSeconds = seconds[n - 1];
  // Fills the spare lanes so that the division below never reads unset values.
  for (int i = n; i < 4 * groups; ++i)
    seconds[i] = 1.0;
  for (int i = 0; i < n; i += 4)
    dsp::Store4(releaseCoeff + i, ExpOfSmallNegative(1.0 / (dsp::Load4(seconds + i) * mSampleRate)));
  // The coefficient depends on the release alone, so the frame-by-frame path's cache may take the
  // last frame's pair whether or not the follower used it.
  mSlowReleaseSecondsCached = seconds[n - 1];
  mSlowReleaseCoeffCached = releaseCoeff[n - 1];

  // The two followers and their blend, and the switch smoothers.
  const double mixTarget = dsp::ClampSetting(mParams.mix, 0.0, 1.0);
  const double bypassTarget = mParams.bypass ? 1.0 : 0.0;
  const double deltaTarget = mParams.delta ? 1.0 : 0.0;
  double fast = mFastGrDb;
  double slow = mSlowGrDb;
  const double followerAttack = mFollowerAttackCoeff;
  const double fastRelease = mFastReleaseCoeff;
  for (int i = 0; i < n; ++i)
  {
    const double t = target[i];
    fast = dsp::SmoothState(fast, t, t > fast ? followerAttack : fastRelease);
    // Uses this frame's own release coefficient, as the memory was already advanced for the whole
    // stretch.
    slow = dsp::SmoothState(slow, t, t > slow ? followerAttack : releaseCoeff[i]);
    const double slowShare = 0.18 + 0.26 * programme[i];
    reduction[i] = (1.0 - slowShare) * fast + slowShare * slow;
  }
  mFastGrDb = fast;
  mSlowGrDb = slow;
  mGainReductionDb = reduction[n - 1];
  for (int i = 0; i < n; ++i)
    run.reductions[start + i] = reduction[i];
  // Settled switches and makeup stay where they are (a smoother at its target returns it), so
  // their frames need no pass of their own.
  const bool switchesSettled = mMakeupDb == mMakeupDbTarget && mMakeupDb == mMakeupDbCached &&
                               mMix == mixTarget && mBypass == bypassTarget &&
                               mDelta == deltaTarget;
  // When settled, the per-frame arrays stay unwritten and StretchHandOver takes the single values
  // instead. The test includes the makeup cache because its factor must belong to the current
  // decibels.
  if (!switchesSettled)
    for (int i = 0; i < n; ++i)
    {
      mMakeupDb = dsp::SmoothState(mMakeupDb, mMakeupDbTarget, mGainSmoothCoeff);
      mMix = mix[i] = dsp::SmoothState(mMix, mixTarget, mSwitchSmoothCoeff);
      mBypass = bypass[i] = dsp::SmoothState(mBypass, bypassTarget, mSwitchSmoothCoeff);
      mDelta = delta[i] = dsp::SmoothState(mDelta, deltaTarget, mSwitchSmoothCoeff);
      if (mMakeupDb != mMakeupDbCached)
      {
        mMakeupDbCached = mMakeupDb;
        mMakeupFactorCached = dsp::DbToGain(mMakeupDb);
      }
      makeup[i] = mMakeupFactorCached;
    }

  // The gain of every frame and what the stage takes.
  StretchHandOver(run, start, n, reduction, outputGain, frames,
                  {switchesSettled, mMakeupFactorCached, mMix, mDelta, mBypass, makeup, mix, delta,
                   bypass});
}

template class SaturatingCharacter<OptoModel>;

// Continues from the state the last call left, so a run may be split at any frame.
void OptoModel::ProcessRun(const CharacterRun& run)
{
  SaturatedRun<OptoModel>::Run(mUseFma, *this, run);
}
