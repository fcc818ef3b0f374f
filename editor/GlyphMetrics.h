#pragma once

// The glyph strips that numbers and short units are drawn from: character set, cell metrics of the
// three heights and the five ink colours. Constant data, free of IGraphics, so that the artwork
// generator cuts the strips with exactly the tables the editor draws them with.

#include "framework/graphics/IColor.h"

#include <array>
#include <cstddef>

// Glyph index = position in this string. Only these characters can be drawn.
inline constexpr char kGlyphCharset[] = "0123456789.-+/: %dBmsGRAUTOLu";
inline constexpr int kNumGlyphs = static_cast<int>(sizeof(kGlyphCharset) - 1);
static_assert(kNumGlyphs == 29);

inline constexpr int kNumGlyphSizes = 3;
inline constexpr std::array<int, kNumGlyphSizes> kGlyphCellHeight = {17, 20, 23};

// Neighbouring cells overlap by this much when drawn: advance = cell width - overlap.
inline constexpr int kGlyphOverlap = 3;

enum EGlyphColour
{
  kGlyphGold = 0,
  kGlyphRed,
  kGlyphTeal,
  kGlyphWhite,
  kGlyphAttackBlue,
  kNumGlyphColours
};

// Ink of each strip colour, from the editor palette, in EGlyphColour order.
inline constexpr std::array<iplug::IColor, kNumGlyphColours> kGlyphColours = {
  iplug::IColor(255, 245, 166, 35),  // gold
  iplug::IColor(255, 242, 72, 84),   // red
  iplug::IColor(255, 79, 209, 197),  // teal
  iplug::IColor(255, 239, 245, 249), // off-white
  iplug::IColor(255, 113, 156, 255), // attack blue
};

// The colour word of the strip images ("ZTQ_EN_Glyph" + word + size digit + ".png").
inline constexpr std::array<const char*, kNumGlyphColours> kGlyphColourWords = {"Gold", "Red", "Teal", "White",
                                                                                 "AttackBlue"};

// Per size: where each cell starts in the strip, how wide it is, and how far the pen moves after it.
struct GlyphMetrics
{
  std::array<int, kNumGlyphs> mSourceX{};
  std::array<int, kNumGlyphs> mCellWidth{};
  std::array<int, kNumGlyphs> mAdvance{};
  int mStripWidth = 0;
  int mCellHeight = 0;
};

namespace glyph_detail
{
// Cells lie side by side without gaps, so source x is the running sum of the widths.
constexpr GlyphMetrics MakeGlyphMetrics(const std::array<int, kNumGlyphs>& widths, int cellHeight)
{
  GlyphMetrics m;
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i)
  {
    m.mSourceX[i] = x;
    m.mCellWidth[i] = widths[i];
    m.mAdvance[i] = widths[i] - kGlyphOverlap;
    x += widths[i];
  }
  m.mStripWidth = x;
  m.mCellHeight = cellHeight;
  return m;
}
} // namespace glyph_detail

//                         0   1   2   3   4   5   6   7   8   9   .   -   +   /   :  sp   %   d   B   m   s   G   R   A   U   T   O   L   u
inline constexpr std::array<GlyphMetrics, kNumGlyphSizes> kGlyphMetrics = {
  glyph_detail::MakeGlyphMetrics({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 6, 7, 10, 9, 6, 6, 13, 10, 11, 13, 8, 12, 11, 11, 12, 10, 13, 9, 10},
                                 kGlyphCellHeight[0]),
  glyph_detail::MakeGlyphMetrics({11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 6, 8, 11, 10, 7, 6, 14, 11, 12, 15, 9, 13, 12, 13, 13, 11, 14, 10, 11},
                                 kGlyphCellHeight[1]),
  glyph_detail::MakeGlyphMetrics({12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 7, 9, 12, 10, 7, 7, 16, 12, 14, 16, 10, 15, 13, 14, 15, 13, 16, 11, 12},
                                 kGlyphCellHeight[2]),
};
static_assert(kGlyphMetrics[0].mStripWidth == 287 && kGlyphMetrics[1].mStripWidth == 316 &&
              kGlyphMetrics[2].mStripWidth == 349);

// Sizes and colours outside their range are clamped, never used as indices.
int ClampGlyphSize(int size);
int ClampGlyphColour(int colour);

// The metrics of a size (clamped).
const GlyphMetrics& GetGlyphMetrics(int size);

// The glyph index of a character, or -1 when the strips do not hold it.
int FindGlyphIndex(char c);

// Sum of the advances of the drawable characters of a NUL-terminated text; 0 for null.
int GetGlyphTextWidth(const char* text, int size);
