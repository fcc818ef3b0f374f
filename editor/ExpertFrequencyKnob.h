#pragma once

// The knob of "Sidechain HPF Frequency" in the expert panel: a 96-pixel face from its own cached
// image (a plainer painted one when no image can be rendered), gold while the filter is on, and the
// frequency below it in glyphs with the Hz unit. Dragging up raises the frequency by
// 4 Hz a pixel (0.4 with Shift), a wheel notch moves it by 5 Hz (1 with Shift), a double-click
// returns to 80 Hz. Hidden while the panel is closed.
//
// Every edit reaches the host as one whole gesture that carries a value: a drag begins its gesture
// at its first step that changes the frequency and ends it on release, or earlier when a
// double-click, a resize or the editor's closing ends the drag. The knob opens and ends its gestures
// itself and is not bound to the parameter in the framework, so a press that never moves sends
// nothing whatever the framework does around a press.

#include "GlyphText.h"
#include "KnobImageCache.h"

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IControl.h"

class TalvernQuorvel;

class ExpertFrequencyKnob : public iplug::igraphics::IControl
{
public:
  static constexpr double kMinHz = 20.0;
  static constexpr double kMaxHz = 500.0;
  static constexpr double kResetHz = 80.0;

  ExpertFrequencyKnob(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                      const iplug::IBitmap& hzImage);
  ~ExpertFrequencyKnob() override;

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override { return true; }

  // Clamps hz to 20..500 and sends it when it changes the parameter: inside the drag's open gesture
  // as one more value, otherwise as a whole gesture of its own. A value that is not finite is
  // ignored. True when a value was sent.
  bool SetFrequencyFromUser(double hz);

  bool IsDragging() const { return mDragging; }
  bool IsHovered() const { return mHover; }

private:
  double CurrentHz() const;
  // The parameter's normalised value for hz clamped to 20..500.
  double ToNormalized(double hz) const;
  bool ChangesFrequency(double hz) const;
  // Ends the drag, and the host gesture when the drag had begun one.
  void EndDrag();
  void DrawFallbackFace(iplug::IGraphics& g, float cx, float cy, float v, const iplug::IColor& accent) const;
  void DrawReadout(iplug::IGraphics& g, float cx, double hz) const;

  TalvernQuorvel* mPlug;
  GlyphSets mGlyphs;
  iplug::IBitmap mHzImage;
  bool mDragging = false;
  bool mHover = false;
  double mDragValueHz = kResetHz;
  KnobImageCache mKnobCache;
  // Whether the current drag has begun a host gesture (at its first value).
  bool mGestureBegun = false;
};
