#pragma once

// Numbers and short unit texts drawn from the glyph strips, never with fonts.

#include "GlyphMetrics.h"

#include "framework/graphics/IBitmap.h"

#include <array>

namespace iplug
{
class IGraphics;
}

class EditorImageLoader;

// The three strips (sizes 0, 1, 2) of one colour.
struct GlyphSet
{
  std::array<iplug::IBitmap, kNumGlyphSizes> mStrips;
};

// The five glyph sets of a control, in EGlyphColour order.
using GlyphSets = std::array<GlyphSet, kNumGlyphColours>;

// Loads GlyphGold0, GlyphGold1, GlyphGold2, then the same of Red, Teal, White and AttackBlue.
GlyphSets LoadGlyphSets(const EditorImageLoader& loader);

// Draws text with its first cell's top-left corner at (x, y), or centred on x; y is the top of the
// cells. Characters outside kGlyphCharset are skipped without a gap. Colour and size are clamped.
void DrawGlyphText(const GlyphSets& glyphs, iplug::IGraphics& g, const char* text, float x, float y, int colour,
                   bool centre, int size);
