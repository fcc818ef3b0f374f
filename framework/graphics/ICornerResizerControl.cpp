/*
 * Draws a triangular handle in the bottom-right corner and turns a drag on it into a new editor
 * scale. The press records the scale and the pointer's window position; each drag step relates the
 * present window position to that start and calls Resize with the base size unchanged. OnRescale
 * and OnResize then put both rectangles back in the corner.
 */
#include "ICornerResizerControl.h"

#include <algorithm>

#include "IGraphics.h"

namespace iplug
{

ICornerResizerControl::ICornerResizerControl(const IRECT& editorBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
  : IControl(editorBounds.GetFromBottom(size).GetFromRight(size)), mSize(size), mColor(color),
    mMouseOverColor(mouseOverColor), mDragColor(dragColor)
{
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IColor& color = mDragging ? mDragColor : (mMouseIsOver ? mMouseOverColor : mColor);
  g.PathClear();
  g.PathMoveTo(mRECT.R, mRECT.T);
  g.PathLineTo(mRECT.R, mRECT.B);
  g.PathLineTo(mRECT.L, mRECT.B);
  g.PathClose();
  g.PathFill(color);
}

void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  (void)mod;
  IGraphics* ui = GetUI();
  if (!ui)
    return;
  mDragging = true;
  mStartScale = ui->GetDrawScale();
  // Window position of the press at the scale it was made at; scale follows the corner's distance.
  mStartX = std::max(1.f, x * mStartScale);
  mStartY = std::max(1.f, y * mStartScale);
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  (void)dX; (void)dY; (void)mod;
  IGraphics* ui = GetUI();
  if (!ui || !mDragging)
    return;
  // x and y are in editor units of the present scale, which changes during the drag, so they are
  // converted to window positions before comparing. Pressed at 600, 400 with scale 1 and now at
  // window position 750, 440, the ratio is max(1.25, 1.1) and the new scale 1.25.
  const float scaleNow = ui->GetDrawScale();
  const float ratio = std::max((x * scaleNow) / mStartX, (y * scaleNow) / mStartY);
  const float scale = mStartScale * ratio;
  if (scale > 0.f)
    ui->Resize(ui->Width(), ui->Height(), scale, true);
}

void ICornerResizerControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  mDragging = false;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // A quick second press starts a new drag; it resets nothing.
  OnMouseDown(x, y, mod);
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut()
{
  IControl::OnMouseOut();
}

void ICornerResizerControl::OnRescale()
{
  OnResize();
}

void ICornerResizerControl::OnResize()
{
  if (GetUI())
    SetTargetAndDrawRECTs(GetUI()->GetBounds().GetFromBottom(mSize).GetFromRight(mSize));
}

} // namespace iplug
