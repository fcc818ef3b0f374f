#pragma once

#include "engine/CharacterRun.h"
#include "engine/CompressorParams.h"
#include "engine/SaturatedRun.h"
#include "engine/SaturationStage.h"

// The OPTO character: one control ("Peak Reduction"), a soft curve up to 40 dB, a detector
// followed by a fast and a slow follower whose release and blend stretch with a programme memory
// (0.4 s to 6 s), then the oversampled saturation with the OPTO voicing. Audio thread only.
class OptoModel : public SaturatingCharacter<OptoModel>
{
public:
  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, double peakReductionPercent);
  void Reset();
  // A run of frames outside a cross-fade; the same as ProcessSample on each frame.
  void ProcessRun(const CharacterRun& run);

  CleanParams mParams;
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mPeakReduction = 28.0;
  double mEnvelope = 0.0;
  double mLevelDb = -240.0;
  double mFastGrDb = 0.0;
  double mSlowGrDb = 0.0;
  double mProgramme = 0.0;
  double mGainReductionDb = 0.0;
  double mReleaseSeconds = 0.4;
  double mFollowerAttackCoeff = 0.0;
  double mDetectorAttackCoeff = 0.0;
  double mDetectorReleaseCoeff = 0.0;
  double mFastReleaseCoeff = 0.0;
  double mProgrammeRiseCoeff = 0.0;
  double mProgrammeFallCoeff = 0.0;
  double mGainSmoothCoeff = 0.0;
  double mSwitchSmoothCoeff = 0.0;
  double mInputGain = 1.0;
  double mOutputGain = 1.0;
  double mInputGainTarget = 1.0;
  double mOutputGainTarget = 1.0;
  double mMakeupDb = 0.0;
  double mMakeupDbTarget = 0.0;
  double mMix = 1.0;
  double mBypass = 0.0;
  double mDelta = 0.0;

private:
  template <class, class>
  friend struct TwoBuildKernels;
  friend class SaturatingCharacter<OptoModel>;
  template <class>
  friend struct SaturatedRun;

  // The gain computer of one frame, up to what the saturation stage takes.
  template <bool kFma>
  void Chain(double inL, double inR, double detL, double detR, bool linkDetector,
             bool detectorFollowsInputGain, SaturationFrame& frame);
  // The gain computer of a stretch of frames, in passes: the serial followers apart from the
  // detector's logarithm, the curve and the exponentials, which then overlap frame with frame.
  template <bool kFma, bool kFromInput>
  void ChainStretch(const CharacterRun& run, int start, int n, SaturationFrame* frames);
  const SaturationVoicing& Voicing() const { return kVoicingOpto; }


  double mSlowReleaseSecondsCached = -1.0;
  double mSlowReleaseCoeffCached = 0.0;
  double mMakeupDbCached = 0.0;
  double mMakeupFactorCached = 1.0;
};

extern template class SaturatingCharacter<OptoModel>;
