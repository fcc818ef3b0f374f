#pragma once

// The about panel: a dark veil over the whole editor with the 520 x 336 panel in the middle, which
// holds a close box, the language menu and two web links. Shown while the plug-in's mAboutVisible is
// set; it then takes every click that the restart notice above it leaves, and a click outside the
// panel closes it.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

class TalvernQuorvel;

class BrennickAbout : public iplug::igraphics::IControl
{
public:
  BrennickAbout(TalvernQuorvel* plug, const iplug::IBitmap& panel);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override;

private:
  bool Visible() const;
  void Close();

  iplug::IPopupMenu mMenu;
  TalvernQuorvel* mPlug;
  iplug::IBitmap mPanel;
};
