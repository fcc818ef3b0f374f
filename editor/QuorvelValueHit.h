#pragma once

// The invisible click zone over a knob's value read-out: a double-click opens value entry for the
// knob, the wheel turns the knob, hovering shows the knob's help. The knob draws the read-out.

#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class QuorvelKnob;
class TalvernQuorvel;

class QuorvelValueHit : public iplug::igraphics::IControl
{
public:
  // Bound to no parameter: the zone only keeps its knob's index. The knob outlives it.
  QuorvelValueHit(const iplug::IRECT& bounds, QuorvelKnob* knob, TalvernQuorvel* plug, int paramIdx,
                  std::shared_ptr<talvern::tooltip_visual::State> state);

  // A press only moves the advice focus here.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d) override;
  // The help bubble is placed at the knob, not at the read-out.
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // The read-out of the knob's slot in the current view.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override { (void)g; }
  // Only where the character uses the parameter.
  bool IsHit(float x, float y) const override;

private:
  QuorvelKnob* mKnob;
  TalvernQuorvel* mPlug;
  int mKnobParam;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
