/*
 * Supplies the default behaviour of a control: a normalised value clamped to 0..1, a dirty flag
 * that asks for a redraw, and a hover flag. A change by the user goes through SetValue and then
 * SetDirty(true), which reports a bound parameter's value to the delegate; a value that comes from
 * the delegate ends in SetDirty(false), so it is not echoed back. Parameter lookups work only once
 * the delegate is set and an index is bound; until then they give null.
 */
#include "IControl.h"

#include <algorithm>
#include <cmath>

#include "IEditorDelegate.h"
#include "IGraphics.h"
#include "IParam.h"

namespace iplug
{

IControl::IControl(const IRECT& bounds, int paramIdx) : mRECT(bounds), mTargetRECT(bounds), mParamIdx(paramIdx) {}

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
}

void IControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
}

void IControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  (void)x; (void)y; (void)dX; (void)dY; (void)mod;
}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  SetValueToDefault();
}

void IControl::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  (void)x; (void)y; (void)mod; (void)d;
}

void IControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  const bool was = mMouseIsOver;
  mMouseIsOver = true;
  if (!was)
    SetDirty(false);
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
    SetDirty(false);
  mMouseIsOver = false;
}

bool IControl::OnKeyDown(float x, float y, const IKeyPress& key)
{
  (void)x; (void)y; (void)key;
  return false;
}

bool IControl::OnKeyUp(float x, float y, const IKeyPress& key)
{
  (void)x; (void)y; (void)key;
  return false;
}

void IControl::OnInit()
{
  // The delegate has to be set by now; without it GetParam is null and mValue keeps what it had.
  if (const IParam* param = GetParam())
    mValue = std::clamp(param->GetNormalized(), 0.0, 1.0);
}

void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  (void)menu; (void)valIdx;
}

bool IControl::IsHit(float x, float y) const
{
  return mTargetRECT.Contains(x, y);
}

bool IControl::IsDirty()
{
  return mDirty;
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  (void)valIdx;
  mDirty = true;
  if (triggerAction && mParamIdx > kNoParameter && mDelegate && GetParam())
    mDelegate->SendParameterValueFromUI(mParamIdx, mValue);
}

void IControl::SetValue(double value, int valIdx)
{
  (void)valIdx;
  // A value that is not a number would reach the host; keep the last good one instead.
  if (std::isnan(value))
    return;
  mValue = std::clamp(value, 0.0, 1.0);
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  if (mValue != value)
  {
    // SetValue may clamp or refuse the request, so the stored result decides: at 1.0 a request for
    // 1.2 is clamped back to 1.0 and nothing is sent.
    const double before = mValue;
    SetValue(value, valIdx);
    if (mValue != before)
      SetDirty(true, valIdx);
  }
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  if (mValue != value)
  {
    SetValue(value, valIdx);
    SetDirty(false, valIdx);
  }
}

void IControl::SetValueToDefault(int valIdx)
{
  if (const IParam* param = GetParam())
  {
    SetValue(param->GetDefault(true), valIdx);
    SetDirty(true, valIdx);
  }
}

IParam* IControl::GetParam(int valIdx) const
{
  (void)valIdx;
  return (mDelegate && mParamIdx > kNoParameter) ? mDelegate->GetParam(mParamIdx) : nullptr;
}

void IControl::Hide(bool hide)
{
  if (mHide != hide)
  {
    mHide = hide;
    // Hover is dropped too, so the control does not come back looking hovered.
    if (hide)
      mMouseIsOver = false;
    SetDirty(false);
  }
}

} // namespace iplug
