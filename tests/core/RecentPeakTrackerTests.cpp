#include "core/RecentPeakTracker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
struct Step
{
  float value;
  RecentPeakTracker::EState state;
  float recentPeak;
};

struct Sequence
{
  const char* name;
  RecentPeakTracker::EKind kind;
  std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class RecentPeakTrackerSequence : public ::testing::TestWithParam<Sequence>
{
};

constexpr auto kIdle = RecentPeakTracker::kIdle;
constexpr auto kRising = RecentPeakTracker::kRising;
constexpr auto kFalling = RecentPeakTracker::kFalling;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_P(RecentPeakTrackerSequence, FollowsStatesAndPublishesTheLastPeak)
{
  const Sequence& seq = GetParam();
  RecentPeakTracker tracker(seq.kind);
  for (size_t i = 0; i < seq.steps.size(); ++i)
  {
    const Step& step = seq.steps[i];
    tracker.Feed(step.value);
    EXPECT_EQ(tracker.GetState(), step.state) << "step " << i << " value " << step.value;
    EXPECT_FLOAT_EQ(tracker.GetRecentPeak(), step.recentPeak) << "step " << i << " value " << step.value;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Cases, RecentPeakTrackerSequence,
  ::testing::Values(
    // 0 -> 5 dB and back: starts at 0.2, follows the rise, falls 0.38 below the peak, idles at 0.14.
    Sequence{"GrRiseAndFall",
             RecentPeakTracker::kGainReduction,
             {{0.f, kIdle, 0.f},
              {0.19f, kIdle, 0.f},
              {0.2f, kRising, 0.2f},
              {2.f, kRising, 2.f},
              {5.f, kRising, 5.f},
              {4.7f, kRising, 5.f},
              {4.62f, kFalling, 5.f},
              {2.f, kFalling, 5.f},
              {0.15f, kFalling, 5.f},
              {0.14f, kIdle, 5.f},
              {0.f, kIdle, 5.f}}},
    // During a fall a rise of 0.45 above the lowest point starts a new peak; 0.44 does not.
    Sequence{"GrNewPeakFromTrough",
             RecentPeakTracker::kGainReduction,
             {{6.f, kRising, 6.f},
              {3.f, kFalling, 6.f},
              {2.f, kFalling, 6.f},
              {2.44f, kFalling, 6.f},
              {2.45f, kRising, 2.45f},
              {3.f, kRising, 3.f}}},
    // A peak smaller than the fall distance must not keep the tracker rising once the reduction is gone.
    Sequence{"GrSmallPeakReturnsToIdle",
             RecentPeakTracker::kGainReduction,
             {{0.3f, kRising, 0.3f},
              {0.f, kIdle, 0.3f},
              {0.25f, kRising, 0.25f}}},
    // Values are clamped to 0..60 before the tests; non-finite values change nothing.
    Sequence{"GrClampAndNonFinite",
             RecentPeakTracker::kGainReduction,
             {{kNaN, kIdle, 0.f},
              {kInf, kIdle, 0.f},
              {100.f, kRising, 60.f},
              {-kInf, kRising, 60.f},
              {-5.f, kFalling, 60.f}}},
    // Levels: start above -110, fall 4 dB below the peak, new peak 5 dB above the trough, never idle.
    Sequence{"LevelRiseFallAndNewPeak",
             RecentPeakTracker::kLevel,
             {{-120.f, kIdle, -120.f},
              {-110.f, kIdle, -120.f},
              {-6.f, kRising, -6.f},
              {-9.f, kRising, -6.f},
              {-10.f, kFalling, -6.f},
              {-120.f, kFalling, -6.f},
              {-114.f, kFalling, -6.f},
              {-40.f, kRising, -40.f}}},
    // A new level peak needs both the 5 dB rise and to be above -110.
    Sequence{"LevelNewPeakNeedsAudibleLevel",
             RecentPeakTracker::kLevel,
             {{-100.f, kRising, -100.f},
              {-200.f, kFalling, -100.f},
              {-110.f, kFalling, -100.f},
              {-109.f, kRising, -109.f},
              {60.f, kRising, 30.f}}}));

TEST(RecentPeakTracker, ResetReturnsToRestValues)
{
  RecentPeakTracker gr(RecentPeakTracker::kGainReduction);
  RecentPeakTracker level(RecentPeakTracker::kLevel);
  EXPECT_FLOAT_EQ(level.GetRecentPeak(), -120.f);
  gr.Feed(10.f);
  level.Feed(0.f);
  gr.Reset();
  level.Reset();
  EXPECT_EQ(gr.GetState(), kIdle);
  EXPECT_EQ(level.GetState(), kIdle);
  EXPECT_FLOAT_EQ(gr.GetRecentPeak(), 0.f);
  EXPECT_FLOAT_EQ(gr.GetTrough(), 0.f);
  EXPECT_FLOAT_EQ(level.GetRecentPeak(), -120.f);
  EXPECT_FLOAT_EQ(level.GetRunningPeak(), -120.f);
}
