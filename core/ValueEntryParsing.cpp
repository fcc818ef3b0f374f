#include "ValueEntryParsing.h"

#include "TalvernQuorvel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
constexpr ValueEntrySpec Spec(double minimum, double maximum, double step, std::string_view unit)
{
  return ValueEntrySpec{minimum, maximum, step, unit.data(), unit.size()};
}

struct SpecRow
{
  int param;
  ValueEntrySpec spec;
};

// The ranges and steps are those the parameters are declared with; a test keeps them equal.
constexpr SpecRow kSpecRows[] = {
  {kThreshold, Spec(-60.0, 0.0, 0.1, "db")},
  {kRatio, Spec(1.0, 20.0, 0.1, ":1")},
  {kAttack, Spec(0.1, 100.0, 0.1, "ms")},
  {kRelease, Spec(10.0, 1000.0, 1.0, "ms")},
  {kMakeup, Spec(-12.0, 24.0, 0.1, "db")},
  {kDryWet, Spec(0.0, 100.0, 1.0, "%")},
  {kInputGain, Spec(-24.0, 24.0, 0.1, "db")},
  {kOutputGain, Spec(-24.0, 24.0, 0.1, "db")},
  {kPeakReduction, Spec(0.0, 100.0, 1.0, "%")},
  {kFetDrive, Spec(-24.0, 24.0, 0.1, "db")},
  {kFetAttack, Spec(20.0, 800.0, 1.0, "us")},
  {kFetRelease, Spec(50.0, 1100.0, 1.0, "ms")},
  {kVcaThreshold, Spec(-60.0, 0.0, 0.1, "db")},
  {kSidechainHpfFreq, Spec(20.0, 500.0, 1.0, "hz")},
};

struct ScaledForm
{
  std::string_view unit;
  std::string_view form;
  double factor; // units per form
};

// Other ways of writing a unit that a user types: the same quantity in a larger unit, and the
// micro sign (U+00B5) or Greek mu (U+03BC) that hosts show for microseconds.
constexpr ScaledForm kScaledForms[] = {
  {"ms", "s", 1000.0},
  {"us", "ms", 1000.0},
  {"us", "s", 1000000.0},
  {"us", "\xC2\xB5s", 1.0},
  {"us", "\xCE\xBCs", 1.0},
  {"hz", "khz", 1000.0},
};

constexpr size_t kMaxTextLength = 64;

char LowerAscii(char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsLowered(std::string_view typed, std::string_view lowerCase)
{
  if (typed.size() != lowerCase.size())
    return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (LowerAscii(typed[i]) != LowerAscii(lowerCase[i]))
      return false;
  return true;
}

// How many units one of what follows the number is worth: 1 for nothing or the unit itself.
bool UnitFactor(std::string_view rest, std::string_view unit, double& factor)
{
  if (rest.empty() || EqualsLowered(rest, unit))
  {
    factor = 1.0;
    return true;
  }
  for (const ScaledForm& scaled : kScaledForms)
  {
    if (EqualsLowered(unit, scaled.unit) && EqualsLowered(rest, scaled.form))
    {
      factor = scaled.factor;
      return true;
    }
  }
  return false;
}
} // namespace

const ValueEntrySpec* FindValueEntrySpec(int param)
{
  for (const SpecRow& row : kSpecRows)
    if (row.param == param)
      return &row.spec;
  return nullptr;
}

std::string_view TrimWhitespace(std::string_view text)
{
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && blank(text[first]))
    ++first;
  while (last > first && blank(text[last - 1]))
    --last;
  if (first == last)
    return {};
  return text.substr(first, last - first);
}

bool ReadNumberAndUnit(std::string_view text, double* value, std::string_view* unit)
{
  const std::string_view trimmed = TrimWhitespace(text);
  if (trimmed.empty() || trimmed.size() > kMaxTextLength || value == nullptr || unit == nullptr)
    return false;

  // The number: a sign, digits and the first separator; it ends anywhere else.
  char number[kMaxTextLength + 1];
  size_t length = 0;
  size_t i = 0;
  if (trimmed[0] == '+' || trimmed[0] == '-')
  {
    if (trimmed[0] == '-')
      number[length++] = '-';
    ++i;
    if (i == trimmed.size())
      return false;
  }
  bool separatorSeen = false;
  bool digitSeen = false;
  for (; i < trimmed.size(); ++i)
  {
    const char c = trimmed[i];
    if (c >= '0' && c <= '9')
    {
      digitSeen = true;
      number[length++] = c;
    }
    else if ((c == '.' || c == ',') && !separatorSeen)
    {
      separatorSeen = true;
      number[length++] = '.';
    }
    else
      break;
  }
  if (!digitSeen)
    return false;

  // from_chars reads the way the "C" locale does, whatever the process locale.
  double parsed = 0.0;
  const char* end = number + length;
  const auto result = std::from_chars(number, end, parsed);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
    return false;
  *value = parsed;
  *unit = TrimWhitespace(trimmed.substr(i));
  return true;
}

bool ReadNumberWithUnit(std::string_view text, std::string_view unit, double* out)
{
  double value = 0.0;
  std::string_view rest;
  double factor = 1.0;
  if (out == nullptr || !ReadNumberAndUnit(text, &value, &rest) || !UnitFactor(rest, unit, factor))
    return false;
  value *= factor;
  if (!std::isfinite(value))
    return false;
  *out = value;
  return true;
}

bool ParseValueWithUnits(std::string_view text, const ValueEntrySpec& spec, double* out)
{
  double v = 0.0;
  if (out == nullptr || !ReadNumberWithUnit(text, std::string_view(spec.mUnit, spec.mUnitLength), &v))
    return false;
  v = std::clamp(v, spec.mMinimum, spec.mMaximum);
  if (spec.mStep > 0.0)
    v = spec.mMinimum + std::round((v - spec.mMinimum) / spec.mStep) * spec.mStep;
  *out = std::clamp(v, spec.mMinimum, spec.mMaximum);
  return true;
}
