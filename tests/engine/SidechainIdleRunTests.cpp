#include "engine/SidechainIdleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;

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
        channel[c][n] = (0.3 + 0.2 * c) * std::sin(2.0 * std::numbers::pi * (15.0 + 70.0 * c) * t + c) +
                        0.1 * std::sin(2.0 * std::numbers::pi * 2500.0 * t);
      }
    }
  }
};

// Both paths over the same frames in runs of the given lengths; the per-frame one is the reference.
void ExpectRunsMatchFrameByFrame(double hz, const std::vector<int>& runs)
{
  size_t total = 0;
  for (int n : runs)
    total += static_cast<size_t>(n);
  const Inputs in(total);
  SidechainFilter fast = IdleAt(hz);
  SidechainFilter slow = fast;
  SidechainIdleRun idle;
  size_t at = 0;
  for (const int n : runs)
  {
    ASSERT_TRUE(idle.Run(fast, in.channel[0].data() + at, in.channel[1].data() + at, in.channel[2].data() + at,
                         in.channel[3].data() + at, n));
    for (int k = 0; k < n; ++k, ++at)
      slow.AdvanceIdle(in.channel[0][at], in.channel[1][at], in.channel[2][at], in.channel[3][at]);
    for (int c = 0; c < 4; ++c)
      for (const auto& [a, b] : {std::pair{fast.mChannels[c].s1, slow.mChannels[c].s1},
                                 std::pair{fast.mChannels[c].s2, slow.mChannels[c].s2}})
        ASSERT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-3)) << hz << " Hz, frame " << at << ", channel " << c;
  }
  EXPECT_EQ(fast.mCoeff, slow.mCoeff);
  EXPECT_EQ(fast.mFade, 0.0);
}
} // namespace

TEST(SidechainIdleRun, MatchesFrameByFrameOverManyRuns)
{
  // Full, odd, single-frame and uneven runs, at both ends of the cutoff range, for many seconds.
  std::vector<int> runs;
  for (int i = 0; i < 2000; ++i)
    runs.push_back(i % 5 == 0 ? 256 : (i % 5 == 1 ? 1 : (i % 5 == 2 ? 239 : 17 + i % 200)));
  for (const double hz : {20.0, 80.0, 500.0})
    ExpectRunsMatchFrameByFrame(hz, runs);
}

TEST(SidechainIdleRun, NullSidechainIsSilence)
{
  const Inputs in(300);
  SidechainFilter fast = IdleAt(80.0);
  for (int c = 2; c < 4; ++c)
    fast.mChannels[c] = {0.25, -0.5}; // decaying toward rest
  SidechainFilter slow = fast;
  SidechainIdleRun idle;
  ASSERT_TRUE(idle.Run(fast, in.channel[0].data(), in.channel[1].data(), nullptr, nullptr, 200));
  for (int k = 0; k < 200; ++k)
    slow.AdvanceIdle(in.channel[0][static_cast<size_t>(k)], in.channel[1][static_cast<size_t>(k)], 0.0, 0.0);
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(fast.mChannels[c].s2, slow.mChannels[c].s2, 1e-12) << c;
}

TEST(SidechainIdleRun, DeclinesWhereOnlyTheFrameByFramePathIsRight)
{
  const Inputs in(64);
  std::vector<double> bad = in.channel[1];
  bad[10] = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> infinite = in.channel[1];
  infinite[63] = std::numeric_limits<double>::infinity();
  std::vector<double> silence(64, 0.0);

  struct Case
  {
    const char* what;
    void (*prepare)(SidechainFilter&);
    const std::vector<double>* right;
    const std::vector<double>* all;
  };
  const Case cases[] = {
    {"switched on", [](SidechainFilter& f) { f.mEnabled = true; }, &in.channel[1], nullptr},
    {"fading out", [](SidechainFilter& f) { f.mFade = 0.5; }, &in.channel[1], nullptr},
    {"gliding", [](SidechainFilter& f) { f.mTargetCoeff = f.CoeffForFrequency(400.0); }, &in.channel[1], nullptr},
    {"NaN sample", [](SidechainFilter&) {}, &bad, nullptr},
    {"infinite sample", [](SidechainFilter&) {}, &infinite, nullptr},
    {"states about to flush",
     [](SidechainFilter& f) {
       for (auto& c : f.mChannels)
         c = {1e-22, 1e-22};
     },
     nullptr, &silence},
  };
  for (const Case& c : cases)
  {
    SidechainFilter filter = IdleAt(80.0);
    c.prepare(filter);
    const SidechainFilter before = filter;
    SidechainIdleRun idle;
    const double* main0 = c.all ? c.all->data() : in.channel[0].data();
    const double* main1 = c.all ? c.all->data() : c.right->data();
    const double* sc = c.all ? c.all->data() : in.channel[2].data();
    EXPECT_FALSE(idle.Run(filter, main0, main1, sc, sc, 64)) << c.what;
    for (int ch = 0; ch < 4; ++ch)
    {
      EXPECT_EQ(filter.mChannels[ch].s1, before.mChannels[ch].s1) << c.what;
      EXPECT_EQ(filter.mChannels[ch].s2, before.mChannels[ch].s2) << c.what;
    }
    EXPECT_EQ(filter.mCoeff, before.mCoeff) << c.what;
  }
}

TEST(SidechainIdleRun, SilenceAtRestStaysExactlyZero)
{
  SidechainFilter filter = IdleAt(80.0);
  const std::vector<double> silence(256, 0.0);
  SidechainIdleRun idle;
  EXPECT_TRUE(idle.Run(filter, silence.data(), silence.data(), nullptr, nullptr, 256));
  for (const auto& c : filter.mChannels)
  {
    EXPECT_EQ(c.s1, 0.0);
    EXPECT_EQ(c.s2, 0.0);
  }
}
