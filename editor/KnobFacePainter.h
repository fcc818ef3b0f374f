#pragma once

// Paints the knob face on a plain Cairo context: drop shadow, body, bevels, face, rim light, track,
// value arc with glow and core, and pointer. The live knob cache and the artwork generator (the
// fallback knob images) both paint with these, so the two faces agree. Free of IGraphics and core;
// besides Cairo it needs only the framework's blurred-path painter (GaussianBlur, CairoPathExtents).
//
// Faces are painted in a square of 96 units, centre at (0, 0), y downward. Knob angles are degrees
// clockwise from straight up, the scale running from -135 to +135.

#include <cairo.h>

#include <cstdint>

inline constexpr double kKnobFaceUnits = 96.0;

// Everything a face depends on.
struct KnobImageKey
{
  int32_t mSizePx = 0;          // edge of a cached image in device pixels
  float mScale = 1.f;           // size factor s: the face is drawn 96 s logical pixels across
  float mValue = 0.f;           // knob position 0..1
  bool mHighlight = false;      // hovered or pressed look
  bool mEditable = false;       // glow, bright core and bright pointer
  bool mDashed = false;         // locked and shown as "---": no value arc
  bool mThresholdStyle = false; // threshold knobs: arc radius 38.5, narrow glow
  bool mPeakStyle = false;      // peak reduction: arc radius 38.5
  uint32_t mColour = 0;         // accent colour of the value arc, ARGB with alpha in the top byte

  bool operator==(const KnobImageKey&) const = default;
};

// 0 for a value that is not finite, else clamped to 0..1.
float Clamp01(float v);

// Knob degrees of a position: -135 for a value that is not finite, else clamp(v, 0, 1) x 270 - 135.
float ValueToKnobAngle(float v);

// Packs channels 0..255 (each clamped) into the ARGB word of mColour.
uint32_t PackKnobColour(int a, int r, int g, int b);

// Maps a square of edgePx pixels with its top-left at the current origin to the 96-unit face:
// scale by edgePx / 96, then move the origin to the centre.
void SetUpKnobFaceTransform(cairo_t* cr, double edgePx);

// ---- Primitives, in face units on a transformed context ----

// A filled circle.
void PaintKnobBody(cairo_t* cr, double x, double y, double radius, uint32_t argb);

// A round-capped arc about (0, 0) from knob degree startDeg to endDeg, blurred when blurSigma > 0
// (sigma in face units). Nothing when end <= start + 0.001.
void PaintKnobPath(cairo_t* cr, double radius, double startDeg, double endDeg, double width, uint32_t argb,
                   double blurSigma);

// A disc lit from the upper left: linear gradient from (-0.45 r, -r) to (0.45 r, r), stops 0, 0.52, 1.
void PaintKnobBevelDisc(cairo_t* cr, double radius, uint32_t top, uint32_t middle, uint32_t bottom);

// A round-capped line along the pointer direction of position value between the two radii; width
// is in logical pixels, so it is divided by the size factor.
void PaintKnobPointer(cairo_t* cr, float value, float sizeFactor, double innerRadius, double outerRadius,
                      double width, uint32_t argb);

// ---- Whole faces ----

// The full face of a key, all fourteen layers: PaintKnobBase, PaintKnobTrack, PaintKnobValueLayers.
void PaintKnobFace(cairo_t* cr, const KnobImageKey& key);

// The track's shadow and the track over the whole scale. With the base layers under it, all that
// does not move with the value: the live knobs keep those layers (and the base's costly blurred
// shadow) from one render to the next and paint only the value layers over a copy.
void PaintKnobTrack(cairo_t* cr, const KnobImageKey& key);

// The value arc with its glow and core, and the pointer.
void PaintKnobValueLayers(cairo_t* cr, const KnobImageKey& key);

// Only the layers that do not move with the value (shadow, body, bevels, face, rim light): the
// fallback knob images, over which the fallback painter strokes track, arcs and pointer.
void PaintKnobBase(cairo_t* cr, bool highlight);

// A fallback knob image (KnobSatin, KnobHover and their 72 and 52 sizes): the base layers filling a
// square of edgePx pixels at the current origin; the context's state is left as it was.
void PaintKnobImage(cairo_t* cr, double edgePx, bool highlight);
