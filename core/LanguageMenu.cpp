/*
 * Rebuilds the language popup from a label table whose order must match ELanguage, because the
 * loop index is compared with the stored setting to place the check mark.
 */
#include "LanguageMenu.h"

#include "TalvernQuorvel.h"
#include "framework/graphics/IPopupMenu.h"

void FillLanguageMenu(iplug::IPopupMenu& menu, const TalvernQuorvel& plug)
{
  const bool english = plug.UseEnglishUI();
  // UTF-8: "è" is C3 A8, "ç" is C3 A7.
  const char* const labels[kNumLanguages] = {
    english ? "Auto (system)" : "Auto (syst\xC3\xA8me)",
    "Fran\xC3\xA7" "ais",
    "English",
  };
  menu.Clear();
  for (int i = 0; i < kNumLanguages; ++i)
    menu.AddItem(labels[i], -1, i == plug.mLanguage ? iplug::IPopupMenu::Item::kChecked : 0);
}
