#pragma once

// The information card about gain reduction: while the mouse rests on the "GR" label above the
// gain-reduction meter, the card follows it, kept inside the editor. Hidden, and not hit, while
// the about panel or the restart notice is up.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

class TalvernQuorvel;

// The hover zone over the faceplate's "GR" label: x 672 to 714 (educational) or 565 to 607
// (compact), y 96 to 142.
iplug::IRECT GetGrInfoZoneRect(bool eduView);

inline constexpr float kGrInfoCardWidth = 360.f;
inline constexpr float kGrInfoCardHeight = 98.f;

class GRInfoHover : public iplug::igraphics::IControl
{
public:
  GRInfoHover(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& card);

  // Called on every move inside the zone: the card goes where the mouse is.
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // The whole editor, expert panel included; a resize ends the hover.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;

  bool IsHovering() const { return mHovering; }
  // Where the card goes for the last mouse position.
  iplug::IRECT GetCardRect() const;

private:
  bool NoticeUp() const;

  TalvernQuorvel* mPlug;
  iplug::IBitmap mCard;
  float mMouseX = 0.f;
  float mMouseY = 0.f;
  bool mHovering = false;
};
