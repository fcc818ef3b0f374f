#include "engine/OptoModel.h"

#include "engine/CharacterInputs.h"
#include "engine/DspMath.h"
#include "engine/SaturatedOutput.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;

// A follower's step toward its target, flushed so that silence leaves nothing subnormal.
inline double Toward(double state, double target, double coeff)
{
  return dsp::FlushBelow(target + coeff * (state - target), dsp::kStateFlush);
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

void OptoModel::SetParameters(const CleanParams& p, double peakReductionPercent)
{
  mParams = p;
  mPeakReduction = dsp::ClampSetting(peakReductionPercent, 0.0, 100.0);
  mControls.SetTargets(dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0)),
                       dsp::ClampSetting(p.makeupDb, -12.0, 24.0), dsp::ClampSetting(p.mix, 0.0, 1.0), p.delta,
                       p.bypass);
}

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

void OptoModel::FollowDetector(const double* level, int n, double* envelope)
{
  double e = mEnvelope;
  for (int i = 0; i < n; ++i)
    envelope[i] = e = Toward(e, level[i], level[i] > e ? mDetectorAttackCoeff : mDetectorReleaseCoeff);
  mEnvelope = e;
}

void OptoModel::FollowProgramme(const double* target, int n, double* programme, double* releaseSeconds)
{
  // Full at 8 dB of the curve's reduction.
  double p = mProgramme;
  for (int i = 0; i < n; ++i)
  {
    const double memoryTarget = std::clamp(target[i] * 0.125, 0.0, 1.0);
    programme[i] = p = Toward(p, memoryTarget, memoryTarget > p ? mProgrammeRiseCoeff : mProgrammeFallCoeff);
    releaseSeconds[i] = 0.4 + 5.6 * p;
  }
  mProgramme = p;
  mReleaseSeconds = releaseSeconds[n - 1];
}

void OptoModel::FollowReduction(const double* target, const double* programme, const double* slowRelease, int n,
                                double* reduction)
{
  double fast = mFastGrDb;
  double slow = mSlowGrDb;
  for (int i = 0; i < n; ++i)
  {
    const double t = target[i];
    fast = Toward(fast, t, t > fast ? mFollowerAttackCoeff : mFastReleaseCoeff);
    slow = Toward(slow, t, t > slow ? mFollowerAttackCoeff : slowRelease[i]);
    const double slowShare = 0.18 + 0.26 * programme[i];
    reduction[i] = (1.0 - slowShare) * fast + slowShare * slow;
  }
  mFastGrDb = fast;
  mSlowGrDb = slow;
  mGainReductionDb = reduction[n - 1];
}

void OptoModel::Process(const CharacterBlock& b)
{
  const int n = b.frames;
  if (n <= 0)
    return;
  const kernels::KernelSet& k = kernels::Kernels();
  ControlValues v;
  CharacterInputs in;
  in.Read(b, mControls, v);
  double level[kMax];
  in.Level(n, level);

  double envelope[kMax];
  FollowDetector(level, n, envelope);
  double levelDb[kMax];
  k.gainToDb(envelope, 1e-12, n, levelDb);
  mLevelDb = levelDb[n - 1];
  double target[kMax];
  k.optoCurve(levelDb, mPeakReduction, n, target);

  double programme[kMax];
  double releaseSeconds[kMax];
  FollowProgramme(target, n, programme, releaseSeconds);
  double slowRelease[kMax];
  k.onePoleCoeffs(releaseSeconds, mSampleRate, n, slowRelease);
  double reduction[kMax];
  FollowReduction(target, programme, slowRelease, n, reduction);

  double gain[kMax];
  k.dbToGain(reduction, -1.0, n, gain);
  SaturatedOutput(mStages, kVoicingOpto, in, v, gain, reduction, nullptr, b);
  CharacterInputs::Publish(b, v, reduction);
}
