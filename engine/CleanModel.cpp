#include "engine/CleanModel.h"

#include "engine/CharacterInputs.h"
#include "engine/DspMath.h"
#include "engine/StaticCurveKernels.h"
#include "engine/StaticCurves.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;
// Flush magnitudes of the envelope and of the programme follower.
constexpr double kEnvelopeFlush = 1e-20;
constexpr double kProgrammeFlush = 1e-12;
// The detector's floor before the logarithm: -240 dB.
constexpr double kLevelFloor = 1e-12;
} // namespace

void CleanModel::Prepare(double sampleRate)
{
  mSampleRate = sampleRate;
  mControls.Prepare(sampleRate);
  // A release coefficient worked out for another rate must not survive.
  mAutoReleaseMsOf = -1.0;
  Reset();
}

void CleanModel::Reset()
{
  mControls.Reset();
  mEnvelope = 0.0;
  mGainReductionDb = 0.0;
  mProgrammeGrDb = 0.0;
  mReleaseInUseMs = 45.0;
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

  mSlope = 1.0 - 1.0 / std::max(mParams.ratio, 1.0);
  mMakeupTargetDb = mParams.autoMakeup ? AutoMakeupDb(mParams.thresholdDb, mParams.ratio, mParams.softKnee)
                                       : mParams.makeupDb;
  mControls.SetTargets(dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0)), mMakeupTargetDb, mParams.mix,
                       mParams.delta, mParams.bypass);

  const double fs = mSampleRate;
  mCoeff180ms = dsp::OnePoleCoeff(0.180, fs);
  mCoeff350ms = dsp::OnePoleCoeff(0.350, fs);
  mAttackCoeff = dsp::OnePoleCoeff(mParams.attackMs * 0.001, fs);
  mReleaseCoeff = dsp::OnePoleCoeff(mParams.releaseMs * 0.001, fs);
}

inline double CleanModel::EnvelopeStep(double envelope, double level, double releaseCoeff) const
{
  return dsp::Follow(envelope, level, mAttackCoeff, releaseCoeff);
}

inline double CleanModel::ProgrammeStep(double programme, double previousReduction) const
{
  return dsp::Follow(programme, previousReduction, mCoeff180ms, mCoeff350ms);
}

// The followers' states are flushed once a block, off their chains from frame to frame (see
// dsp::FlushNonNegative). Below the flush level neither the envelope (the gain computer floors it
// at -240 dB) nor the programme follower changes any output.
inline void CleanModel::FlushStates()
{
  mEnvelope = dsp::FlushNonNegative(mEnvelope, kEnvelopeFlush);
  mProgrammeGrDb = dsp::FlushNonNegative(mProgrammeGrDb, kProgrammeFlush);
}

inline double CleanModel::ReductionOf(double envelope) const
{
  return curves::CleanGainReductionDb(dsp::GainToDb(std::max(envelope, kLevelFloor)), mParams.thresholdDb, mSlope,
                                      mParams.softKnee);
}

// The envelope at 0 (below every threshold: no reduction), the programme follower and the last
// reduction at 0 too: a silent detector leaves them there.
inline bool CleanModel::FollowersAtRest() const
{
  return mEnvelope == 0.0 && mProgrammeGrDb == 0.0 && mGainReductionDb == 0.0;
}

// With the programme follower at 0 the automatic release is at its shortest.
inline double CleanModel::ReleaseAtRestMs() const
{
  return mParams.autoRelease ? 45.0 : mParams.releaseMs;
}

inline void CleanModel::FollowEnvelope(const double* level, int n, double* envelope)
{
  if (dsp::AtRest(mEnvelope, level, n))
    return std::fill(envelope, envelope + n, 0.0);
  double e = mEnvelope;
  const double release = mReleaseCoeff;
  for (int i = 0; i < n; ++i)
    envelope[i] = e = EnvelopeStep(e, level[i], release);
  mEnvelope = e;
}

inline void CleanModel::FollowProgramme(const double* reduction, int n)
{
  if (mProgrammeGrDb == 0.0 && dsp::AtRest(mGainReductionDb, reduction, n))
    return;
  double p = mProgrammeGrDb;
  double previous = mGainReductionDb;
  for (int i = 0; i < n; ++i)
  {
    p = ProgrammeStep(p, previous);
    previous = reduction[i];
  }
  mProgrammeGrDb = p;
  mGainReductionDb = previous;
}

inline void CleanModel::FollowWithAutomaticRelease(const double* level, int n, double* reduction)
{
  double e = mEnvelope;
  double p = mProgrammeGrDb;
  double r = mGainReductionDb;
  for (int i = 0; i < n; ++i)
  {
    p = ProgrammeStep(p, r);
    // 45 ms with no recent reduction, rising to 450 ms at 8 dB and more.
    mReleaseInUseMs = 45.0 + 405.0 * std::clamp(p * 0.125, 0.0, 1.0);
    if (mReleaseInUseMs != mAutoReleaseMsOf)
    {
      mAutoReleaseMsOf = mReleaseInUseMs;
      mAutoReleaseCoeff = dsp::Exp(-1.0 / (mReleaseInUseMs * mSampleRate * 0.001));
    }
    e = EnvelopeStep(e, level[i], mAutoReleaseCoeff);
    reduction[i] = r = ReductionOf(e);
  }
  mEnvelope = e;
  mProgrammeGrDb = p;
  mGainReductionDb = r;
  FlushStates();
}

void CleanModel::Process(const CharacterBlock& block)
{
  if (SilentAtRest(block))
  {
    // Digital silence into a character at rest, its controls settled, leaves it there: silence
    // out, no reduction.
    const double inputGain = mControls.InputGain();
    for (int i = 0; i < block.frames; ++i)
    {
      block.outL[i] = 0.0;
      block.outR[i] = 0.0;
      block.inputGains[i] = inputGain;
      block.reductions[i] = 0.0;
    }
    mReleaseInUseMs = ReleaseAtRestMs();
    return;
  }
  RunStages(*this, mControls, block);
}

inline bool CleanModel::SilentAtRest(const CharacterBlock& b) const
{
  // Not for a frame at a time (the per-sample operations): there the test costs more than it saves.
  return b.frames > 1 && b.FromInput() && mControls.Settled() && FollowersAtRest() && dsp::AllZero(b.inL, b.frames) &&
         (!b.stereo || dsp::AllZero(b.inR, b.frames));
}

inline void CleanModel::Stages(const CharacterBlock& b, const ControlValues& v, const CharacterInputs& in)
{
  const int n = b.frames;
  double level[kMax];
  in.Level(n, level);

  double reduction[kMax];
  double gain[kMax];
  if (FollowersAtRest() && dsp::AllZero(level, n))
  {
    // A silent detector on followers at rest: no reduction.
    std::fill(reduction, reduction + n, 0.0);
    std::fill(gain, gain + n, 1.0);
    mReleaseInUseMs = ReleaseAtRestMs();
  }
  else
  {
    if (mParams.autoRelease)
      FollowWithAutomaticRelease(level, n, reduction);
    else
    {
      double envelope[kMax];
      FollowEnvelope(level, n, envelope);
      double levelDb[kMax];
      kernels::GainToDb(envelope, kLevelFloor, n, levelDb);
      kernels::CleanCurve(levelDb, mParams.thresholdDb, mSlope, mParams.softKnee, n, reduction);
      FollowProgramme(reduction, n);
      FlushStates();
      mReleaseInUseMs = mParams.releaseMs;
    }
    kernels::DbToGain(reduction, -1.0, n, gain);
  }

  double dryFactor[kMax];
  double compressedFactor[kMax];
  CommonControls::MixFactors(v, gain, n, dryFactor, compressedFactor);
  // The compressed signal is the gained input with the reduction and the makeup, g m gi dry, so
  // the output is the dry input times one factor (the gain last: see simd::MixFactors).
  for (int i = 0; i < n; ++i)
  {
    const double factor = dryFactor[i] + compressedFactor[i] * (v.makeup[i] * v.inputGain[i]) * gain[i];
    b.outL[i] = factor * in.dryL[i];
    b.outR[i] = factor * in.dryR[i];
    b.inputGains[i] = v.inputGain[i];
    b.reductions[i] = reduction[i];
  }
}
