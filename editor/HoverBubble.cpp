#include "HoverBubble.h"

#include <algorithm>

namespace
{
constexpr float kMargin = 8.f; // to the bounds
constexpr float kGap = 6.f;    // to the anchor

// Pushes a box start back inside [lo, hi]; when the box is as large as the room, hi equals lo.
// A position that is not a number (a mouse position gone wrong) lands at lo, never in Cairo.
float KeepInside(float v, float lo, float hi)
{
  if (v > hi)
    return hi;
  if (!(v >= lo))
    return lo;
  return v;
}
} // namespace

iplug::IRECT PlaceHoverBubble(const iplug::IRECT& anchor, const iplug::IRECT& bounds, float width, float height)
{
  const float w = std::min(width, std::max(0.f, bounds.R - bounds.L - 2.f * kMargin));
  const float h = std::min(height, std::max(0.f, bounds.B - bounds.T - 2.f * kMargin));

  const float xLo = bounds.L + kMargin;
  const float x = KeepInside((anchor.L + anchor.R - w) / 2.f, xLo, std::max(bounds.R - kMargin - w, xLo));

  float y = anchor.T - kGap - h;
  if (y < bounds.T + kMargin)
    y = anchor.B + kGap;
  const float yLo = bounds.T + kMargin;
  y = KeepInside(y, yLo, std::max(bounds.B - kMargin - h, yLo));

  return iplug::IRECT(x, y, x + w, y + h);
}
