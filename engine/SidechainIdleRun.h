#pragma once

#include "engine/SidechainFilter.h"

// Moves the side-chain filter's states over a run of frames in one step while the filter is off
// and faded out, so that keeping them warm costs a few multiplications per frame instead of four
// filter evaluations. With a settled cutoff the filter is linear and time-invariant: the states
// after n frames are A^n times the states before plus a weighted sum of the n inputs, with the
// powers of A and the weights kept in tables for the current cutoff. The result equals n frames of
// SidechainFilter::AdvanceIdle within rounding. Audio thread only; the tables live in the object,
// so nothing is allocated.
class SidechainIdleRun
{
public:
  static constexpr int kMaxFrames = 256;

  // Advances the filter over n frames (1..kMaxFrames) of the four inputs (side-chain pointers may
  // be null: silence). Returns false and leaves the filter untouched where only the frame-by-frame
  // path gives the right answer: filter switched on or still fading, cutoff gliding, a sample that
  // is not finite, or a state so small that the per-frame flush must decide.
  bool Run(SidechainFilter& filter, const double* mainL, const double* mainR, const double* scL,
           const double* scR, int n);

private:
  void BuildTables(const SidechainFilter& filter);

  double mTableCoeff = -1.0; // the g the tables belong to
  // mWeights[s][j]: weight of input j of a run of kMaxFrames frames in the final state s (s1, s2);
  // a run of n frames uses the last n weights.
  alignas(16) double mWeights[2][kMaxFrames] = {};
  // mPowers[n] = A^n as {a11, a12, a21, a22}.
  double mPowers[kMaxFrames + 1][4] = {};
};
