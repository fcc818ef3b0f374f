#pragma once

// The two-half view switch in the header: the left half asks for the compact view, the right half
// for the educational view. A change resizes the editor to the new base size at the current scale
// and keeps the switch's hover frame at its new place.

#include "EditorAssets.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class ViewModeSelector : public iplug::igraphics::IControl
{
public:
  ViewModeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const EditorAssets& assets,
                   std::shared_ptr<talvern::tooltip_visual::State> state);

  // Left button; a click on the half already chosen does nothing.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;

private:
  bool EduView() const;

  TalvernQuorvel* mPlug;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
