/*
 * Draws one AUTO switch and flips its parameter on a left click. IsShown decides whether it is
 * drawn and hit, IsActive whether a click counts and whether the veil is left off. Both ask the
 * plug-in again at each call, so a change of character needs no message to this control. The hover
 * and the detail page go into the shared tooltip state.
 */
#include "AssistToggle.h"

#include "LayoutGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

AssistToggle::AssistToggle(TalvernQuorvel* plug, int paramIdx, int position, const EditorAssets& assets,
                           std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(GetAssistToggleRect(position, plug != nullptr && plug->mEduView), paramIdx)
  , mPlug(plug)
  , mParam(paramIdx)
  , mPosition(position)
  , mAssets(assets)
  , mState(std::move(state))
{
  // A quick second click is a second click: the framework would otherwise reset the switch.
  SetMouseDblAsSingleClick(true);
}

bool AssistToggle::IsShown() const
{
  if (mPlug == nullptr)
    return false;
  if (mParam == kVcaAutoRelease)
    return mPlug->IsVcaModel();
  if (mParam == kAutoRelease)
    return !mPlug->IsVcaModel();
  return true;
}

// Shown and active differ: in FET, Auto Release is shown but not active, so it is veiled and a
// click does nothing.
bool AssistToggle::IsActive() const
{
  if (mPlug == nullptr)
    return false;
  return mParam == kVcaAutoRelease ? mPlug->IsVcaModel() : !mPlug->IsNonCleanModel();
}

void AssistToggle::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  if (!mod.L || !IsShown() || !IsActive())
    return;
  mState->mDetailPage = talvern::kDetailPageNone;
  FlipSwitchAsOneEdit(*this);
}

void AssistToggle::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, mParam, mRECT);
}

void AssistToggle::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, mParam);
}

void AssistToggle::OnResize()
{
  SetTargetAndDrawRECTs(GetAssistToggleRect(mPosition, mPlug != nullptr && mPlug->mEduView));
}

void AssistToggle::Draw(iplug::IGraphics& g)
{
  if (!IsShown())
    return;
  const bool active = IsActive();
  // An inactive switch shows the off image even when its value is 1; the parameter itself is not
  // touched.
  g.DrawBitmap(active && GetValue() > 0.5 ? mAssets.mAutoOn : mAssets.mAutoOff, mRECT, 1);
  if (!active)
    DrawFixedVeil(g, mRECT);
}

bool AssistToggle::IsHit(float x, float y) const
{
  return IsShown() && !mRECT.Empty() && mRECT.Contains(x, y);
}
