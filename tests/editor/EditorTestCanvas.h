#pragma once

// A headless editor canvas for pixel probes, and PNG bytes made on the fly for the bitmap cache.

#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IEditorDelegate.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba8
{
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// PNG bytes of a w x h ARGB image painted by paint.
inline std::vector<unsigned char> MakePng(int w, int h, const std::function<void(cairo_t*)>& paint)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(
    surface,
    [](void* closure, const unsigned char* data, unsigned int length) {
      auto* out = static_cast<std::vector<unsigned char>*>(closure);
      out->insert(out->end(), data, data + length);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// Unpremultiplied colour of pixel (px, py) of an ARGB surface; transparent outside it.
inline Rgba8 SurfacePixel(cairo_surface_t* s, int px, int py)
{
  cairo_surface_flush(s);
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(s) || py >= cairo_image_surface_get_height(s))
    return {};
  const unsigned char* row = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[px];
  const int a = static_cast<int>(p >> 24);
  auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255u + a / 2) / static_cast<uint32_t>(a)); };
  return {un((p >> 16) & 0xffu), un((p >> 8) & 0xffu), un(p & 0xffu), a};
}

class EditorTestCanvas
{
public:
  EditorTestCanvas(int w, int h, float scale = 1.f) : mDelegate(0), mGraphics(mDelegate, w, h, scale) { Clear(); }

  iplug::IGraphics& Graphics() { return mGraphics; }

  void Clear()
  {
    cairo_t* cr = mGraphics.GetDrawContext();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }

  // Unpremultiplied colour of the surface pixel (px, py).
  Rgba8 Pixel(int px, int py) { return SurfacePixel(mGraphics.GetSurface(), px, py); }

private:
  // Declared before mGraphics, which is constructed from it and destroyed first.
  iplug::IEditorDelegate mDelegate;
  iplug::IGraphics mGraphics;
};
