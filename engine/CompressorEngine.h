#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CleanModel.h"
#include "engine/CompressorParams.h"
#include "engine/DspMath.h"
#include "engine/FetModel.h"
#include "engine/OptoModel.h"
#include "engine/VcaModel.h"

// The four compressor characters side by side (CLEAN, OPTO, FET, VCA, in "Compressor Type"
// order), all kept configured, the chosen one run on every sample, and a 30 ms linear cross-fade
// whenever the choice changes. Audio thread only; owns everything by value, allocates nothing.
//
// Calling order: Reset, then per block PrepareBlock followed by the block call (or one of the two
// per-frame operations per frame, each a block of one frame). A block whose settings are bit for
// bit those of the last PrepareBlock since the Reset may skip it: with the same settings it
// changes nothing. The getters may be called at any time on the audio thread.
class CompressorEngine
{
public:
  static constexpr int kNumModels = 4;
  static constexpr int kModelClean = 0;
  static constexpr int kModelOpto = 1;
  static constexpr int kModelFet = 2;
  static constexpr int kModelVca = 3;
  // Main and detector samples are limited to this magnitude (+60 dBFS).
  static constexpr double kMaxInputMagnitude = dsp::kMaxInputMagnitude;

  CompressorEngine();

  // Prepares every character for the rate (1000 Hz or less, or not finite, counts as 48000) and
  // clears all state; the next block starts its chosen character without a fade.
  void Reset(double sampleRate);

  // Once per block, also for an empty one (or only when the settings changed, see above). The
  // character index is clamped to 0..3.
  void PrepareBlock(const CleanParams& clean, int modelIndex, double peakReductionPercent,
                    const FetParams& fet, const VcaParams& vca);

  // One frame with the main input as its own detector (linked when stereo, following the input
  // gain). In mono the right output is a copy of the left.
  void ProcessSample(double inL, double inR, bool stereo, double& outL, double& outR);

  // One frame with a separate detector pair (side-chain, or the main input through the filter).
  void ProcessSampleWithDetector(double inL, double inR, bool stereo, double detL, double detR,
                                 bool linkDetector, bool detectorFollowsInputGain, double& outL,
                                 double& outR);

  // n frames at once, each the same as one of the per-sample operations: ProcessSample when detL
  // is null, else ProcessSampleWithDetector with detL/detR (detR may equal detL). Writes each
  // frame's input gain and gain reduction of the shown character to inputGains and reductions.
  // Outside a cross-fade only the chosen character runs; during one, every character with a
  // weight, and their outputs are summed with each frame's weights.
  void ProcessBlock(const double* inL, const double* inR, bool stereo, const double* detL,
                    const double* detR, bool linked, bool detectorFollowsInputGain, double* outL,
                    double* outR, double* inputGains, double* reductions, int n);

  // The character with the largest weight; on equal weights the lowest index.
  int GetShownModel() const;
  // Of the shown character: gain reduction (positive dB), release time in use (ms), smoothed
  // linear input gain, and detector level in dB (CLEAN: 20 log10 of its envelope, at least -240).
  double GetGainReductionDb() const;
  double GetReleaseMs() const;
  double GetInputGain() const;
  double GetDetectorLevelDb() const;

  // CLEAN's slow gain-reduction follower and linear envelope, which the metering reads whatever
  // character is shown.
  double GetCleanProgrammeGrDb() const { return mClean.mProgrammeGrDb; }
  double GetCleanEnvelope() const { return mClean.mEnvelope; }

  double GetWeight(int model) const;
  int GetCurrentModel() const { return mCurrentModel; }
  bool IsFading() const { return mFadeProgress < 1.0; }
  double GetSampleRate() const { return mSampleRate; }

  const CleanModel& GetClean() const { return mClean; }
  const OptoModel& GetOpto() const { return mOpto; }
  const FetModel& GetFet() const { return mFet; }
  const VcaModel& GetVca() const { return mVca; }

private:
  // A block of at most CharacterBlock::kMaxFrames frames.
  void ProcessPiece(const CharacterBlock& block);
  // Its first frames while the cross-fade lasts; returns how many it took.
  int Crossfade(const CharacterBlock& block);
  void RunModel(int model, const CharacterBlock& block);
  void ResetModel(int model);

  CleanModel mClean;
  OptoModel mOpto;
  FetModel mFet;
  VcaModel mVca;
  double mWeights[kNumModels] = {1.0, 0.0, 0.0, 0.0};
  double mStartWeights[kNumModels] = {1.0, 0.0, 0.0, 0.0};
  double mFadeStep = 1.0 / 1440.0;
  double mFadeProgress = 1.0;
  int mCurrentModel = kModelClean;
  bool mFirstBlock = true;
  double mSampleRate = 48000.0;
};
