#pragma once

#include <cairo.h>

#include <mutex>
#include <vector>

namespace iplug
{

/** A decoded image: a premultiplied ARGB32 Cairo surface, plus copies resampled once to the pixel
 *  sizes it is drawn at, so that large images are not filtered again every frame. */
class APIBitmap
{
public:
  /** Takes over one reference of surface, which must be an image surface. */
  explicit APIBitmap(cairo_surface_t* surface);
  ~APIBitmap();

  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* GetSurface() const { return mSurface; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /** The image resampled to pixelW x pixelH with a good filter, made on first use and kept.
   *  Returns the original surface when the size is its own or out of reason. Only a few sizes
   *  are kept; the oldest goes when a new one is needed. */
  cairo_surface_t* GetScaledSurface(int pixelW, int pixelH);
  int NumScaledCopies() const;

private:
  struct ScaledCopy
  {
    int mW;
    int mH;
    cairo_surface_t* mSurface;
  };

  cairo_surface_t* mSurface;
  int mWidth;
  int mHeight;
  mutable std::mutex mScaledMutex;
  std::vector<ScaledCopy> mScaled;
};

} // namespace iplug
