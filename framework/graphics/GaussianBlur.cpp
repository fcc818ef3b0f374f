/*
 * Draws a path with a soft edge: it is rendered into an alpha mask in device pixels, the mask is
 * blurred in two one-dimensional passes, and the caller's source is painted through it. A blur too
 * small to see falls back to a plain fill or stroke. The mask's padding repeats the kernel's reach
 * of 3 sigma and its cap of 1000 pixels, so these must change together or the halo is cut off.
 */
#include "GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CairoPathExtents.h"

namespace iplug
{

namespace
{
constexpr double kMinSigmaPixels = 0.05;

// Sigma 2 gives radius 6 and 13 weights. Dividing by their sum makes up for the cut tails, so an
// evenly covered area keeps its value.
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
} // namespace

void BlurA8Surface(cairo_surface_t* mask, double sigmaPixels)
{
  // The negated comparison also turns away a NaN sigma.
  if (!mask || cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8 || !(sigmaPixels >= kMinSigmaPixels)
      || !std::isfinite(sigmaPixels))
    return;
  // Cairo requires a flush before its pixels are accessed directly and a mark_dirty after they are
  // changed.
  cairo_surface_flush(mask);
  const int w = cairo_image_surface_get_width(mask);
  const int h = cairo_image_surface_get_height(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  if (!data || w <= 0 || h <= 0)
    return;

  int radius = 0;
  const std::vector<float> kernel = MakeKernel(std::min(sigmaPixels, 1000.0), radius);
  std::vector<float> rows(static_cast<size_t>(w) * static_cast<size_t>(h));

  // Horizontal pass into floats, then vertical back into bytes.
  for (int y = 0; y < h; ++y)
  {
    const unsigned char* src = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
    float* dst = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
    {
      // Near an edge the kernel is cut, not rescaled: at x = 2 with radius 6, k starts at -2 and
      // the missing pixels add nothing.
      const int k0 = std::max(-radius, -x);
      const int k1 = std::min(radius, w - 1 - x);
      float acc = 0.f;
      for (int k = k0; k <= k1; ++k)
        acc += kernel[static_cast<size_t>(k + radius)] * src[x + k];
      dst[x] = acc;
    }
  }
  for (int y = 0; y < h; ++y)
  {
    unsigned char* out = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
    const int k0 = std::max(-radius, -y);
    const int k1 = std::min(radius, h - 1 - y);
    for (int x = 0; x < w; ++x)
    {
      float acc = 0.f;
      for (int k = k0; k <= k1; ++k)
        acc += kernel[static_cast<size_t>(k + radius)] * rows[static_cast<size_t>(y + k) * static_cast<size_t>(w) + x];
      // Adding 0.5 rounds to nearest; the clamp keeps 255 + 0.5 within a byte.
      out[x] = static_cast<unsigned char>(std::clamp(acc + 0.5f, 0.f, 255.f));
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
