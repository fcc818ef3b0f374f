/*
 * Draws the editor's lettering through the context's text painter. Strip characters take their
 * horizontal place from the glyph metrics and share one baseline, computed from cell and capital
 * height. The Hz unit takes its baseline the same way, so it lines up with digits of its size.
 */
#include "GlyphStripPainter.h"

#include "editor/GlyphMetrics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace talvern::artwork {

namespace {

TextStyle GlyphStyle(int size, const Rgba& colour)
{
  static constexpr double kFontSize[kNumGlyphSizes] = {12.0, 14.0, 16.0};
  return TextStyle{EWeight::kSemiBold, kFontSize[ClampGlyphSize(size)], colour, 0.0};
}

// Centres the capitals in the cell and rounds to a whole pixel: a 20-pixel cell with 9-pixel
// capitals gives 14.5, so 15.
double GlyphBaseline(const TextPainter& text, int size, const TextStyle& style)
{
  const double height = kGlyphCellHeight[static_cast<size_t>(ClampGlyphSize(size))];
  return std::round((height + text.CapHeight(style)) * 0.5);
}

} // namespace

void PaintGlyphStrip(const PaintContext& ctx, int colour, int size)
{
  const GlyphMetrics& metrics = GetGlyphMetrics(size);
  const iplug::IColor& ink = kGlyphColours[static_cast<size_t>(ClampGlyphColour(colour))];
  const TextStyle style = GlyphStyle(size, Rgba{ink.R, ink.G, ink.B, 255});
  const double baseline = GlyphBaseline(ctx.Text(), size, style);
  for (int i = 0; i < kNumGlyphs; ++i)
  {
    const char c = kGlyphCharset[i];
    if (c == ' ')
      continue;
    // The minus of the live numbers is the same sign as on the printed scales.
    const std::string character = c == '-' ? std::string("\xE2\x88\x92") : std::string(1, c);
    const double centre = metrics.mSourceX[static_cast<size_t>(i)] + metrics.mCellWidth[static_cast<size_t>(i)] * 0.5;
    // An advance of 8 allows 7 pixels of ink; the floor of 2 keeps very narrow characters
    // drawable.
    const double maxInk = std::max(2, metrics.mAdvance[static_cast<size_t>(i)] - 1);
    ctx.Text().DrawFittedGlyph(ctx.cr, character, style, centre, baseline, maxInk);
  }
}

void PaintHzUnit(const PaintContext& ctx)
{
  const iplug::IColor& ink = kGlyphColours[kGlyphGold];
  TextStyle style = GlyphStyle(2, Rgba{ink.R, ink.G, ink.B, 255});
  style.size -= 2.0;
  // The baseline comes from the full 16-pixel style, not the reduced 14-pixel one, which would sit
  // higher.
  const TextStyle reference = GlyphStyle(2, style.colour);
  const double baseline = GlyphBaseline(ctx.Text(), 2, reference);
  ctx.Text().Draw(ctx.cr, "Hz", style, ctx.width * 0.5, baseline, EAlign::kCentre);
}

} // namespace talvern::artwork
