#pragma once

// The editor size menu (75 to 150 %) and the read-out of the current scale beside its label.
// Any mouse button opens the menu, one item for each of the plug-in's five scales; a choice resizes
// through the plug-in's SetUIScale.

#include "GlyphText.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

#include <cstddef>
#include <memory>

class TalvernQuorvel;

// "85%": the scale times 100, rounded half away from zero, printed without the locale.
void FormatScalePercent(float scale, char* buffer, size_t bufferSize);

class SizeSelector : public iplug::igraphics::IControl
{
public:
  SizeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
               std::shared_ptr<talvern::tooltip_visual::State> state);

  // Opens the menu, "Small - 75%" to "XL - 150%" (French in the French editor), with the item within
  // 0.005 of the current scale checked (none after a free scale from the corner).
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
