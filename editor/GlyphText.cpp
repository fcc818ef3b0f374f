/*
 * Loads one bitmap strip per colour and size, and draws text by copying a cell of the chosen strip
 * for each known character. Measuring and drawing use the same advances, so centred text stays
 * centred.
 */
#include "GlyphText.h"

#include "EditorImageLoader.h"

#include "framework/graphics/IGraphics.h"

#include <string>

GlyphSets LoadGlyphSets(const EditorImageLoader& loader)
{
  GlyphSets sets;
  for (size_t colour = 0; colour < sets.size(); ++colour)
  {
    for (size_t size = 0; size < kNumGlyphSizes; ++size)
    {
      // Adding to '0' yields a single digit, as in "GlyphGold2", so this naming works for up to
      // ten sizes.
      const std::string name = std::string("Glyph") + kGlyphColourWords[colour] + static_cast<char>('0' + size);
      sets[colour].mStrips[size] = loader.Load(name.c_str());
    }
  }
  return sets;
}

void DrawGlyphText(const GlyphSets& glyphs, iplug::IGraphics& g, const char* text, float x, float y, int colour,
                   bool centre, int size)
{
  if (text == nullptr)
    return;
  // Clamped once, so that the metrics and the strip belong to the same size.
  const int clampedSize = ClampGlyphSize(size);
  const GlyphMetrics& metrics = GetGlyphMetrics(clampedSize);
  const iplug::IBitmap& strip =
    glyphs[static_cast<size_t>(ClampGlyphColour(colour))].mStrips[static_cast<size_t>(clampedSize)];

  // A text measuring 21 starts 10.5 to the left of x.
  if (centre)
    x -= static_cast<float>(GetGlyphTextWidth(text, clampedSize)) * 0.5f;

  const float cellHeight = static_cast<float>(metrics.mCellHeight);
  for (const char* p = text; *p != '\0'; ++p)
  {
    const int index = FindGlyphIndex(*p);
    if (index < 0)
      continue;
    const size_t i = static_cast<size_t>(index);
    const float cellWidth = static_cast<float>(metrics.mCellWidth[i]);
    // Draws the full cell although the pen then moves kGlyphOverlap less, so neighbouring cells
    // overlap.
    g.DrawBitmap(strip, iplug::IRECT(x, y, x + cellWidth, y + cellHeight), metrics.mSourceX[i], 0, nullptr);
    x += static_cast<float>(metrics.mAdvance[i]);
  }
}
