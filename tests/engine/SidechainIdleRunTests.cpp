/*
 * Checks that the states of a switched-off side-chain filter, advanced in chunks by the idle run,
 * end up where stepping the filter one frame at a time would take them. The run collects frames
 * and may leave the filter's states behind the input until a chunk completes or CatchUp is called,
 * so the tests catch up before comparing, unless the chunk boundary itself is under test. Filter
 * and run belong together and are copied as a pair. Ordinary chunks are compared within a
 * tolerance, while special cases and different splits of the same input must agree exactly.
 */
#include "engine/SidechainIdleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;

// The filter stays off, so its output would be the plain input while its states still follow the
// signal. Setting both coefficients to the same value means that no glide is under way.
SidechainFilter IdleAt(double hz)
{
  SidechainFilter filter;
  filter.Reset(kFs);
  filter.mTargetCoeff = filter.mCoeff = filter.CoeffForFrequency(hz);
  return filter;
}

struct Inputs
{
  std::vector<double> channel[4];
  explicit Inputs(size_t frames)
  {
    for (int c = 0; c < 4; ++c)
    {
      channel[c].resize(frames);
      for (size_t n = 0; n < frames; ++n)
      {
        const double t = static_cast<double>(n) / kFs;
        // The low tone is at 15, 85, 155 or 225 Hz by channel, with c also as a phase offset, so
        // swapped channels would show up as different states.
        channel[c][n] = (0.3 + 0.2 * c) * std::sin(2.0 * std::numbers::pi * (15.0 + 70.0 * c) * t + c) +
                        0.1 * std::sin(2.0 * std::numbers::pi * 2500.0 * t);
      }
    }
  }
  const double* At(int c, size_t n) const { return channel[c].data() + n; }
};

// The idle run and its filter, both large enough to keep off the stack.
struct Rig
{
  SidechainFilter filter;
  SidechainIdleRun run;
};

// The last run is cut to fit: 0 to 1000 in runs of 479 gives 479, 479 and 42 frames.
void FeedInRuns(Rig& rig, const Inputs& in, size_t from, size_t to, int runLength)
{
  for (size_t at = from; at < to; at += static_cast<size_t>(runLength))
  {
    const int n = static_cast<int>(std::min(static_cast<size_t>(runLength), to - at));
    rig.run.FeedRange(rig.filter, in.At(0, at), in.At(1, at), in.At(2, at), in.At(3, at), n);
  }
}

// Takes the filter by value, so the caller's copy keeps its starting state and the advanced one is
// returned.
SidechainFilter FrameByFrame(SidechainFilter filter, const Inputs& in, size_t from, size_t to)
{
  for (size_t n = from; n < to; ++n)
    filter.AdvanceIdle(in.channel[0][n], in.channel[1][n], in.channel[2][n], in.channel[3][n]);
  return filter;
}

// The tolerance is relative down to a reference of 1e-3; below that it is 1e-12 absolute, since a
// state crossing zero has no useful relative error.
void ExpectClose(const SidechainFilter& fast, const SidechainFilter& slow, const char* what)
{
  for (int c = 0; c < 4; ++c)
    for (const auto& [a, b] : {std::pair{fast.mChannels[c].s1, slow.mChannels[c].s1},
                               std::pair{fast.mChannels[c].s2, slow.mChannels[c].s2}})
      EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-3)) << what << ", channel " << c;
}

// Compares for equality without a tolerance; a NaN state would fail even if both sides held it.
void ExpectSameStates(const SidechainFilter& a, const SidechainFilter& b, const char* what)
{
  for (int c = 0; c < 4; ++c)
  {
    EXPECT_EQ(a.mChannels[c].s1, b.mChannels[c].s1) << what << ", channel " << c;
    EXPECT_EQ(a.mChannels[c].s2, b.mChannels[c].s2) << what << ", channel " << c;
  }
}
} // namespace

TEST(SidechainIdleRun, MatchesFrameByFrameAtBothEndsOfTheCutoffRange)
{
  const size_t frames = 5 * 48000;
  const Inputs in(frames);
  for (const double hz : {20.0, 80.0, 500.0})
  {
    auto rig = std::make_unique<Rig>();
    rig->filter = IdleAt(hz);
    SidechainFilter slow = rig->filter;
    size_t at = 0;
    for (const size_t stop : {size_t{1000}, size_t{48000}, size_t{100003}, frames})
    {
      FeedInRuns(*rig, in, at, stop, 479);
      slow = FrameByFrame(slow, in, at, stop);
      at = stop;
      // Catching up on a copy leaves the frames pending in the original alone, so the next stretch
      // goes on filling the same chunk as if nobody had looked.
      auto probe = std::make_unique<Rig>(*rig);
      probe->run.CatchUp(probe->filter);
      ExpectClose(probe->filter, slow, "fed in runs of 479");
      EXPECT_EQ(probe->filter.mCoeff, slow.mCoeff);
      EXPECT_EQ(probe->filter.mFade, 0.0);
    }
  }
}

// Floating-point sums change in the last bits when they are grouped differently. Exact equality
// therefore holds only if the grouping follows the position of the frames and not the ends of the
// calls. CatchUp comes once, after the last frame, in every variant.
TEST(SidechainIdleRun, StatesDoNotDependOnHowTheFramesWereSplit)
{
  const size_t frames = 20000;
  const Inputs in(frames);
  auto reference = std::make_unique<Rig>();
  reference->filter = IdleAt(80.0);
  FeedInRuns(*reference, in, 0, frames, static_cast<int>(frames));
  reference->run.CatchUp(reference->filter);
  for (const int runLength : {1, 7, 255, 479})
  {
    auto rig = std::make_unique<Rig>();
    rig->filter = IdleAt(80.0);
    FeedInRuns(*rig, in, 0, frames, runLength);
    rig->run.CatchUp(rig->filter);
    ExpectSameStates(rig->filter, reference->filter, "split runs");
  }
  // Single frames through Feed are the same frames again.
  auto single = std::make_unique<Rig>();
  single->filter = IdleAt(80.0);
  for (size_t n = 0; n < frames; ++n)
    single->run.Feed(single->filter, in.channel[0][n], in.channel[1][n], in.channel[2][n], in.channel[3][n]);
  single->run.CatchUp(single->filter);
  ExpectSameStates(single->filter, reference->filter, "Feed");
}

TEST(SidechainIdleRun, ChunksTheOneStepPathCannotTakeRunFrameByFrame)
{
  // Gliding, a bad sample, states about to flush, and a chunk broken by frames the filter
  // processed itself: the result is the frame-by-frame one to the last bit. One chunk each, fed
  // in pieces and whole (summed where it lies).
  const size_t frames = SidechainIdleRun::kChunk;
  Inputs in(frames);
  struct Case
  {
    const char* what;
    void (*prepare)(SidechainFilter&, Inputs&);
  };
  // Each case breaks something that a single step over a chunk relies on: a constant coefficient,
  // finite samples, or states that do not flush to zero on the way. Index 255 needs kChunk to be
  // at least 256.
  const Case cases[] = {
    {"gliding", [](SidechainFilter& f, Inputs&) { f.mTargetCoeff = f.CoeffForFrequency(400.0); }},
    {"NaN sample", [](SidechainFilter&, Inputs& x) { x.channel[1][100] = std::numeric_limits<double>::quiet_NaN(); }},
    {"infinite sample", [](SidechainFilter&, Inputs& x) { x.channel[0][255] = std::numeric_limits<double>::infinity(); }},
    {"states about to flush",
     [](SidechainFilter& f, Inputs& x) {
       for (auto& c : f.mChannels)
         c = {1e-22, 1e-22};
       for (auto& channel : x.channel)
         std::fill(channel.begin(), channel.end(), 0.0);
     }},
  };
  for (const Case& c : cases)
    for (const int runLength : {100, static_cast<int>(frames)})
    {
      Inputs local = in;
      auto rig = std::make_unique<Rig>();
      rig->filter = IdleAt(80.0);
      c.prepare(rig->filter, local);
      // The reference has to be worked out before feeding, because it starts from the rig's
      // filter, which FeedInRuns changes.
      const SidechainFilter slow = FrameByFrame(rig->filter, local, 0, frames);
      FeedInRuns(*rig, local, 0, frames, runLength);
      rig->run.CatchUp(rig->filter);
      ExpectSameStates(rig->filter, slow, c.what);
    }

  auto rig = std::make_unique<Rig>();
  rig->filter = IdleAt(80.0);
  SidechainFilter slow = rig->filter;
  FeedInRuns(*rig, in, 0, 100, 100);
  rig->run.CatchUp(rig->filter);
  slow = FrameByFrame(slow, in, 0, 100);
  for (size_t n = 100; n < 150; ++n) // the filter itself runs these
  {
    rig->filter.AdvanceIdle(in.channel[0][n], in.channel[1][n], in.channel[2][n], in.channel[3][n]);
    // Skip counts a frame that went past the run, which keeps its chunk position in step with the
    // input: 100 fed and 50 skipped leave kChunk - 150 to go.
    rig->run.Skip(1);
  }
  slow = FrameByFrame(slow, in, 100, 150);
  FeedInRuns(*rig, in, 150, frames, 106); // the rest of the broken chunk
  slow = FrameByFrame(slow, in, 150, frames);
  // No CatchUp here: the frames fed and skipped add up to exactly one chunk, so the states must be
  // up to date by themselves.
  ExpectSameStates(rig->filter, slow, "broken chunk");
}

TEST(SidechainIdleRun, SideChainSilenceAndBadSamples)
{
  // A missing side-chain is silence, and side-chain samples that are not finite count as 0.
  const Inputs in(512);
  std::vector<double> bad(512, std::numeric_limits<double>::infinity());
  auto rig = std::make_unique<Rig>();
  rig->filter = IdleAt(80.0);
  for (int c = 2; c < 4; ++c)
    rig->filter.mChannels[c] = {0.25, -0.5}; // decaying toward rest
  SidechainFilter slow = rig->filter;
  rig->run.FeedRange(rig->filter, in.At(0, 0), in.At(1, 0), nullptr, bad.data(), 512);
  rig->run.CatchUp(rig->filter);
  for (size_t n = 0; n < 512; ++n)
    slow.AdvanceIdle(in.channel[0][n], in.channel[1][n], 0.0, 0.0);
  ExpectClose(rig->filter, slow, "silent side-chain");
  // Channel 2 had no input and channel 3 only infinities. Both started from the same state, so
  // they must still be equal to the last bit.
  EXPECT_EQ(rig->filter.mChannels[2].s1, rig->filter.mChannels[3].s1);
}

TEST(SidechainIdleRun, SilenceAtRestStaysExactlyZero)
{
  auto rig = std::make_unique<Rig>();
  rig->filter = IdleAt(80.0);
  const std::vector<double> silence(1024, 0.0);
  rig->run.FeedRange(rig->filter, silence.data(), silence.data(), nullptr, nullptr, 1024);
  // Nothing may be left waiting even though CatchUp was not called.
  EXPECT_FALSE(rig->run.HasPending());
  for (const auto& c : rig->filter.mChannels)
  {
    EXPECT_EQ(c.s1, 0.0);
    EXPECT_EQ(c.s2, 0.0);
  }
}

TEST(SidechainIdleRun, MissingSidechainIsExactlySilence)
{
  // No side-chain for a while, then one connected in mid-chunk, then gone again, through FeedRange
  // and Feed: the same states, to the last bit, as feeding zeros all along.
  const size_t frames = 2000;
  const Inputs in(frames);
  const std::vector<double> zeros(frames, 0.0);
  auto withNull = std::make_unique<Rig>();
  auto withZeros = std::make_unique<Rig>();
  withNull->filter = withZeros->filter = IdleAt(80.0);
  for (int c = 2; c < 4; ++c)
    withNull->filter.mChannels[c] = withZeros->filter.mChannels[c] = {0.25, -0.5};
  auto feed = [&](size_t from, size_t to, bool connected) {
    const double* scL = connected ? in.At(2, from) : nullptr;
    const double* scR = connected ? in.At(3, from) : nullptr;
    const int n = static_cast<int>(to - from);
    withNull->run.FeedRange(withNull->filter, in.At(0, from), in.At(1, from), scL, scR, n);
    withZeros->run.FeedRange(withZeros->filter, in.At(0, from), in.At(1, from), connected ? scL : zeros.data(),
                             connected ? scR : zeros.data(), n);
  };
  feed(0, 600, false);
  feed(600, 700, true);
  feed(700, 1500, false);
  for (size_t n = 1500; n < frames; ++n)
  {
    withNull->run.Feed(withNull->filter, in.channel[0][n], in.channel[1][n], 0.0, 0.0);
    withZeros->run.Feed(withZeros->filter, in.channel[0][n], in.channel[1][n], 0.0, 0.0);
  }
  // The first comparison sees only what the run has already applied to the filter; the one after
  // CatchUp also covers the frames still pending.
  ExpectSameStates(withNull->filter, withZeros->filter, "after the chunks");
  withNull->run.CatchUp(withNull->filter);
  withZeros->run.CatchUp(withZeros->filter);
  ExpectSameStates(withNull->filter, withZeros->filter, "caught up");
  // Guards against an empty result: if the side-chain states were all zero, the comparisons above
  // would prove little.
  EXPECT_NE(withNull->filter.mChannels[2].s1, 0.0);
}

TEST(SidechainIdleRun, BothBuildsOfTheChunkSumsAgree)
{
  if (!(kernels::Avx2Kernels() != nullptr))
    GTEST_SKIP() << "no AVX2 and FMA on this processor";
  // One complete chunk leaves its frames and the tables of its cutoff behind.
  const Inputs in(SidechainIdleRun::kChunk);
  for (const double hz : {20.0, 500.0})
  {
    auto rig = std::make_unique<Rig>();
    rig->filter = IdleAt(hz);
    // The sums below are called directly and need the tables for this cutoff, which feeding a full
    // chunk has filled.
    FeedInRuns(*rig, in, 0, SidechainIdleRun::kChunk, 100);
    const SidechainIdleRun::ChunkFrames frames = {in.At(0, 0), in.At(1, 0), in.At(2, 0), in.At(3, 0)};
    for (const int channels : {2, 4})
    {
      SidechainIdleRun::ChunkSums fused;
      SidechainIdleRun::ChunkSums plain;
      rig->run.WeightedSumsFma(frames, channels, fused);
      rig->run.WeightedSumsSse2(frames, channels, plain);
      for (int c = 0; c < channels; ++c)
        for (int s = 0; s < 2; ++s)
        {
          // A zero sum would make the relative tolerance below zero as well, and tables left empty
          // could pass unnoticed.
          EXPECT_NE(plain[c][s], 0.0);
          // A fused multiply-add rounds once where separate steps round twice, so the two builds
          // agree closely but not bit for bit.
          EXPECT_NEAR(fused[c][s], plain[c][s], 1e-12 * std::fabs(plain[c][s]))
            << hz << " Hz, channel " << c << ", state " << s;
        }
    }
  }
}
