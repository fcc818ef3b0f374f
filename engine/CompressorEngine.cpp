/*
 * Sends each frame to the chosen compressor character and blends characters by weight after the
 * choice changes. PrepareBlock starts a fade by recording the current weights and setting the
 * progress to zero; Process then advances it one step per frame and sums the characters whose
 * weight is not zero. ProcessBlock takes that path while a fade lasts and hands the remaining
 * frames to the current character in one run. The metering getters follow the weights, not the
 * choice, so their readings change over partway through a fade.
 */
#include "engine/CompressorEngine.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

using dsp::UsableSample;

CompressorEngine::CompressorEngine()
{
  // Placeholder configuration so that every character is usable even before the first Reset.
  Reset(48000.0);
  const CleanParams clean;
  const FetParams fet;
  const VcaParams vca;
  // These calls bypass PrepareBlock, so mFirstBlock stays true and the first real block still
  // starts its character without a fade.
  mClean.SetParameters(clean);
  mOpto.SetParameters(clean, 28.0);
  mFet.SetParameters(clean, fet);
  mVca.SetParameters(clean, vca);
}

void CompressorEngine::Reset(double sampleRate)
{
  const double fs = dsp::UsableSampleRate(sampleRate);
  mSampleRate = fs;
  mClean.mSampleRate = fs;
  mClean.Reset();
  mOpto.Prepare(fs);
  mFet.Prepare(fs);
  mVca.Prepare(fs);

  // The step is per frame, so the fade lasts 30 ms at any rate: at 48000 Hz it is 1 / 1440.
  mFadeStep = 1.0 / (fs * 0.03);
  for (int k = 0; k < kNumModels; ++k)
    mWeights[k] = mStartWeights[k] = k == kModelClean ? 1.0 : 0.0;
  mCurrentModel = kModelClean;
  mFadeProgress = 1.0;
  mFirstBlock = true;
}

void CompressorEngine::ResetModel(int model)
{
  switch (model)
  {
    case kModelClean: mClean.Reset(); break;
    case kModelOpto: mOpto.Reset(); break;
    case kModelFet: mFet.Reset(); break;
    default: mVca.Reset(); break;
  }
}

void CompressorEngine::PrepareBlock(const CleanParams& clean, int modelIndex,
                                    double peakReductionPercent, const FetParams& fet,
                                    const VcaParams& vca)
{
  const int index = std::clamp(modelIndex, 0, kNumModels - 1);
  if (mFirstBlock)
  {
    // The engine reset has just cleared every character: start the chosen one at once.
    mCurrentModel = index;
    for (int k = 0; k < kNumModels; ++k)
      mWeights[k] = mStartWeights[k] = k == index ? 1.0 : 0.0;
    mFadeProgress = 1.0;
    mFirstBlock = false;
  }
  else if (index != mCurrentModel)
  {
    // A silent target holds stale state; one still fading out keeps its state.
    if (mWeights[index] == 0.0)
      ResetModel(index);
    // The choice may change again in mid-fade: the blend reached so far becomes the new start, so
    // the weights do not jump. With CLEAN and OPTO at 0.5 each, a switch to FET lowers both from
    // 0.5 while FET rises from 0.
    mCurrentModel = index;
    mFadeProgress = 0.0;
    for (int k = 0; k < kNumModels; ++k)
      mStartWeights[k] = mWeights[k];
  }

  // All four take the settings, because characters that are fading out still run.
  mClean.SetParameters(clean);
  mOpto.SetParameters(clean, peakReductionPercent);
  mFet.SetParameters(clean, fet);
  mVca.SetParameters(clean, vca);
}

// kFromInput means the main input is its own detector. Only VCA has a separate entry for that
// case, without detector arguments; the others get the input pair as detL and detR.
template <bool kFromInput>
void CompressorEngine::RunModel(int model, double inL, double inR, bool stereo, double detL,
                                double detR, bool link, bool follows, double& outL, double& outR)
{
  switch (model)
  {
    case kModelClean: mClean.ProcessSample(inL, inR, stereo, detL, detR, link, follows, outL, outR); break;
    case kModelOpto: mOpto.ProcessSample(inL, inR, stereo, detL, detR, link, follows, outL, outR); break;
    case kModelFet: mFet.ProcessSample(inL, inR, stereo, detL, detR, link, follows, outL, outR); break;
    default:
      if constexpr (kFromInput)
        mVca.ProcessSampleFromInput(inL, inR, stereo, outL, outR);
      else
        mVca.ProcessSample(inL, inR, stereo, detL, detR, link, follows, outL, outR);
      break;
  }
}

template <bool kFromInput>
void CompressorEngine::Process(double inL, double inR, bool stereo, double detL, double detR,
                               bool link, bool follows, double& outL, double& outR)
{
  if (mFadeProgress >= 1.0)
  {
    RunModel<kFromInput>(mCurrentModel, inL, inR, stereo, detL, detR, link, follows, outL, outR);
    return;
  }

  // The cap makes the last step land on exactly 1, so each old weight becomes exactly 0. The tests
  // against 0.0 here and in PrepareBlock depend on that.
  const double p = std::min(mFadeProgress + mFadeStep, 1.0);
  mFadeProgress = p;
  double sumL = 0.0;
  double sumR = 0.0;
  for (int k = 0; k < kNumModels; ++k)
  {
    // The weights keep adding up to 1, apart from rounding. If a fade back to CLEAN starts with
    // CLEAN and OPTO at 0.5, then at p = 0.5 CLEAN has 0.25 + 0.5 = 0.75 and OPTO 0.25.
    const double w = (1.0 - p) * mStartWeights[k] + (k == mCurrentModel ? p : 0.0);
    mWeights[k] = w;
    // A character at weight 0 does not run and its state stops advancing, which is why
    // PrepareBlock resets a silent target.
    if (w != 0.0)
    {
      double tL = 0.0;
      double tR = 0.0;
      RunModel<kFromInput>(k, inL, inR, stereo, detL, detR, link, follows, tL, tR);
      sumL += w * tL;
      sumR += w * tR;
    }
  }
  outL = sumL;
  outR = sumR;
}

void CompressorEngine::ProcessSample(double inL, double inR, bool stereo, double& outL,
                                     double& outR)
{
  inL = UsableSample(inL);
  inR = UsableSample(inR);
  Process<true>(inL, inR, stereo, inL, inR, stereo, true, outL, outR);
}

void CompressorEngine::ProcessSampleWithDetector(double inL, double inR, bool stereo, double detL,
                                                 double detR, bool linkDetector,
                                                 bool detectorFollowsInputGain, double& outL,
                                                 double& outR)
{
  Process<false>(UsableSample(inL), UsableSample(inR), stereo, UsableSample(detL),
                 UsableSample(detR), linkDetector, detectorFollowsInputGain, outL, outR);
}

void CompressorEngine::ProcessBlock(const double* inL, const double* inR, bool stereo,
                                    const double* detL, const double* detR, bool linked,
                                    bool detectorFollowsInputGain, double* outL, double* outR,
                                    double* inputGains, double* reductions, int n)
{
  const bool fromInput = detL == nullptr;
  // Frame by frame while the cross-fade lasts (it may end inside the block).
  int i = 0;
  // Each frame advances the fade, so the test is repeated. With 100 fade frames left in a block of
  // 256, the loop stops at i = 100 and the run below covers 156.
  for (; i < n && IsFading(); ++i)
  {
    if (fromInput)
      ProcessSample(inL[i], inR[i], stereo, outL[i], outR[i]);
    else
      ProcessSampleWithDetector(inL[i], inR[i], stereo, detL[i], detR[i], linked,
                                detectorFollowsInputGain, outL[i], outR[i]);
    inputGains[i] = GetInputGain();
    reductions[i] = GetGainReductionDb();
  }
  if (i == n)
    return;

  // The run continues right after the last faded frame. Without a separate detector, link and
  // follow are set to stereo and true, the values ProcessSample passes, so both paths agree.
  const CharacterRun run{inL + i, inR + i, fromInput ? nullptr : detL + i,
                         fromInput ? nullptr : detR + i, outL + i, outR + i, inputGains + i,
                         reductions + i, n - i, stereo, fromInput ? stereo : linked,
                         fromInput || detectorFollowsInputGain};
  switch (mCurrentModel)
  {
    case kModelClean: mClean.ProcessRun(run); break;
    case kModelOpto: mOpto.ProcessRun(run); break;
    case kModelFet: mFet.ProcessRun(run); break;
    default: mVca.ProcessRun(run); break;
  }
}

// After a switch the old character stays shown until the new one's weight is larger. Going from
// CLEAN to OPTO, a tie at 0.5 still shows CLEAN, because the comparison is strict.
int CompressorEngine::GetShownModel() const
{
  int shown = 0;
  for (int k = 1; k < kNumModels; ++k)
    if (mWeights[k] > mWeights[shown])
      shown = k;
  return shown;
}

double CompressorEngine::GetGainReductionDb() const
{
  switch (GetShownModel())
  {
    case kModelClean: return mClean.mGainReductionDb;
    case kModelOpto: return mOpto.mGainReductionDb;
    case kModelFet: return mFet.mGainReductionDb;
    default: return mVca.mGainReductionDb;
  }
}

// OPTO holds its release in seconds, hence the factor of 1000.
double CompressorEngine::GetReleaseMs() const
{
  switch (GetShownModel())
  {
    case kModelClean: return mClean.mReleaseInUseMs;
    case kModelOpto: return mOpto.mReleaseSeconds * 1000.0;
    case kModelFet: return mFet.mReleaseMs;
    default: return mVca.mReleaseMs;
  }
}

double CompressorEngine::GetInputGain() const
{
  switch (GetShownModel())
  {
    case kModelClean: return mClean.mInputGain;
    case kModelOpto: return mOpto.mInputGain;
    case kModelFet: return mFet.mInputGain;
    default: return mVca.mInputGain;
  }
}

double CompressorEngine::GetDetectorLevelDb() const
{
  switch (GetShownModel())
  {
    // The floor keeps an envelope of 0 out of the logarithm.
    case kModelClean: return dsp::GainToDb(std::max(mClean.mEnvelope, 1e-12));
    case kModelOpto: return mOpto.mLevelDb;
    case kModelFet: return mFet.mLevelDb;
    default: return mVca.mLevelDb;
  }
}

double CompressorEngine::GetWeight(int model) const
{
  return (model >= 0 && model < kNumModels) ? mWeights[model] : 0.0;
}
