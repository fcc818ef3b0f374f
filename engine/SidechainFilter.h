#pragma once

// High-pass filter in front of the detector (20..500 Hz): four channels (main left, main right,
// side-chain left, side-chain right) share one cutoff, so either pair can feed the detector and
// the listen signal without warm-up. Switching on or off cross-fades filtered and unfiltered
// signals over 10 ms; a new cutoff glides (a one-pole of about 10 ms on the coefficient).
// Audio thread only.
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

  // Off, faded out, 80 Hz, cleared; a rate of 1000 Hz or less, or not finite, counts as 48000.
  void Reset(double sampleRate);

  // One frame. The detector pair is the blended side-chain pair when external, else the blended
  // main pair; blendedOut (optional, four values in EChannel order) receives all four blends.
  void Process(double mainL, double mainR, double scL, double scR, bool external,
               double& detectorL, double& detectorR, double* blendedOut = nullptr);

  // Second-order Butterworth high-pass (trapezoidal state-variable form) of one sample. A
  // non-finite input, or a state that is no longer finite, clears the state and yields 0.
  static double ProcessChannel(ChannelState& state, double x, double g);

  // Warped cutoff coefficient tan(pi f / fs) for the rate of the last reset.
  double CoeffForFrequency(double hz) const;

  ChannelState mChannels[kNumChannels];
  double mSampleRate = 48000.0;
  double mCoeff = 0.0;       // current g
  double mTargetCoeff = 0.0; // set by the block processing every block
  double mFade = 0.0;        // 0 unfiltered .. 1 filtered
  double mFadeStep = 1.0 / 480.0;
  bool mEnabled = false;     // set by the block processing every block
};
