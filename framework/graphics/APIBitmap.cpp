#include "APIBitmap.h"

namespace iplug
{

namespace
{
constexpr size_t kMaxScaledCopies = 6;
constexpr int kMaxScaledDimension = 16384;
} // namespace

APIBitmap::APIBitmap(cairo_surface_t* surface)
  : mSurface(surface), mWidth(cairo_image_surface_get_width(surface)), mHeight(cairo_image_surface_get_height(surface))
{
}

APIBitmap::~APIBitmap()
{
  for (ScaledCopy& copy : mScaled)
    cairo_surface_destroy(copy.mSurface);
  cairo_surface_destroy(mSurface);
}

cairo_surface_t* APIBitmap::GetScaledSurface(int pixelW, int pixelH)
{
  if ((pixelW == mWidth && pixelH == mHeight) || pixelW <= 0 || pixelH <= 0 || pixelW > kMaxScaledDimension
      || pixelH > kMaxScaledDimension)
    return mSurface;

  std::lock_guard<std::mutex> lock(mScaledMutex);
  for (const ScaledCopy& copy : mScaled)
    if (copy.mW == pixelW && copy.mH == pixelH)
      return copy.mSurface;

  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelW, pixelH);
  if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(scaled);
    return mSurface;
  }
  cairo_t* cr = cairo_create(scaled);
  cairo_scale(cr, static_cast<double>(pixelW) / mWidth, static_cast<double>(pixelH) / mHeight);
  cairo_set_source_surface(cr, mSurface, 0, 0);
  // Paid once per size: the best filter Cairo has, which averages properly when shrinking.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scaled);

  if (mScaled.size() >= kMaxScaledCopies)
  {
    // The surface of the dropped copy may still be the source of this frame's pattern, which holds
    // its own reference, so destroying our reference here is safe.
    cairo_surface_destroy(mScaled.front().mSurface);
    mScaled.erase(mScaled.begin());
  }
  mScaled.push_back({pixelW, pixelH, scaled});
  return scaled;
}

int APIBitmap::NumScaledCopies() const
{
  std::lock_guard<std::mutex> lock(mScaledMutex);
  return static_cast<int>(mScaled.size());
}

} // namespace iplug
