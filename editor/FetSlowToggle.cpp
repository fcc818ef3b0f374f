/*
 * Switch that shares a spot on the faceplate with another control, so drawing, hit testing and
 * clicks all depend on IsShown. Hover goes into the shared tooltip state under this switch's
 * parameter id, and leaving clears it under the same id.
 */
#include "FetSlowToggle.h"

#include "FaceplateGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

FetSlowToggle::FetSlowToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug, const EditorAssets& assets,
                             std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds, kFetSlowAttack), mPlug(plug), mAssets(assets), mState(std::move(state))
{
  // A quick second click is a second click: the framework would otherwise reset the switch.
  SetMouseDblAsSingleClick(true);
}

bool FetSlowToggle::IsShown() const { return mPlug != nullptr && mPlug->IsFetModel(); }

void FetSlowToggle::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  if (!mod.L || !IsShown())
    return;
  // Any open detail page closes before the value flips.
  mState->mDetailPage = talvern::kDetailPageNone;
  FlipSwitchAsOneEdit(*this);
}

void FetSlowToggle::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, kFetSlowAttack, mRECT);
}

void FetSlowToggle::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, kFetSlowAttack);
}

// Without a plug-in this falls back to the compact view's rectangle.
void FetSlowToggle::OnResize() { SetTargetAndDrawRECTs(GetAttackSourceRect(mPlug != nullptr && mPlug->mEduView)); }

void FetSlowToggle::Draw(iplug::IGraphics& g)
{
  // IsDirty is constantly true, so a model change shows without anyone marking the control dirty.
  if (IsShown())
    g.DrawBitmap(GetValue() > 0.5 ? mAssets.mFetSloOn : mAssets.mFetSloOff, mRECT, 1);
}

bool FetSlowToggle::IsHit(float x, float y) const { return IsShown() && !mRECT.Empty() && mRECT.Contains(x, y); }
