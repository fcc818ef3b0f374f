#include "PlotRaster.h"

#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <limits>

namespace
{
using plot_raster::Source;
using plot_raster::SourceRamp;

// No plot is larger than the editor: a bigger area is a transform gone wrong, and draws nothing.
constexpr int kMaxScratchSide = 4096;

// The y where lo <= c y + k <= hi for a fixed c, many k: the division is made once.
class Slab
{
public:
  explicit Slab(double c) : mFlat(std::fabs(c) < 1e-12), mInverse(mFlat ? 0.0 : 1.0 / c) {}

  // [yLo, yHi]; false when there is none.
  bool Range(double k, double lo, double hi, double& yLo, double& yHi) const
  {
    if (mFlat)
    {
      yLo = -std::numeric_limits<double>::infinity();
      yHi = std::numeric_limits<double>::infinity();
      return k >= lo && k <= hi;
    }
    const double a = (lo - k) * mInverse;
    const double b = (hi - k) * mInverse;
    yLo = std::min(a, b);
    yHi = std::max(a, b);
    return true;
  }

private:
  bool mFlat;
  double mInverse;
};

// The colour with its alpha scaled by a coverage, premultiplied as the image holds it, with the
// share of the destination that shows through.
Source Premultiply(const iplug::IColor& colour, float coverage)
{
  const std::uint32_t a = static_cast<std::uint32_t>(static_cast<float>(colour.A) * coverage + 0.5f);
  const auto scaled = [a](int c) { return (static_cast<std::uint32_t>(c) * a + 127u) / 255u; };
  return {(a << 24) | (scaled(colour.R) << 16) | (scaled(colour.G) << 8) | scaled(colour.B), 255u - a};
}

// source + destination x keep / 255 on all four channels at once, two to a word, rounded.
std::uint32_t Over(Source source, std::uint32_t destination)
{
  const auto scale = [keep = source.keep](std::uint32_t pairs) {
    std::uint32_t t = pairs * keep + 0x00800080u;
    t = (t + ((t >> 8) & 0x00ff00ffu)) >> 8;
    return t & 0x00ff00ffu;
  };
  return source.pixel + (scale(destination & 0x00ff00ffu) | (scale((destination >> 8) & 0x00ff00ffu) << 8));
}

constexpr int kRampSteps = 255;

const Source& RampAt(const SourceRamp& ramp, float coverage)
{
  return ramp.levels[static_cast<size_t>(coverage * static_cast<float>(kRampSteps) + 0.5f)];
}

int ClampInt(double v, int lo, int hi)
{
  if (!(v > lo))
    return lo;
  if (!(v < hi))
    return hi;
  return static_cast<int>(v);
}
} // namespace

PlotRaster::~PlotRaster()
{
  if (mImage != nullptr)
    cairo_surface_destroy(mImage);
}

void PlotRaster::Begin(iplug::IGraphics& g, const iplug::IRECT& area)
{
  // What the last drawing left is cleared now, so the scratch is transparent everywhere.
  for (int x = mTouchedX0; x < mTouchedX1; ++x)
    std::memset(Column(x) + mTouchedY0, 0, static_cast<size_t>(mTouchedY1 - mTouchedY0) * sizeof(std::uint32_t));
  mTouchedX0 = mTouchedY0 = mTouchedX1 = mTouchedY1 = 0;
  mW = mH = 0;

  cairo_matrix_t m;
  cairo_get_matrix(g.GetDrawContext(), &m);
  mScaleX = m.xx;
  mScaleY = m.yy;
  mOffsetX = m.x0;
  mOffsetY = m.y0;
  const double l = std::floor(mScaleX * area.L + mOffsetX);
  const double t = std::floor(mScaleY * area.T + mOffsetY);
  const double r = std::ceil(mScaleX * area.R + mOffsetX);
  const double b = std::ceil(mScaleY * area.B + mOffsetY);
  // The faceplate never rotates or mirrors; anything else, or an absurd size, draws nothing.
  if (!(m.xy == 0.0 && m.yx == 0.0 && mScaleX > 0.0 && mScaleY > 0.0 && r - l >= 1.0 && b - t >= 1.0
        && r - l <= kMaxScratchSide && b - t <= kMaxScratchSide && std::fabs(l) <= 4.0 * kMaxScratchSide
        && std::fabs(t) <= 4.0 * kMaxScratchSide))
    return;
  const int w = static_cast<int>(r - l);
  const int h = static_cast<int>(b - t);

  if (mImage == nullptr || w > cairo_image_surface_get_width(mImage) || h > cairo_image_surface_get_height(mImage))
  {
    const int imageW = mImage != nullptr ? std::max(w, cairo_image_surface_get_width(mImage)) : w;
    const int imageH = mImage != nullptr ? std::max(h, cairo_image_surface_get_height(mImage)) : h;
    if (mImage != nullptr)
      cairo_surface_destroy(mImage);
    mImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, imageW, imageH);
    if (cairo_surface_status(mImage) != CAIRO_STATUS_SUCCESS)
    {
      cairo_surface_destroy(mImage);
      mImage = nullptr;
      return;
    }
  }
  // The scratch is all transparent, so it may be read with another column height.
  const size_t needed = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (mColumns.size() < needed)
    mColumns.resize(needed, 0u);
  mColumnHeight = h;
  mOriginX = static_cast<int>(l);
  mOriginY = static_cast<int>(t);
  mW = w;
  mH = h;
}

void PlotRaster::Touch(int x0, int y0, int x1, int y1)
{
  if (mTouchedX1 <= mTouchedX0 || mTouchedY1 <= mTouchedY0)
  {
    mTouchedX0 = x0;
    mTouchedY0 = y0;
    mTouchedX1 = x1;
    mTouchedY1 = y1;
    return;
  }
  mTouchedX0 = std::min(mTouchedX0, x0);
  mTouchedY0 = std::min(mTouchedY0, y0);
  mTouchedX1 = std::max(mTouchedX1, x1);
  mTouchedY1 = std::max(mTouchedY1, y1);
}

const SourceRamp& PlotRaster::RampFor(const iplug::IColor& colour)
{
  for (int i = 0; i < mRampCount; ++i)
    if (mRamps[static_cast<size_t>(i)].colour == colour)
      return mRamps[static_cast<size_t>(i)];
  SourceRamp& ramp = mRamps[static_cast<size_t>(mNextRamp)];
  mNextRamp = (mNextRamp + 1) % static_cast<int>(mRamps.size());
  mRampCount = std::min(mRampCount + 1, static_cast<int>(mRamps.size()));
  ramp.colour = colour;
  for (int level = 0; level <= kRampSteps; ++level)
    ramp.levels[static_cast<size_t>(level)] = Premultiply(colour, static_cast<float>(level) / kRampSteps);
  return ramp;
}

void PlotRaster::FillRect(const iplug::IColor& colour, const iplug::IRECT& rect)
{
  if (mW == 0 || !(std::isfinite(rect.L) && std::isfinite(rect.T) && std::isfinite(rect.R) && std::isfinite(rect.B)))
    return;
  const double x0 = std::max(mScaleX * rect.L + mOffsetX - mOriginX, 0.0);
  const double x1 = std::min(mScaleX * rect.R + mOffsetX - mOriginX, static_cast<double>(mW));
  const double y0 = std::max(mScaleY * rect.T + mOffsetY - mOriginY, 0.0);
  const double y1 = std::min(mScaleY * rect.B + mOffsetY - mOriginY, static_cast<double>(mH));
  if (!(x1 > x0 && y1 > y0))
    return;
  const int ix0 = static_cast<int>(x0);
  const int iy0 = static_cast<int>(y0);
  const int ix1 = static_cast<int>(std::ceil(x1));
  const int iy1 = static_cast<int>(std::ceil(y1));
  const auto coverage = [](int p, double lo, double hi) {
    return static_cast<float>(std::min(p + 1.0, hi) - std::max(static_cast<double>(p), lo));
  };
  // Rows the rectangle covers whole share one source pixel per column; at most the first and the
  // last row are partly covered.
  const int fullY0 = std::min(static_cast<int>(std::ceil(y0)), iy1);
  const int fullY1 = std::max(static_cast<int>(y1), fullY0);
  for (int px = ix0; px < ix1; ++px)
  {
    const float covX = coverage(px, x0, x1);
    std::uint32_t* column = Column(px);
    for (int py = iy0; py < fullY0; ++py)
      column[py] = Over(Premultiply(colour, covX * coverage(py, y0, y1)), column[py]);
    const Source full = Premultiply(colour, covX);
    for (int py = fullY0; py < fullY1; ++py)
      column[py] = Over(full, column[py]);
    for (int py = fullY1; py < iy1; ++py)
      column[py] = Over(Premultiply(colour, covX * coverage(py, y0, y1)), column[py]);
  }
  Touch(ix0, iy0, ix1, iy1);
}

void PlotRaster::DrawLine(const iplug::IColor& colour, float x1, float y1, float x2, float y2, float width)
{
  if (mW == 0)
    return;
  const double ax = mScaleX * x1 + mOffsetX - mOriginX;
  const double ay = mScaleY * y1 + mOffsetY - mOriginY;
  const double bx = mScaleX * x2 + mOffsetX - mOriginX;
  const double by = mScaleY * y2 + mOffsetY - mOriginY;
  const double length = std::hypot(bx - ax, by - ay);
  const double half = 0.5 * width * std::sqrt(mScaleX * mScaleY);
  if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(length) && length > 0.0 && std::isfinite(half)
        && half > 0.0))
    return;
  // Along the stroke (u) and across it (n); a pixel whose centre lies within half + 0.5 of the
  // centre line across it gets some coverage.
  const double ux = (bx - ax) / length;
  const double uy = (by - ay) / length;
  const double nx = -uy;
  const double ny = ux;
  const double reach = half + 0.5;

  const SourceRamp& ramp = RampFor(colour);
  const Slab alongSlab(uy);
  const Slab acrossSlab(ny);
  const double columnSpan = std::fabs(nx) * reach;
  const int col0 = ClampInt(std::floor(std::min(ax, bx) - columnSpan - 0.5), 0, mW);
  const int col1 = ClampInt(std::ceil(std::max(ax, bx) + columnSpan + 0.5), 0, mW);
  int touchedX0 = mW, touchedX1 = 0, touchedY0 = mH, touchedY1 = 0;
  for (int px = col0; px < col1; ++px)
  {
    const double cx = px + 0.5 - ax;
    // The pixel centres of this column inside the stroke's length (half-open) and its reach.
    double aLo, aHi, dLo, dHi;
    if (!alongSlab.Range(cx * ux, 0.0, length, aLo, aHi) || !acrossSlab.Range(cx * nx, -reach, reach, dLo, dHi))
      continue;
    const int py0 = ClampInt(std::floor(std::max(aLo, dLo) + ay - 0.5), 0, mH);
    const int py1 = ClampInt(std::ceil(std::min(aHi, dHi) + ay - 0.5) + 1.0, 0, mH);
    if (py1 <= py0)
      continue;
    // Along and across the stroke at the first pixel centre, and their steps down the column.
    float along = static_cast<float>(cx * ux + (py0 + 0.5 - ay) * uy);
    float across = static_cast<float>(cx * nx + (py0 + 0.5 - ay) * ny);
    const float alongStep = static_cast<float>(uy);
    const float acrossStep = static_cast<float>(ny);
    const float lengthF = static_cast<float>(length);
    const float halfF = static_cast<float>(half);
    std::uint32_t* column = Column(px);
    int first = py1;
    int last = py0;
    for (int py = py0; py < py1; ++py, along += alongStep, across += acrossStep)
    {
      const float d = std::fabs(across);
      const float coverage = std::min(d + 0.5f, halfF) - std::max(d - 0.5f, -halfF);
      if (along < 0.f || along >= lengthF || coverage <= 0.f)
        continue;
      column[py] = Over(RampAt(ramp, std::min(coverage, 1.f)), column[py]);
      first = std::min(first, py);
      last = py;
    }
    if (last >= first)
    {
      touchedX0 = std::min(touchedX0, px);
      touchedX1 = px + 1;
      touchedY0 = std::min(touchedY0, first);
      touchedY1 = std::max(touchedY1, last + 1);
    }
  }
  if (touchedX1 > touchedX0)
    Touch(touchedX0, touchedY0, touchedX1, touchedY1);
}

void PlotRaster::Composite(iplug::IGraphics& g)
{
  if (mW == 0 || mTouchedX1 <= mTouchedX0 || mTouchedY1 <= mTouchedY0)
    return;
  // Columns into rows, a tile at a time so that both sides stay in cache.
  constexpr int kTile = 32;
  cairo_surface_flush(mImage);
  std::uint32_t* rows = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(mImage));
  const size_t rowStride = static_cast<size_t>(cairo_image_surface_get_stride(mImage)) / sizeof(std::uint32_t);
  for (int ty = mTouchedY0; ty < mTouchedY1; ty += kTile)
    for (int tx = mTouchedX0; tx < mTouchedX1; tx += kTile)
    {
      const int yEnd = std::min(ty + kTile, mTouchedY1);
      const int xEnd = std::min(tx + kTile, mTouchedX1);
      for (int x = tx; x < xEnd; ++x)
      {
        const std::uint32_t* column = Column(x);
        for (int y = ty; y < yEnd; ++y)
          rows[static_cast<size_t>(y) * rowStride + static_cast<size_t>(x)] = column[y];
      }
    }
  const int w = mTouchedX1 - mTouchedX0;
  const int h = mTouchedY1 - mTouchedY0;
  cairo_surface_mark_dirty_rectangle(mImage, mTouchedX0, mTouchedY0, w, h);

  cairo_t* cr = g.GetDrawContext();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, mImage, mOriginX, mOriginY);
  cairo_new_path(cr);
  cairo_rectangle(cr, mOriginX + mTouchedX0, mOriginY + mTouchedY0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}
