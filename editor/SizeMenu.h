#pragma once

// The items of the editor size menu, one for each of the plug-in's five scales, and the text of the
// scale read-out beside it.

#include <cstddef>

namespace iplug
{
class IPopupMenu;
}

// Empties the menu and fills it with "Small - 75%" to "XL - 150%" (French with english false), the
// item within 0.005 of currentScale checked: none when the scale is not one of the five.
void FillSizeMenu(iplug::IPopupMenu& menu, float currentScale, bool english);

// The scale of a size menu item; false for an index outside the menu.
bool GetSizeMenuScale(int item, float& scale);

// "85%": the scale times 100, rounded half away from zero, printed without the locale.
void FormatScalePercent(float scale, char* buffer, size_t bufferSize);
