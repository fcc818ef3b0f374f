/*
 * Sweeps the decibel conversions from -240 to 240 dB against pow and log10, then pins down what
 * the setting clamp and the sample-rate guard return for values that are out of range or not a
 * number.
 */
#include "engine/DspMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The decibel conversions go through exp and log; they must agree with pow and log10.
TEST(DspMath, DecibelConversionsMatchPowAndLog10)
{
  for (double db = -240.0; db <= 240.0; db += 0.37)
  {
    const double plain = std::pow(10.0, db / 20.0);
    ASSERT_NEAR(dsp::DbToGain(db), plain, 1e-13 * plain) << db;
    // The tolerance stops shrinking below 1 dB, because near 0 dB a purely relative bound would
    // demand almost no error at all.
    ASSERT_NEAR(dsp::GainToDb(plain), 20.0 * std::log10(plain), 1e-12 * std::max(1.0, std::fabs(db)))
      << db;
  }
  EXPECT_EQ(dsp::DbToGain(0.0), 1.0);
}

TEST(DspMath, SettingsAndRatesGuards)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(dsp::ClampSetting(nan, -24.0, 24.0), -24.0);
  EXPECT_EQ(dsp::ClampSetting(100.0, -24.0, 24.0), 24.0);
  EXPECT_EQ(dsp::ClampSetting(-3.5, -24.0, 24.0), -3.5);
  EXPECT_EQ(dsp::UsableSampleRate(44100.0), 44100.0);
  EXPECT_EQ(dsp::UsableSampleRate(1000.0), 48000.0);
  EXPECT_EQ(dsp::UsableSampleRate(nan), 48000.0);
  EXPECT_EQ(dsp::UsableSampleRate(std::numeric_limits<double>::infinity()), 48000.0);
}
