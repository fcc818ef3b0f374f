// Small text of the artwork must read on every surface it is drawn on: at least the 4.5:1
// contrast that small text needs.

#include "PaintKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace talvern::artwork;

double Luminance(const Rgba& c)
{
  auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(const Rgba& a, const Rgba& b)
{
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(ArtworkPalette, SmallTextGreysReachFourAndAHalfToOneOnEverySurface)
{
  using namespace palette;
  const Rgba surfaces[] = {kDark, kPanelTop, kPanelBottom, kWell, kButtonTop, kButtonBottom};
  for (const Rgba& text : {kGreyBlue, kGreyBlueDim})
    for (const Rgba& surface : surfaces)
      EXPECT_GE(Contrast(text, surface), 4.5) << "text (" << text.r << ", " << text.g << ", " << text.b
                                              << ") on (" << surface.r << ", " << surface.g << ", " << surface.b << ")";
}
