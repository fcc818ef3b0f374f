/*
 * Turns a detector level into a gain factor for each frame and multiplies the input samples by it.
 * Each frame glides its gains, reads the level, follows it with an attack and release envelope,
 * computes the reduction, then blends makeup, mix, delta and bypass into one factor for both
 * channels. SetParameters fixes targets and coefficients from the sample rate, Reset puts the
 * running state back, and ProcessSample or ProcessRun carry that state on from frame to frame.
 * ProcessRun takes whole groups of four frames when the release is fixed, and single frames
 * otherwise. Both ways share the same state and must do the same arithmetic, so a change to one
 * step belongs in both.
 */
#include "engine/CleanModel.h"

#include "engine/CleanKernels.h"
#include "engine/DspMath.h"
#include "engine/StaticCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
// CLEAN's own snap distance for its smoothers: closer than this to the target means at the target,
// which also keeps a smoother heading for 0 from decaying into subnormal numbers.
constexpr double kSnap = 1e-12;
// Flush magnitudes of the envelope and of the programme follower.
constexpr double kEnvelopeFlush = 1e-20;
// The programme follower holds a reduction in dB while the envelope holds a linear level, so the
// two flush limits are in different units.
constexpr double kProgrammeFlush = 1e-12;

// One-pole glide written as state plus a share of the distance: from 0 to 1 with coeff 0.9 the
// first step gives 0.1. Within the snap distance it returns the target itself, so the exact
// comparisons in Settled can become true.
inline double GainStep(double state, double target, double coeff)
{
  if (std::fabs(state - target) < kSnap)
    return target;
  return state + (1.0 - coeff) * (target - state);
}

// The same glide as GainStep, but written as a weighted sum, which can round differently in the
// last bits. The frame and group paths must use the same form for the same quantity, or their
// outputs drift apart.
inline double SnapStep(double state, double target, double coeff)
{
  if (std::fabs(state - target) < kSnap)
    return target;
  return coeff * state + (1.0 - coeff) * target;
}

// |x g| and |y g|, the larger where both count: what the groups' lanes compute.
inline double Larger(double a, double b)
{
  return a < b ? b : a;
}

// The main input as its own detector: linked when stereo, following the input gain. Mono leaves
// the right channel unread, its output a copy of the left.
template <bool kStereo>
struct FromInput
{
  // The answer is fixed by the template argument and the run is not consulted, so ProcessRun has
  // to choose the instantiation that matches run.stereo.
  static bool Stereo(const CharacterRun&) { return kStereo; }

  static double ReadFrame(const CharacterRun& run, int i, double gi, double& left, double& right)
  {
    left = dsp::UsableSample(run.inL[i]);
    if constexpr (!kStereo)
    {
      right = left;
      return std::fabs(left * gi);
    }
    right = dsp::UsableSample(run.inR[i]);
    return Larger(std::fabs(left * gi), std::fabs(right * gi));
  }

  // Fills the lanes mLeft and mLevel, plus mRight when stereo. Needs mGains set for these four
  // frames beforehand. In mono mRight stays unwritten, so Group must take mLeft for both outputs.
  template <class Runner>
  [[gnu::always_inline]] static void ReadGroup(Runner& r, int i)
  {
    using Kernels = typename Runner::Kernels;
    r.LoadSamples(r.mRun.inL + i, r.mLeft);
    if constexpr (kStereo)
    {
      r.LoadSamples(r.mRun.inR + i, r.mRight);
      Kernels::Level(r.mLeft, r.mRight, r.mGains, r.mLevel);
    }
    else
      Kernels::Level(r.mLeft, r.mGains, r.mLevel);
  }
};

// Detector channels of their own, with the run's link and input-gain routing.
struct FromDetector
{
  static bool Stereo(const CharacterRun& run) { return run.stereo; }

  // With detL 0.2, detR -0.6 and an input gain of 2, linked and following gives 1.2; unlinked
  // gives 0.4 from the left alone; linked without following gives 0.6.
  static double Level(double detL, double detR, bool linked, bool follows, double gi)
  {
    const double g = follows ? gi : 1.0;
    const double a = std::fabs(detL * g);
    return linked ? Larger(a, std::fabs(detR * g)) : a;
  }

  // Reads all four input pointers whatever the flags say, so inR and detR must be readable even
  // for a mono or unlinked run.
  static double ReadFrame(const CharacterRun& run, int i, double gi, double& left, double& right)
  {
    left = dsp::UsableSample(run.inL[i]);
    right = dsp::UsableSample(run.inR[i]);
    return Level(dsp::UsableSample(run.detL[i]), dsp::UsableSample(run.detR[i]), run.linked,
                 run.follows, gi);
  }

  template <class Runner>
  [[gnu::always_inline]] static void ReadGroup(Runner& r, int i)
  {
    using Kernels = typename Runner::Kernels;
    alignas(32) const double unity[4] = {1.0, 1.0, 1.0, 1.0};
    r.LoadSamples(r.mRun.inL + i, r.mLeft);
    r.LoadSamples(r.mRun.inR + i, r.mRight);
    r.LoadSamples(r.mRun.detL + i, r.mDetectorL);
    // Detectors that don't follow the input gain are multiplied by 1, so one Level kernel serves
    // both cases.
    const double* gains = r.mRun.follows ? r.mGains : unity;
    if (r.mRun.linked)
    {
      r.LoadSamples(r.mRun.detR + i, r.mDetectorR);
      Kernels::Level(r.mDetectorL, r.mDetectorR, gains, r.mLevel);
    }
    else
      Kernels::Level(r.mDetectorL, gains, r.mLevel);
  }
};
} // namespace

// Both gains restart at 1 and glide to their targets again. Targets and coefficients are left
// alone. The makeup cache can also stay, since its factor depends on the dB value alone and not on
// the sample rate.
void CleanModel::Reset()
{
  mInputGain = 1.0;
  mOutputGain = 1.0;
  mEnvelope = 0.0;
  mGainReductionDb = 0.0;
  mMakeupSmoothedDb = 0.0;
  mBypassFade = 0.0;
  mDeltaFade = 0.0;
  // Equals a mix setting of 1 after the scaling in SetParameters, so at that setting the mix
  // starts on its target.
  mMixSmoothed = 0.8;
  mProgrammeGrDb = 0.0;
  mReleaseInUseMs = 45.0;
  // The engine changes the sample rate only before a reset: a cached release coefficient belongs
  // to the old rate.
  mAutoReleaseMsCached = -1.0;
}

// Uses mSampleRate, so the rate must be set first and this called again whenever it changes. Only
// targets and coefficients move here; the smoothed values catch up frame by frame, which keeps a
// parameter change from stepping the output.
void CleanModel::SetParameters(const CleanParams& p)
{
  // Copies everything first so that the switches come along, then overwrites the numeric settings
  // with their clamped values. The input and output gains in mParams stay as given; their clamped
  // form lives only in the two gain targets.
  mParams = p;
  mParams.thresholdDb = dsp::ClampSetting(p.thresholdDb, -60.0, 0.0);
  mParams.ratio = dsp::ClampSetting(p.ratio, 1.0, 20.0);
  mParams.attackMs = dsp::ClampSetting(p.attackMs, 0.1, 100.0);
  mParams.releaseMs = dsp::ClampSetting(p.releaseMs, 10.0, 1000.0);
  mParams.makeupDb = dsp::ClampSetting(p.makeupDb, -12.0, 24.0);
  // The stored mix runs from 0 to 0.8: a setting of 0.5 becomes 0.4, which leaves a dry share of
  // 0.6.
  mParams.mix = dsp::ClampSetting(p.mix, 0.0, 1.0) * 0.8;

  mInputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0));
  mOutputGainTarget = dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0));

  // Share of the overshoot in dB that is taken away: ratio 1 gives 0, ratio 4 gives 0.75 and ratio
  // 20 gives 0.95.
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

// Sends both ProcessSample and ProcessRun down the path without FMA instructions.
void CleanModel::UsePortableKernel()
{
  mUseFma = false;
}

// The reference order for one frame. The read callback gets the freshly stepped input gain, fills
// the two input samples and returns the detector level. Inputs are taken into locals before the
// outputs are written, so a frame may be processed in place.
template <bool kFma, class Read>
[[gnu::always_inline]] inline void CleanModel::Frame(bool stereo, Read read, double& outL,
                                                     double& outR)
{
  using Kernels = CleanKernels<kFma>;
  // Gains snap onto their targets once within 1e-12.
  mInputGain = GainStep(mInputGain, mInputGainTarget, mCoeff20ms);
  mOutputGain = GainStep(mOutputGain, mOutputGainTarget, mCoeff20ms);
  const double gi = mInputGain;
  double inL;
  double inR;
  const double level = read(gi, inL, inR);

  // Programme follower of the previous frame's gain reduction: 180 ms rising, 350 ms falling.
  const double previous = mGainReductionDb;
  // Has to run before the gain computer replaces mGainReductionDb, since it follows the reduction
  // of the frame before. That also keeps the automatic release free of a loop within one frame.
  mProgrammeGrDb = Kernels::Step({mCoeff180ms, mCoeff350ms}, mProgrammeGrDb, previous,
                                 previous * (1.0 - mCoeff180ms), previous * (1.0 - mCoeff350ms),
                                 kProgrammeFlush);
  double releaseCoeff = mReleaseCoeff;
  if (mParams.autoRelease)
  {
    // The release grows with the followed reduction: 0 dB gives 45 ms, 4 dB gives 247.5 ms, and 8
    // dB or more stays at 450 ms.
    mReleaseInUseMs = 45.0 + 405.0 * std::clamp(mProgrammeGrDb * 0.125, 0.0, 1.0);
    // Spares an exponential while the release time holds still. The -1 written by Reset lies
    // outside 45 to 450, so the first automatic frame after it computes a fresh coefficient.
    if (mReleaseInUseMs != mAutoReleaseMsCached)
    {
      mAutoReleaseMsCached = mReleaseInUseMs;
      // Milliseconds times rate times 0.001 is the time constant in frames: 45 ms at 48000 Hz is
      // 2160 frames.
      mAutoReleaseCoeffCached = dsp::Exp(-1.0 / (mReleaseInUseMs * mSampleRate * 0.001));
    }
    releaseCoeff = mAutoReleaseCoeffCached;
  }
  else
    mReleaseInUseMs = mParams.releaseMs;
  mEnvelope = Kernels::Step({mAttackCoeff, releaseCoeff}, mEnvelope, level,
                            level * (1.0 - mAttackCoeff), level * (1.0 - releaseCoeff),
                            kEnvelopeFlush);

  // Returns the linear gain factor and leaves the matching reduction in dB in mGainReductionDb,
  // where the next frame's programme step and ProcessRun's reductions output pick it up.
  const double g = Kernels::GainReduction(
    mEnvelope, {mParams.thresholdDb, mSlope, mParams.softKnee}, mGainReductionDb);

  mMakeupSmoothedDb = SnapStep(mMakeupSmoothedDb, mMakeupTargetDb, mCoeff20ms);
  // Converts dB to a factor only when the smoothed value has moved, so a settled makeup costs no
  // conversion.
  if (mMakeupSmoothedDb != mMakeupDbCached)
  {
    mMakeupDbCached = mMakeupSmoothedDb;
    mMakeupFactorCached = dsp::DbToGain(mMakeupSmoothedDb);
  }
  mBypassFade = SnapStep(mBypassFade, mParams.bypass ? 1.0 : 0.0, mCoeff10ms);
  mDeltaFade = SnapStep(mDeltaFade, mParams.delta ? 1.0 : 0.0, mCoeff10ms);
  mMixSmoothed = SnapStep(mMixSmoothed, mParams.mix, mCoeff10ms);

  // Terms reads the smoothed members, so it must come after they have all been stepped.
  const double factor = Kernels::Factor(g, Terms(gi));
  outL = factor * inL;
  outR = factor * (stereo ? inR : inL);
}

// The values are matched to the fields by position. GroupRunner builds the same terms from its own
// copies in Run and in Group, so a change to this formula must be made there too.
CleanFrameTerms CleanModel::Terms(double inputGain) const
{
  return {mMakeupFactorCached * mMixSmoothed, 1.0 - mMixSmoothed, 1.0 - mDeltaFade, mDeltaFade,
          mOutputGain * (1.0 - mBypassFade), inputGain, mBypassFade};
}

// Four frames at a time without the automatic release: the envelope of the four first, then the
// gain computer on all of them at once, then the programme follower. The state stays in locals
// meanwhile, as the output buffers could alias the model's members as far as the compiler knows.
template <bool kFma, class Route>
class CleanModel::GroupRunner
{
public:
  // Copies the coefficients, targets and running state once. Until WriteBack the model's own
  // members are stale, so nothing may read its state from them in between.
  GroupRunner(CleanModel& model, const CharacterRun& run)
    : m(model), mRun(run), mStereo(Route::Stereo(run)),
      mCurve{model.mParams.thresholdDb, model.mSlope, model.mParams.softKnee},
      mEnvelopeFollower{model.mAttackCoeff, model.mReleaseCoeff},
      mProgrammeFollower{model.mCoeff180ms, model.mCoeff350ms},
      mAttackShare(1.0 - model.mAttackCoeff), mReleaseShare(1.0 - model.mReleaseCoeff),
      mRiseShare(1.0 - model.mCoeff180ms), mFallShare(1.0 - model.mCoeff350ms),
      mBypassTarget(model.mParams.bypass ? 1.0 : 0.0),
      mDeltaTarget(model.mParams.delta ? 1.0 : 0.0), gi(model.mInputGain),
      go(model.mOutputGain), envelope(model.mEnvelope), reduction(model.mGainReductionDb),
      programme(model.mProgrammeGrDb), makeupDb(model.mMakeupSmoothedDb),
      makeupCachedDb(model.mMakeupDbCached), makeup(model.mMakeupFactorCached),
      bypass(model.mBypassFade), delta(model.mDeltaFade), mix(model.mMixSmoothed)
  {
  }

  // The whole groups of the run; returns the frames done.
  int Run()
  {
    const int n = mRun.frames;
    int i = 0;
    // Settled is checked once per group. With 10 frames the groups start at 0 and 4, the result is
    // 8, and the last two frames are left to Frame.
    for (; i + 4 <= n && !Settled(); i += 4)
      Group<false>(i);
    if (i + 4 <= n)
    {
      // Smoothers at their targets stay there: the output terms hold for the rest of the run.
      const CleanFrameTerms held{makeup * mix, 1.0 - mix, 1.0 - delta, delta, go * (1.0 - bypass),
                                 gi, bypass};
      for (int k = 0; k < 4; ++k)
      {
        SetTerms(k, held);
        mGains[k] = gi;
      }
      for (; i + 4 <= n; i += 4)
        Group<true>(i);
    }
    // Needed even if no group ran, because the caller goes on with the model's members for the
    // frames left over.
    WriteBack();
    return i;
  }

private:
  using Kernels = CleanKernels<kFma>;
  // The route's ReadGroup works directly on the private lanes and on LoadSamples.
  friend Route;

  // Exact comparisons work because the step functions return the target itself once close. The
  // makeup cache must match as well, or the held terms would carry a factor from an older dB
  // value.
  bool Settled() const
  {
    return gi == m.mInputGainTarget && go == m.mOutputGainTarget &&
           makeupDb == m.mMakeupTargetDb && makeupCachedDb == makeupDb &&
           bypass == mBypassTarget && delta == mDeltaTarget && mix == m.mParams.mix;
  }

  void SetTerms(int k, const CleanFrameTerms& t)
  {
    mTerms.makeupWet[k] = t.makeupWet;
    mTerms.dry[k] = t.dry;
    mTerms.notDelta[k] = t.notDelta;
    mTerms.delta[k] = t.delta;
    mTerms.outputWet[k] = t.outputWet;
    mTerms.inputGain[k] = t.inputGain;
    mTerms.bypass[k] = t.bypass;
  }

  [[gnu::always_inline]] void LoadSamples(const double* x, double* lanes)
  {
    // A false result from Load sends each of the four lanes through UsableSample, the same
    // treatment ReadFrame gives single samples.
    if (!Kernels::Load(x, lanes))
      for (int k = 0; k < 4; ++k)
        lanes[k] = dsp::UsableSample(lanes[k]);
  }

  // Frames i .. i + 3. kSettled: the output terms are held.
  template <bool kSettled>
  [[gnu::always_inline]] void Group(int i)
  {
    // The four input gains must be ready before ReadGroup, which scales the levels with them. The
    // output gains wait in their own lanes until the terms are built further down.
    if constexpr (!kSettled)
      for (int k = 0; k < 4; ++k)
      {
        gi = GainStep(gi, m.mInputGainTarget, m.mCoeff20ms);
        go = GainStep(go, m.mOutputGainTarget, m.mCoeff20ms);
        mGains[k] = gi;
        mOutputGains[k] = go;
      }
    Route::ReadGroup(*this, i);

    if (envelope == 0.0 && Kernels::AllZero(mLevel))
      // Silence on a silent envelope keeps it at 0, below every threshold: no reduction, gain
      // factor 1, exactly what the follower and the gain computer give.
      for (int k = 0; k < 4; ++k)
      {
        mEnvelopes[k] = 0.0;
        mReductions[k] = 0.0;
        mGainFactors[k] = 1.0;
      }
    else
    {
      Kernels::Shares(mLevel, mAttackShare, mReleaseShare, mRisen, mFallen);
      const double start = envelope;
      // A true result means the group's values are not to be used: the envelope goes back to the
      // saved start and the four frames are redone one at a time with the same Step that Frame
      // uses.
      if (Kernels::Follow(envelope, mEnvelopeFollower, mLevel, mRisen, mFallen, kEnvelopeFlush,
                          mEnvelopes))
      {
        envelope = start;
        for (int k = 0; k < 4; ++k)
          mEnvelopes[k] = envelope = Kernels::Step(mEnvelopeFollower, envelope, mLevel[k],
                                                   mRisen[k], mFallen[k], kEnvelopeFlush);
      }
      Kernels::GainReduction(mEnvelopes, mCurve, mReductions, mGainFactors);
    }

    // Each frame's programme step follows the reduction of the frame before.
    Kernels::Previous(reduction, mReductions, mPrevious);
    // Reuses mRisen and mFallen, which is possible only because the envelope has finished with
    // them. With a last reduction of 1 and new ones of 2, 3, 4 and 5, the programme follows 1, 2,
    // 3 and 4.
    Kernels::Shares(mPrevious, mRiseShare, mFallShare, mRisen, mFallen);
    const double before = programme;
    // The programme may run after the envelope here, unlike in Frame, since a fixed release does
    // not depend on it. Only its final value is carried on, so the redo does not fill mProgrammes.
    if (Kernels::Follow(programme, mProgrammeFollower, mPrevious, mRisen, mFallen,
                        kProgrammeFlush, mProgrammes))
    {
      programme = before;
      for (int k = 0; k < 4; ++k)
        programme = Kernels::Step(mProgrammeFollower, programme, mPrevious[k], mRisen[k],
                                  mFallen[k], kProgrammeFlush);
    }
    // Updated only now, because Previous above still needed the reduction from before this group.
    reduction = mReductions[3];

    if constexpr (!kSettled)
      for (int k = 0; k < 4; ++k)
      {
        // Stepped per frame and in the same forms as in Frame, so that switching between groups
        // and single frames leaves no jump in the smoothed values.
        makeupDb = SnapStep(makeupDb, m.mMakeupTargetDb, m.mCoeff20ms);
        if (makeupDb != makeupCachedDb)
        {
          makeupCachedDb = makeupDb;
          makeup = dsp::DbToGain(makeupDb);
        }
        bypass = SnapStep(bypass, mBypassTarget, m.mCoeff10ms);
        delta = SnapStep(delta, mDeltaTarget, m.mCoeff10ms);
        mix = SnapStep(mix, m.mParams.mix, m.mCoeff10ms);
        SetTerms(k, {makeup * mix, 1.0 - mix, 1.0 - delta, delta,
                     mOutputGains[k] * (1.0 - bypass), mGains[k], bypass});
      }

    Kernels::Factor(mGainFactors, mTerms, mFactors);
    // The samples were loaded into lanes before this first write, so output buffers may be the
    // input buffers themselves.
    Kernels::Multiply(mFactors, mLeft, mRun.outL + i);
    Kernels::Multiply(mFactors, mStereo ? mRight : mLeft, mRun.outR + i);
    Kernels::Copy(mGains, mRun.inputGains + i);
    Kernels::Copy(mReductions, mRun.reductions + i);
  }

  void WriteBack()
  {
    m.mInputGain = gi;
    m.mOutputGain = go;
    m.mEnvelope = envelope;
    m.mGainReductionDb = reduction;
    m.mProgrammeGrDb = programme;
    // Matches what Frame reports with a fixed release, the only case in which groups run.
    m.mReleaseInUseMs = m.mParams.releaseMs;
    m.mMakeupSmoothedDb = makeupDb;
    m.mMakeupDbCached = makeupCachedDb;
    m.mMakeupFactorCached = makeup;
    m.mBypassFade = bypass;
    m.mDeltaFade = delta;
    m.mMixSmoothed = mix;
  }

  CleanModel& m;
  const CharacterRun& mRun;
  const bool mStereo;
  const CleanCurve mCurve;
  const CleanFollower mEnvelopeFollower;
  const CleanFollower mProgrammeFollower;
  const double mAttackShare;
  const double mReleaseShare;
  const double mRiseShare;
  const double mFallShare;
  const double mBypassTarget;
  const double mDeltaTarget;

  double gi;
  double go;
  double envelope;
  double reduction;
  double programme;
  double makeupDb;
  double makeupCachedDb;
  double makeup;
  double bypass;
  double delta;
  double mix;

  // In settled groups these terms and mGains keep what Run put there once, so Group must not use
  // either as scratch space.
  CleanMixTerms mTerms;
  // Four doubles fill 32 bytes, the width of one AVX register, and the alignment suits aligned
  // loads and stores.
  alignas(32) double mGains[4];
  alignas(32) double mOutputGains[4];
  alignas(32) double mLeft[4];
  alignas(32) double mRight[4];
  alignas(32) double mDetectorL[4];
  alignas(32) double mDetectorR[4];
  alignas(32) double mLevel[4];
  alignas(32) double mRisen[4];
  alignas(32) double mFallen[4];
  alignas(32) double mEnvelopes[4];
  alignas(32) double mReductions[4];
  alignas(32) double mGainFactors[4];
  alignas(32) double mPrevious[4];
  alignas(32) double mProgrammes[4];
  alignas(32) double mFactors[4];
};

template <bool kFma, class Route>
[[gnu::always_inline]] inline void CleanModel::Run(const CharacterRun& run)
{
  // The automatic release makes each frame's envelope wait on the previous frame's reduction:
  // frame by frame. Otherwise the whole groups first, then the frames left over.
  int i = 0;
  if (!mParams.autoRelease)
    i = GroupRunner<kFma, Route>(*this, run).Run();
  const bool stereo = Route::Stereo(run);
  // Continues at the first frame the groups did not take, or at 0 with automatic release. Run has
  // written its state back by then, so Frame picks up exactly where the last group ended.
  for (; i < run.frames; ++i)
  {
    const auto read = [&](double gi, double& l, double& r) {
      return Route::ReadFrame(run, i, gi, l, r);
    };
    Frame<kFma>(stereo, read, run.outL[i], run.outR[i]);
    // Recorded after Frame has stepped it, so this is the gain the frame was processed with, as in
    // the group path.
    run.inputGains[i] = mInputGain;
    run.reductions[i] = mGainReductionDb;
  }
}

template <class Route>
[[gnu::flatten]] void CleanModel::RunPortable(CleanModel& model, const CharacterRun& run)
{
  model.Run<false, Route>(run);
}

// The target attribute lets the compiler use AVX2 and FMA in this body, and flatten pulls the
// whole call chain into it. It may be reached only on a processor that has both, which is what
// mUseFma stands for.
template <class Route>
[[gnu::target("avx2,fma"), gnu::flatten]] void CleanModel::RunFma(CleanModel& model,
                                                                   const CharacterRun& run)
{
  model.Run<true, Route>(run);
}

template <class Route>
void CleanModel::RunForBuild(const CharacterRun& run)
{
  if (mUseFma)
    RunFma<Route>(*this, run);
  else
    RunPortable<Route>(*this, run);
}

template <bool kFma>
[[gnu::always_inline]] inline void CleanModel::Sample(double inL, double inR, bool stereo,
                                                      double detL, double detR, bool link,
                                                      bool follows, double& outL, double& outR)
{
  // Stands in for a route's ReadFrame with values already at hand, and shares FromDetector::Level
  // so that linking and gain following work as they do in a run.
  const auto read = [&](double gi, double& l, double& r) {
    l = inL;
    r = inR;
    return FromDetector::Level(detL, detR, link, follows, gi);
  };
  Frame<kFma>(stereo, read, outL, outR);
}

[[gnu::flatten]] void CleanModel::SamplePortable(CleanModel& model, double inL, double inR,
                                                 bool stereo, double detL, double detR,
                                                 bool link, bool follows, double& outL,
                                                 double& outR)
{
  model.Sample<false>(inL, inR, stereo, detL, detR, link, follows, outL, outR);
}

[[gnu::target("avx2,fma"), gnu::flatten]] void CleanModel::SampleFma(CleanModel& model,
                                                                      double inL, double inR,
                                                                      bool stereo, double detL,
                                                                      double detR, bool link,
                                                                      bool follows, double& outL,
                                                                      double& outR)
{
  model.Sample<true>(inL, inR, stereo, detL, detR, link, follows, outL, outR);
}

// Advances the state by one frame through the same Frame as ProcessRun, so calls to either can
// follow each other on one stream. Without stereo, outR gets the same value as outL.
void CleanModel::ProcessSample(double inL, double inR, bool stereo, double detL, double detR,
                               bool linkDetector, bool detectorFollowsInputGain, double& outL,
                               double& outR)
{
  if (mUseFma)
    SampleFma(*this, inL, inR, stereo, detL, detR, linkDetector, detectorFollowsInputGain, outL,
              outR);
  else
    SamplePortable(*this, inL, inR, stereo, detL, detR, linkDetector, detectorFollowsInputGain,
                   outL, outR);
}

void CleanModel::ProcessRun(const CharacterRun& run)
{
  // An empty run returns before any buffer or state is touched.
  if (run.frames <= 0)
    return;
  // The choice is made once per run and becomes a template argument, so the loops carry no test
  // for it. The FromInput routes ignore run.linked and run.follows: stereo is linked there and the
  // input gain is followed.
  if (!run.FromInput())
    RunForBuild<FromDetector>(run);
  else if (run.stereo)
    RunForBuild<FromInput<true>>(run);
  else
    RunForBuild<FromInput<false>>(run);
}
