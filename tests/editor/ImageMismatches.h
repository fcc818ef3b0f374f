#pragma once

// Compares what an editor shows with the artwork itself, image by image.

#include "EditorHarness.h"

#include "editor/EditorImageLoader.h"
#include "framework/graphics/APIBitmap.h"
#include "framework/graphics/IGraphics.h"

#include <cstdlib>

namespace tqtest
{

// How many of the image's opaque pixels differ (by more than 2 in a channel) from what the editor
// shows at bounds: 0 when the image was drawn there, unscaled, at editor scale 1. Pixels of the
// image outside bounds are not counted (a control draws only inside its rectangle).
inline int CountImageMismatches(EditorHarness& editor, const iplug::IRECT& bounds, const char* name, bool english = true)
{
  const EditorImageLoader loader(editor.Graphics(), english);
  const iplug::IBitmap image = loader.Load(name);
  if (!image.IsValid())
    return -1;
  cairo_surface_t* surface = image.GetAPIBitmap()->GetSurface();
  int mismatches = 0;
  for (int y = 0; y < image.H() && static_cast<float>(y) < bounds.H(); ++y)
  {
    for (int x = 0; x < image.W() && static_cast<float>(x) < bounds.W(); ++x)
    {
      const Rgba8 want = SurfacePixel(surface, x, y);
      if (want.a != 255)
        continue;
      const Rgba8 got = editor.PixelAt(bounds.L + static_cast<float>(x) + 0.5f, bounds.T + static_cast<float>(y) + 0.5f);
      if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2)
        ++mismatches;
    }
  }
  return mismatches;
}

} // namespace tqtest
