#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/CompressorParams.h"

// The CLEAN character: a feed-forward peak compressor with a hard or 6 dB soft knee, makeup or
// automatic makeup, a programme-dependent automatic release (45..450 ms), input and output gain,
// dry/wet mix, delta and bypass, every switch and gain smoothed. Audio thread only.
//
// A block runs as its stages: the controls, the detector level, the peak envelope (serial), the
// gain computer over the block (level in dB, static curve, gain factor), the programme follower
// of the reduction (serial), then the output. With the automatic release the envelope's
// coefficient waits on the reduction of the frame before, so the envelope, the gain computer and
// the programme follower go frame by frame together.
//
// State is public so the engine's getters and the tests can read it.
class CleanModel
{
public:
  void Prepare(double sampleRate);
  void Reset();
  void SetParameters(const CleanParams& p);
  // At most CharacterBlock::kMaxFrames frames.
  void Process(const CharacterBlock& block);

  double InputGain() const { return mControls.InputGain(); }

  CleanParams mParams; // clamped; its mix holds 0.8 times the fraction
  CommonControls mControls{CommonControls::kMakeupInDb, 0.8};
  double mSampleRate = 48000.0;
  double mEnvelope = 0.0;
  double mGainReductionDb = 0.0;
  double mProgrammeGrDb = 0.0; // slow follower of the reduction, which drives the automatic release
  double mReleaseInUseMs = 45.0;
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
  double mCoeff180ms = 0.0; // programme follower rising
  double mCoeff350ms = 0.0; // and falling
  double mMakeupTargetDb = 0.0;
  double mSlope = 2.0 / 3.0; // 1 - 1 / ratio

private:
  // One step of the peak envelope toward the level with the attack or the given release.
  double EnvelopeStep(double envelope, double level, double releaseCoeff) const;
  // One step of the programme follower toward the previous frame's reduction.
  double ProgrammeStep(double programme, double previousReduction) const;
  double ReductionOf(double envelope) const;
  bool FollowersAtRest() const;
  double ReleaseAtRestMs() const;
  // Whether the block is digital silence on its own detector, with the followers and the controls
  // at rest.
  bool SilentAtRest(const CharacterBlock& block) const;
  void FlushStates();

  template <class Character>
  friend void RunStages(Character& character, CommonControls& controls, const CharacterBlock& block);
  [[gnu::always_inline]] void Stages(const CharacterBlock& block, const ControlValues& controls,
                                     const CharacterInputs& inputs);
  [[gnu::always_inline]] void FollowEnvelope(const double* level, int n, double* envelope);
  [[gnu::always_inline]] void FollowProgramme(const double* reduction, int n);
  [[gnu::always_inline]] void FollowWithAutomaticRelease(const double* level, int n, double* reduction);

  // The last automatic release's coefficient, so a release that holds still costs no exponential.
  double mAutoReleaseMsOf = -1.0;
  double mAutoReleaseCoeff = 0.0;
};
