#include "engine/kernels/ExpLog.h"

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
TEST(ExpLog, ExpMatchesStdExp)
{
  std::mt19937_64 random(7);
  const double spans[] = {707.9, 30.0, 1.0, 1e-3, 1e-9};
  for (double span : spans)
  {
    std::uniform_real_distribution<double> argument(-span, span);
    for (int i = 0; i < 200000; ++i)
    {
      const double x = argument(random);
      ASSERT_LE(RelativeError(simd::Exp(x), std::exp(x)), kTolerance) << x;
    }
  }
  for (int n = -64; n <= 64; ++n) // the points where the table index changes
  {
    const double x = n * 0.021660849392446835;
    for (double nudge : {-1e-15, 0.0, 1e-15})
      ASSERT_LE(RelativeError(simd::Exp(x + nudge), std::exp(x + nudge)), kTolerance) << x;
  }
  EXPECT_EQ(simd::Exp(0.0), 1.0);
}

TEST(ExpLog, LogMatchesStdLogIncludingNearOne)
{
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> exponent(-700.0, 700.0);
  std::uniform_real_distribution<double> nearOne(-1e-3, 1e-3);
  for (int i = 0; i < 300000; ++i)
  {
    const double x = std::exp(exponent(random));
    ASSERT_LE(RelativeError(simd::Log(x), std::log(x)), kTolerance) << x;
    // Both sides of 1 fall in the end intervals of the table: no cancellation there.
    const double y = 1.0 + nearOne(random) * (i % 3 == 0 ? 1e-9 : 1.0);
    if (y != 1.0)
    {
      ASSERT_LE(RelativeError(simd::Log(y), std::log(y)), kTolerance) << y;
    }
  }
  for (int j = 0; j <= 256; ++j) // interval edges of the mantissa table, both binades around 1
  {
    const double x = 0.5 + j / 256.0;
    ASSERT_LE(std::fabs(simd::Log(x) - std::log(x)), kTolerance * std::fmax(std::fabs(std::log(x)), 1e-300))
      << x;
  }
  EXPECT_EQ(simd::Log(1.0), 0.0);
}

// Outside the fast range the standard functions answer, special values included.
TEST(ExpLog, EdgesBehaveLikeTheStandardFunctions)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double subnormal = std::numeric_limits<double>::denorm_min() * 12345.0;
  const double expCases[] = {708.0, 709.7, 710.0, -708.0, -745.0, -800.0, inf, -inf};
  for (double x : expCases)
    EXPECT_EQ(simd::Exp(x), std::exp(x)) << x;
  const double logCases[] = {0.0, -1.0, subnormal, inf, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min()};
  for (double x : logCases)
  {
    if (std::isnan(std::log(x)))
      EXPECT_TRUE(std::isnan(simd::Log(x))) << x;
    else if (std::isinf(std::log(x)))
      EXPECT_EQ(simd::Log(x), std::log(x)) << x;
    else
      EXPECT_NEAR(simd::Log(x), std::log(x), kTolerance * std::fabs(std::log(x))) << x;
  }
  EXPECT_TRUE(std::isnan(simd::Exp(nan)));
  EXPECT_TRUE(std::isnan(simd::Log(nan)));
}

// Four lanes at once give each lane the one-value result, over values that cover the fast range,
// both table ends and the fallbacks (zero, negatives, subnormals, huge, infinity, NaN).
TEST(ExpLog, FourLanesGiveTheOneValueBits)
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
  // A group with one lane outside the fast range takes the one-value functions for all four.
  const double edges[] = {0.0, -0.0, -1.0, 4.9e-324, 2.2250738585072014e-308, 708.0, -708.0,
                          710.0, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double edge : edges)
    xs.insert(xs.end(), {0.5, edge, 2.0, 1e-3});
  const auto differ = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) != std::bit_cast<std::uint64_t>(b);
  };
  int mismatches = 0;
  for (size_t i = 0; i + 4 <= xs.size(); i += 4)
  {
    const simd::Vec v = simd::Load(xs.data() + i);
    const simd::Vec e = simd::Exp(v);
    const simd::Vec l = simd::Log(v);
    for (int k = 0; k < 4; ++k)
      mismatches += differ(e[k], simd::Exp(xs[i + k])) + differ(l[k], simd::Log(xs[i + k]));
  }
  EXPECT_EQ(mismatches, 0);
}
