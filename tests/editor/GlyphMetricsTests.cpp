/*
 * Checks the glyph tables behind text layout: where each cell starts in its strip, how far each
 * glyph advances, which characters have a glyph and how wide a text measures. The expected columns
 * are literals, so a wrong cell width shows up as a mismatch in the columns or the strip total.
 */
#include "editor/GlyphMetrics.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Source x columns as published with the strips; the widths in the header must reproduce them.
constexpr std::array<std::array<int, kNumGlyphs>, 3> kPublishedSourceX = {{
  {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 106, 113, 123, 132, 138, 144, 157, 167, 178, 191, 199, 211, 222, 233, 245, 255, 268, 277},
  {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 116, 124, 135, 145, 152, 158, 172, 183, 195, 210, 219, 232, 244, 257, 270, 281, 295, 305},
  {0, 12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 127, 136, 148, 158, 165, 172, 188, 200, 214, 230, 240, 255, 268, 282, 297, 310, 326, 337},
}};
// Closes the last cell, which has no following column: at size 0 it is 287 - 277 = 10 wide.
constexpr std::array<int, 3> kStripWidths = {287, 316, 349};

TEST(GlyphMetrics, CellsTileEachStripWithoutGapsAndAdvanceOverlapsByThree)
{
  for (int size = 0; size < kNumGlyphSizes; ++size)
  {
    SCOPED_TRACE(size);
    const GlyphMetrics& m = GetGlyphMetrics(size);
    EXPECT_EQ(m.mSourceX, kPublishedSourceX[static_cast<size_t>(size)]);
    int sum = 0;
    for (int i = 0; i < kNumGlyphs; ++i)
    {
      EXPECT_EQ(m.mAdvance[static_cast<size_t>(i)], m.mCellWidth[static_cast<size_t>(i)] - 3) << "glyph " << i;
      sum += m.mCellWidth[static_cast<size_t>(i)];
    }
    EXPECT_EQ(sum, kStripWidths[static_cast<size_t>(size)]);
    EXPECT_EQ(m.mStripWidth, sum);
    EXPECT_EQ(m.mCellHeight, kGlyphCellHeight[static_cast<size_t>(size)]);
  }
  EXPECT_EQ(kGlyphCellHeight, (std::array<int, 3>{17, 20, 23}));
}

TEST(GlyphMetrics, CharsetPositionsAreGlyphIndices)
{
  EXPECT_EQ(FindGlyphIndex('0'), 0);
  EXPECT_EQ(FindGlyphIndex('9'), 9);
  EXPECT_EQ(FindGlyphIndex(' '), 15);
  EXPECT_EQ(FindGlyphIndex('%'), 16);
  EXPECT_EQ(FindGlyphIndex('u'), 28);
  // '\xff' may be negative as a char, and '\0' must not pass as a glyph although it ends the text.
  for (char c : {'H', 'z', ',', 'i', 'n', 'f', 'b', 'D', '\0', '\xff'})
    EXPECT_EQ(FindGlyphIndex(c), -1) << int(c);
}

TEST(GlyphMetrics, TextWidthSumsTheAdvancesOfDrawableCharactersOnly)
{
  struct Case
  {
    const char* text;
    int size;
    int width;
  };
  // Advances are summed, not cell widths, so the last glyph's 3 units of overlap are left out:
  // "100%" at size 0 measures 31 while its cells reach 34.
  const Case cases[] = {
    {"100%", 0, 7 + 7 + 7 + 10},
    {"100%", 1, 8 + 8 + 8 + 11},
    {"100%", 2, 9 + 9 + 9 + 13},
    {"", 0, 0},
    {"80 Hz", 0, 7 + 7 + 3}, // H and z are dropped without a gap
    {"-inf", 0, 4},
    {"-20.0 dB", 2, 6 + 9 + 9 + 4 + 9 + 4 + 9 + 11},
    {"GR", 0, 9 + 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetGlyphTextWidth(c.text, c.size), c.width) << "'" << c.text << "' size " << c.size;
  EXPECT_EQ(GetGlyphTextWidth(nullptr, 1), 0);
}

TEST(GlyphMetrics, OutOfRangeSizesAndColoursAreClamped)
{
  // Comparing addresses shows that a clamped size returns the same table, not an equal copy.
  EXPECT_EQ(&GetGlyphMetrics(-4), &GetGlyphMetrics(0));
  EXPECT_EQ(&GetGlyphMetrics(3), &GetGlyphMetrics(2));
  EXPECT_EQ(&GetGlyphMetrics(1 << 30), &GetGlyphMetrics(2));
  EXPECT_EQ(GetGlyphTextWidth("0", 9), 9);
  EXPECT_EQ(ClampGlyphColour(-1), kGlyphGold);
  EXPECT_EQ(ClampGlyphColour(5), kGlyphAttackBlue);
  EXPECT_EQ(ClampGlyphColour(kGlyphTeal), kGlyphTeal);
}
} // namespace
