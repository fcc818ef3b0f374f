#pragma once

// Anti-aliased rectangles and straight strokes rasterised into scratch pixels over one plot area,
// then composited onto the frame in one go. The faceplate's plots draw up to 1200 thin vertical bars
// and 1200 short strokes a frame; Cairo scan-converts every path over its whole extent, which
// costs about 2 ms for the waveform history alone, while these shapes need only the pixels they
// cover. Compositing each shape over the scratch pixels in drawing order and those over the frame
// gives the same pixels as drawing every shape straight onto the frame in that order.
//
// The plots are made of vertical things (bars, steep strokes), so the scratch pixels are kept
// column by column: a bar is then one run of neighbouring pixels in memory, not a walk down rows.
// Compositing turns them the right way round into a Cairo image first.
//
// Coverage: a rectangle by the area of each pixel it covers; a stroke by how much of the pixel's
// width across the stroke lies inside it, with butt ends that cut at pixel centres, so that
// consecutive strokes of one line abut without a seam or an overlap. Shapes with coordinates that
// are not finite are skipped, so nothing of that kind reaches Cairo.

#include "framework/graphics/IColor.h"
#include "framework/graphics/IRECT.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

namespace iplug
{
class IGraphics;
}

namespace plot_raster
{
// A source pixel: a premultiplied colour and how much of the destination shows through it (0..255).
struct Source
{
  std::uint32_t pixel = 0;
  std::uint32_t keep = 255;
};

// One colour premultiplied at every coverage from 0 to 1, in 255 steps: strokes look their source
// pixels up here instead of scaling the colour at every pixel.
struct SourceRamp
{
  iplug::IColor colour{0, 0, 0, 0};
  std::array<Source, 256> levels{};
};
} // namespace plot_raster

class PlotRaster
{
public:
  PlotRaster() = default;
  ~PlotRaster();
  PlotRaster(const PlotRaster&) = delete;
  PlotRaster& operator=(const PlotRaster&) = delete;

  // Starts a drawing over area (editor units) in g's current transform, which must only scale and
  // move; the scratch pixels start transparent. They only grow, so a steady size allocates nothing.
  void Begin(iplug::IGraphics& g, const iplug::IRECT& area);
  // The rectangle (editor units), clipped to the area.
  void FillRect(const iplug::IColor& colour, const iplug::IRECT& rect);
  // A straight stroke of the given width (editor units) from (x1, y1) to (x2, y2), butt ends.
  void DrawLine(const iplug::IColor& colour, float x1, float y1, float x2, float y2, float width);
  // Composites what was drawn since Begin onto g's frame, over what is there.
  void Composite(iplug::IGraphics& g);

private:
  std::uint32_t* Column(int x) { return mColumns.data() + static_cast<size_t>(x) * static_cast<size_t>(mColumnHeight); }
  void Touch(int x0, int y0, int x1, int y1);
  // The ramp of a colour, made when it is not among the last few used.
  const plot_raster::SourceRamp& RampFor(const iplug::IColor& colour);

  // Column-major premultiplied ARGB, mColumnHeight pixels a column, and the Cairo image the
  // touched part is turned into for compositing.
  std::vector<std::uint32_t> mColumns;
  int mColumnHeight = 0;
  cairo_surface_t* mImage = nullptr;

  // A plot strokes in a handful of colours.
  std::array<plot_raster::SourceRamp, 4> mRamps{};
  int mRampCount = 0;
  int mNextRamp = 0;

  // The current drawing: device origin and size, and the transform from editor units.
  int mOriginX = 0;
  int mOriginY = 0;
  int mW = 0;
  int mH = 0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  double mOffsetX = 0.0;
  double mOffsetY = 0.0;

  // Pixels written since Begin (half-open, scratch coordinates): only they are cleared and composited.
  int mTouchedX0 = 0;
  int mTouchedY0 = 0;
  int mTouchedX1 = 0;
  int mTouchedY1 = 0;
};
