#pragma once

#include "PaintContext.h"

namespace talvern::artwork {

/// A glyph strip of one colour and size, cut by the editor's own glyph metrics: each character's
/// ink is centred in its cell and kept one pixel inside its advance, so neighbouring cells never
/// bleed into each other when the strip is scaled.
void PaintGlyphStrip(const PaintContext& ctx, int colour, int size);

/// The "Hz" unit after the side-chain frequency, matching the gold glyphs of size 2.
void PaintHzUnit(const PaintContext& ctx);

} // namespace talvern::artwork
