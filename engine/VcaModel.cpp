/*
 * Turns the detector signal of a block into a smoothed gain reduction and applies it, with
 * saturation, to the output. Process goes through RunStages, and Stages does the work as a chain
 * of whole-block passes: peak envelopes, level in dB, static curve, release times, smoothed
 * reduction, gain. The envelopes, the programme memory and the reduction carry over between
 * blocks, so blocks must come in time order. Prepare has to precede SetParameters.
 */
#include "engine/VcaModel.h"

#include "engine/CharacterInputs.h"
#include "engine/DspMath.h"
#include "engine/SaturatedOutput.h"
#include "engine/StaticCurveKernels.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;
constexpr double kAttackMs[6] = {0.1, 0.3, 1.0, 3.0, 10.0, 30.0};
constexpr double kReleaseMs[4] = {100.0, 300.0, 600.0, 1200.0};
} // namespace

void VcaModel::Prepare(double sampleRate)
{
  // The attack and release coefficients are not recomputed here, so SetParameters must run again
  // after a change of rate.
  mSampleRate = sampleRate;
  mControls.Prepare(sampleRate);
  mPeakDecayCoeff = dsp::OnePoleCoeff(0.012, sampleRate);
  mProgrammeRiseCoeff = dsp::OnePoleCoeff(0.450, sampleRate);
  mProgrammeFallCoeff = dsp::OnePoleCoeff(0.800, sampleRate);
  for (SaturationStage& stage : mStages)
    stage.Prepare(sampleRate, 6500.0);
  Reset();
}

void VcaModel::SetParameters(const CleanParams& p, const VcaParams& vca)
{
  mParams = p;
  mVcaParams = vca;
  // The gains keep to their parameters' ranges, so a corrupt setting cannot overflow a smoother.
  mControls.SetTargets(dsp::DbToGain(dsp::ClampSetting(p.inputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.outputGainDb, -24.0, 24.0)),
                       dsp::DbToGain(dsp::ClampSetting(p.makeupDb, -12.0, 24.0)), dsp::ClampSetting(p.mix, 0.0, 1.0),
                       p.delta, p.bypass);
  // The ratio's offset is already included: -20 dB at ratio index 2 is stored as -18 dB, so Stages
  // must not add it again.
  mThresholdDb = curves::VcaThresholdDb(vca);
  mAttackCoeff = dsp::OnePoleCoeff(kAttackMs[std::clamp(vca.attack, 0, 5)] * 0.001, mSampleRate);
  mReleaseCoeff = dsp::OnePoleCoeff(kReleaseMs[std::clamp(vca.release, 0, 3)] * 0.001, mSampleRate);
}

void VcaModel::Reset()
{
  for (SaturationStage& stage : mStages)
    stage.Clear();
  mControls.Reset();
  mGainReductionDb = 0.0;
  mEnvelopeL = 0.0;
  mEnvelopeR = 0.0;
  mProgramme = 0.0;
  // 20 log10(1e-12), the level that matches the 1e-12 Stages passes to GainToDb.
  mLevelDb = -240.0;
  mReleaseMs = 300.0;
}

// Peak holds with a 12 ms decay; unlinked, the right one copies the left.
inline void VcaModel::HoldPeaks(const double* detectorL, const double* detectorR, bool linked, int n, double* level)
{
  if (dsp::AtRest(mEnvelopeL, detectorL, n) && (!linked || dsp::AtRest(mEnvelopeR, detectorR, n)))
  {
    std::fill(level, level + n, 0.0);
    // Unlinked, the right envelope was not tested above and may still hold a value from a linked
    // block; the loop would have overwritten it with the left one, here 0.
    mEnvelopeR = 0.0;
    return;
  }
  double left = mEnvelopeL;
  double right = mEnvelopeR;
  const double decay = mPeakDecayCoeff;
  for (int i = 0; i < n; ++i)
  {
    left = std::max(left * decay, detectorL[i]);
    right = linked ? std::max(right * decay, detectorR[i]) : left;
    level[i] = std::max(left, right);
  }
  // Flushed once a block (dsp::FlushNonNegative): below the flush level no state changes any output.
  mEnvelopeL = dsp::FlushNonNegative(left, dsp::kStateFlush);
  mEnvelopeR = dsp::FlushNonNegative(right, dsp::kStateFlush);
}

// Full at 8 dB; the automatic release grows from 100 to 1200 ms with it.
inline void VcaModel::FollowProgramme(const double* target, int n, double* releaseMs)
{
  // 100 ms is what the loop gives for a memory of 0.
  if (dsp::AtRest(mProgramme, target, n))
    return std::fill(releaseMs, releaseMs + n, 100.0);
  double p = mProgramme;
  for (int i = 0; i < n; ++i)
  {
    // A steady 4 dB of reduction heads for a memory of 0.5, and so a release of 650 ms.
    const double memoryTarget = std::clamp(target[i] * 0.125, 0.0, 1.0);
    p = dsp::Follow(p, memoryTarget, mProgrammeRiseCoeff, mProgrammeFallCoeff);
    releaseMs[i] = 100.0 + 1100.0 * p;
  }
  mProgramme = dsp::FlushNonNegative(p, dsp::kStateFlush);
}

inline void VcaModel::FollowReduction(const double* target, const double* releaseCoeff, int n, double* reduction)
{
  if (dsp::AtRest(mGainReductionDb, target, n))
    return std::fill(reduction, reduction + n, 0.0);
  double gr = mGainReductionDb;
  for (int i = 0; i < n; ++i)
  {
    // The release coefficient is read per frame because the automatic release can change within a
    // block.
    reduction[i] = gr = dsp::Follow(gr, target[i], mAttackCoeff, releaseCoeff[i]);
  }
  // Flushed once a block: below 1e-10 dB a reduction leaves the gain within 1.2e-11 of 1.
  mGainReductionDb = dsp::FlushNonNegative(gr, 1e-10);
}

void VcaModel::Process(const CharacterBlock& block)
{
  RunStages(*this, mControls, block);
}

inline void VcaModel::Stages(const CharacterBlock& b, const ControlValues& v, const CharacterInputs& in)
{
  const int n = b.frames;

  // The stack buffers hold kMax frames, and the last frame is read below, so n must lie in
  // 1..kMax.
  double level[kMax];
  // With the detector fed from the input, the stereo flag decides whether the right side counts;
  // otherwise the link switch does.
  HoldPeaks(in.detectorL, in.detectorR, b.FromInput() ? b.stereo : b.linked, n, level);
  double levelDb[kMax];
  kernels::GainToDb(level, 1e-12, n, levelDb);
  mLevelDb = levelDb[n - 1];
  const curves::VcaRatioRow& row = curves::VcaRow(mVcaParams);
  double target[kMax];
  kernels::VcaCurve(levelDb, mThresholdDb, row.kneeDb, row.kneeScale, row.slope, n, target);

  double releaseMs[kMax];
  // Runs with a fixed release too, so that switching to automatic finds the memory up to date.
  FollowProgramme(target, n, releaseMs);
  double releaseCoeff[kMax];
  if (mVcaParams.autoRelease)
  {
    mReleaseMs = releaseMs[n - 1];
    double seconds[kMax];
    for (int i = 0; i < n; ++i)
      seconds[i] = releaseMs[i] * 0.001;
    kernels::OnePoleCoeffs(seconds, mSampleRate, n, releaseCoeff);
  }
  else
  {
    mReleaseMs = kReleaseMs[std::clamp(mVcaParams.release, 0, 3)];
    std::fill(releaseCoeff, releaseCoeff + n, mReleaseCoeff);
  }
  double reduction[kMax];
  FollowReduction(target, releaseCoeff, n, reduction);

  double gain[kMax];
  // Reduction is positive dB, hence the factor -1: 6 dB gives a gain of about 0.5.
  kernels::DbToGain(reduction, -1.0, n, gain);
  SaturatedOutput(mStages, kVoicingVca, in, v, gain, reduction, nullptr, b);
  CharacterInputs::Publish(b, v, reduction);
}
