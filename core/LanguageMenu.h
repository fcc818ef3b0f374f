#pragma once

namespace iplug
{
class IPopupMenu;
}
class TalvernQuorvel;

// Empties the menu and fills it with the three language settings ("Auto", "Français", "English",
// item index = ELanguage), labelled in the editor's current language, the plug-in's setting checked.
void FillLanguageMenu(iplug::IPopupMenu& menu, const TalvernQuorvel& plug);
