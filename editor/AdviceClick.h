#pragma once

// The click zone over the educational view's advice strip: a click (any button) opens the detail
// page that explains the advice, or the alert under the pointer, and a second click closes it.
// It draws only a frame while the pointer is over it, and is hidden in the compact view.

#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class AdviceClick : public iplug::igraphics::IControl
{
public:
  AdviceClick(const iplug::IRECT& bounds, TalvernQuorvel* plug, std::shared_ptr<talvern::tooltip_visual::State> state);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // Shown in the educational view only; the rectangle stays.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;

private:
  bool EduView() const;

  TalvernQuorvel* mPlug;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  bool mHovered = false;
};
