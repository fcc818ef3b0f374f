/*
 * Turns mouse events into normalized values handed to SetValueFromUserInput. Pressing copies the
 * current value into mMouseDragValue, and each drag adds to that running total, so a press has to
 * come before the first drag. The wheel instead steps from GetValue and leaves the total alone.
 */
#include "IKnobControlBase.h"

#include <algorithm>

#include "IGraphics.h"

namespace iplug
{

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
  : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(false);
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  (void)x; (void)y;
  const IRECT dragBounds = GetKnobDragBounds();
  double gearing = mGearing;
  if (mod.S || mod.C)
    gearing *= kFineGearingFactor;
  // Moving up (negative dY) or right raises the value.
  const double span = mDirection == EDirection::Vertical ? static_cast<double>(dragBounds.T - dragBounds.B)
                                                         : static_cast<double>(dragBounds.W());
  const double delta = mDirection == EDirection::Vertical ? dY : dX;
  // A drag rectangle without extent would otherwise divide by zero.
  if (span == 0.0 || gearing == 0.0)
    return;
  // With 100 units of height and gearing 4, dragging up 10 gives -10 / -100 / 4 = 0.025. The
  // clamped total lets a reversed drag respond at once after overshooting an end.
  mMouseDragValue = std::clamp(mMouseDragValue + delta / span / gearing, 0.0, 1.0);
  SetValueFromUserInput(mMouseDragValue);
}

void IKnobControlBase::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  (void)x; (void)y;
  const double step = (mod.S || mod.C) ? 0.001 : 0.01;
  SetValueFromUserInput(std::clamp(GetValue() + step * d, 0.0, 1.0));
}

} // namespace iplug
