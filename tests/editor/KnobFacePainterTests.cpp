/*
 * Renders knob faces with Cairo and probes single points to check the value arc, pointer, dimming,
 * highlight and base layer. PaintedFace runs a paint callback once in its constructor and is only
 * read afterwards. Tests address points in face units, centred on 0 and reaching 48 each way, or
 * by knob angle and radius. MakeKey supplies an editable gold knob for tests to vary, and
 * IsGoldish tells arc ink from the track and the body.
 */
#include "editor/KnobFacePainter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>

namespace
{
struct Rgba
{
  int r, g, b, a;
};

// A face painted into a square surface, 4 device pixels per face unit, probed by face coordinates.
class PaintedFace
{
public:
  static constexpr int kEdge = 384;

  template <typename PaintFn>
  explicit PaintedFace(PaintFn paint)
    : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kEdge, kEdge), &cairo_surface_destroy)
  {
    cairo_t* cr = cairo_create(mSurface.get());
    // Must come before paint, so that the callback draws in face units and not in device pixels.
    SetUpKnobFaceTransform(cr, kEdge);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mSurface.get());
  }

  // Unpremultiplied colour at face coordinates (x, y).
  Rgba At(double x, double y) const
  {
    // Face x = -48 maps to column 0 and x = 0 to 48 * 384 / 96 = 192. Nothing checks the range, so
    // x and y must be at least -48 and below 48.
    const int px = static_cast<int>(std::floor((x + 48.0) * kEdge / 96.0));
    const int py = static_cast<int>(std::floor((y + 48.0) * kEdge / 96.0));
    const unsigned char* row = cairo_image_surface_get_data(mSurface.get()) + py * cairo_image_surface_get_stride(mSurface.get());
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[px];
    const int a = static_cast<int>(p >> 24);
    auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / static_cast<uint32_t>(a)); };
    return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
  }

  // The point at a knob angle (degrees clockwise from up) and radius.
  Rgba AtKnobAngle(double knobDeg, double radius) const
  {
    // Knob angles start at up and the trigonometric ones at right, hence the 90. Angle 0 gives (0,
    // -radius), which is up because y grows downward.
    const double a = (knobDeg - 90.0) * std::numbers::pi / 180.0;
    return At(radius * std::cos(a), radius * std::sin(a));
  }

private:
  // The deleter frees the surface with the object, and the unique_ptr keeps PaintedFace from being
  // copied.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mSurface;
};

constexpr uint32_t kGold = 0xfff5a623u; // (255, 245, 166, 35)

KnobImageKey MakeKey(float value)
{
  KnobImageKey key;
  key.mScale = 1.f;
  key.mValue = value;
  key.mEditable = true;
  key.mColour = kGold;
  return key;
}

// The bounds leave room for shading and soft edges around (245, 166, 35), yet reject the grey
// track, whose red is near 62.
bool IsGoldish(const Rgba& c) { return c.a > 200 && c.r > 200 && c.g > 120 && c.g < 210 && c.b < 110; }

TEST(KnobFacePainter, AnglesAndClamping)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The dial sweeps 270 degrees centred on up: value * 270 - 135.
  EXPECT_FLOAT_EQ(ValueToKnobAngle(0.f), -135.f);
  EXPECT_FLOAT_EQ(ValueToKnobAngle(0.5f), 0.f);
  EXPECT_FLOAT_EQ(ValueToKnobAngle(1.f), 135.f);
  EXPECT_FLOAT_EQ(ValueToKnobAngle(7.f), 135.f);
  EXPECT_FLOAT_EQ(ValueToKnobAngle(nan), -135.f);
  EXPECT_FLOAT_EQ(ValueToKnobAngle(-std::numeric_limits<float>::infinity()), -135.f);
  EXPECT_FLOAT_EQ(Clamp01(nan), 0.f);
  // Infinity counts as no value and gives 0, although a finite value that is too large gives the
  // maximum.
  EXPECT_FLOAT_EQ(Clamp01(std::numeric_limits<float>::infinity()), 0.f);
  EXPECT_FLOAT_EQ(Clamp01(-0.2f), 0.f);
  EXPECT_FLOAT_EQ(Clamp01(0.3f), 0.3f);
  EXPECT_EQ(PackKnobColour(255, 245, 166, 35), kGold);
  // Channels are clamped before packing: alpha 300 becomes 255, red -4 becomes 0 and blue 256
  // becomes 255. Without that, overflowing bits would spill into neighbouring channels.
  EXPECT_EQ(PackKnobColour(300, -4, 0, 256), 0xff0000ffu);
}

TEST(KnobFacePainter, ValueArcReachesTheValueAndStopsThere)
{
  const PaintedFace face([](cairo_t* cr) { PaintKnobFace(cr, MakeKey(0.75f)); }); // arc up to +67.5 degrees
  EXPECT_TRUE(IsGoldish(face.AtKnobAngle(-100.0, 40.0)));
  EXPECT_TRUE(IsGoldish(face.AtKnobAngle(0.0, 40.0)));
  // 60 lies 7.5 degrees before the arc's end and the next probe, 110, well past it, which leaves
  // room for the stroke's end and antialiasing.
  EXPECT_TRUE(IsGoldish(face.AtKnobAngle(60.0, 40.0)));
  // Past the value only the grey track remains.
  const Rgba track = face.AtKnobAngle(110.0, 40.0);
  EXPECT_FALSE(IsGoldish(track));
  EXPECT_NEAR(track.r, 62, 12);
  EXPECT_NEAR(track.b, 77, 12);
  // Outside the face nothing is painted.
  EXPECT_EQ(face.At(-47.5, -47.5).a, 0);
}

TEST(KnobFacePainter, NoValueArcAtTheStartOfTheScaleOrWhenDashed)
{
  // Two separate reasons for a missing arc: at 0 there is nothing to span, and mDashed suppresses
  // the arc even at 0.9.
  KnobImageKey atStart = MakeKey(0.f);
  KnobImageKey dashed = MakeKey(0.9f);
  dashed.mDashed = true;
  for (const KnobImageKey& key : {atStart, dashed})
  {
    const PaintedFace face([&](cairo_t* cr) { PaintKnobFace(cr, key); });
    for (double deg : {-120.0, -60.0, 0.0, 60.0, 120.0})
      EXPECT_FALSE(IsGoldish(face.AtKnobAngle(deg, 40.0))) << deg;
  }
}

TEST(KnobFacePainter, PointerFollowsTheValueAndDimsWhenLocked)
{
  for (float v : {0.f, 0.5f, 0.9f})
  {
    SCOPED_TRACE(v);
    // Written out so that the probe does not depend on ValueToKnobAngle: 0.9 gives 243 - 135 =
    // 108.
    const double deg = v * 270.0 - 135.0;
    KnobImageKey key = MakeKey(v);
    const PaintedFace editable([&](cairo_t* cr) { PaintKnobFace(cr, key); });
    const Rgba tip = editable.AtKnobAngle(deg, 18.0);
    EXPECT_GT(tip.r, 225);
    EXPECT_GT(tip.b, 235);
    // Opposite the pointer the face is dark.
    EXPECT_LT(editable.AtKnobAngle(deg + 180.0, 18.0).r, 110);

    // Nothing else in the key changes, so the darker pointer comes from locking alone.
    key.mEditable = false;
    const PaintedFace locked([&](cairo_t* cr) { PaintKnobFace(cr, key); });
    const Rgba dim = locked.AtKnobAngle(deg, 18.0);
    EXPECT_NEAR(dim.r, 111, 10);
    EXPECT_NEAR(dim.g, 123, 10);
  }
}

TEST(KnobFacePainter, ThresholdStyleMovesTheArcInward)
{
  KnobImageKey key = MakeKey(1.f);
  key.mThresholdStyle = true;
  const PaintedFace face([&](cairo_t* cr) { PaintKnobFace(cr, key); });
  // The probe sits at radius 38.5 where the other tests use 40. A value of 1 fills the whole
  // sweep, so the arc passes straight up.
  EXPECT_TRUE(IsGoldish(face.AtKnobAngle(0.0, 38.5)));
  // Highlighting lightens the face body.
  KnobImageKey hl = MakeKey(0.f);
  KnobImageKey plain = MakeKey(0.f);
  hl.mHighlight = true;
  const PaintedFace bright([&](cairo_t* cr) { PaintKnobFace(cr, hl); });
  const PaintedFace normal([&](cairo_t* cr) { PaintKnobFace(cr, plain); });
  // Both faces have value 0 and are probed at the same point, so only the highlight can differ.
  // The margin of 5 keeps rounding from passing as a lighter face.
  EXPECT_GT(bright.At(-12.0, -18.0).r, normal.At(-12.0, -18.0).r + 5);
}

TEST(KnobFacePainter, BaseLayersCarryNoTrackNoArcNoPointer)
{
  const PaintedFace base([](cairo_t* cr) { PaintKnobBase(cr, false); });
  // The face is opaque and lit from the upper left.
  const Rgba upperLeft = base.At(-12.0, -18.0);
  const Rgba lowerRight = base.At(14.0, 20.0);
  EXPECT_EQ(upperLeft.a, 255);
  EXPECT_GT(upperLeft.r, lowerRight.r + 20);
  // No pointer at any position and no opaque track ring at radius 40, only the soft shadow.
  EXPECT_LT(base.AtKnobAngle(0.0, 18.0).r, 90);
  // Angles 0 and -90 both lie within the dial's sweep, so a track would cross these points.
  EXPECT_LT(base.AtKnobAngle(0.0, 40.0).a, 200);
  EXPECT_LT(base.AtKnobAngle(-90.0, 40.0).a, 200);
}

TEST(KnobFacePainter, ABadSizeFactorStillPaintsAFace)
{
  // NaN is tested apart from 0 and -1 because it compares false with everything, so a plain s <= 0
  // check would let it through.
  for (float s : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()})
  {
    KnobImageKey key = MakeKey(0.75f);
    key.mScale = s;
    const PaintedFace face([&](cairo_t* cr) { PaintKnobFace(cr, key); });
    // At 0.75 the arc runs past straight up, so gold here shows that the arc was drawn at its
    // usual radius.
    EXPECT_TRUE(IsGoldish(face.AtKnobAngle(0.0, 40.0))) << s;
  }
}
} // namespace
