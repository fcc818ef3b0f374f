#pragma once

// The expert panel's background right of the faceplate, with the status line that tells whether the
// detector listens to its own input or to a side-chain, and whether one is connected. Hidden while
// the panel is closed; it takes no mouse, so clicks reach the panel's controls above it.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

class TalvernQuorvel;

class AdvancedPanelFace : public iplug::igraphics::IControl
{
public:
  AdvancedPanelFace(TalvernQuorvel* plug, const iplug::IBitmap& panelPro, const iplug::IBitmap& panelEdu,
                    const iplug::IBitmap& statusInternal, const iplug::IBitmap& statusActive,
                    const iplug::IBitmap& statusInactive);

  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  // Always: the status follows the audio thread's side-chain detection.
  bool IsDirty() override { return true; }

  // The status image for the current "External Sidechain" value and side-chain connection.
  const iplug::IBitmap& GetStatusImage() const;

private:
  TalvernQuorvel* mPlug;
  iplug::IBitmap mPanelPro;
  iplug::IBitmap mPanelEdu;
  iplug::IBitmap mStatusInternal;
  iplug::IBitmap mStatusActive;
  iplug::IBitmap mStatusInactive;
};
