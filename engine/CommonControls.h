#pragma once

#include "engine/CharacterBlock.h"
#include "engine/DspMath.h"
#include "engine/kernels/Kernels.h"

// The controls every character shares: input and output gain, makeup, wet share, delta and
// bypass, each a one-pole smoother toward the block's setting (20 ms for the gains and the
// makeup, 10 ms for the switches), and the output stage that applies them. Audio thread only.
//
// A smoother moves its state as state = target + c (state - target) and takes the target exactly
// once within kSnap of it, so a setting that has been reached is held bit for bit (bypass gives
// the input itself) and a state heading for 0 never turns subnormal.
struct Smoother
{
  static constexpr double kSnap = 1e-12;

  double state = 0.0;
  double target = 0.0;

  double Step(double coeff)
  {
    state = state - target < kSnap && target - state < kSnap ? target : target + coeff * (state - target);
    return state;
  }

  bool Settled() const { return state == target; }

  // n steps; out receives the state after each.
  [[gnu::always_inline]] void Run(double coeff, int n, double* out)
  {
    double s = state;
    const double t = target;
    if (s == t)
      for (int i = 0; i < n; ++i)
        out[i] = t;
    else
      for (int i = 0; i < n; ++i)
      {
        s = s - t < kSnap && t - s < kSnap ? t : t + coeff * (s - t);
        out[i] = s;
      }
    state = s;
  }
};

// A block's values of the controls, one per frame.
struct ControlValues
{
  double inputGain[CharacterBlock::kMaxFrames];
  double outputGain[CharacterBlock::kMaxFrames];
  double makeup[CharacterBlock::kMaxFrames]; // linear factor
  double mix[CharacterBlock::kMaxFrames];
  double delta[CharacterBlock::kMaxFrames];
  double bypass[CharacterBlock::kMaxFrames];
};

class CommonControls
{
public:
  // How the makeup is smoothed: in dB (CLEAN, OPTO, FET) or as a linear factor (VCA).
  enum EMakeupLaw
  {
    kMakeupInDb,
    kMakeupLinear
  };

  CommonControls(EMakeupLaw makeupLaw, double wetShareAtRest) : mMakeupLaw(makeupLaw), mWetAtRest(wetShareAtRest) {}

  void Prepare(double sampleRate);
  // Gains at 0 dB, makeup at 0 dB, wet share at rest, switches off.
  void Reset();
  // The block's targets: linear gains, the makeup in the law's unit, the wet share.
  void SetTargets(double inputGain, double outputGain, double makeup, double wetShare, bool delta, bool bypass);

  // The values of the next n frames. Inline, like the block kernels' fronts: a character's block
  // of one frame then reduces to straight code.
  [[gnu::always_inline]] void Run(int n, ControlValues& out)
  {
    if (mSettled) [[likely]]
    {
      // Every value holds: one test, not one per control.
      for (int i = 0; i < n; ++i)
      {
        out.inputGain[i] = mInputGain.target;
        out.outputGain[i] = mOutputGain.target;
        out.mix[i] = mMix.target;
        out.delta[i] = mDelta.target;
        out.bypass[i] = mBypass.target;
        out.makeup[i] = mHeldMakeup;
      }
      return;
    }
    mInputGain.Run(mGainCoeff, n, out.inputGain);
    mOutputGain.Run(mGainCoeff, n, out.outputGain);
    mMix.Run(mSwitchCoeff, n, out.mix);
    mDelta.Run(mSwitchCoeff, n, out.delta);
    mBypass.Run(mSwitchCoeff, n, out.bypass);
    if (mMakeupLaw == kMakeupLinear)
      mMakeup.Run(mGainCoeff, n, out.makeup);
    else if (mMakeup.Settled())
    {
      const double factor = MakeupFactor();
      for (int i = 0; i < n; ++i)
        out.makeup[i] = factor;
    }
    else
    {
      double db[CharacterBlock::kMaxFrames];
      mMakeup.Run(mGainCoeff, n, db);
      kernels::DbToGain(db, 1.0, n, out.makeup);
    }
    Settle();
  }

  // The characters' last step: per frame the factors of the dry input and of the compressed
  // signal in the output, out = dry A + s B (kernels::KernelSet::mixFactors), for gain factors g.
  [[gnu::always_inline]] static void MixFactors(const ControlValues& v, const double* g, int n, double* inputFactor,
                                                double* compressedFactor)
  {
    kernels::MixFactors(v.inputGain, g, {v.outputGain, v.mix, v.delta, v.bypass}, n, inputFactor, compressedFactor);
  }

  // Every control at its setting: a block's values are all the same.
  bool Settled() const { return mSettled; }

  double InputGain() const { return mInputGain.state; }
  double OutputGain() const { return mOutputGain.state; }
  // In the makeup law's unit.
  double Makeup() const { return mMakeup.state; }
  double WetShare() const { return mMix.state; }
  double Delta() const { return mDelta.state; }
  double Bypass() const { return mBypass.state; }

  Smoother mInputGain;
  Smoother mOutputGain;
  Smoother mMakeup;
  Smoother mMix;
  Smoother mDelta;
  Smoother mBypass;

private:
  const EMakeupLaw mMakeupLaw;
  const double mWetAtRest;
  double mGainCoeff = 0.0;   // 20 ms
  double mSwitchCoeff = 0.0; // 10 ms
  // The factor of the makeup state it was last worked out for: a makeup that holds still costs
  // one exponential, once.
  double mMakeupFactorOf = 0.0;
  double mMakeupFactor = 1.0;
  // Every control at its target, and the makeup's linear factor then.
  bool mSettled = false;
  double mHeldMakeup = 1.0;

  double MakeupFactor()
  {
    if (mMakeupFactorOf != mMakeup.state)
    {
      mMakeupFactorOf = mMakeup.state;
      mMakeupFactor = dsp::DbToGain(mMakeup.state);
    }
    return mMakeupFactor;
  }

  // Whenever a state or a target moves.
  void Settle()
  {
    mSettled = mInputGain.Settled() && mOutputGain.Settled() && mMakeup.Settled() && mMix.Settled() &&
               mDelta.Settled() && mBypass.Settled();
    if (mSettled)
      mHeldMakeup = mMakeupLaw == kMakeupLinear ? mMakeup.state : MakeupFactor();
  }
};
