/*
 * Paints conic gradients by computing a colour for each device pixel and using the result as a
 * Cairo image pattern. A fill asks for the path's device extents, builds a pattern of just that
 * size and paints it through the path. Each pixel centre is taken back to user space, turned into
 * an angle and then a position from 0 to 1, whose colour is interpolated between stops and packed
 * as premultiplied ARGB32.
 */
#include "SweepGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CairoPathExtents.h"

namespace iplug
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Colour is scaled by alpha because ARGB32 is premultiplied, and clamping keeps a channel from
// spilling into its neighbour. Adding 0.5 rounds: red 1.0 at alpha 0.5 gives 128 for both, so
// 0x80800000.
inline uint32_t PremultipliedPixel(const double rgba[4])
{
  const double a = std::clamp(rgba[3], 0.0, 1.0);
  const auto channel = [a](double c) { return static_cast<uint32_t>(std::clamp(c, 0.0, 1.0) * a * 255.0 + 0.5); };
  return (static_cast<uint32_t>(a * 255.0 + 0.5) << 24) | (channel(rgba[0]) << 16) | (channel(rgba[1]) << 8)
         | channel(rgba[2]);
}
} // namespace

void SweepColorAt(const SweepColorStop* stops, int nStops, double t, double rgba[4])
{
  if (!stops || nStops <= 0)
  {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0;
    return;
  }
  const SweepColorStop* pick = &stops[nStops - 1];
  if (t <= stops[0].mOffset)
    pick = &stops[0];
  else
  {
    for (int i = 1; i < nStops; ++i)
    {
      if (t <= stops[i].mOffset)
      {
        const SweepColorStop& a = stops[i - 1];
        const SweepColorStop& b = stops[i];
        // Offsets 0.25 and 0.75 with t = 0.5 give f = 0.5, an even mix. Two stops sharing an
        // offset make a hard edge: t at the offset takes the first one's colour, and anything
        // above it starts from the second.
        const double span = b.mOffset - a.mOffset;
        const double f = span > 0.0 ? (t - a.mOffset) / span : 1.0;
        rgba[0] = a.mR + (b.mR - a.mR) * f;
        rgba[1] = a.mG + (b.mG - a.mG) * f;
        rgba[2] = a.mB + (b.mB - a.mB) * f;
        rgba[3] = a.mA + (b.mA - a.mA) * f;
        return;
      }
    }
  }
  rgba[0] = pick->mR;
  rgba[1] = pick->mG;
  rgba[2] = pick->mB;
  rgba[3] = pick->mA;
}

cairo_pattern_t* CreateSweepPattern(cairo_t* cr, double cx, double cy, double startDegrees,
                                    const SweepColorStop* stops, int nStops, int x0, int y0, int w, int h)
{
  if (w <= 0 || h <= 0)
    return nullptr;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_t inverse = ctm;
  // A transform that flattens space to a line or point has no inverse, so pixels could not be
  // traced back to user space.
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
    return nullptr;

  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const double start = std::isfinite(startDegrees) ? startDegrees : 0.0;
  double rgba[4];
  for (int py = 0; py < h; ++py)
  {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(py) * static_cast<size_t>(stride));
    for (int px = 0; px < w; ++px)
    {
      double ux = x0 + px + 0.5;
      double uy = y0 + py + 0.5;
      cairo_matrix_transform_point(&inverse, &ux, &uy);
      // Degrees clockwise from straight up (screen y grows downward).
      double degrees = std::atan2(ux - cx, cy - uy) * 180.0 / kPi;
      // fmod keeps the sign of its first operand: a pixel straight up with a start of 90 gives
      // -90, which becomes 270 and then t = 0.75.
      double t = std::fmod(degrees - start, 360.0);
      if (t < 0.0)
        t += 360.0;
      SweepColorAt(stops, nStops, t / 360.0, rgba);
      row[px] = PremultipliedPixel(rgba);
    }
  }
  cairo_surface_mark_dirty(image);

  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_surface_destroy(image);
  // Pattern space is device pixels from (x0, y0): user -> device -> image.
  cairo_matrix_t toImage;
  cairo_matrix_init_translate(&toImage, -x0, -y0);
  cairo_matrix_t userToImage;
  cairo_matrix_multiply(&userToImage, &ctm, &toImage);
  cairo_pattern_set_matrix(pattern, &userToImage);
  // Image and device pixels coincide one to one, so smoothing could only blur the result.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  return pattern;
}

void FillCurrentPathWithSweep(cairo_t* cr, double cx, double cy, double startDegrees, const SweepColorStop* stops,
                              int nStops, double opacity, bool preserve)
{
  int x0, y0, w, h;
  if (GetCurrentPathDeviceExtents(cr, false, 1.0, x0, y0, w, h))
  {
    if (cairo_pattern_t* pattern = CreateSweepPattern(cr, cx, cy, startDegrees, stops, nStops, x0, y0, w, h))
    {
      cairo_save(cr);
      cairo_set_source(cr, pattern);
      cairo_pattern_destroy(pattern);
      if (opacity >= 1.0)
        cairo_fill_preserve(cr);
      else
      {
        // A fill takes no alpha, so the path becomes a clip and the pattern is painted through it.
        // The restore below drops the clip but not the path, which is not part of the saved state.
        cairo_clip_preserve(cr);
        cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
      }
      cairo_restore(cr);
    }
  }
  if (!preserve)
    cairo_new_path(cr);
}

} // namespace iplug
