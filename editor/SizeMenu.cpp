/*
 * Fills the size menu, turns a chosen index back into a scale and prints a scale as a percentage.
 * Labels and scales are matched by position alone, so both tables must keep the same order.
 */
#include "SizeMenu.h"

#include "ValueFormatting.h"

#include "core/EditorSize.h"
#include "core/FloatToInt.h"
#include "framework/graphics/IPopupMenu.h"

#include <array>
#include <cmath>

namespace
{
struct SizeItem
{
  const char* english;
  // UTF-8 bytes. A literal is split after an escape when a hex digit follows: the f of "faut"
  // would otherwise be read as part of it.
  const char* french;
};

// One a scale of kUIScales, in its order.
constexpr std::array<SizeItem, kUIScales.size()> kSizeItems = {{
  {"Small - 75%", "Petit - 75%"},
  {"Default - 85%", "Par d\xC3\xA9" "faut - 85%"},
  {"Medium - 100%", "Moyen - 100%"},
  {"Large - 125%", "Grand - 125%"},
  {"XL - 150%", "XL - 150%"},
}};

constexpr float kCheckedScaleTolerance = 0.005f;
} // namespace

void FillSizeMenu(iplug::IPopupMenu& menu, float currentScale, bool english)
{
  menu.Clear();
  for (size_t i = 0; i < kSizeItems.size(); ++i)
  {
    const bool checked = std::fabs(currentScale - kUIScales[i]) < kCheckedScaleTolerance;
    menu.AddItem(english ? kSizeItems[i].english : kSizeItems[i].french, -1,
                 checked ? iplug::IPopupMenu::Item::kChecked : iplug::IPopupMenu::Item::kNoFlags);
  }
}

bool GetSizeMenuScale(int item, float& scale)
{
  if (item < 0 || item >= static_cast<int>(kUIScales.size()))
    return false;
  // The output is written only on success; a rejected index leaves the caller's value as it was.
  scale = kUIScales[static_cast<size_t>(item)];
  return true;
}

void FormatScalePercent(float scale, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  text.Fixed(RoundHalfAwayToInt(static_cast<double>(scale) * 100.0), 0);
  text.Text("%");
  text.CopyTo(buffer, bufferSize);
}
