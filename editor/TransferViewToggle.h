#pragma once

// The 30 dB / 60 dB range switch of the transfer curve, remembered per character. Any mouse
// button: the left half picks 30 dB, the right half 60 dB. The faceplate shows the chosen range
// through its image and curve, so this control draws nothing.

#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class TransferViewToggle : public iplug::igraphics::IControl
{
public:
  TransferViewToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                     std::shared_ptr<talvern::tooltip_visual::State> state);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override { (void)g; }

private:
  TalvernQuorvel* mPlug;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
