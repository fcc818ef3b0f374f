#pragma once

#include "engine/CharacterRun.h"
#include "engine/CompressorParams.h"
#include "engine/SaturatedRun.h"
#include "engine/SaturationStage.h"

// The VCA character: a feed-forward compressor with stepped ratio, attack and release, a knee and
// threshold offset per ratio, a 12 ms peak-hold detector, an automatic release of 100..1200 ms and
// the mildest saturation voicing. Audio thread only.
class VcaModel : public SaturatingCharacter<VcaModel>
{
public:
  void Prepare(double sampleRate);
  void SetParameters(const CleanParams& p, const VcaParams& vca);
  void Reset();
  // A run of frames outside a cross-fade; the same as ProcessSample on each frame.
  void ProcessRun(const CharacterRun& run);
  // The same with the input pair as detector, linked when stereo, following the input gain.
  void ProcessSampleFromInput(double inL, double inR, bool stereo, double& outL, double& outR);

  CleanParams mParams;
  VcaParams mVcaParams;
  SaturationStage mStages[2];
  double mSampleRate = 48000.0;
  double mGainSmoothCoeff = 0.0;
  double mSwitchSmoothCoeff = 0.0;
  double mPeakDecayCoeff = 0.0;
  double mProgrammeRiseCoeff = 0.0;
  double mProgrammeFallCoeff = 0.0;
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
  double mGainReductionDb = 0.0;
  double mEnvelopeL = 0.0;
  double mEnvelopeR = 0.0;
  double mProgramme = 0.0;
  double mLevelDb = -240.0;
  double mInputGain = 1.0;
  double mOutputGain = 1.0;
  double mMakeup = 1.0;
  double mMix = 1.0;
  double mDelta = 0.0;
  double mBypass = 0.0;
  double mInputGainTarget = 1.0;
  double mOutputGainTarget = 1.0;
  double mMakeupTarget = 1.0;
  double mReleaseMs = 300.0;

private:
  template <class, class>
  friend struct TwoBuildKernels;
  friend class SaturatingCharacter<VcaModel>;
  template <class>
  friend struct SaturatedRun;
  template <bool, bool, class Model>
  friend void ChainFrameByFrame(Model&, const CharacterRun&, int, int, SaturationFrame*);

  // The gain computer of one frame, up to what the saturation stage takes.
  template <bool kFma>
  void Chain(double inL, double inR, double detL, double detR, bool linkDetector,
             bool detectorFollowsInputGain, SaturationFrame& frame);
  // The gain computer of frames start .. start + n - 1 of a run, in passes.
  template <bool kFma, bool kFromInput>
  void ChainStretch(const CharacterRun& run, int start, int n, SaturationFrame* frames);
  const SaturationVoicing& Voicing() const { return kVoicingVca; }
  using SaturatingCharacter<VcaModel>::Step;
  // The body of ProcessSampleFromInput: the routing is known, so its branches fold away.
  template <bool kFma>
  void Step(double inL, double inR, bool stereo, double& outL, double& outR);


  double mAutoReleaseMsCached = -1.0;
  double mAutoReleaseCoeffCached = 0.0;
};

extern template class SaturatingCharacter<VcaModel>;
