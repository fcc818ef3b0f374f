/*
 * Checks the meter fall laws, the value guards and the tick lengths against numbers worked out by
 * hand. The step functions keep no state of their own: the detector step updates a held level and
 * a timer passed by the caller, while the gain-reduction and host steps take the previous value
 * and return the next one. The tests therefore chain calls, and the result of one step is the
 * starting point of the next. Bad input is mixed in to pin down that outputs remain finite.
 */
#include "core/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTick = 0.01; // 480 samples at 48 kHz
} // namespace

TEST(MeterBallistics, DetectorHoldKeepsTwoTicksThenFallsWith100msConstant)
{
  double held = 0.0, timer = 0.0;
  meter::DetectorHoldStep(0.5, kTick, held, timer);
  EXPECT_DOUBLE_EQ(held, 0.5);
  EXPECT_DOUBLE_EQ(timer, 0.02);

  // Two quiet ticks use up the hold without any fall.
  meter::DetectorHoldStep(0.0, kTick, held, timer);
  // The timer goes 0.02, 0.01, 0 over these two calls, so the hold is spent exactly at the end of
  // the second and no time is left to fall in.
  meter::DetectorHoldStep(0.0, kTick, held, timer);
  EXPECT_NEAR(held, 0.5, 1e-12);

  // Every further tick falls by exp(-0.1).
  meter::DetectorHoldStep(0.0, kTick, held, timer);
  EXPECT_NEAR(held, 0.5 * std::exp(-0.1), 1e-9);
  meter::DetectorHoldStep(0.0, kTick, held, timer);
  EXPECT_NEAR(held, 0.5 * std::exp(-0.2), 1e-9);

  // A louder tick restarts the hold at once.
  meter::DetectorHoldStep(0.8, kTick, held, timer);
  EXPECT_DOUBLE_EQ(held, 0.8);
  EXPECT_DOUBLE_EQ(timer, 0.02);

  // A hold that runs out in the middle of a tick falls only for the rest of that tick.
  held = 1.0;
  timer = 0.004;
  meter::DetectorHoldStep(0.0, kTick, held, timer);
  EXPECT_NEAR(held, std::exp(-0.006 / 0.1), 1e-9);
  EXPECT_DOUBLE_EQ(timer, 0.0);
}

TEST(MeterBallistics, DetectorHoldSnapsToZeroAndStaysFinite)
{
  double held = 0.0000011, timer = 0.0;
  // One second at a 100 ms constant leaves 0.0000011 * exp(-10), about 5e-11, which is under the
  // 0.000001 floor and becomes an exact 0.
  meter::DetectorHoldStep(0.0, 1.0, held, timer);
  EXPECT_EQ(held, 0.0);

  for (double bad : {kInf, -kInf, kNaN})
  {
    held = 0.25;
    timer = 0.0;
    meter::DetectorHoldStep(bad, kTick, held, timer);
    EXPECT_TRUE(std::isfinite(held)) << bad;
    // A bad level may let the held value fall as silence would, but must not raise it.
    EXPECT_LE(held, 0.25) << bad;
  }
  held = 0.0;
  // 1e30 is finite, so it is limited to the maximum instead of being dropped like an infinity.
  meter::DetectorHoldStep(1e30, kTick, held, timer);
  EXPECT_DOUBLE_EQ(held, meter::kMaxMagnitude);
}

TEST(MeterBallistics, GrMeterJumpsUpFallsWith60msAndSnaps)
{
  EXPECT_FLOAT_EQ(meter::GrMeterStep(2.f, 6.f, kTick), 6.f);
  EXPECT_FLOAT_EQ(meter::GrMeterStep(0.f, 75.f, kTick), 60.f);
  EXPECT_NEAR(meter::GrMeterStep(6.f, 0.f, kTick), 6.0 * std::exp(-kTick / 0.06), 1e-5);
  EXPECT_NEAR(meter::GrMeterStep(6.f, 2.f, kTick), 2.0 + 4.0 * std::exp(-kTick / 0.06), 1e-5);
  // 0.055 * exp(-0.01 / 0.06) is about 0.047, below the 0.05 limit under which the meter snaps to
  // 0.
  EXPECT_EQ(meter::GrMeterStep(0.055f, 0.f, kTick), 0.f);
  EXPECT_EQ(meter::GrMeterStep(3.f, std::numeric_limits<float>::quiet_NaN(), 0.0), 3.f);
  // An infinite target ends at the 60 dB ceiling here, whereas SafeMagnitude turns an infinity
  // into 0.
  EXPECT_EQ(meter::GrMeterStep(3.f, std::numeric_limits<float>::infinity(), kTick), 60.f);
  EXPECT_EQ(meter::GrMeterStep(std::numeric_limits<float>::infinity(), 0.f, kTick), 0.f);
}

TEST(MeterBallistics, HostValueRisesAtOnceFallsOver120msAndSnapsToZero)
{
  const double fs = 48000.0;
  float host = meter::HostGrStep(0.f, 4.0, 512, fs);
  EXPECT_FLOAT_EQ(host, 4.f);
  host = meter::HostGrStep(host, 1.0, 512, fs);
  // 512 frames last 10.67 ms, so the 3 dB above the target shrink by exp(-0.0889) and the result
  // is about 3.74 dB.
  EXPECT_NEAR(host, 1.0 + 3.0 * std::exp(-(512.0 / fs) / 0.12), 1e-5);

  int blocks = 0;
  while (host > 0.f && blocks < 1000)
  {
    const float before = host;
    host = meter::HostGrStep(host, 0.0, 512, fs);
    EXPECT_TRUE(host == 0.f || host >= 0.005f);
    EXPECT_LT(host, before);
    ++blocks;
  }
  EXPECT_EQ(host, 0.f);
  // 4 dB to 0.005 dB takes ln(800) * 120 ms, about 0.8 s: 75 blocks of 512 frames.
  EXPECT_NEAR(blocks, 75, 2);
}

TEST(MeterBallistics, HostValueIgnoresBadInput)
{
  EXPECT_EQ(meter::HostGrStep(2.f, kNaN, 512, 48000.0), meter::HostGrStep(2.f, 0.0, 512, 48000.0));
  EXPECT_EQ(meter::HostGrStep(2.f, -kInf, 512, 48000.0), meter::HostGrStep(2.f, 0.0, 512, 48000.0));
  EXPECT_TRUE(std::isfinite(meter::HostGrStep(0.f, kInf, 512, 48000.0)));
  // A sample rate of 0 makes the block length infinite: no fall, and still finite.
  EXPECT_FLOAT_EQ(meter::HostGrStep(2.f, 0.0, 512, 0.0), 2.f);
}

TEST(MeterBallistics, SafeValuesAndLevelsStayFinite)
{
  EXPECT_EQ(meter::SafeMagnitude(kInf), 0.f);
  EXPECT_EQ(meter::SafeMagnitude(kNaN), 0.f);
  EXPECT_FLOAT_EQ(meter::SafeMagnitude(-0.5), 0.5f);
  EXPECT_FLOAT_EQ(meter::SafeMagnitude(1e300), 1e6f);
  EXPECT_FLOAT_EQ(meter::SafeSample(-1e300), -1e6f);
  EXPECT_EQ(meter::SafeSample(-kInf), 0.f);

  EXPECT_FLOAT_EQ(meter::LevelToDb(0.f), -120.f);
  EXPECT_FLOAT_EQ(meter::LevelToDb(std::numeric_limits<float>::quiet_NaN()), -120.f);
  EXPECT_NEAR(meter::LevelToDb(0.5f), -6.0206f, 1e-4);
  // Across the meters' whole range, within a float's rounding of 20 log10 x.
  for (float x = 2e-6f; x < 1e6f; x *= 1.37f)
    EXPECT_NEAR(meter::LevelToDb(x), 20.0 * std::log10(static_cast<double>(x)), 2e-5) << x;
}

TEST(MeterBallistics, TickPeriodsFollowTheRateDownToOneSample)
{
  struct Case
  {
    double fs;
    int grPeriod;
    int wavePeriod;
  };
  // The product is truncated: 44100 * 0.005 = 220.5 gives 220. At 50 Hz it is 0.5, which would be
  // 0, so the period is raised to 1; a counter compared with 0 after its increment would not
  // match.
  for (const Case& c : {Case{48000.0, 480, 240}, Case{44100.0, 441, 220}, Case{96000.0, 960, 480},
                        Case{50.0, 1, 1}, Case{0.0, 1, 1}, Case{kNaN, 1, 1}, Case{kInf, 1000000000, 1000000000}})
  {
    EXPECT_EQ(meter::TickPeriod(c.fs, 0.01), c.grPeriod) << c.fs;
    EXPECT_EQ(meter::TickPeriod(c.fs, 0.005), c.wavePeriod) << c.fs;
  }
}
