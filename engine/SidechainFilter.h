#pragma once

#include "engine/kernels/Kernels.h"

// High-pass filter in front of the detector (20..500 Hz): four channels (main left, main right,
// side-chain left, side-chain right) share one cutoff, so either pair can feed the detector and
// the listen signal without warm-up. All four run on every frame, whether the filter is on or
// off, so their states are always warm. Switching on or off cross-fades filtered and unfiltered
// signals over 10 ms; a new cutoff glides (a one-pole of about 10 ms on the coefficient).
//
// Each channel is a second-order Butterworth high-pass (k = sqrt 2) in the trapezoidal-integrator
// state-variable form (ProcessChannel). A block runs as its stages: the glide and the fade of
// every frame, then the four channels side by side (a kernel). Switched off and faded out with
// the cutoff settled, the output is the input itself, and the filter is linear and
// time-invariant: the states after n frames are A^n times those before plus the inputs weighted
// by A^k B, worked out at once. Audio thread only.
class SidechainFilter
{
public:
  struct ChannelState
  {
    double s1 = 0.0;
    double s2 = 0.0;
  };

  enum EChannel
  {
    kMainLeft = 0,
    kMainRight,
    kSidechainLeft,
    kSidechainRight,
    kNumChannels
  };

  // Frames the block call takes at a time (any block is taken in pieces of at most this).
  static constexpr int kPiece = 512;

  // Off, faded out, 80 Hz, cleared; a rate of 1000 Hz or less, or not finite, counts as 48000.
  void Reset(double sampleRate);
  // The block's settings: the switch, and the cutoff coefficient the glide heads for
  // (CoeffForFrequency).
  void SetParameters(bool enabled, double targetCoeff)
  {
    mEnabled = enabled;
    mTargetCoeff = targetCoeff;
  }

  // n frames of the four channels in EChannel order (in[c] null: silence); out[c] (null: not
  // wanted) receives each channel blended with its high-pass by the switch's fade.
  void Process(const double* const (&in)[kNumChannels], int n, double* const (&out)[kNumChannels]);

  // A piece of at most kPiece frames whose output is not wanted, while the output is the input
  // and the cutoff settled: the states at once, true. False, with nothing changed, where the
  // frames must run (Process): a sample that is not finite among them, for one.
  bool ProcessAtRest(const double* const (&in)[kNumChannels], int n)
  {
    return n <= kPiece && PassesInput() && Settled() && Rest(in, n);
  }

  // One frame. The detector pair is the blended side-chain pair when external, else the blended
  // main pair; blendedOut (optional, four values in EChannel order) receives all four blends.
  void Process(double mainL, double mainR, double scL, double scR, bool external, double& detectorL,
               double& detectorR, double* blendedOut = nullptr);

  // The plain form of one channel and one sample: a non-finite input, or a state that is no
  // longer finite, clears the state and yields 0.
  static double ProcessChannel(ChannelState& state, double x, double g);

  // Warped cutoff coefficient tan(pi f / fs) for the rate of the last reset.
  double CoeffForFrequency(double hz) const;

  // Switched off and faded out: the output is the input.
  bool PassesInput() const { return !mEnabled && mFade == 0.0; }

  ChannelState mChannels[kNumChannels];
  double mSampleRate = 48000.0;
  double mCoeff = 0.0;       // current g
  double mTargetCoeff = 0.0; // set by the block processing every block
  double mFade = 0.0;        // 0 unfiltered .. 1 filtered
  double mFadeStep = 1.0 / 480.0;
  bool mEnabled = false;     // set by the block processing every block

private:
  // The glide's next step leaves g where it is.
  bool Settled() const { return mCoeff + (mTargetCoeff - mCoeff) * mFadeStep == mCoeff; }
  static kernels::SidechainTerms TermsOf(double g);
  // A piece of frames through the kernel, the glide and the fade frame by frame.
  void Filter(const double* const (&in)[kNumChannels], int n, double* const (&out)[kNumChannels]);
  // A piece of frames while the output is the input and the cutoff settled: the states at once.
  // False, with nothing changed, where only the frame-by-frame form is right: a sample that is
  // not finite, or a state close enough to the flush level that the frames must decide.
  bool Rest(const double* const (&in)[kNumChannels], int n);
  void BuildRestTables();

  // For the settled g the tables belong to: weights[s][kPiece - 1 - k] is state s's share of the
  // input k frames before the end (A^k B), so that the last n frames meet the last n weights.
  double mTablesCoeff = -1.0;
  double mWeights[2][kPiece] = {};
  // A as {a11, a12, a21, a22} on (s1, s2).
  double mStep[4] = {};
};
