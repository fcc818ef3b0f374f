#pragma once

// Colour probes of drawn pixels: an opaque pixel within a tolerance of a colour, with the pixel
// printed when it is not.

#include "EditorTestCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pixel_probe
{
struct Rgb
{
  int r, g, b;
};

inline ::testing::AssertionResult Near(const Rgba8& p, const Rgb& c, int tolerance)
{
  if (p.a > 250 && std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance
      && std::abs(p.b - c.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ", alpha " << p.a
                                       << ") is not near (" << c.r << ", " << c.g << ", " << c.b << ")";
}
} // namespace pixel_probe
