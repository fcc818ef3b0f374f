#pragma once

#include "IControl.h"

namespace iplug
{

enum class EDirection { Vertical, Horizontal };

/** A control dragged like a knob. A vertical drag adds dY / (top - bottom of the drag bounds) /
 *  gearing to the value (gearing 4, or 40 while Shift or Ctrl is held), so the full range takes
 *  four heights of the drag bounds; a wheel notch adds 0.01 (0.001 with Shift or Ctrl). */
class IKnobControlBase : public IControl
{
public:
  static constexpr double kDefaultGearing = 4.0;
  static constexpr double kFineGearingFactor = 10.0;

  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = kDefaultGearing);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  /** The rectangle whose height (or width) one gearing of travel spans. Default: the target rectangle. */
  virtual IRECT GetKnobDragBounds() { return mTargetRECT; }

  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }
  bool IsMouseDown() const { return mMouseDown; }

protected:
  EDirection mDirection;
  double mGearing;
  double mMouseDragValue = 0.0;
  bool mMouseDown = false;
  bool mHideCursorOnDrag = true;
};

namespace igraphics
{
using ::iplug::EDirection;
using ::iplug::IKnobControlBase;
} // namespace igraphics

} // namespace iplug
