#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/CompressorParams.h"
#include "engine/SaturationStage.h"

// The VCA character: a feed-forward compressor with stepped ratio, attack and release, a knee and
// threshold offset per ratio, a 12 ms peak-hold detector, an automatic release of 100..1200 ms and
// the mildest saturation voicing. Audio thread only.
//
// A block runs as its stages: the controls, the peak holds (serial), the level in dB and the
// curve over the block, the programme memory (serial), the automatic release's coefficient over
// the block, the reduction's follower (serial), the gain factor over the block, then saturation
// and output.
class VcaModel
{
public:
  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, const VcaParams& vca);
  void Reset();
  // At most CharacterBlock::kMaxFrames frames.
  void Process(const CharacterBlock& block);

  double InputGain() const { return mControls.InputGain(); }

  CleanParams mParams;
  VcaParams mVcaParams;
  CommonControls mControls{CommonControls::kMakeupLinear, 1.0};
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mPeakDecayCoeff = 0.0;     // 12 ms
  double mProgrammeRiseCoeff = 0.0; // 450 ms
  double mProgrammeFallCoeff = 0.0; // 800 ms
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
  double mGainReductionDb = 0.0;
  double mEnvelopeL = 0.0;
  double mEnvelopeR = 0.0;
  double mProgramme = 0.0;
  double mLevelDb = -240.0;
  double mReleaseMs = 300.0;
  double mThresholdDb = -7.0; // of the curve: the setting with its ratio's offset

private:
  template <class Character>
  friend void RunStages(Character& character, CommonControls& controls, const CharacterBlock& block);
  [[gnu::always_inline]] void Stages(const CharacterBlock& block, const ControlValues& controls,
                                     const CharacterInputs& inputs);
  [[gnu::always_inline]] void HoldPeaks(const double* detectorL, const double* detectorR, bool linked, int n,
                                        double* level);
  [[gnu::always_inline]] void FollowProgramme(const double* target, int n, double* releaseMs);
  [[gnu::always_inline]] void FollowReduction(const double* target, const double* releaseCoeff, int n,
                                              double* reduction);
};
