#pragma once

// The brand in the faceplate's corner: a click shows the about panel. It draws nothing of its own,
// the brand is part of the faceplate image.

#include "framework/graphics/IControl.h"

class TalvernQuorvel;

class BrennickBrand : public iplug::igraphics::IControl
{
public:
  BrennickBrand(const iplug::IRECT& bounds, TalvernQuorvel* plug);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override { (void)g; }

private:
  TalvernQuorvel* mPlug;
};
