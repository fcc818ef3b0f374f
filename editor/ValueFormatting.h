#pragma once

// Display texts of parameter values, drawn with the glyph strips. Formatting never depends on the
// process locale: hosts often run with a French LC_NUMERIC, and the strips hold no comma.

#include <array>
#include <cstddef>

// Builds a text the way the C formatted print does in the "C" locale, whatever the process locale,
// then hands it out with snprintf's truncation. Every number the editor shows is printed through
// this (or FormatFixed). Room for the longest fixed-point double (309 digits and a fraction).
class TextBuilder
{
public:
  // "%.Nf", or "%+.Nf" with plusSign; a negative precision counts as 0. Not-a-number prints "nan".
  void Fixed(double value, int precision, bool plusSign = false);
  // Appends text as it stands; null appends nothing.
  void Text(const char* text);
  // Like snprintf: the text cut to fit, always NUL-terminated (nothing written when bufferSize is 0);
  // returns the untruncated length.
  int CopyTo(char* buffer, size_t bufferSize) const;

  const char* CStr()
  {
    mText[mLength] = '\0';
    return mText.data();
  }

private:
  std::array<char, 400> mText{};
  size_t mLength = 0;
};

// snprintf(buffer, bufferSize, plusSign ? "%+.*f" : "%.*f", precision, value) in the "C" locale.
// Returns the untruncated length.
int FormatFixed(double value, int precision, bool plusSign, char* buffer, size_t bufferSize);

// Writes the display text of a plain parameter value. Like snprintf, the text is cut to fit and
// always NUL-terminated (nothing is written when bufferSize is 0).
void FormatParamValue(int param, double value, char* buffer, size_t bufferSize);

// Text of one choice of the stepped VCA parameters (ratio, attack, release; any other parameter uses
// the release table), the index clamped into the table. Returns the untruncated length of the text.
int FormatChoiceValue(int param, int index, char* buffer, size_t bufferSize);

// Label of a FET ratio choice; the index is clamped to the five choices.
const char* FetRatioLabel(int index);

// The FET ratio choices in order of ratio, as the knob turns and its menu lists them ("4:1", "8:1",
// "12:1", "20:1", "ALL"): knob position i holds choice kFetRatioChoiceAtPosition[i].
inline constexpr std::array<int, 5> kFetRatioChoiceAtPosition = {1, 2, 0, 3, 4};

// Knob position of a FET ratio choice, the inverse of the table; the choice is clamped to the five.
int FetRatioPositionOfChoice(int choice);

// The nearest int, halves away from zero; 0 for a value that is not finite or outside the int range.
int NearestChoiceIndex(double value);
