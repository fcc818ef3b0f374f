#pragma once

// The language menu in the header (Auto, Français, English). The choice is stored and written to
// the preference file by the plug-in's SetLanguage and takes effect at the next opening; until
// then the restart notice says so. The current language is printed on the faceplate, so this
// control draws nothing. It is out of reach while the about panel is shown.

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

class TalvernQuorvel;

class HeaderLanguageSelector : public iplug::igraphics::IControl
{
public:
  HeaderLanguageSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug);

  // Left button: opens the menu (FillLanguageMenu), the current setting checked.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::IGraphics& g) override { (void)g; }
  bool IsHit(float x, float y) const override;

  const iplug::IPopupMenu& GetMenu() const { return mMenu; }

private:
  TalvernQuorvel* mPlug;
  iplug::IPopupMenu mMenu;
};
