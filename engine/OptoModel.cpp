/*
 * Turns a block of detector level into a smoothed gain reduction and passes it to saturation and
 * output. Each stage in Stages fills a whole-block array that a later one reads, so their order is
 * fixed: envelope, level in dB, curve target, programme memory, reduction followers, gain. The
 * follower states carry over between blocks as members. Prepare has to run before processing,
 * since it sets the coefficients.
 */
#include "engine/OptoModel.h"

#include "engine/CharacterInputs.h"
#include "engine/DspMath.h"
#include "engine/SaturatedOutput.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;

// The followers' states (never negative) are flushed once a block (dsp::FlushNonNegative); below
// the flush level none of them changes any output.
inline double Flushed(double state)
{
  return dsp::FlushNonNegative(state, dsp::kStateFlush);
}

// The slow follower's release coefficient exp(-y), y = 1 / (fs T): with T at least 0.4 s above
// 1000 Hz, y is at most 0.0025, and its series to y^5 leaves out less than 4e-19.
inline double SlowReleaseCoeff(double seconds, double sampleRate)
{
  const double y = 1.0 / (seconds * sampleRate);
  const double y2 = y * y;
  return (1.0 - y) + y2 * ((1.0 / 2.0 - y * (1.0 / 6.0)) + y2 * (1.0 / 24.0 - y * (1.0 / 120.0)));
}
} // namespace

void OptoModel::Prepare(double sampleRate)
{
  mSampleRate = sampleRate;
  mControls.Prepare(sampleRate);
  mFollowerAttackCoeff = dsp::OnePoleCoeff(0.010, sampleRate);
  mDetectorAttackCoeff = dsp::OnePoleCoeff(0.00035, sampleRate);
  mDetectorReleaseCoeff = dsp::OnePoleCoeff(0.008, sampleRate);
  mFastReleaseCoeff = dsp::OnePoleCoeff(0.048, sampleRate);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.450, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(2.5, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 5500.0);
  Reset();
}

// mParams keeps the settings as given, while the clamped values go to mPeakReduction and the
// control targets. The input and output gains are converted from dB here; makeup is passed on in
// dB.
void OptoModel::SetParameters(const CleanParams& p, double peakReductionPercent)
{
  mParams = p;
  mPeakReduction = dsp::ClampSetting(peakReductionPercent, 0.0, 100.0);
  mControls.SetTargets(dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0)),
                       dsp::ClampSetting(p.makeupDb, -12.0, 24.0), dsp::ClampSetting(p.mix, 0.0, 1.0), p.delta,
                       p.bypass);
}

// Clears the signal history but keeps the coefficients and mPeakReduction. The values match
// silence: -240 dB is the 1e-12 floor of the level, and 0.4 s is the release at zero programme
// memory.
void OptoModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mControls.Reset();
  mEnvelope = 0.0;
  mLevelDb = -240.0;
  mFastGrDb = 0.0;
  mSlowGrDb = 0.0;
  mProgramme = 0.0;
  mGainReductionDb = 0.0;
  mReleaseSeconds = 0.4;
}

inline void OptoModel::FollowDetector(const double* level, int n, double* envelope)
{
  if (dsp::AtRest(mEnvelope, level, n))
    return std::fill(envelope, envelope + n, 0.0);
  // The state runs in a local because stores through envelope could alias the member.
  double e = mEnvelope;
  for (int i = 0; i < n; ++i)
    envelope[i] = e = dsp::Follow(e, level[i], mDetectorAttackCoeff, mDetectorReleaseCoeff);
  mEnvelope = Flushed(e);
}

inline void OptoModel::FollowProgramme(const double* target, int n, double* programme, double* releaseSeconds)
{
  // Full at 8 dB of the curve's reduction.
  if (dsp::AtRest(mProgramme, target, n))
  {
    std::fill(programme, programme + n, 0.0);
    std::fill(releaseSeconds, releaseSeconds + n, mReleaseSeconds = 0.4);
    return;
  }
  double p = mProgramme;
  for (int i = 0; i < n; ++i)
  {
    // A 4 dB target gives 0.5; once the memory settles there, the release is 0.4 + 5.6 * 0.5 = 3.2
    // s.
    const double memoryTarget = std::clamp(target[i] * 0.125, 0.0, 1.0);
    programme[i] = p = dsp::Follow(p, memoryTarget, mProgrammeRiseCoeff, mProgrammeFallCoeff);
    releaseSeconds[i] = 0.4 + 5.6 * p;
  }
  mProgramme = Flushed(p);
  mReleaseSeconds = releaseSeconds[n - 1];
}

inline void OptoModel::FollowReduction(const double* target, const double* programme, const double* releaseSeconds,
                                       int n, double* reduction)
{
  // Both followers have to be at zero for the shortcut: while either still decays, a zero target
  // does not mean zero reduction.
  if (mFastGrDb == 0.0 && dsp::AtRest(mSlowGrDb, target, n))
  {
    std::fill(reduction, reduction + n, mGainReductionDb = 0.0);
    return;
  }
  double slowRelease[kMax];
  for (int i = 0; i < n; ++i)
    slowRelease[i] = SlowReleaseCoeff(releaseSeconds[i], mSampleRate);
  double fast = mFastGrDb;
  double slow = mSlowGrDb;
  for (int i = 0; i < n; ++i)
  {
    const double t = target[i];
    fast = dsp::Follow(fast, t, mFollowerAttackCoeff, mFastReleaseCoeff);
    slow = dsp::Follow(slow, t, mFollowerAttackCoeff, slowRelease[i]);
    // The slow share runs from 0.18 to 0.44 and the weights sum to 1. At programme 0.5 it is 0.31,
    // so fast 2 dB and slow 6 dB blend to 0.69 * 2 + 0.31 * 6 = 3.24 dB.
    const double slowShare = 0.18 + 0.26 * programme[i];
    reduction[i] = (1.0 - slowShare) * fast + slowShare * slow;
  }
  mFastGrDb = Flushed(fast);
  mSlowGrDb = Flushed(slow);
  mGainReductionDb = reduction[n - 1];
}

void OptoModel::Process(const CharacterBlock& block)
{
  RunStages(*this, mControls, block);
}

inline void OptoModel::Stages(const CharacterBlock& b, const ControlValues& v, const CharacterInputs& in)
{
  // Has to be from 1 to kMax: the arrays hold kMax frames, and the last frame is read at n - 1.
  const int n = b.frames;
  double level[kMax];
  in.Level(n, level);

  double envelope[kMax];
  FollowDetector(level, n, envelope);
  double levelDb[kMax];
  kernels::GainToDb(envelope, 1e-12, n, levelDb);
  mLevelDb = levelDb[n - 1];
  double target[kMax];
  kernels::OptoCurve(levelDb, mPeakReduction, n, target);

  double programme[kMax];
  double releaseSeconds[kMax];
  FollowProgramme(target, n, programme, releaseSeconds);
  double reduction[kMax];
  FollowReduction(target, programme, releaseSeconds, n, reduction);

  double gain[kMax];
  // Reductions are positive dB, so the factor -1 makes them attenuation: 6 dB gives a gain of
  // about 0.5.
  kernels::DbToGain(reduction, -1.0, n, gain);
  SaturatedOutput(mStages, kVoicingOpto, in, v, gain, reduction, nullptr, b);
  CharacterInputs::Publish(b, v, reduction);
}
