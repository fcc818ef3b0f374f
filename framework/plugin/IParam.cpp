/*
 * Turns loosely given parameter settings into a consistent range, then converts between plain
 * values, 0..1 host values and text. The Init functions go through InitCommon, and every value
 * that gets stored or parsed is passed through Constrain, so one place decides clamping and
 * snapping. Display texts are indexed by steps above the minimum, and the same index links
 * formatting and parsing. Only the current value is atomic, so the Init calls and text changes
 * must not overlap with readers.
 */
#include "IParam.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace iplug
{
namespace
{
int PrecisionForStep(double step)
{
  // Enough decimals to show one step: 1 -> 0, 0.1 -> 1, 0.01 -> 2 ...
  int precision = 0;
  double scaled = step;
  // The tolerance absorbs binary rounding error. A step of 0.25 goes 0.25, 2.5, 25 and gives 2; a
  // step such as 1/3 never becomes whole and stops at 6.
  while (precision < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, std::fabs(scaled)))
  {
    scaled *= 10.0;
    ++precision;
  }
  return precision;
}

bool EqualsIgnoringCase(const char* a, const std::string& b)
{
  const size_t n = std::strlen(a);
  if (n != b.size())
    return false;
  for (size_t i = 0; i < n; ++i)
  {
    // Folds ASCII letters only, independent of locale; other bytes must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

std::string Trimmed(const char* text)
{
  const char* begin = text;
  while (*begin == ' ' || *begin == '\t')
    ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
    --end;
  return std::string(begin, end);
}
} // namespace

void IParam::InitCommon(const char* name, EParamType type, double defaultValue, double minVal, double maxVal,
                        double step, const char* label, int flags, const char* group)
{
  mType = type;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mFlags = flags;
  // Swapped bounds are accepted; std::clamp in Constrain needs min <= max.
  mMin = std::min(minVal, maxVal);
  mMax = std::max(minVal, maxVal);
  // A zero, negative or NaN step becomes 1, because Constrain and GetNSteps divide by it.
  mStep = step > 0.0 ? step : 1.0;
  mDisplayPrecision = PrecisionForStep(mStep);
  // Constrain reads the type, range and step, so this must come after them.
  mDefault = Constrain(defaultValue);
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group)
{
  mDisplayTexts.clear();
  InitCommon(name, kTypeDouble, defaultValue, minVal, maxVal, step, label, flags, group);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  mDisplayTexts.clear();
  InitCommon(name, kTypeBool, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags, group);
  SetDisplayText(0, offText ? offText : "off");
  SetDisplayText(1, onText ? onText : "on");
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                      const char* group, std::initializer_list<const char*> texts)
{
  mDisplayTexts.clear();
  // At least one choice keeps the maximum, count - 1, from going below zero.
  const int count = std::max(1, nEnums);
  InitCommon(name, kTypeEnum, defaultValue, 0.0, count - 1, 1.0, label, flags, group);
  int index = 0;
  for (const char* text : texts)
  {
    if (index >= count)
      break;
    SetDisplayText(index++, text);
  }
}

void IParam::SetDisplayText(int index, const char* text)
{
  if (index < 0 || index > GetNSteps())
    return;
  // Grows on demand; skipped indices hold empty strings, which GetDisplay shows as numbers.
  if (static_cast<int>(mDisplayTexts.size()) <= index)
    mDisplayTexts.resize(static_cast<size_t>(index) + 1);
  mDisplayTexts[static_cast<size_t>(index)] = text ? text : "";
}

double IParam::Constrain(double plain) const
{
  double v = plain;
  if (std::isnan(v))
    v = mDefault;
  // Clamping first keeps infinities out of the rounding. With five choices (0 to 4), a plain 2.4
  // becomes 2.
  if (GetStepped())
    v = mMin + std::round((std::clamp(v, mMin, mMax) - mMin) / mStep) * mStep;
  return std::clamp(v, mMin, mMax);
}

void IParam::Set(double plain)
{
  // Checked here because Constrain would turn NaN into the default and overwrite the current
  // value.
  if (std::isnan(plain))
    return;
  mValue.store(Constrain(plain), std::memory_order_relaxed);
}

double IParam::ToNormalized(double plain) const
{
  const double range = GetRange();
  // A single-choice parameter has a zero range; returning 0 avoids dividing by it.
  if (!(range > 0.0) || std::isnan(plain))
    return 0.0;
  return std::clamp((plain - mMin) / range, 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const
{
  // Falling back to the current value means SetNormalized with NaN changes nothing.
  if (std::isnan(normalized))
    return Value();
  return Constrain(mMin + std::clamp(normalized, 0.0, 1.0) * GetRange());
}

int IParam::GetNSteps() const
{
  if (mType == kTypeNone)
    return 0;
  return static_cast<int>(std::lround(GetRange() / mStep));
}

const char* IParam::GetDisplayText(int index) const
{
  if (index < 0 || index >= NDisplayTexts())
    return "";
  return mDisplayTexts[static_cast<size_t>(index)].c_str();
}

void IParam::GetDisplay(double value, bool normalized, std::string& out) const
{
  double plain = normalized ? FromNormalized(value) : value;
  if (GetStepped())
  {
    plain = Constrain(plain);
    const int index = static_cast<int>(std::lround((plain - mMin) / mStep));
    if (index < NDisplayTexts() && !mDisplayTexts[static_cast<size_t>(index)].empty())
    {
      out = mDisplayTexts[static_cast<size_t>(index)];
      return;
    }
  }
  if (!std::isfinite(plain))
  {
    out = std::isnan(plain) ? "nan" : (plain > 0 ? "inf" : "-inf");
    return;
  }
  // Round first so that a value just below zero is shown as "0.0", never "-0.0".
  const double scale = std::pow(10.0, mDisplayPrecision);
  double rounded = std::round(plain * scale) / scale;
  // Negative zero compares equal to zero, so this assignment drops its sign: with one decimal,
  // -0.04 rounds to -0.0 and prints as "0.0".
  if (rounded == 0.0)
    rounded = 0.0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed,
                                    mDisplayPrecision);
  // If the digits don't fit the buffer, the result is an empty string.
  out.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

bool IParam::TryStringToValue(const char* text, double& plainOut) const
{
  if (!text)
    return false;
  // An installed reader gets the untrimmed text and has the final say: when it refuses, display
  // texts and numbers are not tried.
  if (mTextToValue)
  {
    double plain = 0.0;
    if (!mTextToValue(text, plain) || std::isnan(plain))
      return false;
    plainOut = Constrain(plain);
    return true;
  }
  const std::string trimmed = Trimmed(text);
  // Texts are tried before numbers, so a choice labelled "2" at index 0 yields the minimum, not 2.
  for (int i = 0; i < NDisplayTexts(); ++i)
  {
    if (!mDisplayTexts[static_cast<size_t>(i)].empty() && EqualsIgnoringCase(trimmed.c_str(), mDisplayTexts[static_cast<size_t>(i)]))
    {
      plainOut = Constrain(mMin + i * mStep);
      return true;
    }
  }
  // A number, with an optional leading '+' and decimal comma; whatever follows it (a unit) is ignored.
  std::string number = trimmed;
  // std::from_chars does not accept a leading plus sign.
  if (!number.empty() && number[0] == '+')
    number.erase(0, 1);
  std::replace(number.begin(), number.end(), ',', '.');
  double parsed = 0.0;
  // Parsing stops at the first character that doesn't belong to the number, so "12,5 dB" gives
  // 12.5.
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (result.ec != std::errc() || !std::isfinite(parsed))
    return false;
  plainOut = Constrain(parsed);
  return true;
}

double IParam::StringToValue(const char* text) const
{
  // TryStringToValue leaves its output untouched on failure, so the current value survives as the
  // fallback.
  double plain = Value();
  TryStringToValue(text, plain);
  return plain;
}

} // namespace iplug
