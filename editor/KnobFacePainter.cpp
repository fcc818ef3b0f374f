/*
 * Draws a knob face as a stack of Cairo fills and strokes, measured in units of 1/96 of the face's
 * edge. SetUpKnobFaceTransform has to run before the layer painters, which assume the origin at
 * the centre: PaintKnobImage does so itself, while PaintKnobFace leaves it to the caller. Base,
 * track and value layers go on in that order, because later ones cover parts of earlier ones.
 * ArcGeometryOf gives the track and the value arc one radius and width, so they stay aligned.
 * Nothing is remembered between calls.
 */
#include "KnobFacePainter.h"

#include "framework/graphics/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double kDegToRad = std::numbers::pi / 180.0;

// Channels must already be 0..255: nothing is masked, so a larger one would spill into the channel
// above it. PackKnobColour clamps before it calls this.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xffu; }

// Cairo takes fractions from 0 to 1 with alpha not premultiplied, so the bytes are only divided by
// 255.
void SetSource(cairo_t* cr, uint32_t argb)
{
  cairo_set_source_rgba(cr, Channel(argb, 16) / 255.0, Channel(argb, 8) / 255.0, Channel(argb, 0) / 255.0,
                        Channel(argb, 24) / 255.0);
}

void AddStop(cairo_pattern_t* pattern, double offset, uint32_t argb)
{
  cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(argb, 16) / 255.0, Channel(argb, 8) / 255.0,
                                    Channel(argb, 0) / 255.0, Channel(argb, 24) / 255.0);
}

// Fills the current path with a three-stop gradient, padded beyond its ends.
void FillWithGradient(cairo_t* cr, cairo_pattern_t* pattern, const uint32_t (&colours)[3])
{
  AddStop(pattern, 0.0, colours[0]);
  AddStop(pattern, 0.52, colours[1]);
  AddStop(pattern, 1.0, colours[2]);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  // cairo_set_source holds its own reference, so this gives up the one from the pattern's
  // creation; a caller must not use the pattern afterwards.
  cairo_pattern_destroy(pattern);
}

// Cairo angles run clockwise from +x with y downward; knob degrees run clockwise from straight up.
double KnobToCairoRadians(double knobDeg) { return (knobDeg - 90.0) * kDegToRad; }

// A size factor that cannot scale the strokes is treated as 1.
double SafeSizeFactor(float s) { return std::isfinite(s) && s > 0.f ? static_cast<double>(s) : 1.0; }

// Each channel a third of the way toward white: x + (8160 - 32 x) / 100, integer division.
uint32_t RaisedCore(uint32_t accent)
{
  // 32 x 255 is 8160, so for a byte the unsigned difference stops at 0 and cannot wrap: 0 gives
  // 81, 100 gives 149, 255 stays 255.
  auto raise = [](uint32_t x) { return x + (8160u - 32u * x) / 100u; };
  return Argb(255u, raise(Channel(accent, 16)), raise(Channel(accent, 8)), raise(Channel(accent, 0)));
}

// Radius and stroke width of track and value arc, in face units. w is 3.4 logical pixels (3.65
// highlighted) at s = 0.75, and stays within 82..108 per cent of that for smaller and larger knobs.
struct ArcGeometry
{
  // Has been through SafeSizeFactor, so it is finite and above zero and can be divided by.
  double sizeFactor;
  double radius;
  double width;
};

ArcGeometry ArcGeometryOf(const KnobImageKey& key)
{
  const double s = SafeSizeFactor(key.mScale);
  // One face unit is s logical pixels, hence the final division. At s = 1.5 the ratio 2 is clamped
  // to 1.08, giving 3.4 x 1.08 = 3.67 pixels or 2.45 units.
  return {s, (key.mThresholdStyle || key.mPeakStyle) ? 38.5 : 40.0,
          (key.mHighlight ? 3.65 : 3.4) * std::clamp(s / 0.75, 0.82, 1.08) / s};
}

struct BaseColours
{
  uint32_t outerBevel[3];
  uint32_t innerBevel[3];
  uint32_t face[3];
};

// The inner bevel runs dark to light, against the outer one, which makes the ring look sunken
// under the same light.
constexpr BaseColours kNormalBase = {
  {Argb(255, 91, 94, 97), Argb(255, 50, 53, 56), Argb(255, 23, 26, 29)},
  {Argb(255, 30, 33, 36), Argb(255, 50, 53, 56), Argb(255, 58, 61, 64)},
  {Argb(255, 76, 79, 82), Argb(255, 49, 52, 55), Argb(255, 22, 25, 28)},
};
// Each channel is its normal counterpart plus 9, so highlighting brightens the base evenly; a
// change to one table needs the same change in the other.
constexpr BaseColours kHighlightBase = {
  {Argb(255, 100, 103, 106), Argb(255, 59, 62, 65), Argb(255, 32, 35, 38)},
  {Argb(255, 39, 42, 45), Argb(255, 59, 62, 65), Argb(255, 67, 70, 73)},
  {Argb(255, 85, 88, 91), Argb(255, 58, 61, 64), Argb(255, 31, 34, 37)},
};

constexpr uint32_t kShadowColour = Argb(130, 0, 0, 0);
constexpr uint32_t kBodyColour = Argb(255, 13, 18, 22);
constexpr uint32_t kFaceBaseColour = Argb(255, 20, 24, 29);
constexpr uint32_t kRimLightColour = Argb(48, 185, 199, 209);
constexpr uint32_t kTrackShadowColour = Argb(255, 10, 15, 20);
constexpr uint32_t kTrackColour = Argb(255, 62, 70, 77);
constexpr uint32_t kPointerShadowColour = Argb(110, 2, 8, 11);
constexpr uint32_t kPointerEditableColour = Argb(255, 239, 245, 249);
constexpr uint32_t kPointerLockedColour = Argb(255, 111, 123, 132);
} // namespace

float Clamp01(float v)
{
  // Tested first because std::clamp hands NaN back unchanged; infinity also becomes 0 here, not 1.
  if (!std::isfinite(v))
    return 0.f;
  return std::clamp(v, 0.f, 1.f);
}

float ValueToKnobAngle(float v)
{
  if (!std::isfinite(v))
    return -135.f;
  // 0 gives -135, 0.25 gives -67.5, 0.5 gives 0 (straight up) and 1 gives 135.
  return std::clamp(v, 0.f, 1.f) * 270.f - 135.f;
}

uint32_t PackKnobColour(int a, int r, int g, int b)
{
  auto c = [](int x) { return static_cast<uint32_t>(std::clamp(x, 0, 255)); };
  return Argb(c(a), c(r), c(g), c(b));
}

void SetUpKnobFaceTransform(cairo_t* cr, double edgePx)
{
  const double k = edgePx / kKnobFaceUnits;
  // Scaling comes first so that the move is measured in face units: for a 144 pixel edge k is 1.5
  // and 48 units land on pixel 72, the centre.
  cairo_scale(cr, k, k);
  cairo_translate(cr, kKnobFaceUnits * 0.5, kKnobFaceUnits * 0.5);
}

void PaintKnobBody(cairo_t* cr, double x, double y, double radius, uint32_t argb)
{
  // Without a new path, cairo_arc would draw a line from any leftover current point to the start
  // of the circle.
  cairo_new_path(cr);
  cairo_arc(cr, x, y, radius, 0.0, 2.0 * std::numbers::pi);
  SetSource(cr, argb);
  cairo_fill(cr);
}

void PaintKnobPath(cairo_t* cr, double radius, double startDeg, double endDeg, double width, uint32_t argb,
                   double blurSigma)
{
  // cairo_arc adds full turns to an end angle below the start, so a reversed range would draw most
  // of a circle. The negated test also rejects NaN.
  if (!(endDeg > startDeg + 0.001))
    return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.0, radius, KnobToCairoRadians(startDeg), KnobToCairoRadians(endDeg));
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetSource(cr, argb);
  if (blurSigma > 0.0)
    iplug::PaintCurrentPathBlurred(cr, true, blurSigma);
  else
    cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintKnobBevelDisc(cairo_t* cr, double radius, uint32_t top, uint32_t middle, uint32_t bottom)
{
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.0, radius, 0.0, 2.0 * std::numbers::pi);
  const uint32_t colours[3] = {top, middle, bottom};
  // The gradient line reaches about 1.097 radii from the centre, so the disc spans roughly 0.04 to
  // 0.96 of it and does not need the padding.
  FillWithGradient(cr, cairo_pattern_create_linear(-0.45 * radius, -radius, 0.45 * radius, radius), colours);
}

void PaintKnobPointer(cairo_t* cr, float value, float sizeFactor, double innerRadius, double outerRadius,
                      double width, uint32_t argb)
{
  // Position v points along v x 270 + 135 degrees clockwise from +x.
  const double angle = (static_cast<double>(Clamp01(value)) * 270.0 + 135.0) * kDegToRad;
  const double dx = std::cos(angle);
  const double dy = std::sin(angle);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, dx * innerRadius, dy * innerRadius);
  cairo_line_to(cr, dx * outerRadius, dy * outerRadius);
  cairo_set_line_width(cr, width / SafeSizeFactor(sizeFactor));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetSource(cr, argb);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintKnobBase(cairo_t* cr, bool highlight)
{
  const BaseColours& colours = highlight ? kHighlightBase : kNormalBase;

  // The blurred shadow sits 2 units low and is slightly wider than the body, so it shows mainly
  // below the knob.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 2.0, 37.8, 0.0, 2.0 * std::numbers::pi);
  SetSource(cr, kShadowColour);
  iplug::PaintCurrentPathBlurred(cr, false, 3.5);
  cairo_restore(cr);

  // Discs shrink from here on, each leaving a ring of the one before: 1.3 units of body, 2.5 of
  // outer bevel, 1.6 of inner bevel and 1.1 of face base.
  PaintKnobBody(cr, 0.0, 0.0, 37.3, kBodyColour);
  PaintKnobBevelDisc(cr, 36.0, colours.outerBevel[0], colours.outerBevel[1], colours.outerBevel[2]);
  PaintKnobBevelDisc(cr, 33.5, colours.innerBevel[0], colours.innerBevel[1], colours.innerBevel[2]);
  PaintKnobBody(cr, 0.0, 0.0, 31.9, kFaceBaseColour);

  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.0, 30.8, 0.0, 2.0 * std::numbers::pi);
  // The centre of the light lies up and to the left. The farthest point of the face is about 52.4
  // units from it, within the 55 of the last stop.
  FillWithGradient(cr, cairo_pattern_create_radial(-12.0, -18.0, 0.0, -12.0, -18.0, 55.0), colours.face);

  PaintKnobPath(cr, 30.8, -100.0, 62.0, 0.75, kRimLightColour, 0.0);
}

void PaintKnobImage(cairo_t* cr, double edgePx, bool highlight)
{
  cairo_save(cr);
  SetUpKnobFaceTransform(cr, edgePx);
  PaintKnobBase(cr, highlight);
  cairo_restore(cr);
}

void PaintKnobFace(cairo_t* cr, const KnobImageKey& key)
{
  PaintKnobBase(cr, key.mHighlight);
  PaintKnobTrack(cr, key);
  PaintKnobValueLayers(cr, key);
}

void PaintKnobTrack(cairo_t* cr, const KnobImageKey& key)
{
  const ArcGeometry arc = ArcGeometryOf(key);
  // arc.width is in face units but 1.05 is in logical pixels, so only the latter is divided. At s
  // = 0.75 the shadow is 4.45 pixels wide under a track of 2.45, leaving a dark edge of 1 pixel on
  // both sides.
  PaintKnobPath(cr, arc.radius, -135.0, 135.0, 1.05 / arc.sizeFactor + arc.width, kTrackShadowColour, 0.0);
  PaintKnobPath(cr, arc.radius, -135.0, 135.0, 0.72 * arc.width, kTrackColour, 0.0);
}

void PaintKnobValueLayers(cairo_t* cr, const KnobImageKey& key)
{
  const ArcGeometry arc = ArcGeometryOf(key);
  const double angle = ValueToKnobAngle(key.mValue);
  // At the start of the scale even a tiny arc would show as a dot because of its round caps, so it
  // is left out. The pointer below is painted in either case.
  if (!key.mDashed && angle > -134.999)
  {
    const uint32_t accent = key.mColour;
    if (key.mEditable)
    {
      // The accent's own alpha is replaced by 145; the arc painted over the glow keeps the
      // accent's alpha.
      const uint32_t glow = (accent & 0x00ffffffu) | (145u << 24);
      PaintKnobPath(cr, arc.radius, -135.0, angle, arc.width + 1.0, glow, key.mThresholdStyle ? 0.75 : 1.65);
    }
    PaintKnobPath(cr, arc.radius, -135.0, angle, arc.width, accent, 0.0);
    if (key.mEditable)
      PaintKnobPath(cr, arc.radius, -135.0, angle, 0.49 * arc.width, RaisedCore(accent), 0.0);
  }

  // The shadow is longer and wider than the pointer painted next, so it remains visible as a dark
  // outline.
  PaintKnobPointer(cr, key.mValue, key.mScale, 8.0, 24.0, 3.5, kPointerShadowColour);
  PaintKnobPointer(cr, key.mValue, key.mScale, 9.0, 23.0, 2.0,
                   key.mEditable ? kPointerEditableColour : kPointerLockedColour);
}
