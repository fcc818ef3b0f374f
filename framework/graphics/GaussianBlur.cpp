#include "GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CairoPathExtents.h"

namespace iplug
{

namespace
{
constexpr double kMinSigmaPixels = 0.05;

std::vector<float> MakeKernel(double sigma, int& radius)
{
  radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  double sum = 0.0;
  for (int i = -radius; i <= radius; ++i)
  {
    const double v = std::exp(-0.5 * (i * i) / (sigma * sigma));
    kernel[static_cast<size_t>(i + radius)] = static_cast<float>(v);
    sum += v;
  }
  for (float& k : kernel)
    k = static_cast<float>(k / sum);
  return kernel;
}

// Columns (or tiles) [mBegin, mEnd) of one row.
struct Run
{
  int mBegin;
  int mEnd;
};

// Ink runs closer than this many pixels are convolved as one.
constexpr int kMergeGap = 16;

// The vertical pass works in tiles of 16 columns, holding a tile's sums in four vectors.
constexpr int kTile = 16;
using Float4 = float __attribute__((vector_size(16)));

bool EightZeroBytes(const unsigned char* p)
{
  uint64_t eight;
  std::memcpy(&eight, p, sizeof eight);
  return eight == 0;
}

// Appends the runs of non-zero bytes of row[0, w), runs closer than kMergeGap merged.
void AppendInkRuns(const unsigned char* row, int w, std::vector<Run>& runs)
{
  const size_t first = runs.size();
  int x = 0;
  while (x < w)
  {
    while (x + 8 <= w && EightZeroBytes(row + x))
      x += 8;
    while (x < w && row[x] == 0)
      ++x;
    if (x == w)
      break;
    const int begin = x;
    while (x < w && row[x] != 0)
      ++x;
    if (runs.size() > first && begin <= runs.back().mEnd + kMergeGap)
      runs.back().mEnd = x;
    else
      runs.push_back({begin, x});
  }
}

// acc[i] += k * src[i].
inline void AddScaled(float* __restrict acc, const float* __restrict src, float k, int n)
{
  for (int i = 0; i < n; ++i)
    acc[i] += k * src[i];
}

// out[i] = sum over the n rows from column[i] on (rowLength apart) of weights[row] x value, rows
// taken in order.
void SumTileColumn(const float* column, size_t rowLength, const float* weights, int n, float (&out)[kTile])
{
  Float4 sums[4] = {};
  for (int k = 0; k < n; ++k, column += rowLength)
    for (int v = 0; v < 4; ++v)
    {
      Float4 values;
      std::memcpy(&values, column + 4 * v, sizeof values);
      sums[v] += weights[k] * values;
    }
  std::memcpy(out, sums, sizeof out);
}
} // namespace

void BlurA8Surface(cairo_surface_t* mask, double sigmaPixels)
{
  if (!mask || cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8 || !(sigmaPixels >= kMinSigmaPixels)
      || !std::isfinite(sigmaPixels))
    return;
  cairo_surface_flush(mask);
  const int w = cairo_image_surface_get_width(mask);
  const int h = cairo_image_surface_get_height(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  if (!data || w <= 0 || h <= 0)
    return;

  int radius = 0;
  const std::vector<float> kernel = MakeKernel(std::min(sigmaPixels, 1000.0), radius);
  const int nTiles = (w + kTile - 1) / kTile;
  const size_t rowLength = static_cast<size_t>(nTiles) * kTile;

  // Horizontal pass into floats, then vertical back into bytes. The work follows the ink: each
  // sum still takes its terms in the order of the plain convolution and the zero terms that are
  // left out change no float sum, so the result is the plain convolution's, only quicker where
  // the mask is mostly empty (arcs, rings, outlines).
  std::vector<float> rows(rowLength * static_cast<size_t>(h), 0.f);
  std::vector<float> source(rowLength);
  std::vector<Run> ink;
  std::vector<Run> tileRuns; // per row: the tiles that the horizontal pass wrote
  std::vector<size_t> firstTileRun(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y)
  {
    const unsigned char* src = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
    float* dst = rows.data() + static_cast<size_t>(y) * rowLength;
    firstTileRun[static_cast<size_t>(y)] = tileRuns.size();
    ink.clear();
    AppendInkRuns(src, w, ink);
    for (const Run& run : ink)
      std::copy(src + run.mBegin, src + run.mEnd, source.begin() + run.mBegin);
    // For each output pixel the runs come left to right and k rises within each: the plain order.
    for (const Run& run : ink)
    {
      // Only the shifts that land the run inside the row.
      for (int k = std::max(-radius, run.mBegin - w + 1); k <= std::min(radius, run.mEnd - 1); ++k)
      {
        const int x0 = std::max(0, run.mBegin - k);
        const int x1 = std::min(w, run.mEnd - k);
        AddScaled(dst + x0, source.data() + x0 + k, kernel[static_cast<size_t>(k + radius)], x1 - x0);
      }
      const Run tiles{std::max(0, run.mBegin - radius) / kTile, (std::min(w, run.mEnd + radius) + kTile - 1) / kTile};
      if (tileRuns.size() > firstTileRun[static_cast<size_t>(y)] && tiles.mBegin <= tileRuns.back().mEnd)
        tileRuns.back().mEnd = tiles.mEnd;
      else
        tileRuns.push_back(tiles);
    }
  }
  firstTileRun[static_cast<size_t>(h)] = tileRuns.size();

  // A tile of an output row is summed when a row of its window wrote to that tile; the window's
  // tiles are counted as it slides down.
  std::vector<int> windowTiles(static_cast<size_t>(nTiles), 0);
  const auto countRow = [&](int row, int delta) {
    if (row < 0 || row >= h)
      return;
    for (size_t i = firstTileRun[static_cast<size_t>(row)]; i < firstTileRun[static_cast<size_t>(row) + 1]; ++i)
      for (int t = tileRuns[i].mBegin; t < tileRuns[i].mEnd; ++t)
        windowTiles[static_cast<size_t>(t)] += delta;
  };
  for (int row = 0; row < radius; ++row)
    countRow(row, 1);
  float sums[kTile];
  for (int y = 0; y < h; ++y)
  {
    countRow(y + radius, 1);
    countRow(y - radius - 1, -1);
    const int k0 = std::max(-radius, -y);
    const int k1 = std::min(radius, h - 1 - y);
    unsigned char* out = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int t = 0; t < nTiles; ++t)
    {
      const int x0 = t * kTile;
      const int n = std::min(kTile, w - x0);
      if (windowTiles[static_cast<size_t>(t)] == 0)
      {
        std::fill(out + x0, out + x0 + n, 0);
        continue;
      }
      SumTileColumn(rows.data() + static_cast<size_t>(y + k0) * rowLength + static_cast<size_t>(x0), rowLength,
                    kernel.data() + (k0 + radius), k1 - k0 + 1, sums);
      for (int i = 0; i < n; ++i)
        out[x0 + i] = static_cast<unsigned char>(std::clamp(sums[i] + 0.5f, 0.f, 255.f));
    }
  }
  cairo_surface_mark_dirty(mask);
}

void PaintCurrentPathBlurred(cairo_t* cr, bool stroke, double sigma, bool preserve)
{
  const double sigmaPixels = (std::isfinite(sigma) ? sigma : 0.0) * GetTransformScale(cr);
  if (!(sigmaPixels >= kMinSigmaPixels))
  {
    if (stroke)
      preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
    else
      preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    return;
  }

  int x0, y0, w, h;
  // Sigma 2 gives 7 pixels: the kernel radius of 6 and one to spare.
  const double pad = std::ceil(3.0 * std::min(sigmaPixels, 1000.0)) + 1.0;
  // Even with nothing to draw, the path is cleared unless preserve is set, as a plain fill or
  // stroke would do.
  if (!GetCurrentPathDeviceExtents(cr, stroke, pad, x0, y0, w, h))
  {
    if (!preserve)
      cairo_new_path(cr);
    return;
  }

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(mask);
    if (!preserve)
      cairo_new_path(cr);
    return;
  }

  cairo_t* mc = cairo_create(mask);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  // Cairo applies the later transform first, so points go through the caller's matrix and are then
  // shifted, putting device pixel (x0, y0) at the mask's origin.
  cairo_translate(mc, -x0, -y0);
  cairo_transform(mc, &ctm);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_append_path(mc, path);
  cairo_path_destroy(path);
  cairo_set_source_rgba(mc, 0, 0, 0, 1);
  cairo_set_fill_rule(mc, cairo_get_fill_rule(cr));
  cairo_set_antialias(mc, cairo_get_antialias(cr));
  if (stroke)
  {
    // A copied path carries no stroke settings, so each is set again; the width is in user units
    // and scales with the shared matrix.
    cairo_set_line_width(mc, cairo_get_line_width(cr));
    cairo_set_line_cap(mc, cairo_get_line_cap(cr));
    cairo_set_line_join(mc, cairo_get_line_join(cr));
    cairo_set_miter_limit(mc, cairo_get_miter_limit(cr));
    const int nDashes = cairo_get_dash_count(cr);
    if (nDashes > 0)
    {
      std::vector<double> dashes(static_cast<size_t>(nDashes));
      double offset = 0.0;
      cairo_get_dash(cr, dashes.data(), &offset);
      cairo_set_dash(mc, dashes.data(), nDashes, offset);
    }
    cairo_stroke(mc);
  }
  else
  {
    cairo_fill(mc);
  }
  cairo_destroy(mc);

  BlurA8Surface(mask, sigmaPixels);

  // The source stays locked to the user space it was set in; only the mask is placed in pixels.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask, x0, y0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
  // Masking leaves the path alone and cairo_restore does not bring back an earlier one, so it has
  // to be cleared explicitly.
  if (!preserve)
    cairo_new_path(cr);
}

} // namespace iplug
