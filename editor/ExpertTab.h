#pragma once

// The tab on the right edge of the editor that opens and closes the expert panel, widening or
// narrowing the window by 260 pixels. It is lit while a side-chain feature is in use, so the user
// sees it also with the panel closed. Closing the panel stops listening to the side-chain.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

class TalvernQuorvel;

class ExpertTab : public iplug::igraphics::IControl
{
public:
  ExpertTab(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& closed,
            const iplug::IBitmap& closedActive, const iplug::IBitmap& open, const iplug::IBitmap& openActive);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsDirty() override { return true; }

  // "External Sidechain" or "Sidechain HPF" on, or listening.
  bool IsActive() const;
  // The image for the panel's state and IsActive.
  const iplug::IBitmap& GetImage() const;

private:
  TalvernQuorvel* mPlug;
  iplug::IBitmap mClosed;
  iplug::IBitmap mClosedActive;
  iplug::IBitmap mOpen;
  iplug::IBitmap mOpenActive;
};
