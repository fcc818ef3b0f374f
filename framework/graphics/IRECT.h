#pragma once

#include <algorithm>
#include <cmath>

namespace iplug
{

/** An axis-aligned rectangle (left, top, right, bottom) in float editor units.
 *  A rectangle contains the points with L <= x < R and T <= y < B; an empty one contains nothing. */
struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  static constexpr IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  constexpr float Area() const { return W() * H(); }

  /** True for a rectangle of no area, including the all-zero rectangle. */
  constexpr bool Empty() const { return !(R > L && B > T); }

  constexpr bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  constexpr bool Contains(const IRECT& rhs) const
  {
    return !Empty() && !rhs.Empty() && rhs.L >= L && rhs.R <= R && rhs.T >= T && rhs.B <= B;
  }
  constexpr bool ContainsEdge(float x, float y) const { return x >= L && x <= R && y >= T && y <= B; }
  constexpr bool Intersects(const IRECT& rhs) const
  {
    return !Empty() && !rhs.Empty() && rhs.L < R && rhs.R > L && rhs.T < B && rhs.B > T;
  }

  IRECT Intersect(const IRECT& rhs) const
  {
    if (!Intersects(rhs))
      return IRECT();
    return IRECT(std::max(L, rhs.L), std::max(T, rhs.T), std::min(R, rhs.R), std::min(B, rhs.B));
  }
  IRECT Union(const IRECT& rhs) const
  {
    if (Empty())
      return rhs;
    if (rhs.Empty())
      return *this;
    return IRECT(std::min(L, rhs.L), std::min(T, rhs.T), std::max(R, rhs.R), std::max(B, rhs.B));
  }

  constexpr IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  constexpr IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  constexpr IRECT GetTranslated(float x, float y) const { return IRECT(L + x, T + y, R + x, B + y); }
  constexpr IRECT GetHShifted(float x) const { return GetTranslated(x, 0.f); }
  constexpr IRECT GetVShifted(float y) const { return GetTranslated(0.f, y); }
  constexpr IRECT GetScaled(float s) const { return IRECT(L * s, T * s, R * s, B * s); }
  constexpr IRECT GetCentredInside(float w, float h) const
  {
    return IRECT(MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h);
  }
  constexpr IRECT GetFromLeft(float w) const { return IRECT(L, T, L + w, B); }
  constexpr IRECT GetFromRight(float w) const { return IRECT(R - w, T, R, B); }
  constexpr IRECT GetFromTop(float h) const { return IRECT(L, T, R, T + h); }
  constexpr IRECT GetFromBottom(float h) const { return IRECT(L, B - h, R, B); }

  /** The smallest rectangle of whole numbers that covers this one. */
  IRECT GetPixelAligned() const { return IRECT(std::floor(L), std::floor(T), std::ceil(R), std::ceil(B)); }

  /** Moves the rectangle (keeping its size where it fits) so that it lies inside bounds. */
  IRECT GetKeptInside(const IRECT& bounds) const
  {
    IRECT r = *this;
    if (r.R > bounds.R)
      r = r.GetHShifted(bounds.R - r.R);
    if (r.L < bounds.L)
      r = r.GetHShifted(bounds.L - r.L);
    if (r.B > bounds.B)
      r = r.GetVShifted(bounds.B - r.B);
    if (r.T < bounds.T)
      r = r.GetVShifted(bounds.T - r.T);
    return r.Intersect(bounds); // a rectangle larger than bounds is cut to them
  }

  constexpr bool operator==(const IRECT& rhs) const { return L == rhs.L && T == rhs.T && R == rhs.R && B == rhs.B; }
  constexpr bool operator!=(const IRECT& rhs) const { return !(*this == rhs); }
};

} // namespace iplug
