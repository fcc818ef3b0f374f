/*
 * Runs the chosen character over audio in pieces of at most kMaxFrames frames and, after a change
 * of choice, mixes it with those still fading out. PrepareBlock takes the settings and starts a
 * fade; ProcessPiece carries it on through Crossfade. The weights and mFadeProgress persist
 * between calls, so a fade can span many blocks, even of one frame each. Most getters report the
 * character with the largest weight, which early in a fade can still be the old one.
 */
#include "engine/CompressorEngine.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

CompressorEngine::CompressorEngine()
{
  // Placeholder configuration so that every character is usable even before the first Reset.
  Reset(48000.0);
  // Given to the characters directly, not through PrepareBlock, so mFirstBlock stays set and the
  // first real block still picks its character without a fade.
  const CleanParams clean;
  const FetParams fet;
  const VcaParams vca;
  mClean.SetParameters(clean);
  mOpto.SetParameters(clean, 28.0);
  mFet.SetParameters(clean, fet);
  mVca.SetParameters(clean, vca);
}

void CompressorEngine::Reset(double sampleRate)
{
  const double fs = dsp::UsableSampleRate(sampleRate);
  mSampleRate = fs;
  mClean.Prepare(fs);
  mOpto.Prepare(fs);
  mFet.Prepare(fs);
  mVca.Prepare(fs);

  // Progress per frame: 1 / 1440 at 48000 Hz, so a fade takes about 1440 frames.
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
    mCurrentModel = index;
    mFadeProgress = 0.0;
    // A change in mid-fade starts from the present mixture: with CLEAN at 0.4 and OPTO at 0.6,
    // choosing FET gives start weights 0.4, 0.6, 0, 0, and three characters run until the fade
    // ends.
    for (int k = 0; k < kNumModels; ++k)
      mStartWeights[k] = mWeights[k];
  }

  // All four take the settings, since a character that is fading out still runs on them.
  mClean.SetParameters(clean);
  mOpto.SetParameters(clean, peakReductionPercent);
  mFet.SetParameters(clean, fet);
  mVca.SetParameters(clean, vca);
}

void CompressorEngine::RunModel(int model, const CharacterBlock& block)
{
  switch (model)
  {
    case kModelClean: mClean.Process(block); break;
    case kModelOpto: mOpto.Process(block); break;
    case kModelFet: mFet.Process(block); break;
    default: mVca.Process(block); break;
  }
}

int CompressorEngine::Crossfade(const CharacterBlock& block)
{
  constexpr int kMax = CharacterBlock::kMaxFrames;
  // Each frame's progress, up to the frame where it reaches 1: from there on the weights are
  // one-hot and the chosen character runs alone.
  double progress[kMax];
  int fading = 0;
  double p = mFadeProgress;
  for (; fading < block.frames; ++fading)
  {
    // Stepped before use, so the first frame of a fade already has one step of the new character.
    p = std::min(p + mFadeStep, 1.0);
    if (p >= 1.0)
      break;
    progress[fading] = p;
  }
  if (fading == 0)
    return 0;

  // Every character with a weight runs over those frames on the same input into a block of its
  // own; a character without one stays frozen.
  struct Output
  {
    double left[kMax], right[kMax], inputGains[kMax], reductions[kMax];
  };
  Output outputs[kNumModels];
  bool running[kNumModels];
  for (int k = 0; k < kNumModels; ++k)
  {
    // The chosen character may start at weight 0 but gains some from the first frame, so it must
    // run too.
    running[k] = k == mCurrentModel || mStartWeights[k] != 0.0;
    if (!running[k])
      continue;
    // Only the outputs are redirected. The block's own outputs stay untouched until every
    // character has run, so a buffer shared by input and output still feeds each of them the
    // original frames.
    CharacterBlock own = block;
    own.frames = fading;
    own.outL = outputs[k].left;
    own.outR = outputs[k].right;
    own.inputGains = outputs[k].inputGains;
    own.reductions = outputs[k].reductions;
    RunModel(k, own);
  }

  for (int i = 0; i < fading; ++i)
  {
    double sumL = 0.0;
    double sumR = 0.0;
    for (int k = 0; k < kNumModels; ++k)
    {
      // The weights keep a sum of 1, up to rounding. Going back to CLEAN from 0.4 CLEAN and 0.6
      // OPTO, at progress 0.5, gives CLEAN 0.5 * 0.4 + 0.5 = 0.7 and OPTO 0.5 * 0.6 = 0.3.
      const double w = (1.0 - progress[i]) * mStartWeights[k] + (k == mCurrentModel ? progress[i] : 0.0);
      mWeights[k] = w;
      if (running[k])
      {
        sumL += w * outputs[k].left[i];
        sumR += w * outputs[k].right[i];
      }
    }
    block.outL[i] = sumL;
    block.outR[i] = sumR;
    // Follows the weights just written, so the meter values switch from one character to another
    // within a block instead of being blended.
    const int shown = GetShownModel();
    block.inputGains[i] = outputs[shown].inputGains[i];
    block.reductions[i] = outputs[shown].reductions[i];
  }
  // Below 1 here, so the next piece goes on with the fade.
  mFadeProgress = progress[fading - 1];
  return fading;
}

void CompressorEngine::ProcessPiece(const CharacterBlock& block)
{
  if (mFadeProgress >= 1.0) [[likely]]
    return RunModel(mCurrentModel, block);
  const int done = Crossfade(block);
  if (done == block.frames)
    return;
  // The fade ends at this frame.
  mFadeProgress = 1.0;
  // Crossfade leaves the old character a small remainder, such as 1 / 1440. It has to become
  // exactly 0, or PrepareBlock would take that character for one still fading and not reset it
  // when it is chosen again.
  for (int k = 0; k < kNumModels; ++k)
    mWeights[k] = k == mCurrentModel ? 1.0 : 0.0;
  RunModel(mCurrentModel, block.After(done));
}

void CompressorEngine::ProcessSample(double inL, double inR, bool stereo, double& outL, double& outR)
{
  double gain;
  double reduction;
  // The last three flags are stereo, linked and detector follows input gain; the two meter values
  // are dropped.
  ProcessPiece({&inL, &inR, nullptr, nullptr, &outL, &outR, &gain, &reduction, 1, stereo, stereo, true});
}

void CompressorEngine::ProcessSampleWithDetector(double inL, double inR, bool stereo, double detL, double detR,
                                                 bool linkDetector, bool detectorFollowsInputGain, double& outL,
                                                 double& outR)
{
  double gain;
  double reduction;
  ProcessPiece(
    {&inL, &inR, &detL, &detR, &outL, &outR, &gain, &reduction, 1, stereo, linkDetector, detectorFollowsInputGain});
}

void CompressorEngine::ProcessBlock(const double* inL, const double* inR, bool stereo, const double* detL,
                                    const double* detR, bool linked, bool detectorFollowsInputGain, double* outL,
                                    double* outR, double* inputGains, double* reductions, int n)
{
  // detL alone decides: when it is null, detR, linked and detectorFollowsInputGain are ignored.
  const bool fromInput = detL == nullptr;
  for (int start = 0; start < n; start += CharacterBlock::kMaxFrames)
  {
    // Crossfade writes all four output arrays without a check, so each must hold n frames, outR
    // included in mono.
    const CharacterBlock piece{inL + start,
                               inR + start,
                               fromInput ? nullptr : detL + start,
                               fromInput ? nullptr : detR + start,
                               outL + start,
                               outR + start,
                               inputGains + start,
                               reductions + start,
                               std::min(CharacterBlock::kMaxFrames, n - start),
                               stereo,
                               fromInput ? stereo : linked,
                               fromInput || detectorFollowsInputGain};
    ProcessPiece(piece);
  }
}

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
    case kModelClean: return mClean.InputGain();
    case kModelOpto: return mOpto.InputGain();
    case kModelFet: return mFet.InputGain();
    default: return mVca.InputGain();
  }
}

double CompressorEngine::GetDetectorLevelDb() const
{
  switch (GetShownModel())
  {
    // CLEAN's envelope is linear; the floor keeps a 0 away from the logarithm and gives -240 dB.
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
