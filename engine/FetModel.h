#pragma once

#include "engine/CharacterRun.h"
#include "engine/CompressorParams.h"
#include "engine/SaturatedRun.h"
#include "engine/SaturationStage.h"

#include <limits>

// The FET character: a feedback compressor with fixed thresholds per ratio choice, a drive that
// sets how hard the detector and the saturation are hit, microsecond attacks, a release that
// lengthens with a programme memory, and the oversampled saturation (strongest voicing for "ALL").
// Audio thread only.
class FetModel : public SaturatingCharacter<FetModel>
{
public:
  static constexpr int kRatioAll = 4;

  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, const FetParams& fet);
  void Reset();
  // A run of frames outside a cross-fade; the same as ProcessSample on each frame.
  void ProcessRun(const CharacterRun& run);
  // The held feedback peak as a gain (0 once it has decayed below the flush).
  double GetEnvelope() const;

  CleanParams mParams;
  FetParams mFetParams; // ratio index clamped to 0..4
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mGainSmoothCoeff = 0.0;
  double mSwitchSmoothCoeff = 0.0;
  double mPeakDecayCoeff = 0.0;
  double mProgrammeRiseCoeff = 0.0;
  double mProgrammeFallCoeff = 0.0;
  double mGainReductionDb = 0.0;
  double mProgramme = 0.0;
  double mLevelDb = -240.0;
  double mInputGain = 1.0;
  double mOutputGain = 1.0;
  double mDrive = 1.0;
  double mMakeupDb = 0.0;
  double mMix = 1.0;
  double mBypass = 0.0;
  double mDelta = 0.0;
  double mInputGainTarget = 1.0;
  double mOutputGainTarget = 1.0;
  double mDriveTarget = 1.0;
  double mMakeupDbTarget = 0.0;
  double mReleaseMs = 250.0;

private:
  template <class, class>
  friend struct TwoBuildKernels;
  template <class>
  friend struct SaturatedRun;
  template <bool, bool, class Model>
  friend void ChainFrameByFrame(Model&, const CharacterRun&, int, int, SaturationFrame*);
  friend class SaturatingCharacter<FetModel>;
  // The gain computer of one frame, up to what the saturation stage takes. Runs take it frame by
  // frame over a stretch, then saturate the stretch (SaturatedRun).
  template <bool kFma>
  void Chain(double inL, double inR, double detL, double detR, bool linkDetector,
             bool detectorFollowsInputGain, SaturationFrame& frame);
  const SaturationVoicing& Voicing() const
  {
    return mFetParams.ratio == kRatioAll ? kVoicingFetAll : kVoicingFet;
  }

  void DeriveFromSettings();

  // Per-block step limits: the attack step does not change within a block; the release step
  // is cached on its time, which holds still once the programme memory has settled.
  double mAttackStep = 0.0;
  double mReleaseBaseSeconds = 0.25;
  double mReleaseRate = 1.0 / (0.25 * 48000.0); // 1 / (base release seconds * fs)
  double mReleaseStretch = 1.2;
  double mMixTarget = 1.0;
  double mBypassTarget = 0.0;
  double mDeltaTarget = 0.0;
  // 10^(-mGainReductionDb / 20), kept with the reduction it belongs to.
  double mGain = 1.0;
  // The held peak in decibels (-infinity when it is 0) and the drive's decibels, cached on the
  // drive.
  double mEnvelopeDb = -std::numeric_limits<double>::infinity();
  double mPeakDecayDb = 0.0;
  double mDriveCached = -1.0;
  double mDriveDb = 0.0;
  double mReleaseSecondsCached = -1.0;
  double mReleaseStepCached = 0.0;
  double mMakeupDbCached = 0.0;
  double mMakeupFactorCached = 1.0;
};

extern template class SaturatingCharacter<FetModel>;
