#pragma once

// Float to int conversions without undefined behaviour: NaN gives 0, values beyond the range of
// int saturate. Every conversion of a computed or host-supplied value to an index or a pixel size
// goes through these.

#include <cmath>
#include <limits>

inline int TruncateToInt(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

inline int RoundHalfAwayToInt(double value)
{
  if (std::isnan(value))
    return 0;
  return TruncateToInt(std::round(value));
}
