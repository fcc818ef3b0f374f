#pragma once

// FET's slow-attack switch ("SLO"), drawn only in FET over the attack-by-source button's place,
// where it takes the hover and the clicks. Left button only; a click is one whole host edit.

#include "EditorAssets.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class FetSlowToggle : public iplug::igraphics::IControl
{
public:
  FetSlowToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug, const EditorAssets& assets,
                std::shared_ptr<talvern::tooltip_visual::State> state);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // The attack-by-source button's rectangle of the current view.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  // In FET only.
  bool IsHit(float x, float y) const override;
  bool IsDirty() override { return true; }

private:
  bool IsShown() const;

  TalvernQuorvel* mPlug;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
