/*
 * Shows and dismisses a notice whose visibility is kept in the plug-in's mRestartNoticeVisible,
 * not in the control. Visible() gates hit testing, clicks and drawing, so clearing that flag in
 * OnMouseDown ends all three together. Drawing and clicking take the card from the same
 * GetRestartModalRect call, which keeps the clickable areas on the painted card.
 */
#include "LanguageRestartModal.h"

#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IGraphics.h"

namespace
{
const iplug::IColor kVeil(203, 2, 7, 12);
} // namespace

LanguageRestartModal::LanguageRestartModal(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                                           const iplug::IBitmap& french, const iplug::IBitmap& english)
  : IControl(bounds)
  , mPlug(plug)
  , mFrench(french)
  , mEnglish(english)
{
  SetMouseDblAsSingleClick(true);
}

bool LanguageRestartModal::Visible() const { return mPlug != nullptr && mPlug->mRestartNoticeVisible; }

bool LanguageRestartModal::IsHit(float x, float y) const
{
  (void)x; (void)y;
  return Visible() && !(GetRECT() == iplug::IRECT());
}

bool LanguageRestartModal::IsDirty() { return Visible() || IControl::IsDirty(); }

// Dereferences mPlug without a check, so it needs a plug-in; Draw calls it only after Visible().
const iplug::IBitmap& LanguageRestartModal::GetNoticeImage() const
{
  // The setting is already the new one.
  return mPlug->UseEnglishUI() ? mEnglish : mFrench;
}

void LanguageRestartModal::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  if (!mod.L || !Visible())
    return;
  const iplug::IRECT card = GetRestartModalRect(mPlug->mEduView, mPlug->mExpertPanelOpen);
  // Both button rectangles are relative to the card, so its corner is added first.
  const bool ok = kRestartOkRect.GetTranslated(card.L, card.T).Contains(x, y);
  const bool closeBox = kRestartCloseBoxRect.GetTranslated(card.L, card.T).Contains(x, y);
  if (!ok && !closeBox)
    return;
  mPlug->mRestartNoticeVisible = false;
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

void LanguageRestartModal::OnResize()
{
  if (mPlug == nullptr)
    return;
  // The veil fills this rectangle, so it has to follow the current base size.
  SetTargetAndDrawRECTs(
    iplug::IRECT(0.f, 0.f, static_cast<float>(mPlug->GetBaseWidth()), static_cast<float>(mPlug->GetBaseHeight())));
}

void LanguageRestartModal::Draw(iplug::IGraphics& g)
{
  if (!Visible())
    return;
  g.FillRect(kVeil, GetRECT());
  g.DrawBitmap(GetNoticeImage(), GetRestartModalRect(mPlug->mEduView, mPlug->mExpertPanelOpen), 1);
}
