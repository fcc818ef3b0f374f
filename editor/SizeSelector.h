#pragma once

// The editor size menu (75 to 150 %) and the read-out of the current scale beside its label.
// Any mouse button opens the menu; a choice resizes through the plug-in's SetUIScale.

#include "GlyphText.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

#include <memory>

class TalvernQuorvel;

class SizeSelector : public iplug::igraphics::IControl
{
public:
  SizeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
               std::shared_ptr<talvern::tooltip_visual::State> state);

  // Opens the menu with the current scale checked (none after a free scale from the corner).
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;
  // The current scale in per cent, "85%", in white glyphs.
  void Draw(iplug::IGraphics& g) override;
  bool IsDirty() override { return true; }

  const iplug::IPopupMenu& GetMenu() const { return mMenu; }

private:
  TalvernQuorvel* mPlug;
  GlyphSets mGlyphs;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  iplug::IPopupMenu mMenu;
};
