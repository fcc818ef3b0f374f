#pragma once

// The two fixed filters of the saturation stage: Blackman-windowed sinc low-passes with the cutoff
// at 0.45 times the base rate. Built once at start-up.
struct SaturationFilters
{
  // Interpolator phase p, coefficient j (phase p takes prototype taps p, p+4, ...; each phase sums to 1).
  double interpolator[4][13];
  // Decimator, 65 taps summing to 1.
  double decimator[65];

  static const SaturationFilters& Get();
};
