#include "engine/FetModel.h"

#include "engine/CharacterInputs.h"
#include "engine/DspMath.h"
#include "engine/SaturatedOutput.h"
#include "engine/StaticCurveKernels.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;
// Loop ratio per ratio choice: limits how far the gain reduction may move in one sample.
constexpr double kLoopRatio[5] = {12.0, 4.0, 8.0, 20.0, 20.0};
constexpr double kFlushDb = -360.0; // dsp::kStateFlush in decibels
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 1 - e^-y for the release step, 0 < y <= 0.02 (a release of at least 50 ms above 1000 Hz): its
// series to y^7, the first term left out below 1e-16 of the result, free of the cancellation that
// 1 - exp(-y) suffers for small y. By powers of y^2, four steps deep instead of eight.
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
  mControls.Prepare(sampleRate);
  mGainSmoothCoeff = dsp::OnePoleCoeff(0.020, sampleRate);
  mPeakDecayCoeff = dsp::OnePoleCoeff(0.003, sampleRate);
  mPeakDecayDb = dsp::GainToDb(mPeakDecayCoeff);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.250, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(0.800, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 6500.0);
  mReleaseSecondsOf = -1.0;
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
  mControls.SetTargets(dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0)),
                       dsp::ClampSetting(p.makeupDb, -12.0, 24.0), dsp::ClampSetting(p.mix, 0.0, 1.0), p.delta,
                       p.bypass);
  mDrive.target = dsp::DbToGain(dsp::ClampSetting(fet.driveDb, -24.0, 24.0));
  DeriveFromSettings();
}

void FetModel::DeriveFromSettings()
{
  const double loopRatio = kLoopRatio[mFetParams.ratio];
  const double attackSeconds =
    mFetParams.slowAttack ? 0.01 : dsp::ClampSetting(mFetParams.attackUs, 20.0, 800.0) * 1e-6;
  mAttackStep = std::min((1.0 - std::exp(-1.0 / (attackSeconds * mSampleRate))) / loopRatio, 0.95 / loopRatio);
  mReleaseBaseSeconds = dsp::ClampSetting(mFetParams.releaseMs, 50.0, 1100.0) * 0.001;
  mReleaseRate = 1.0 / (mReleaseBaseSeconds * mSampleRate);
  mReleaseStretch = mFetParams.ratio == kRatioAll ? 2.8 : 1.2;
}

void FetModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mControls.Reset();
  mDrive.state = 1.0;
  mGainReductionDb = 0.0;
  mProgramme = 0.0;
  mLevelDb = -240.0;
  mEnvelopeDb = -kInfinity;
  mDriveOf = -1.0;
}

// Frame by frame: every step waits on the reduction of the frame before. The held peak of the
// driven signal after the previous frame's gain (a 3 ms decay) is kept in decibels, where that
// gain is its reduction, so the loop from one reduction to the next is additions and the curve.
inline void FetModel::FeedbackLoop(const double* level, const double* levelDb, const double* driveDb, int n,
                            double* reduction)
{
  const int ratio = mFetParams.ratio;
  double gr = mGainReductionDb;
  double envelopeDb = mEnvelopeDb;
  double programme = mProgramme;
  for (int i = 0; i < n; ++i)
  {
    // A level below -240 dB counts as silence (the curve gives no reduction long before that).
    const double drivenDb = level[i] >= 1e-12 ? levelDb[i] + driveDb[i] - gr : -kInfinity;
    envelopeDb = std::max(envelopeDb + mPeakDecayDb, drivenDb);
    if (envelopeDb < kFlushDb)
      envelopeDb = -kInfinity;
    const double computed = std::clamp(curves::FetGainComputerDb(std::max(envelopeDb, -240.0), ratio), 0.0, 120.0);

    // The programme memory follows the previous frame's reduction, full at 12 dB.
    const double memoryTarget = std::min(gr * (1.0 / 12.0), 1.0);
    programme = dsp::FlushNonNegative(
      memoryTarget + (memoryTarget > programme ? mProgrammeRiseCoeff : mProgrammeFallCoeff) * (programme - memoryTarget),
      dsp::kStateFlush);
    const double releaseSeconds = mReleaseBaseSeconds * (1.0 + mReleaseStretch * programme);

    double step = mAttackStep;
    if (!(computed > gr))
    {
      if (releaseSeconds != mReleaseSecondsOf)
      {
        mReleaseSecondsOf = releaseSeconds;
        // The step's limit, 0.95 / loop ratio (at least 0.0475), cannot act on a release step:
        // y = 1 / (release seconds fs) stays at or below 0.02.
        mReleaseStep = OneMinusExpOfMinus(mReleaseRate / (1.0 + mReleaseStretch * programme));
      }
      step = mReleaseStep;
    }
    // Between the reduction and the computed one (both at least 0, the step below 1): only the
    // upper limit can act. The held peak follows the change of gain at once.
    const double next = dsp::FlushNonNegative(std::min(gr + step * (computed - gr), 60.0), dsp::kStateFlush);
    envelopeDb += gr - next;
    reduction[i] = gr = next;
    mReleaseMs = releaseSeconds * 1000.0;
  }
  mGainReductionDb = gr;
  mEnvelopeDb = envelopeDb;
  mProgramme = programme;
}

void FetModel::Process(const CharacterBlock& block)
{
  RunStages(*this, mControls, block);
}

inline void FetModel::Stages(const CharacterBlock& b, const ControlValues& v, const CharacterInputs& in)
{
  const int n = b.frames;
  double drive[kMax];
  double driveDb[kMax];
  const bool driveSettled = mDrive.Settled();
  mDrive.Run(mGainSmoothCoeff, n, drive);
  if (driveSettled)
  {
    if (mDriveOf != mDrive.state)
    {
      mDriveOf = mDrive.state;
      mDriveDb = dsp::GainToDb(mDrive.state);
    }
    std::fill(driveDb, driveDb + n, mDriveDb);
  }
  else
    kernels::GainToDb(drive, 0.0, n, driveDb);

  double level[kMax];
  in.Level(n, level);
  double levelDb[kMax];
  kernels::GainToDb(level, 1e-12, n, levelDb);
  mLevelDb = levelDb[n - 1];

  double reduction[kMax];
  FeedbackLoop(level, levelDb, driveDb, n, reduction);
  double gain[kMax];
  kernels::DbToGain(reduction, -1.0, n, gain);
  SaturatedOutput(mStages, mFetParams.ratio == kRatioAll ? kVoicingFetAll : kVoicingFet, in, v, gain, reduction, drive,
                  b);
  CharacterInputs::Publish(b, v, reduction);
}

double FetModel::GetEnvelope() const
{
  return mEnvelopeDb >= kFlushDb ? dsp::DbToGain(mEnvelopeDb) : 0.0;
}
