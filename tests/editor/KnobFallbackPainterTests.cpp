#include "editor/KnobFallbackPainter.h"
#include "editor/KnobImageCache.h"
#include "editor/KnobRenderFailureSeam.h"

#include "EditorTestCanvas.h"
#include "PixelNear.h"

#include "framework/graphics/IBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using pixel_probe::Near;
using pixel_probe::Rgb;

const iplug::IColor kGold(255, 245, 166, 35);

// A knob of size factor 0.75 at (100, 100), drawn as the knob control does: the cached face, or
// when that fails the fallback face, then the pointer. Render failures are forced throughout.
class FallbackKnob : public ::testing::Test
{
protected:
  static constexpr float kScale = 2.f;
  static constexpr float kS = 0.75f;
  static constexpr int kImageEdge = 216;

  FallbackKnob()
    : mCanvas(200, 200, kScale), mFailing({.mFaceImage = true}),
      mImage(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kImageEdge, kImageEdge))
  {
    cairo_t* cr = cairo_create(mImage.GetSurface());
    PaintKnobImage(cr, kImageEdge, false);
    cairo_destroy(cr);
    cairo_surface_flush(mImage.GetSurface());
  }

  void DrawKnob(float v, bool editable, bool dashed, const iplug::IColor& accent = kGold)
  {
    iplug::IGraphics& g = mCanvas.Graphics();
    const iplug::IBitmap image(&mImage, kImageEdge, kImageEdge, 1, false, "KnobSatin72");
    if (!DrawCachedKnob(mCache, g, 100.f, 100.f, kS, v, false, editable, dashed, false, false, accent))
      PaintFallbackKnobFace(g, image, 100.f, 100.f, kS, v, false, editable, dashed, false, false, accent);
    PaintFallbackKnobPointer(g, 100.f, 100.f, kS, v, editable);
  }

  // The pixel at a knob degree and a radius in face units (96 to the knob's width).
  Rgba8 At(double knobDeg, double faceRadius)
  {
    const double a = (knobDeg - 90.0) * std::numbers::pi / 180.0;
    const double r = faceRadius * kS;
    return mCanvas.Pixel(static_cast<int>((100.0 + r * std::cos(a)) * kScale),
                         static_cast<int>((100.0 + r * std::sin(a)) * kScale));
  }

  EditorTestCanvas mCanvas;
  ScopedKnobRenderFailures mFailing;
  iplug::APIBitmap mImage;
  KnobImageCache mCache;
};

constexpr Rgb kTrack{62, 70, 77};
// Gold raised 34 per cent toward white.
constexpr Rgb kGoldCore{248, 196, 109};

TEST_F(FallbackKnob, PaintsTheImageTrackValueArcAndPointer)
{
  DrawKnob(0.75f, true, false); // the arc runs up to knob degree 67.5
  EXPECT_EQ(mCache.mImage, nullptr);

  // The knob image: an opaque dark face.
  const Rgba8 face = At(-135.0, 15.0);
  EXPECT_EQ(face.a, 255);
  EXPECT_LT(face.r, 90);
  // The value arc with its bright core on the centre line, the plain track past the value.
  EXPECT_TRUE(Near(At(-90.0, 40.0), kGoldCore, 8));
  EXPECT_TRUE(Near(At(0.0, 40.0), kGoldCore, 8));
  EXPECT_TRUE(Near(At(110.0, 40.0), kTrack, 8));
  // The glow tints the face beside the arc, not beside the bare track.
  const Rgba8 glow = At(0.0, 44.0);
  const Rgba8 bare = At(110.0, 44.0);
  EXPECT_GT(glow.r - glow.b, bare.r - bare.b + 15);
  // The pointer, bright along its direction.
  EXPECT_TRUE(Near(At(67.5, 16.0), {239, 245, 249}, 10));
}

TEST_F(FallbackKnob, LockedDashedAndStartOfScaleFacesShowNoValueArc)
{
  DrawKnob(0.75f, false, true);
  EXPECT_TRUE(Near(At(0.0, 40.0), kTrack, 8));
  EXPECT_TRUE(Near(At(67.5, 16.0), {111, 123, 132}, 10)); // the grey pointer of a locked knob

  mCanvas.Clear();
  DrawKnob(0.f, true, false);
  for (double deg : {-120.0, -60.0, 0.0})
    EXPECT_TRUE(Near(At(deg, 40.0), kTrack, 8)) << deg;
  EXPECT_TRUE(Near(At(-135.0, 16.0), {239, 245, 249}, 10));

  // A locked knob under an automatic setting: a plain grey arc, without glow or core.
  mCanvas.Clear();
  DrawKnob(0.5f, false, false, iplug::IColor(255, 111, 123, 132));
  EXPECT_TRUE(Near(At(-60.0, 40.0), {111, 123, 132}, 6));
  EXPECT_TRUE(Near(At(60.0, 40.0), kTrack, 8));
}

TEST_F(FallbackKnob, ACentreOrSizeThatIsNotANumberPaintsNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  iplug::IGraphics& g = mCanvas.Graphics();
  const iplug::IBitmap image(&mImage, kImageEdge, kImageEdge, 1, false, "KnobSatin72");
  PaintFallbackKnobFace(g, image, nan, 100.f, kS, 0.5f, false, true, false, false, false, kGold);
  PaintFallbackKnobFace(g, image, 100.f, 100.f, nan, 0.5f, false, true, false, false, false, kGold);
  PaintFallbackKnobPointer(g, 100.f, nan, kS, 0.5f, true);
  PaintFallbackKnobPointer(g, 100.f, 100.f, kS, nan, true); // a value that is not a number points to the start
  EXPECT_EQ(cairo_status(g.GetDrawContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(At(0.0, 20.0).a, 0);
  EXPECT_TRUE(Near(At(-135.0, 16.0), {239, 245, 249}, 10));
}
} // namespace
