#pragma once

#include "engine/CharacterRun.h"
#include "engine/CompressorParams.h"
#include "engine/CpuFeatures.h"

struct CleanFrameTerms;

// The CLEAN character: a feed-forward peak compressor with a hard or 6 dB soft knee, makeup or
// automatic makeup, a programme-dependent automatic release (45..450 ms), input and output gain,
// dry/wet mix, delta and bypass, every switch and gain smoothed. Audio thread only.
// State is public so the engine's metering getters and the tests can read it.
class CleanModel
{
public:
  void Reset();
  void SetParameters(const CleanParams& p);
  // Runs an AVX2 and FMA build where the processor has them; this keeps the portable build (tests
  // compare both).
  void UsePortableKernel();
  void ProcessSample(double inL, double inR, bool stereo, double detL, double detR,
                     bool linkDetector, bool detectorFollowsInputGain, double& outL, double& outR);
  // A run of frames outside a cross-fade; the same as ProcessSample on each frame.
  void ProcessRun(const CharacterRun& run);

  double mInputGain = 1.0;
  double mOutputGain = 1.0;
  double mInputGainTarget = 1.0;
  double mOutputGainTarget = 1.0;
  CleanParams mParams; // clamped; its mix holds 0.8 times the fraction
  double mSampleRate = 48000.0;
  double mEnvelope = 0.0;
  double mGainReductionDb = 0.0;
  double mMakeupSmoothedDb = 0.0;
  double mBypassFade = 0.0;
  double mDeltaFade = 0.0;
  double mMixSmoothed = 0.8;
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
  double mCoeff10ms = 0.0;
  double mCoeff20ms = 0.0;
  double mMakeupTargetDb = 0.0;
  double mProgrammeGrDb = 0.0;
  double mReleaseInUseMs = 45.0;
  double mCoeff180ms = 0.0;
  double mCoeff350ms = 0.0;

private:
  // One frame in either build; Read(gi, inL, inR) gives the input pair and the detector level
  // after the input gain's step. ProcessSample and the frames of a run that do not fill a group
  // of four go through it; its arithmetic is that of each lane of a group.
  template <bool kFma, class Read>
  void Frame(bool stereo, Read read, double& outL, double& outR);
  CleanFrameTerms Terms(double inputGain) const;
  template <bool kFma>
  void Sample(double inL, double inR, bool stereo, double detL, double detR, bool link,
              bool follows, double& outL, double& outR);
  static void SamplePortable(CleanModel& model, double inL, double inR, bool stereo, double detL,
                             double detR, bool link, bool follows, double& outL, double& outR);
  static void SampleFma(CleanModel& model, double inL, double inR, bool stereo, double detL,
                        double detR, bool link, bool follows, double& outL, double& outR);

  // A run's frames four at a time, without the automatic release; Route says where the detector
  // comes from.
  template <bool kFma, class Route>
  class GroupRunner;
  template <bool kFma, class Route>
  void Run(const CharacterRun& run);
  template <class Route>
  static void RunPortable(CleanModel& model, const CharacterRun& run);
  template <class Route>
  static void RunFma(CleanModel& model, const CharacterRun& run);
  template <class Route>
  void RunForBuild(const CharacterRun& run);

  // Caches of the last automatic-release coefficient, so a release time that holds still costs
  // no exponential.
  double mSlope = 2.0 / 3.0; // 1 - 1 / ratio
  double mAutoReleaseMsCached = -1.0;
  double mAutoReleaseCoeffCached = 0.0;
  double mMakeupDbCached = 0.0;
  double mMakeupFactorCached = 1.0;
  bool mUseFma = dsp::HasAvx2AndFma();
};
