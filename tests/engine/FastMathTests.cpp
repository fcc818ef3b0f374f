#include "engine/FastMath.h"
#include "engine/FastMath4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Two units in the last place, relative.
constexpr double kTolerance = 4.5e-16;

double RelativeError(double value, double reference)
{
  return std::fabs(value - reference) / std::fabs(reference);
}
} // namespace

// Random arguments over the whole fast range and the narrow ranges the audio path uses
// (decibel conversions, one-pole coefficients near 1), plus the table boundaries.
TEST(FastMath, ExpMatchesStdExp)
{
  std::mt19937_64 random(7);
  const double spans[] = {707.9, 30.0, 1.0, 1e-3, 1e-9};
  for (double span : spans)
  {
    std::uniform_real_distribution<double> argument(-span, span);
    for (int i = 0; i < 200000; ++i)
    {
      const double x = argument(random);
      ASSERT_LE(RelativeError(dsp::Exp(x), std::exp(x)), kTolerance) << x;
    }
  }
  for (int n = -64; n <= 64; ++n) // the points where the table index changes
  {
    const double x = n * 0.021660849392446835;
    for (double nudge : {-1e-15, 0.0, 1e-15})
      ASSERT_LE(RelativeError(dsp::Exp(x + nudge), std::exp(x + nudge)), kTolerance) << x;
  }
  EXPECT_EQ(dsp::Exp(0.0), 1.0);
}

TEST(FastMath, LogMatchesStdLogIncludingNearOne)
{
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> exponent(-700.0, 700.0);
  std::uniform_real_distribution<double> nearOne(-1e-3, 1e-3);
  for (int i = 0; i < 300000; ++i)
  {
    const double x = std::exp(exponent(random));
    ASSERT_LE(RelativeError(dsp::Log(x), std::log(x)), kTolerance) << x;
    // Both sides of 1 fall in the end intervals of the table: no cancellation there.
    const double y = 1.0 + nearOne(random) * (i % 3 == 0 ? 1e-9 : 1.0);
    if (y != 1.0)
    {
      ASSERT_LE(RelativeError(dsp::Log(y), std::log(y)), kTolerance) << y;
    }
  }
  for (int j = 0; j <= 256; ++j) // interval edges of the mantissa table, both binades around 1
  {
    const double x = 0.5 + j / 256.0;
    ASSERT_LE(std::fabs(dsp::Log(x) - std::log(x)), kTolerance * std::fmax(std::fabs(std::log(x)), 1e-300))
      << x;
  }
  EXPECT_EQ(dsp::Log(1.0), 0.0);
}

// Outside the fast range the standard functions answer, special values included.
TEST(FastMath, EdgesBehaveLikeTheStandardFunctions)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double subnormal = std::numeric_limits<double>::denorm_min() * 12345.0;
  const double expCases[] = {708.0, 709.7, 710.0, -708.0, -745.0, -800.0, inf, -inf};
  for (double x : expCases)
    EXPECT_EQ(dsp::Exp(x), std::exp(x)) << x;
  const double logCases[] = {0.0, -1.0, subnormal, inf, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min()};
  for (double x : logCases)
  {
    if (std::isnan(std::log(x)))
      EXPECT_TRUE(std::isnan(dsp::Log(x))) << x;
    else if (std::isinf(std::log(x)))
      EXPECT_EQ(dsp::Log(x), std::log(x)) << x;
    else
      EXPECT_NEAR(dsp::Log(x), std::log(x), kTolerance * std::fabs(std::log(x))) << x;
  }
  EXPECT_TRUE(std::isnan(dsp::Exp(nan)));
  EXPECT_TRUE(std::isnan(dsp::Log(nan)));
}

namespace
{
// Lanes of the four-lane functions that differ in any bit from the one-lane ones, over values
// that cover the fast range, both table ends and the fallbacks (zero, negatives, subnormals,
// huge, infinity, NaN). kFma: built for AVX2 and FMA, as the engine's fast code is, where the
// compiler fuses multiply-adds in both forms.
template <bool kFma>
struct FourLaneCheck;

#define TQ_FOUR_LANE_CHECK_BODY                                                                    \
  static int Mismatches(const std::vector<double>& xs)                                             \
  {                                                                                                \
    int bad = 0;                                                                                   \
    const auto differ = [](double a, double b) {                                                   \
      return std::bit_cast<std::uint64_t>(a) != std::bit_cast<std::uint64_t>(b);                   \
    };                                                                                             \
    for (size_t i = 0; i + 4 <= xs.size(); i += 4)                                                 \
    {                                                                                              \
      const dsp::Double4 v = dsp::Load4(xs.data() + i);                                            \
      const dsp::Double4 e = dsp::Exp4(v);                                                         \
      const dsp::Double4 l = dsp::Log4(v);                                                         \
      const dsp::Double4 g = dsp::DbToGain4(v);                                                    \
      const dsp::Double4 d = dsp::GainToDb4(v);                                                    \
      for (int k = 0; k < 4; ++k)                                                                  \
      {                                                                                            \
        const double x = xs[i + k];                                                                \
        bad += differ(e[k], dsp::Exp(x)) + differ(l[k], dsp::Log(x)) +                             \
               differ(g[k], dsp::DbToGain(x)) + differ(d[k], dsp::GainToDb(x));                    \
      }                                                                                            \
    }                                                                                              \
    return bad;                                                                                    \
  }

template <>
struct FourLaneCheck<false>
{
  TQ_FOUR_LANE_CHECK_BODY
};

template <>
struct FourLaneCheck<true>
{
  [[gnu::target("avx2,fma")]] TQ_FOUR_LANE_CHECK_BODY
};
#undef TQ_FOUR_LANE_CHECK_BODY
} // namespace

TEST(FastMath, FourLanesGiveTheOneLaneBitsInBothBuilds)
{
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-700.0, 700.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> xs;
  for (int i = 0; i < 60000; ++i)
  {
    xs.push_back(exponent(random));
    xs.push_back(std::exp(unit(random) * 50.0));
    xs.push_back(1.0 + unit(random) * 1e-3);
    xs.push_back(unit(random) * 1e-6);
  }
  // A group with one lane outside the fast range takes the one-lane functions for all four.
  const double edges[] = {0.0, -0.0, -1.0, 4.9e-324, 2.2250738585072014e-308, 708.0, -708.0,
                          710.0, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double edge : edges)
    xs.insert(xs.end(), {0.5, edge, 2.0, 1e-3});

  EXPECT_EQ(FourLaneCheck<false>::Mismatches(xs), 0);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
  {
    EXPECT_EQ(FourLaneCheck<true>::Mismatches(xs), 0);
  }
}
