/*
 * Paints the knob through IGraphics calls in editor coordinates, with no face transform: positions
 * and radii are multiplied by s, while most stroke widths are given directly in logical pixels.
 * The face goes on first, then the zone ring if there is one, then the pointer, so that the
 * pointer stays on top. Angles and value clamping come from KnobFacePainter, which keeps positions
 * equal to those of the cached face.
 */
#include "KnobFallbackPainter.h"

#include "KnobFacePainter.h"
#include "ThresholdZoneRing.h"

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The track and pointer colours repeat the constants in KnobFacePainter.cpp; change both sets
// together or the knob shifts colour when the fallback steps in.
const iplug::IColor kTrackShadowColour(255, 10, 15, 20);
const iplug::IColor kTrackColour(255, 62, 70, 77);
const iplug::IColor kPointerShadowColour(110, 2, 8, 11);
const iplug::IColor kPointerEditableColour(255, 239, 245, 249);
const iplug::IColor kPointerLockedColour(255, 111, 123, 132);
const iplug::IColor kZoneBackgroundColour(255, 47, 56, 64);
const iplug::IColor kZoneBelowColour(255, 105, 204, 105);
const iplug::IColor kZoneAboveColour(255, 242, 72, 84);

constexpr float kScaleStartDeg = -135.f;
constexpr float kScaleEndDeg = 135.f;

iplug::IStrokeOptions RoundStroke()
{
  iplug::IStrokeOptions options;
  options.mCapOption = iplug::ELineCap::Round;
  options.mJoinOption = iplug::ELineJoin::Round;
  options.mMiterLimit = 10.f;
  return options;
}

bool IsUsableCentre(float cx, float cy) { return std::isfinite(cx) && std::isfinite(cy); }
bool IsUsableLength(float x) { return std::isfinite(x) && x > 0.f; }

// Each channel 34 per cent of the way toward white: x + (8670 - 34 x) / 100, integer division.
iplug::IColor RaisedCore(const iplug::IColor& c)
{
  // 34 x 255 is 8670, so full brightness stays 255; 0 gives 86 and 100 gives 152. The clamp keeps
  // channels outside 0..255 from leaving that range.
  auto raise = [](int x) {
    const int v = std::clamp(x, 0, 255);
    return v + (8670 - 34 * v) / 100;
  };
  return iplug::IColor(255, raise(c.R), raise(c.G), raise(c.B));
}
} // namespace

void KnobRingPainter::Stroke(float startDeg, float endDeg, float width, const iplug::IColor& colour) const
{
  if (!(endDeg > startDeg + 0.001f))
    return;
  // Paths accumulate until cleared, so an earlier unfinished path would otherwise be stroked along
  // with this arc.
  mGraphics.PathClear();
  mGraphics.PathArc(mCx, mCy, mRadius, startDeg, endDeg);
  mGraphics.PathStroke(colour, width, RoundStroke());
}

void PaintFallbackKnobFace(iplug::IGraphics& g, const iplug::IBitmap& faceImage, float cx, float cy, float s,
                           float v, bool highlight, bool editable, bool dashed, bool thresholdStyle, bool peakStyle,
                           const iplug::IColor& accent)
{
  if (!IsUsableCentre(cx, cy) || !IsUsableLength(s))
    return;
  // At s = 0.75 half is 36, so the image fills a square of 72 units.
  const float half = 0.5f * static_cast<float>(kKnobFaceUnits) * s;
  g.DrawFittedBitmap(faceImage, iplug::IRECT(cx - half, cy - half, cx + half, cy + half));

  const float radius = ((thresholdStyle || peakStyle) ? 38.5f : 40.f) * s;
  // The same width as in ArcGeometryOf, but without its division by s, since no scaled context
  // enlarges it here.
  const float w = (highlight ? 3.65f : 3.4f) * std::clamp(s / 0.75f, 0.82f, 1.08f);
  const float angle = ValueToKnobAngle(v);
  const KnobRingPainter ring(g, cx, cy, radius);
  ring.Stroke(kScaleStartDeg, kScaleEndDeg, w + 1.05f, kTrackShadowColour);
  ring.Stroke(kScaleStartDeg, kScaleEndDeg, 0.72f * w, kTrackColour);

  // The track is already painted, so a dashed knob or one at the start of the scale still shows an
  // empty scale.
  if (dashed || !(angle > -134.999f))
    return;
  if (editable)
  {
    // Stands in for the blur: five translucent strokes, widest and faintest first, overlap so that
    // opacity builds up to about 47 per cent nearest the arc. At s = 0.75 and the normal style gs
    // is 1.45, so the widest adds 6.38 pixels to w.
    const float gs = (thresholdStyle ? 0.68f : 1.45f) * s / 0.75f;
    constexpr struct
    {
      int alpha;
      float spread;
    } kGlow[] = {{8, 4.4f}, {13, 3.4f}, {22, 2.4f}, {39, 1.4f}, {64, 0.65f}};
    for (const auto& glow : kGlow)
      ring.Stroke(kScaleStartDeg, angle, w + glow.spread * gs, iplug::IColor(glow.alpha, accent.R, accent.G, accent.B));
  }
  ring.Stroke(kScaleStartDeg, angle, w, accent);
  if (editable)
    ring.Stroke(kScaleStartDeg, angle, 0.58f * w, RaisedCore(accent));
}

void PaintFallbackKnobPointer(iplug::IGraphics& g, float cx, float cy, float s, float v, bool editable)
{
  if (!IsUsableCentre(cx, cy) || !IsUsableLength(s))
    return;
  // Position v points along v x 270 + 135 degrees clockwise from +x.
  const double a = (static_cast<double>(Clamp01(v)) * 270.0 + 135.0) * std::numbers::pi / 180.0;
  const float dx = static_cast<float>(std::cos(a));
  const float dy = static_cast<float>(std::sin(a));
  // The end points scale with s but the thickness does not, matching PaintKnobPointer, which
  // divides its width by the size factor.
  const auto stroke = [&](float inner, float outer, float thickness, const iplug::IColor& colour) {
    g.PathClear();
    g.PathMoveTo(cx + dx * inner * s, cy + dy * inner * s);
    g.PathLineTo(cx + dx * outer * s, cy + dy * outer * s);
    g.PathStroke(colour, thickness, RoundStroke());
  };
  stroke(8.f, 24.f, 3.5f, kPointerShadowColour);
  stroke(9.f, 23.f, 2.f, editable ? kPointerEditableColour : kPointerLockedColour);
}

void PaintFallbackZoneRing(iplug::IGraphics& g, float cx, float cy, float radius, float levelDb, float thresholdDb)
{
  if (!IsUsableCentre(cx, cy) || !IsUsableLength(radius))
    return;
  // A threshold that is not finite counts as 0 dB, so the split between the colours stays defined.
  const float threshold = std::isfinite(thresholdDb) ? thresholdDb : 0.f;
  g.DrawArc(kZoneBackgroundColour, cx, cy, radius, kScaleStartDeg, kScaleEndDeg, nullptr, 2.f);
  const float levelDeg = ValueToKnobAngle(DbToUnit(levelDb));
  // Taking the lower of the two ends green at the level when it is under the threshold, and the
  // red arc is then skipped. With units of 0.75 for the threshold and 1 for the level, green ends
  // at 67.5 degrees and red runs on to 135.
  const float belowDeg = ValueToKnobAngle(std::min(DbToUnit(threshold), DbToUnit(levelDb)));
  if (belowDeg > -134.999f)
    g.DrawArc(kZoneBelowColour, cx, cy, radius, kScaleStartDeg, belowDeg, nullptr, 2.45f);
  if (levelDeg > belowDeg + 0.001f)
    g.DrawArc(kZoneAboveColour, cx, cy, radius, belowDeg, levelDeg, nullptr, 2.45f);
}
