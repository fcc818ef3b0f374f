/*
 * Builds the windowed-sinc tables for four-times interpolation and decimation once, then shares
 * them read-only. The plain coefficients are normalised first and afterwards copied into layouts
 * of four side by side.
 */
#include "engine/SaturationFilters.h"

#include <cmath>
#include <numbers>

namespace
{
double Sinc(double x)
{
  // The limit at zero, where the division would give 0 / 0.
  if (x == 0.0)
    return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Blackman(int n, int order)
{
  const double t = 2.0 * std::numbers::pi * n / order;
  return 0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2.0 * t);
}

// Cutoff 0.45 of the base rate, that is 0.1125 of the four-times rate: sinc(2 fc (n - centre)).
constexpr double kSincScale = 0.225;

SaturationFilters Build()
{
  SaturationFilters f{};

  double prototype[49];
  for (int n = 0; n <= 48; ++n)
    prototype[n] = Blackman(n, 48) * Sinc(kSincScale * (n - 24));
  for (int p = 0; p < 4; ++p)
  {
    double sum = 0.0;
    for (int j = 0; j < 13; ++j)
    {
      // Phase p takes every fourth tap from p. For phases 1 to 3 the last index is 49 to 51, past
      // the prototype, so that tap is 0.
      const int n = p + 4 * j;
      f.interpolator[p][j] = n <= 48 ? prototype[n] : 0.0;
      sum += f.interpolator[p][j];
    }
    // Each phase sums to 1 by itself, so a constant input comes out equal at all four phases.
    for (int j = 0; j < 13; ++j)
      f.interpolator[p][j] /= sum;
  }

  double sum = 0.0;
  for (int k = 0; k <= 64; ++k)
  {
    f.decimator[k] = Blackman(k, 64) * Sinc(kSincScale * (k - 32));
    sum += f.decimator[k];
  }
  for (int k = 0; k <= 64; ++k)
    f.decimator[k] /= sum;

  // Row i holds one tap of all four phases, in reverse: row 0 is tap 12.
  for (int i = 0; i < 13; ++i)
    for (int p = 0; p < 4; ++p)
      f.interpolatorRows[i][p] = f.interpolator[p][12 - i];
  for (int g = 0; g < 17; ++g)
    for (int l = 0; l < 4; ++l)
    {
      // Taps are reversed within a group: group 0 holds 3, 2, 1, 0. Group 16 would hold 67 to 64,
      // so only its last lane is a real tap.
      const int k = 4 * g + 3 - l;
      f.decimatorGroups[g][l] = k <= 64 ? f.decimator[k] : 0.0;
    }
  return f;
}
} // namespace

const SaturationFilters& SaturationFilters::Get()
{
  static const SaturationFilters filters = Build();
  return filters;
}
