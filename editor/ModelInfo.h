#pragma once

// The character description under the character menu of the educational view: a click opens the
// character's detail page and a second click closes it. Draws nothing; the faceplate carries the
// description and the tooltip overlay draws the page.

#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class ModelInfo : public iplug::igraphics::IControl
{
public:
  ModelInfo(const iplug::IRECT& bounds, TalvernQuorvel* plug, std::shared_ptr<talvern::tooltip_visual::State> state);

  // A left click toggles the page of the OPTO, FET or VCA character.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void Draw(iplug::IGraphics& g) override { (void)g; }
  // Only in the educational view and for a character that has a page (not CLEAN).
  bool IsHit(float x, float y) const override;

private:
  bool Active() const;

  TalvernQuorvel* mPlug;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
