/*
 * Covers the editor with a veil and the about panel, and sorts clicks into close box, language
 * menu, links and outside. The plug-in's mAboutVisible is the only record of whether it is open:
 * BrennickBrand sets it and Close clears it. A language choice comes back through
 * OnPopupMenuSelection.
 */
#include "BrennickAbout.h"

#include "FaceplateGeometry.h"
#include "ProductLinks.h"

#include "core/LanguageMenu.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IGraphics.h"

namespace
{
const iplug::IColor kVeil(197, 2, 7, 12);

// The whole window of the current view and expert panel.
iplug::IRECT WholeEditor(const TalvernQuorvel* plug)
{
  if (plug == nullptr)
    return iplug::IRECT();
  return iplug::IRECT(0.f, 0.f, static_cast<float>(plug->GetBaseWidth()), static_cast<float>(plug->GetBaseHeight()));
}
} // namespace

BrennickAbout::BrennickAbout(TalvernQuorvel* plug, const iplug::IBitmap& panel)
  : IControl(WholeEditor(plug))
  , mPlug(plug)
  , mPanel(panel)
{
  SetMouseDblAsSingleClick(true);
}

bool BrennickAbout::Visible() const { return mPlug != nullptr && mPlug->mAboutVisible; }

// Callers must have checked Visible(), which also rules out a null plug-in. Every control is
// redrawn because the veil lay over them all.
void BrennickAbout::Close()
{
  mPlug->mAboutVisible = false;
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

// The control is not hidden through Hide, so returning false while closed is what lets clicks
// reach the controls beneath.
bool BrennickAbout::IsHit(float x, float y) const
{
  (void)x; (void)y;
  return Visible() && !(GetRECT() == iplug::IRECT());
}

// The base test keeps a pending redraw alive once Close has cleared the flag.
bool BrennickAbout::IsDirty() { return Visible() || IControl::IsDirty(); }

void BrennickAbout::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  if (!mod.L || !Visible())
    return;
  const iplug::IRECT panel = GetAboutPanelRect(mPlug->mEduView, mPlug->mExpertPanelOpen);
  if (!panel.Contains(x, y))
  {
    Close();
    return;
  }
  // The click areas are stored relative to the panel's top left corner: with the panel at L = 100,
  // an area starting at 10 is tested from 110.
  const auto area = [&panel](const iplug::IRECT& r) { return r.GetTranslated(panel.L, panel.T); };
  iplug::IGraphics* ui = GetUI();
  if (area(kAboutCloseBoxRect).Contains(x, y))
    Close();
  else if (area(kAboutLanguageRect).Contains(x, y))
  {
    FillLanguageMenu(mMenu, *mPlug);
    if (ui != nullptr)
      ui->CreatePopupMenu(*this, mMenu, area(kAboutLanguageRect));
  }
  // A link that cannot be opened does nothing; the panel stays.
  else if (area(kAboutBrandLinkRect).Contains(x, y))
  {
    if (ui != nullptr)
      ui->OpenURL(kBrandPageUrl);
  }
  else if (area(kAboutDownloadLinkRect).Contains(x, y))
  {
    if (ui != nullptr)
      ui->OpenURL(kDownloadPageUrl);
  }
}

void BrennickAbout::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  if (menu == nullptr || mPlug == nullptr)
    return;
  // The item index is passed on as the language value, so the menu's order must match the language
  // constants.
  const int chosen = menu->GetChosenItemIdx();
  // A new language hides this panel and shows the restart notice.
  if (chosen >= kLanguageAuto && chosen <= kLanguageEnglish)
    mPlug->SetLanguage(chosen);
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

void BrennickAbout::OnResize() { SetTargetAndDrawRECTs(WholeEditor(mPlug)); }

void BrennickAbout::Draw(iplug::IGraphics& g)
{
  if (!Visible())
    return;
  g.FillRect(kVeil, GetRECT());
  g.DrawBitmap(mPanel, GetAboutPanelRect(mPlug->mEduView, mPlug->mExpertPanelOpen), 1);
}
