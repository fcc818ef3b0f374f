#pragma once

// The knob as the framework's own drawing operations paint it, for a frame in which the cached
// face or the zone ring could not be rendered: the fallback knob image with track, value arcs and
// pointer stroked over it, and a plain two-colour zone ring. Takes the same look as DrawCachedKnob.

#include "framework/graphics/IColor.h"

namespace iplug
{
class IBitmap;
class IGraphics;
}

// Strokes arcs about one centre at one radius (editor units), round-capped and round-joined.
class KnobRingPainter
{
public:
  KnobRingPainter(iplug::IGraphics& g, float cx, float cy, float radius) : mGraphics(g), mCx(cx), mCy(cy), mRadius(radius) {}

  // From knob degree startDeg to endDeg; nothing unless end > start + 0.001.
  void Stroke(float startDeg, float endDeg, float width, const iplug::IColor& colour) const;

private:
  iplug::IGraphics& mGraphics;
  float mCx;
  float mCy;
  float mRadius;
};

// Everything of the fallback face but the pointer: faceImage (the view's knob image, the hover
// one when highlighted) fitted into the square cx +- 48 s, the track, and unless dashed or at the
// start of the scale the value arc, with glow and bright core when editable. accent is the colour
// passed to DrawCachedKnob, highlight boost included.
void PaintFallbackKnobFace(iplug::IGraphics& g, const iplug::IBitmap& faceImage, float cx, float cy, float s,
                           float v, bool highlight, bool editable, bool dashed, bool thresholdStyle, bool peakStyle,
                           const iplug::IColor& accent);

// The fallback pointer, painted after the zone ring.
void PaintFallbackKnobPointer(iplug::IGraphics& g, float cx, float cy, float s, float v, bool editable);

// The zone ring when DrawThresholdZoneRing could not draw it: the background arc, green up to the
// lower of threshold and level, red from there up to the level.
void PaintFallbackZoneRing(iplug::IGraphics& g, float cx, float cy, float radius, float levelDb, float thresholdDb);
