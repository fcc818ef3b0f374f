#pragma once

#include "engine/SidechainFilter.h"

// Keeps the side-chain filter's states warm while the filter is off and faded out, at a few
// multiplications per frame instead of four filter evaluations. With a settled cutoff the filter
// is linear and time-invariant: the states after a chunk of frames are A^n times the states before
// plus a weighted sum of the inputs, with the powers of A and the weights kept in tables for the
// current cutoff; the result equals the frame-by-frame path within rounding.
//
// The frames wait in the object until their chunk of a fixed grid (counted from the reset) is
// complete, and a chunk takes the one-step path only when all its frames came in while idle. So
// the states, to the last bit, depend on the frames alone and never on how they were split into
// blocks. Anything else uses the filter frame by frame: call CatchUp first, and Skip for frames
// the filter processed itself. Audio thread only; nothing is allocated.
class SidechainIdleRun
{
public:
  static constexpr int kChunk = 512;

  // The grid starts again at the next frame; nothing is pending.
  void Reset();

  // One frame while the filter is switched off and faded out. The side-chain samples are the ones
  // the filter would get (finite).
  void Feed(SidechainFilter& filter, double mainL, double mainR, double scL, double scR)
  {
    mPending[0][mCount] = mainL;
    mPending[1][mCount] = mainR;
    if (mSidechainSilent && (scL != 0.0 || scR != 0.0))
      EndSidechainSilence();
    if (!mSidechainSilent)
    {
      mPending[2][mCount] = scL;
      mPending[3][mCount] = scR;
    }
    ++mCount;
    if (++mGridPosition == kChunk)
      CompleteChunk(filter);
  }

  // Feed for a run of frames; side-chain pointers may be null (silence), and side-chain samples
  // that are not finite count as 0, as the block processing hands them to the filter. A whole grid
  // chunk within the run is summed where it lies, without a copy.
  void FeedRange(SidechainFilter& filter, const double* mainL, const double* mainR, const double* scL,
                 const double* scR, int frames);

  // Brings the filter's states up to the last frame fed, frame by frame (the cutoff and switch
  // must still be those of the pending frames).
  void CatchUp(SidechainFilter& filter);

  // Frames the filter processed itself (only after CatchUp): they move the grid.
  void Skip(int frames);

  bool HasPending() const { return mCount > 0; }

  // The weighted sums of a complete chunk of frames (kChunk values per channel, anywhere in
  // memory) for the first `channels` channels: sums[c][s] is channel c's share of state s, with the
  // tables of the last chunk stepped. Two builds: AVX2 with FMA where the processor has them, each
  // product fused into its sum as the characters' FMA builds do, else SSE2; the same four lanes
  // (frame j in lane j mod 4) and final order, so they agree within rounding.
  using ChunkFrames = const double* [SidechainFilter::kNumChannels];
  using ChunkSums = double[SidechainFilter::kNumChannels][2];
  void WeightedSumsSse2(const ChunkFrames& frames, int channels, ChunkSums& sums) const;
  void WeightedSumsFma(const ChunkFrames& frames, int channels, ChunkSums& sums) const;

private:
  void CompleteChunk(SidechainFilter& filter);
  // The pending side-chain frames so far were silence and not stored: store them as zeros.
  void EndSidechainSilence();
  // The one-step path over a full chunk of frames (`channels` of them; the side-chain's silent
  // with 2); false (states untouched) where only the frame-by-frame path is right: cutoff
  // gliding, a sample not finite, or a state so small that the per-frame flush must decide.
  bool StepChunk(SidechainFilter& filter, const ChunkFrames& frames, int channels);
  void BuildTables(const SidechainFilter& filter);

  int mGridPosition = 0; // frames of the current grid chunk so far
  int mCount = 0;        // of them pending here
  bool mIntact = true;   // every frame of the current chunk came through Feed
  // The pending side-chain frames are all silence and not stored (no side-chain connected):
  // neither copied nor weighted.
  bool mSidechainSilent = true;

  alignas(32) double mPending[SidechainFilter::kNumChannels][kChunk] = {};

  double mTableCoeff = -1.0; // the g the tables belong to
  // mWeights[s][j]: weight of frame j of a chunk in the final state s (s1, s2).
  alignas(32) double mWeights[2][kChunk] = {};
  // A^kChunk as {a11, a12, a21, a22}.
  double mPower[4] = {};
};
