/*
 * Turns typed text into a parameter's plain value. ParamValueFromText trims the text, hands
 * continuous parameters to the value-entry parser, and maps stepped ones through StepIndexFromText
 * to an index scaled by the step.
 */
#include "ParameterText.h"

#include "ValueEntryParsing.h"

#include "framework/plugin/IParam.h"

#include <algorithm>
#include <cmath>

namespace
{
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Choice values are compared after a unit conversion ("0.1 s" against "100 ms").
bool SameValue(double a, double b)
{
  // The tolerance is relative, so two zeros match only because the comparison is <=.
  return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// Whole-text matches are tried before numeric ones, and the first match wins; -1 means no match.
int StepIndexFromText(const iplug::IParam& info, std::string_view text)
{
  // Display texts beyond the last step are ignored, keeping the index in range.
  const int count = std::min(info.NDisplayTexts(), info.GetNSteps() + 1);
  for (int i = 0; i < count; ++i)
  {
    const std::string_view choice = TrimWhitespace(info.GetDisplayText(i));
    if (!choice.empty() && EqualsIgnoringCase(text, choice))
      return i;
  }
  bool numbered = false;
  for (int i = 0; i < count; ++i)
  {
    double choiceValue = 0.0;
    std::string_view choiceUnit;
    if (!ReadNumberAndUnit(info.GetDisplayText(i), &choiceValue, &choiceUnit))
      continue;
    // Set even when the values differ: for 12:1, 4:1, 8:1, 20:1, ALL, typing "2" is refused
    // instead of selecting index 2.
    numbered = true;
    double typed = 0.0;
    if (ReadNumberWithUnit(text, choiceUnit, &typed) && SameValue(typed, choiceValue))
      return i;
  }
  // Where the texts are names, not numbers, a number can only mean the index.
  double index = 0.0;
  if (!numbered && ReadNumberWithUnit(text, {}, &index) && index == std::floor(index) && index >= 0.0
      && index <= info.GetNSteps())
    return static_cast<int>(index);
  return -1;
}
} // namespace

bool ParamValueFromText(int param, const iplug::IParam& info, std::string_view text, double& plainOut)
{
  const std::string_view trimmed = TrimWhitespace(text);
  if (trimmed.empty())
    return false;
  if (!info.GetStepped())
  {
    const ValueEntrySpec* spec = FindValueEntrySpec(param);
    return spec != nullptr && ParseValueWithUnits(trimmed, *spec, &plainOut);
  }
  // The index is checked before plainOut is written, so a failure leaves it untouched.
  const int index = StepIndexFromText(info, trimmed);
  if (index < 0)
    return false;
  plainOut = info.GetMin() + index * info.GetStep();
  return true;
}
