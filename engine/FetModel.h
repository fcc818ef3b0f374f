#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/CompressorParams.h"
#include "engine/SaturationStage.h"

#include <limits>

// The FET character: a feedback compressor with fixed thresholds per ratio choice, a drive that
// sets how hard the detector and the saturation are hit, microsecond attacks, a release that
// lengthens with a programme memory, and the oversampled saturation (strongest voicing for "ALL").
// Audio thread only.
//
// A block runs as its stages: the controls and the drive, the detector's level in dB over the
// block, the feedback loop frame by frame (held peak, gain computer, programme memory, step of the
// reduction), the gain factor over the block, then saturation and output.
class FetModel
{
public:
  static constexpr int kRatioAll = 4;

  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, const FetParams& fet);
  void Reset();
  // At most CharacterBlock::kMaxFrames frames.
  void Process(const CharacterBlock& block);

  double InputGain() const { return mControls.InputGain(); }
  // The held feedback peak as a gain (0 once it has decayed below the flush).
  double GetEnvelope() const;

  CleanParams mParams;
  FetParams mFetParams; // ratio index clamped to 0..4
  CommonControls mControls{CommonControls::kMakeupInDb, 1.0};
  Smoother mDrive; // linear, 20 ms
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mGainSmoothCoeff = 0.0;
  double mPeakDecayCoeff = 0.0;     // 3 ms
  double mProgrammeRiseCoeff = 0.0; // 250 ms
  double mProgrammeFallCoeff = 0.0; // 800 ms
  double mGainReductionDb = 0.0;
  double mProgramme = 0.0;
  double mLevelDb = -240.0;
  double mReleaseMs = 250.0;

private:
  template <class Character>
  friend void RunStages(Character& character, CommonControls& controls, const CharacterBlock& block);
  [[gnu::always_inline]] void Stages(const CharacterBlock& block, const ControlValues& controls,
                                     const CharacterInputs& inputs);
  void DeriveFromSettings();
  [[gnu::always_inline]] void FeedbackLoop(const double* level, const double* levelDb, const double* driveDb, int n,
                                           double* reduction);

  // Per block: the attack step, and what the release step takes from the settings.
  double mAttackStep = 0.0;
  double mReleaseBaseSeconds = 0.25;
  double mReleaseRate = 1.0 / (0.25 * 48000.0); // 1 / (base release seconds * fs)
  double mReleaseStretch = 1.2;
  // The held peak in decibels (-infinity when it is 0), and the decay per frame in decibels.
  double mEnvelopeDb = -std::numeric_limits<double>::infinity();
  double mPeakDecayDb = 0.0;
  // Caches, so that a drive and a release that hold still cost no logarithm or exponential.
  double mDriveOf = -1.0;
  double mDriveDb = 0.0;
  double mReleaseSecondsOf = -1.0;
  double mReleaseStep = 0.0;
};
