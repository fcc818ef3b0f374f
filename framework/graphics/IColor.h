#pragma once

#include <algorithm>

namespace iplug
{

/** A colour as (alpha, red, green, blue), each channel 0..255, not premultiplied. */
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  /** The same colour with its alpha multiplied by opacity (0..1). */
  IColor WithOpacity(float opacity) const
  {
    const float o = opacity > 0.f ? std::min(opacity, 1.f) : 0.f; // not a number: transparent
    return IColor(static_cast<int>(A * o + 0.5f), R, G, B);
  }

  constexpr bool operator==(const IColor& rhs) const { return A == rhs.A && R == rhs.R && G == rhs.G && B == rhs.B; }
  constexpr bool operator!=(const IColor& rhs) const { return !(*this == rhs); }
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);

} // namespace iplug
