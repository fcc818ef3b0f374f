/*
 * Prints parameter values as text that does not depend on the locale. A TextBuilder collects
 * number and unit in its own fixed buffer, and CopyTo cuts the result to the caller's buffer while
 * returning the full length. Stepped parameters hold an index: FormatParamValue rounds it with
 * NearestChoiceIndex, and the table lookup clamps it.
 */
#include "ValueFormatting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
// These must equal the plug-in's own parameter indices, since the choice menu passes constants
// such as kVcaRatio into FormatChoiceValue.
constexpr int kParamThreshold = 0;
constexpr int kParamRatio = 1;
constexpr int kParamAttack = 2;
constexpr int kParamRelease = 3;
constexpr int kParamDryWet = 8;
constexpr int kParamPeakReduction = 14;
constexpr int kParamFetRatio = 16;
constexpr int kParamFetAttack = 17;
constexpr int kParamFetRelease = 18;
constexpr int kParamVcaRatio = 21;
constexpr int kParamVcaAttack = 22;
constexpr int kParamVcaRelease = 23;

// Listed by stored choice, not by size: choice 0 is "12:1". kFetRatioChoiceAtPosition gives the
// ascending order.
constexpr std::array<const char*, 5> kFetRatioLabels = {"12:1", "4:1", "8:1", "20:1", "ALL"};
constexpr std::array<double, 3> kVcaRatios = {2.0, 4.0, 10.0};
constexpr std::array<double, 6> kVcaAttacksMs = {0.1, 0.3, 1.0, 3.0, 10.0, 30.0};
constexpr std::array<double, 4> kVcaReleasesMs = {100.0, 300.0, 600.0, 1200.0};

template <size_t N>
double ChoiceValue(const std::array<double, N>& table, int index)
{
  // An index of 9 in the table of three ratios reads the last one, 10.0.
  return table[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}
} // namespace

void TextBuilder::Fixed(double value, int precision, bool plusSign)
{
  // The sign bit is tested, not value < 0, so negative zero gets no plus in front of its own
  // minus: 0.0 prints "+0.0" and -0.0 prints "-0.0".
  if (plusSign && !std::signbit(value))
    Text("+");
  // std::to_chars rounds exactly like printf and ignores the locale.
  const auto result = std::to_chars(mText.data() + mLength, mText.data() + mText.size() - 1, value,
                                    std::chars_format::fixed, std::max(precision, 0));
  // If the number does not fit, the length stays put: the number is left out whole, while text
  // already appended, a plus included, remains.
  if (result.ec == std::errc())
    mLength = static_cast<size_t>(result.ptr - mText.data());
}

void TextBuilder::Text(const char* text)
{
  if (text == nullptr)
    return;
  // The length never passes 399 of the 400 bytes, which keeps this subtraction from wrapping and
  // leaves CStr room for its NUL.
  const size_t n = std::min(std::strlen(text), mText.size() - 1 - mLength);
  std::memcpy(mText.data() + mLength, text, n);
  mLength += n;
}

int TextBuilder::CopyTo(char* buffer, size_t bufferSize) const
{
  // A null buffer is allowed and still yields the length, so a caller can measure first.
  if (buffer != nullptr && bufferSize > 0)
  {
    const size_t n = std::min(mLength, bufferSize - 1);
    std::memcpy(buffer, mText.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(mLength);
}

int FormatFixed(double value, int precision, bool plusSign, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  text.Fixed(value, precision, plusSign);
  return text.CopyTo(buffer, bufferSize);
}

int NearestChoiceIndex(double value)
{
  const double rounded = std::round(value); // halves away from zero; NaN stays NaN
  // Written as a negation so that NaN, which fails both comparisons, also gives 0. The range test
  // must precede the cast, which is undefined for a double outside int.
  if (!(rounded >= static_cast<double>(INT_MIN) && rounded <= static_cast<double>(INT_MAX)))
    return 0;
  // 2.5 becomes 3 and -0.5 becomes -1; the table lookups clamp a negative index to 0.
  return static_cast<int>(rounded);
}

const char* FetRatioLabel(int index)
{
  return kFetRatioLabels[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kFetRatioLabels.size()) - 1))];
}

int FetRatioPositionOfChoice(int choice)
{
  const int clamped = std::clamp(choice, 0, static_cast<int>(kFetRatioChoiceAtPosition.size()) - 1);
  // The table holds each of 0 to 4 once, so a clamped choice is always found: choice 0 is at
  // position 2, choice 1 at position 0.
  const auto* at = std::find(kFetRatioChoiceAtPosition.begin(), kFetRatioChoiceAtPosition.end(), clamped);
  return static_cast<int>(at - kFetRatioChoiceAtPosition.begin());
}

int FormatChoiceValue(int param, int index, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  if (param == kParamVcaRatio)
  {
    text.Fixed(ChoiceValue(kVcaRatios, index), 0);
    text.Text(":1");
  }
  else if (param == kParamVcaAttack)
  {
    text.Fixed(ChoiceValue(kVcaAttacksMs, index), 1);
    text.Text(" ms");
  }
  else
  {
    text.Fixed(ChoiceValue(kVcaReleasesMs, index), 0);
    text.Text(" ms");
  }
  return text.CopyTo(buffer, bufferSize);
}

void FormatParamValue(int param, double value, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  switch (param)
  {
    case kParamThreshold:
      // No plus sign here, unlike the default case: zero prints "0.0 dB", not "+0.0 dB".
      text.Fixed(value, 1);
      text.Text(" dB");
      break;
    case kParamRatio:
      text.Fixed(value, 1);
      text.Text(":1");
      break;
    case kParamAttack:
      text.Fixed(value, 1);
      text.Text(" ms");
      break;
    case kParamRelease:
    case kParamFetRelease:
      text.Fixed(value, 0);
      text.Text(" ms");
      break;
    case kParamDryWet:
    case kParamPeakReduction:
      text.Fixed(value, 0);
      text.Text("%");
      break;
    case kParamFetRatio: text.Text(FetRatioLabel(NearestChoiceIndex(value))); break;
    case kParamFetAttack:
      text.Fixed(value, 0);
      text.Text(" us");
      break;
    case kParamVcaRatio:
    case kParamVcaAttack:
    // Returns at once because the buffer is already filled; the CopyTo at the end would overwrite
    // it with the empty builder.
    case kParamVcaRelease: FormatChoiceValue(param, NearestChoiceIndex(value), buffer, bufferSize); return;
    default:
      text.Fixed(value, 1, true);
      text.Text(" dB");
      break;
  }
  text.CopyTo(buffer, bufferSize);
}
