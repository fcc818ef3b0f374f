// The plots' rasteriser against Cairo's own drawing of the same shapes, at scales 1 and 1.5: the
// pixels it composites, its clipping, its butt ends and its treatment of coordinates that are not
// finite.
#include "EditorTestCanvas.h"

#include "editor/PlotRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int kSize = 60;
const iplug::IColor kBackground(255, 20, 30, 40);
const iplug::IRECT kArea(5.f, 5.f, 45.f, 45.f);

void PaintBackground(EditorTestCanvas& canvas)
{
  canvas.Clear();
  canvas.Graphics().FillRect(kBackground, iplug::IRECT(0.f, 0.f, kSize, kSize));
}

int ChannelDistance(const Rgba8& a, const Rgba8& b)
{
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// The largest difference of any channel between two canvases, over the given pixels.
int LargestDifference(EditorTestCanvas& a, EditorTestCanvas& b, int pixels)
{
  int largest = 0;
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x)
      largest = std::max(largest, ChannelDistance(a.Pixel(x, y), b.Pixel(x, y)));
  return largest;
}

// The same shapes drawn by Cairo on one canvas and through a PlotRaster on another, both over the
// same background.
struct SideBySide
{
  explicit SideBySide(float s) : scale(s), cairo(kSize, kSize, s), raster(kSize, kSize, s)
  {
    PaintBackground(cairo);
    PaintBackground(raster);
    plot.Begin(raster.Graphics(), kArea);
  }
  int Pixels() const { return static_cast<int>(kSize * scale); }

  float scale;
  EditorTestCanvas cairo;
  EditorTestCanvas raster;
  PlotRaster plot;
};

TEST(PlotRaster, RectanglesCompositeAsCairoFillsThem)
{
  const iplug::IColor translucent(90, 200, 120, 60);
  const iplug::IColor opaque(255, 245, 166, 35);
  for (const float scale : {1.f, 1.5f})
  {
    SideBySide pair(scale);
    // Fractional edges, an overlap that builds up the colour, and one rectangle thinner than a pixel.
    const iplug::IRECT rects[] = {iplug::IRECT(10.3f, 12.6f, 12.25f, 30.1f), iplug::IRECT(11.2f, 20.f, 13.7f, 40.45f),
                                  iplug::IRECT(20.f, 8.5f, 34.5f, 9.3f), iplug::IRECT(30.4f, 15.f, 30.7f, 25.f)};
    for (size_t i = 0; i < std::size(rects); ++i)
    {
      const iplug::IColor& colour = i % 2 == 0 ? translucent : opaque;
      pair.cairo.Graphics().FillRect(colour, rects[i]);
      pair.plot.FillRect(colour, rects[i]);
    }
    pair.plot.Composite(pair.raster.Graphics());
    EXPECT_LE(LargestDifference(pair.cairo, pair.raster, pair.Pixels()), 3) << "scale " << scale;
  }
}

TEST(PlotRaster, StrokesFollowCairosStrokesAndJoinWithoutSeams)
{
  const iplug::IColor gold(255, 245, 166, 35);
  for (const float scale : {1.f, 1.5f})
  {
    SideBySide pair(scale);
    struct Segment
    {
      float x1, y1, x2, y2, width;
    };
    const Segment segments[] = {{8.f, 10.f, 40.f, 18.f, 2.4f}, {12.f, 40.f, 14.f, 12.f, 0.72f}, {20.f, 30.f, 42.f, 31.f, 4.f}};
    for (const Segment& s : segments)
    {
      pair.cairo.Graphics().DrawLine(gold, s.x1, s.y1, s.x2, s.y2, nullptr, s.width);
      pair.plot.DrawLine(gold, s.x1, s.y1, s.x2, s.y2, s.width);
    }
    pair.plot.Composite(pair.raster.Graphics());
    // The ends cut at pixel centres where Cairo's are smoothed; along the sides the two agree to a
    // few levels, the coverage across a slanted edge being estimated a little differently.
    int largest = 0;
    for (int y = 0; y < pair.Pixels(); ++y)
      for (int x = 0; x < pair.Pixels(); ++x)
      {
        bool nearEnd = false;
        for (const Segment& seg : segments)
          for (const auto& [ex, ey] : {std::pair{seg.x1, seg.y1}, std::pair{seg.x2, seg.y2}})
            nearEnd = nearEnd || std::hypot(x + 0.5f - ex * scale, y + 0.5f - ey * scale) < 0.5f * seg.width * scale + 1.5f;
        if (!nearEnd)
          largest = std::max(largest, ChannelDistance(pair.cairo.Pixel(x, y), pair.raster.Pixel(x, y)));
      }
    EXPECT_LE(largest, 16) << "scale " << scale;
  }

  // A line drawn in pieces covers the same pixels as drawn whole: no lighter seam where two meet,
  // no darker overlap.
  EditorTestCanvas whole(kSize, kSize);
  EditorTestCanvas pieces(kSize, kSize);
  PaintBackground(whole);
  PaintBackground(pieces);
  const iplug::IColor glow(75, 113, 156, 255);
  PlotRaster one;
  one.Begin(whole.Graphics(), kArea);
  one.DrawLine(glow, 8.f, 20.3f, 41.f, 26.9f, 3.f);
  one.Composite(whole.Graphics());
  PlotRaster many;
  many.Begin(pieces.Graphics(), kArea);
  for (int i = 0; i < 11; ++i)
  {
    const float t0 = static_cast<float>(i) / 11.f;
    const float t1 = static_cast<float>(i + 1) / 11.f;
    many.DrawLine(glow, 8.f + 33.f * t0, 20.3f + 6.6f * t0, 8.f + 33.f * t1, 20.3f + 6.6f * t1, 3.f);
  }
  many.Composite(pieces.Graphics());
  EXPECT_LE(LargestDifference(whole, pieces, kSize), 2);
}

TEST(PlotRaster, DrawsOnlyInsideItsAreaAndSkipsWhatIsNotFinite)
{
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EditorTestCanvas canvas(kSize, kSize, 1.5f);
  PaintBackground(canvas);
  PlotRaster plot;
  plot.Begin(canvas.Graphics(), kArea);
  const iplug::IColor red(255, 255, 0, 0);
  plot.FillRect(red, iplug::IRECT(-100.f, -100.f, 200.f, 8.f)); // reaches far past the area
  plot.DrawLine(red, -50.f, 40.f, 200.f, 40.f, 3.f);  // so does this
  plot.FillRect(red, iplug::IRECT(20.f, kNaN, 30.f, 30.f));
  plot.FillRect(red, iplug::IRECT(20.f, 20.f, kInf, 30.f));
  plot.DrawLine(red, kNaN, 20.f, 30.f, 30.f, 2.f);
  plot.DrawLine(red, 20.f, 20.f, 30.f, kInf, 2.f);
  plot.DrawLine(red, 25.f, 25.f, 25.f, 25.f, 2.f); // no length: nothing, as a butt stroke
  plot.DrawLine(red, 20.f, 22.f, 30.f, 22.f, kNaN);
  plot.Composite(canvas.Graphics());
  EXPECT_EQ(cairo_status(canvas.Graphics().GetDrawContext()), CAIRO_STATUS_SUCCESS);

  const Rgba8 background{kBackground.R, kBackground.G, kBackground.B, 255};
  const Rgba8 red8{255, 0, 0, 255};
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 90; ++x)
    {
      // The area at 1.5 is 7.5 to 67.5 pixels, widened to whole pixels.
      const bool inside = x >= 7 && x < 68 && y >= 7 && y < 68;
      const bool underLine = y >= 57 && y < 63;
      const bool underRect = y < 12;
      if (!inside || !(underLine || underRect))
      {
        ASSERT_EQ(canvas.Pixel(x, y), background) << x << ", " << y;
      }
    }
  EXPECT_EQ(canvas.Pixel(30, 9), red8);
  EXPECT_EQ(canvas.Pixel(7, 60), red8);
  EXPECT_EQ(canvas.Pixel(67, 60), red8);
}

TEST(PlotRaster, EachDrawingStartsClearWhateverItsSize)
{
  EditorTestCanvas canvas(kSize, kSize);
  PlotRaster plot;
  const iplug::IColor white(255, 255, 255, 255);
  plot.Begin(canvas.Graphics(), iplug::IRECT(0.f, 0.f, 50.f, 20.f));
  plot.FillRect(white, iplug::IRECT(0.f, 0.f, 50.f, 20.f));
  plot.Composite(canvas.Graphics());

  // A taller, narrower drawing over the same scratch pixels shows nothing of the first one.
  canvas.Clear();
  plot.Begin(canvas.Graphics(), iplug::IRECT(0.f, 0.f, 30.f, 50.f));
  plot.FillRect(white, iplug::IRECT(10.f, 40.f, 11.f, 41.f));
  plot.Composite(canvas.Graphics());
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(canvas.Pixel(x, y).a, (x == 10 && y == 40) ? 255 : 0) << x << ", " << y;
}
} // namespace
