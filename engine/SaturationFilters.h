#pragma once

// The two fixed filters of the saturation stage: Blackman-windowed sinc low-passes with the cutoff
// at 0.45 times the base rate. Built once at start-up.
struct SaturationFilters
{
  // Interpolator phase p, coefficient j (phase p takes prototype taps p, p+4, ...; each phase sums to 1).
  double interpolator[4][13];
  // Decimator, 65 taps summing to 1.
  double decimator[65];

  // The same taps laid out for the block kernel, one phase (or one residual of a group of four)
  // per lane. Interpolator: row i meets the i-th oldest of 13 inputs. Decimator: row g meets the
  // residual group g groups before the newest (lane l of a group is phase l), k = 4 g + 3 - l
  // residuals back meeting c(k); lanes beyond c(64) are 0.
  double interpolatorRows[13][4];
  double decimatorGroups[17][4];

  static const SaturationFilters& Get();
};
