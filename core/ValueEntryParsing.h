#pragma once

// Reading typed values: one parser for the editor's inline entry and for the texts a host types
// into its own fields. Nothing here depends on the process locale: hosts often run with a French
// LC_NUMERIC, and both "." and "," are taken as the decimal separator.

#include <cstddef>
#include <string_view>

/** Range, step grid and unit of a parameter that takes a typed number. The unit is lower case. */
struct ValueEntrySpec
{
  double mMinimum;
  double mMaximum;
  double mStep;
  const char* mUnit;
  size_t mUnitLength;
};

/** The row of a continuous parameter (EParams index), or null for switches and choices. */
const ValueEntrySpec* FindValueEntrySpec(int param);

/** The text without leading and trailing " \t\r\n"; an all-blank text gives the empty view with a
 *  null pointer. */
std::string_view TrimWhitespace(std::string_view text);

/** A number with an optional sign, digits and at most one "." or "," (no exponent) at the start of
 *  the trimmed text, and what follows it, trimmed (empty when nothing does). Fails unless the
 *  trimmed text holds 1 to 64 characters and the number is finite. */
bool ReadNumberAndUnit(std::string_view text, double* value, std::string_view* unit);

/** A number with an optional sign, digits and at most one "." or "," (no exponent), followed by
 *  nothing or by unit (compared ignoring the case of A..Z) or one of its scaled forms: "s" for
 *  "ms"; "ms", "s" and the micro sign for "us"; "khz" for "hz". The value is given in unit. Fails
 *  unless the trimmed text holds 1 to 64 characters and the value is finite. */
bool ReadNumberWithUnit(std::string_view text, std::string_view unit, double* out);

/** A typed value for one parameter: read as ReadNumberWithUnit with its unit, clamped to its range,
 *  brought to the nearest point of the step grid (halves away from the minimum) and clamped again.
 *  Out of range is not an error. */
bool ParseValueWithUnits(std::string_view text, const ValueEntrySpec& spec, double* out);
