/*
 * Looks up glyph metrics and measures text by summing advances, with sizes and colours clamped so
 * that they can index the tables.
 */
#include "GlyphMetrics.h"

#include <algorithm>

int ClampGlyphSize(int size) { return std::clamp(size, 0, kNumGlyphSizes - 1); }

int ClampGlyphColour(int colour) { return std::clamp(colour, 0, static_cast<int>(kNumGlyphColours) - 1); }

const GlyphMetrics& GetGlyphMetrics(int size) { return kGlyphMetrics[static_cast<size_t>(ClampGlyphSize(size))]; }

int FindGlyphIndex(char c)
{
  // The terminating NUL is not a glyph.
  if (c == '\0')
    return -1;
  for (int i = 0; i < kNumGlyphs; ++i)
  {
    if (kGlyphCharset[i] == c)
      return i;
  }
  return -1;
}

int GetGlyphTextWidth(const char* text, int size)
{
  if (text == nullptr)
    return 0;
  const GlyphMetrics& metrics = GetGlyphMetrics(size);
  int width = 0;
  for (const char* p = text; *p != '\0'; ++p)
  {
    const int index = FindGlyphIndex(*p);
    // At size 0, "-6.0" measures 4 + 7 + 3 + 7 = 21; the last cell itself reaches kGlyphOverlap
    // pixels further.
    if (index >= 0)
      width += metrics.mAdvance[static_cast<size_t>(index)];
  }
  return width;
}
