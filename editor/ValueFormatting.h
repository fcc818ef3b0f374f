#pragma once

// Display texts of parameter values, drawn with the glyph strips. Formatting never depends on the
// process locale: hosts often run with a French LC_NUMERIC, and the strips hold no comma.

#include <cstddef>

// Writes the display text of a plain parameter value. Like snprintf, the text is cut to fit and
// always NUL-terminated (nothing is written when bufferSize is 0).
void FormatParamValue(int param, double value, char* buffer, size_t bufferSize);

// Text of one choice of the stepped VCA parameters (ratio, attack, release; any other parameter uses
// the release table), the index clamped into the table. Returns the untruncated length of the text.
int FormatChoiceValue(int param, int index, char* buffer, size_t bufferSize);

// Label of a FET ratio choice; the index is clamped to the five choices.
const char* FetRatioLabel(int index);

// The nearest int, halves away from zero; 0 for a value that is not finite or outside the int range.
int NearestChoiceIndex(double value);
