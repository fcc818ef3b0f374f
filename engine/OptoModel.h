#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/CompressorParams.h"
#include "engine/SaturationStage.h"

// The OPTO character: one control ("Peak Reduction"), a soft curve up to 40 dB, a detector
// followed by a fast and a slow follower whose release and blend stretch with a programme memory
// (0.4 s to 6 s), then the oversampled saturation with the OPTO voicing. Audio thread only.
//
// A block runs as its stages: the controls, the detector's envelope (serial), its level in dB and
// the curve over the block, the programme memory (serial), the slow follower's release
// coefficient over the block, the two followers and their blend (serial), the gain factor over
// the block, then saturation and output.
class OptoModel
{
public:
  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, double peakReductionPercent);
  void Reset();
  // At most CharacterBlock::kMaxFrames frames.
  void Process(const CharacterBlock& block);

  double InputGain() const { return mControls.InputGain(); }

  CleanParams mParams;
  CommonControls mControls{CommonControls::kMakeupInDb, 1.0};
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mPeakReduction = 28.0;
  double mEnvelope = 0.0;
  double mLevelDb = -240.0;
  double mFastGrDb = 0.0;
  double mSlowGrDb = 0.0;
  double mProgramme = 0.0;
  double mGainReductionDb = 0.0;
  double mReleaseSeconds = 0.4; // of the slow follower
  double mFollowerAttackCoeff = 0.0;  // 10 ms
  double mDetectorAttackCoeff = 0.0;  // 0.35 ms
  double mDetectorReleaseCoeff = 0.0; // 8 ms
  double mFastReleaseCoeff = 0.0;     // 48 ms
  double mProgrammeRiseCoeff = 0.0;   // 450 ms
  double mProgrammeFallCoeff = 0.0;   // 2.5 s

private:
  template <class Character>
  friend void RunStages(Character& character, CommonControls& controls, const CharacterBlock& block);
  [[gnu::always_inline]] void Stages(const CharacterBlock& block, const ControlValues& controls,
                                     const CharacterInputs& inputs);
  [[gnu::always_inline]] void FollowDetector(const double* level, int n, double* envelope);
  [[gnu::always_inline]] void FollowProgramme(const double* target, int n, double* programme, double* releaseSeconds);
  [[gnu::always_inline]] void FollowReduction(const double* target, const double* programme,
                                              const double* releaseSeconds, int n, double* reduction);
};
