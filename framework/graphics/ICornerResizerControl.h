#pragma once

#include "IColor.h"
#include "IControl.h"

namespace iplug
{

enum class EUIResizerMode { Scale, Size };

/** The handle in the bottom-right corner of the editor. In scale mode dragging it changes the editor
 *  scale (not the base size); it lies above every control and is held apart from the control list. */
class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(const IRECT& editorBounds, float size, const IColor& color, const IColor& mouseOverColor,
                        const IColor& dragColor);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnRescale() override;
  /** Keeps the handle in the corner after every resize. */
  void OnResize() override;

  bool IsDragging() const { return mDragging; }
  float GetSize() const { return mSize; }

private:
  float mSize;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
  bool mDragging = false;
  float mStartScale = 1.f;
  float mStartX = 1.f;
  float mStartY = 1.f;
};

namespace igraphics
{
using ::iplug::EUIResizerMode;
using ::iplug::ICornerResizerControl;
} // namespace igraphics

} // namespace iplug
