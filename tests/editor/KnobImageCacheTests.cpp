/*
 * Checks the cached knob face from its size arithmetic down to the drawn pixels. The tests draw
 * into in-memory canvases and tell a fresh render from a reused one by whether the address held in
 * the cache changes. Pixel checks compare the result word for word with a reference that paints
 * the same key at four times the size and averages it down on its own. Forced failures show that
 * the image and its key change together or not at all.
 */
#include "editor/KnobImageCache.h"
#include "editor/KnobRenderFailureSeam.h"

#include "EditorTestCanvas.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
const iplug::IColor kGold(255, 245, 166, 35);
const iplug::IColor kTeal(255, 79, 209, 197);

// The drawing arguments the tests vary, apart from place and size. The defaults give an editable
// gold knob at half scale, so a test sets just the fields it is about.
struct Look
{
  float v = 0.5f;
  bool highlight = false;
  bool editable = true;
  bool dashed = false;
  bool thresholdStyle = false;
  bool peakStyle = false;
  iplug::IColor accent = kGold;
};

bool Draw(KnobImageCache& cache, iplug::IGraphics& g, float cx, float cy, float s, const Look& look)
{
  return DrawCachedKnob(cache, g, cx, cy, s, look.v, look.highlight, look.editable, look.dashed, look.thresholdStyle,
                        look.peakStyle, look.accent);
}

// PaintKnobFace at 4x, box-filtered by (sum + 8) / 16: premultiplied ARGB words, row by row.
std::vector<uint32_t> ReferenceFace(const KnobImageKey& key)
{
  const int n = key.mSizePx;
  const int edge = 4 * n;
  cairo_surface_t* large = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge, edge);
  cairo_t* cr = cairo_create(large);
  SetUpKnobFaceTransform(cr, edge);
  // The painter works in the coordinates set up by the transform above, so that call has to come
  // first.
  PaintKnobFace(cr, key);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read.
  cairo_surface_flush(large);
  const unsigned char* data = cairo_image_surface_get_data(large);
  const int stride = cairo_image_surface_get_stride(large);
  std::vector<uint32_t> out(static_cast<size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
    {
      uint32_t word = 0;
      // Each 8-bit channel is averaged on its own, rounding halves up: 8 of 16 samples at 255 sum
      // to 2040, and (2040 + 8) / 16 is 128. Sixteen full samples give 4088 / 16 = 255, so a
      // channel never carries into its neighbour.
      for (int shift = 0; shift < 32; shift += 8)
      {
        uint32_t sum = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i)
          {
            uint32_t p;
            // The stride counts bytes, not pixels. Copying a whole native word keeps the shifts
            // valid on either byte order.
            std::memcpy(&p, data + (4 * y + j) * stride + 4 * (4 * x + i), 4);
            sum += (p >> shift) & 0xffu;
          }
        word |= ((sum + 8) / 16) << shift;
      }
      out[static_cast<size_t>(y * n + x)] = word;
    }
  cairo_surface_destroy(large);
  return out;
}

// The n x n premultiplied words of the canvas from device pixel (x0, y0).
std::vector<uint32_t> CanvasWords(iplug::IGraphics& g, int x0, int y0, int n)
{
  cairo_surface_t* s = g.GetSurface();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint32_t> out(static_cast<size_t>(n * n));
  // Rows are copied one at a time because the canvas stride is wider than the square. Nothing is
  // clipped here: the caller must pass a square that lies inside the canvas.
  for (int y = 0; y < n; ++y)
    std::memcpy(&out[static_cast<size_t>(y * n)], data + (y0 + y) * stride + 4 * x0, 4 * static_cast<size_t>(n));
  return out;
}

// The edge is 96 x s x scale, rounded up: 96 x 0.75 x 0.85 = 61.2 gives 62. The tolerance matters
// for factors such as 0.5416667, whose exact product with 96 is a hair above 52 and would
// otherwise go up to 53.
TEST(KnobImageCache, SizeIsTheCeilingOfTheDeviceEdgeWithWholeProductsKept)
{
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const struct
  {
    float s;
    float scale;
    int px;
  } cases[] = {
    // The five editor scales for the wide knobs, the square view's two sizes and the expert knob.
    {0.8333333f, 0.75f, 60}, {0.8333333f, 0.85f, 68}, {0.8333333f, 1.f, 80}, {0.8333333f, 1.25f, 100},
    {0.8333333f, 1.5f, 120}, {0.75f, 0.75f, 54}, {0.75f, 0.85f, 62}, {0.75f, 1.f, 72}, {0.75f, 1.25f, 90},
    {0.75f, 1.5f, 108}, {0.5416667f, 0.75f, 39}, {0.5416667f, 0.85f, 45}, {0.5416667f, 1.f, 52},
    {0.5416667f, 1.25f, 65}, {0.5416667f, 1.5f, 78}, {1.f, 0.85f, 82}, {1.f, 1.5f, 144},
    // 2x and 3x screens; the cap.
    {0.75f, 2.f, 144}, {0.8333333f, 3.f, 240}, {1.f, 3.f, 256}, {0.5416667f, 3.f, 156},
    // Within 0.001 of a whole number counts as it; a real fraction goes up.
    {0.5f, 1.0000104f, 48}, {0.5f, 1.0000313f, 49},
    // Nonsense stays inside 1..256.
    {nan, 1.f, 1}, {0.f, 1.f, 1}, {-1.f, 1.f, 1}, {1e9f, 1.f, 256}, {std::numeric_limits<float>::infinity(), 1.f, 256},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KnobImageSizePx(c.s, c.scale), c.px) << c.s << " at " << c.scale;
}

// Comparing addresses detects a render only if the new image is allocated while the old one is
// still alive; otherwise the allocator could hand back the same address.
TEST(KnobImageCache, RendersOncePerKeyAndFollowsEveryKeyField)
{
  EditorTestCanvas canvas(200, 200);
  iplug::IGraphics& g = canvas.Graphics();
  KnobImageCache cache;
  Look look;

  ASSERT_TRUE(Draw(cache, g, 100, 100, 0.75f, look));
  const iplug::APIBitmap* first = cache.mImage.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.mKey.mSizePx, 72);
  EXPECT_EQ(first->Width(), 72);
  // kGold packed as alpha, red, green, blue: 255, 245, 166, 35.
  EXPECT_EQ(cache.mKey.mColour, 0xfff5a623u);

  // An unchanged key renders nothing, wherever the knob is drawn.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Draw(cache, g, 100 + i, 100, 0.75f, look));
  EXPECT_EQ(cache.mImage.get(), first);

  // Hover on renders once, hover off once more; each change of a key field renders.
  const iplug::APIBitmap* previous = first;
  // Draws the same look twice: the first draw must replace the image, the second must keep it. The
  // old address is only compared, never followed, since its image may be gone. A failed ASSERT
  // here leaves the lambda, not the test.
  const auto expectRender = [&](const Look& l, float s, const char* what) {
    ASSERT_TRUE(Draw(cache, g, 100, 100, s, l)) << what;
    EXPECT_NE(cache.mImage.get(), previous) << what;
    previous = cache.mImage.get();
    ASSERT_TRUE(Draw(cache, g, 100, 100, s, l)) << what;
    EXPECT_EQ(cache.mImage.get(), previous) << what;
  };
  Look hovered = look;
  hovered.highlight = true;
  expectRender(hovered, 0.75f, "hover");
  // The cache holds a single image, so going back to an earlier look renders again.
  expectRender(look, 0.75f, "leave");
  // From here the changes pile up in one Look, so each step differs from the one before in a
  // single field.
  Look moved = look;
  moved.v = 0.51f;
  expectRender(moved, 0.75f, "value");
  moved.editable = false;
  expectRender(moved, 0.75f, "editable");
  moved.dashed = true;
  expectRender(moved, 0.75f, "dashed");
  moved.thresholdStyle = true;
  expectRender(moved, 0.75f, "threshold style");
  moved.peakStyle = true;
  expectRender(moved, 0.75f, "peak style");
  moved.accent = kTeal;
  expectRender(moved, 0.75f, "accent");
  expectRender(moved, 0.5416667f, "size factor");
  EXPECT_EQ(cache.mKey.mSizePx, 52);

  // A new editor scale renders at the new device size.
  g.Resize(200, 200, 1.5f, false);
  expectRender(moved, 0.5416667f, "scale");
  EXPECT_EQ(cache.mKey.mSizePx, 78);
  g.SetScreenScale(2.f);
  expectRender(moved, 0.5416667f, "screen scale");
  // Editor scale and screen scale multiply: 52 x 1.5 x 2 = 156.
  EXPECT_EQ(cache.mKey.mSizePx, 156);
  EXPECT_EQ(cache.mImage->Width(), 156);
}

TEST(KnobImageCache, ValuesThatAreNotNumbersDrawTheStartOfTheScale)
{
  EditorTestCanvas canvas(200, 200);
  KnobImageCache cache;
  Look look;
  look.v = 0.f;
  ASSERT_TRUE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
  const iplug::APIBitmap* atStart = cache.mImage.get();
  for (float v : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), -3.f})
  {
    look.v = v;
    ASSERT_TRUE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
    EXPECT_EQ(cache.mImage.get(), atStart) << v;
    // The key holds the cleaned value. A NaN kept there would not equal itself, so it could never
    // match on the next draw.
    EXPECT_EQ(cache.mKey.mValue, 0.f);
  }
  // A centre or size factor that is not a number draws nothing and leaves Cairo sound.
  const std::pair<float, float> badPlaces[] = {{std::nanf(""), 0.75f}, {100.f, std::nanf("")}, {100.f, 0.f}};
  // KnobImageSizePx turns a NaN or zero factor into 1 pixel, so the refusal has to come from the
  // draw itself. It must also come before rendering, as the value 0.5 differs from the cached 0.
  for (const auto& [cx, s] : badPlaces)
    EXPECT_FALSE(DrawCachedKnob(cache, canvas.Graphics(), cx, 100, s, 0.5f, false, true, false, false, false, kGold));
  // Cairo errors are sticky: one bad matrix would silence all later drawing on this context.
  EXPECT_EQ(cairo_status(canvas.Graphics().GetDrawContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cache.mImage.get(), atStart);
}

TEST(KnobImageCache, DrawnFaceIsThePainterAtFourTimesBoxFiltered)
{
  for (const float scale : {1.f, 2.f})
    for (const float v : {0.f, 0.5f, 1.f})
    {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << " v " << v);
      EditorTestCanvas canvas(100, 100, scale);
      KnobImageCache cache;
      Look look;
      look.v = v;
      // Threshold style goes with 0.5 and highlight with 1, so the three values also cover three
      // looks.
      look.thresholdStyle = v == 0.5f;
      look.highlight = v == 1.f;
      // Centre 50, 96 x 0.75 = 72 units across: the square starts at unit 14, a whole device pixel.
      ASSERT_TRUE(Draw(cache, canvas.Graphics(), 50, 50, 0.75f, look));
      const int n = cache.mKey.mSizePx;
      ASSERT_EQ(n, static_cast<int>(72 * scale));
      // Exact equality holds because the image lands on whole device pixels, 14 or 28, over an
      // empty canvas. A fractional start would resample it.
      EXPECT_EQ(CanvasWords(canvas.Graphics(), static_cast<int>(14 * scale), static_cast<int>(14 * scale), n),
                ReferenceFace(cache.mKey));

      // On the arc's path ahead of the pointer: gold only where the value reaches.
      const double a = (-100.0 - 90.0) * std::numbers::pi / 180.0; // knob degree -100
      // Face units become canvas units through the size factor: 40 x 0.75 = 30.
      const double r = (look.thresholdStyle ? 38.5 : 40.0) * 0.75;
      const Rgba8 p = canvas.Pixel(static_cast<int>((50 + r * std::cos(a)) * scale),
                                   static_cast<int>((50 + r * std::sin(a)) * scale));
      const bool gold = p.r > 190 && p.g > 110 && p.b < 120;
      EXPECT_EQ(gold, v > 0.f) << p.r << "," << p.g << "," << p.b;
    }
}

TEST(KnobImageCache, AFailedRenderKeepsTheImageAndKeyAndDrawsNothing)
{
  EditorTestCanvas canvas(200, 200);
  KnobImageCache cache;
  Look look;
  look.v = 0.3f;
  {
    ScopedKnobRenderFailures failing({.mFaceImage = true});
    EXPECT_FALSE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
    EXPECT_EQ(cache.mImage, nullptr);
    // With nothing rendered yet, the key must stay at its default, or a later draw could match a
    // key that has no image.
    EXPECT_EQ(cache.mKey, KnobImageKey());
    EXPECT_EQ(canvas.Pixel(100, 100).a, 0);
  }
  ASSERT_TRUE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
  const iplug::APIBitmap* image = cache.mImage.get();
  const KnobImageKey key = cache.mKey;
  {
    ScopedKnobRenderFailures failing({.mFaceImage = true});
    look.v = 0.6f;
    EXPECT_FALSE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
    EXPECT_EQ(cache.mImage.get(), image);
    // Had the key moved to 0.6 without the image, the next draw at 0.6 would count as a match and
    // show the face for 0.3.
    EXPECT_EQ(cache.mKey, key);
    // What is cached still draws: nothing needs rendering.
    look.v = 0.3f;
    EXPECT_TRUE(Draw(cache, canvas.Graphics(), 100, 100, 0.75f, look));
  }
  // Leaving the scope lifts the forced failure, so it cannot leak into later tests.
  EXPECT_FALSE(ForcedKnobRenderFailures().mFaceImage);
}

// Calling RenderKnobImage directly skips the clamping of KnobImageSizePx, so its own range check
// is what gets tested.
TEST(KnobImageCache, RendersAKeyOfItsOwnAndRefusesSizesOutOfRange)
{
  KnobImageCache cache;
  KnobImageKey key;
  key.mScale = 1.f;
  key.mValue = 0.25f;
  key.mEditable = true;
  key.mColour = 0xfff5a623u;
  for (int bad : {0, -4, kMaxKnobImagePx + 1})
  {
    key.mSizePx = bad;
    EXPECT_FALSE(RenderKnobImage(cache, key)) << bad;
    EXPECT_EQ(cache.mImage, nullptr);
  }
  // The largest size comes last on purpose: the key and image it leaves behind are used by the
  // comparison below.
  for (int size : {1, 7, kMaxKnobImagePx})
  {
    key.mSizePx = size;
    ASSERT_TRUE(RenderKnobImage(cache, key)) << size;
    EXPECT_EQ(cache.mImage->Width(), size);
    EXPECT_EQ(cache.mKey, key);
  }
  // The highest size is the largest render: the 1024-pixel face, checked against the painter.
  const std::vector<uint32_t> reference = ReferenceFace(key);
  cairo_surface_t* s = cache.mImage->GetSurface();
  const int stride = cairo_image_surface_get_stride(s);
  // Rows 0 and 255 are the first and last of the 256. The surface offset counts bytes and the
  // reference index counts words.
  for (int y : {0, 100, 128, 255})
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(s) + y * stride, &reference[static_cast<size_t>(y * key.mSizePx)],
                          4 * static_cast<size_t>(key.mSizePx)),
              0)
      << "row " << y;
}
} // namespace
