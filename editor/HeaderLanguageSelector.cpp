/*
 * Turns a click into a popup menu and the chosen item into a language setting. Opening and
 * choosing are separate steps: OnMouseDown hands the menu to the graphics context, and the result
 * comes back through OnPopupMenuSelection.
 */
#include "HeaderLanguageSelector.h"

#include "FaceplateGeometry.h"

#include "core/LanguageMenu.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

HeaderLanguageSelector::HeaderLanguageSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug)
  : IControl(bounds), mPlug(plug)
{
  SetMouseDblAsSingleClick(true);
}

void HeaderLanguageSelector::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  iplug::IGraphics* ui = GetUI();
  if (!mod.L || mPlug == nullptr || ui == nullptr || mPlug->mAboutVisible)
    return;
  // Refilled on each click, so the check mark follows the current setting.
  FillLanguageMenu(mMenu, *mPlug);
  ui->CreatePopupMenu(*this, mMenu, mRECT, 0);
}

void HeaderLanguageSelector::OnResize()
{
  SetTargetAndDrawRECTs(GetLanguageSelectorRect(mPlug != nullptr && mPlug->mEduView));
}

void HeaderLanguageSelector::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  // The framework passes a null menu when the popup is dismissed without a choice.
  if (menu == nullptr || mPlug == nullptr)
    return;
  // The menu's item index is the ELanguage value.
  const int choice = menu->GetChosenItemIdx();
  // An index outside the range never reaches SetLanguage, though the redraw below still runs.
  if (choice >= kLanguageAuto && choice <= kLanguageEnglish)
    mPlug->SetLanguage(choice);
  // The restart notice may have come up.
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

bool HeaderLanguageSelector::IsHit(float x, float y) const
{
  if (mPlug != nullptr && mPlug->mAboutVisible)
    return false;
  return !mRECT.Empty() && mRECT.Contains(x, y);
}
