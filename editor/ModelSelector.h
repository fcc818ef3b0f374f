#pragma once

// The character menu: CLEAN, OPTO, FET or VCA. A choice is one whole host edit of "Compressor
// Type"; it moves the advice focus to the character's main control and, in the educational view,
// opens the character's detail page. The name itself is printed on the faceplate; this control
// draws only the chevron.

#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

#include <memory>

class TalvernQuorvel;

class ModelSelector : public iplug::igraphics::IControl
{
public:
  ModelSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, std::shared_ptr<talvern::tooltip_visual::State> state);

  // Left button: opens the menu, the current character checked. Sends nothing.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::IGraphics& g) override;
  bool IsDirty() override { return true; }

  const iplug::IPopupMenu& GetMenu() const { return mMenu; }

private:
  TalvernQuorvel* mPlug;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  iplug::IPopupMenu mMenu;
};
