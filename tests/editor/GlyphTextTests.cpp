/*
 * Draws text from synthetic glyph strips and reads pixels back to learn which glyph, colour and
 * size landed where. SetUp loads strips whose flat cell colours come from CellInk, so comparing a
 * probe with CellInk names the source cell. The fixture works at scale 1, where drawing units and
 * surface pixels agree; a separate test repeats a placement at scale 2.
 */
#include "EditorTestCanvas.h"

#include "editor/GlyphText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every cell of a synthetic strip is one flat colour that names the cell, the strip's colour and size:
// red = 8 (cell + 1), green = 40 colour + 10 size + 20, blue = 200.
Rgba8 CellInk(int cell, int colour, int size) { return {8 * (cell + 1), 40 * colour + 10 * size + 20, 200, 255}; }

// GoogleTest builds a new fixture for each test, so ink from one test cannot reach another's
// canvas.
class GlyphTextTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (int colour = 0; colour < kNumGlyphColours; ++colour)
    {
      for (int size = 0; size < kNumGlyphSizes; ++size)
      {
        const GlyphMetrics& m = GetGlyphMetrics(size);
        // Cells are filled from the metrics' own columns, so a copy that starts one column off
        // would pick up the neighbour's ink.
        const auto png = MakePng(m.mStripWidth, m.mCellHeight, [&](cairo_t* cr) {
          for (int i = 0; i < kNumGlyphs; ++i)
          {
            // Red grows by 8 per cell and stays within a byte: glyph 16 has 136 and the last,
            // glyph 28, has 232.
            const Rgba8 ink = CellInk(i, colour, size);
            cairo_set_source_rgb(cr, ink.r / 255.0, ink.g / 255.0, ink.b / 255.0);
            cairo_rectangle(cr, m.mSourceX[static_cast<size_t>(i)], 0, m.mCellWidth[static_cast<size_t>(i)], m.mCellHeight);
            cairo_fill(cr);
          }
        });
        // A distinct name per strip keeps the bitmap cache from returning an earlier strip.
        const std::string name = "GlyphTextTest_" + std::to_string(colour) + "_" + std::to_string(size);
        mGlyphs[static_cast<size_t>(colour)].mStrips[static_cast<size_t>(size)] =
          mCanvas.Graphics().LoadBitmap(name.c_str(), png.data(), static_cast<int>(png.size()));
        ASSERT_TRUE(mGlyphs[static_cast<size_t>(colour)].mStrips[static_cast<size_t>(size)].IsValid());
      }
    }
  }

  // Declared before mGlyphs, so the bitmaps are released while the graphics context still exists.
  EditorTestCanvas mCanvas{400, 100};
  GlyphSets mGlyphs;
};

TEST_F(GlyphTextTest, AZeroLandsInItsCellAndNothingBleedsAroundIt)
{
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "0", 20.f, 30.f, kGlyphGold, false, 0);
  const Rgba8 zero = CellInk(0, kGlyphGold, 0);
  // The cell is 10 by 17 at (20, 30).
  for (int y : {30, 38, 46})
    for (int x : {20, 25, 29})
      EXPECT_EQ(mCanvas.Pixel(x, y), zero) << x << "," << y;
  // One pixel beyond each side: columns 19 and 30, rows 29 and 47.
  for (auto [x, y] : {std::pair{19, 38}, {30, 38}, {25, 29}, {25, 47}})
    EXPECT_EQ(mCanvas.Pixel(x, y).a, 0) << x << "," << y;
}

TEST_F(GlyphTextTest, ConsecutiveGlyphsAdvanceAndOverlapByThree)
{
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "10", 100.f, 10.f, kGlyphTeal, false, 1);
  // Size 1: "1" covers 100..111, "0" starts at 100 + 8 and covers 108..119, drawn over the overlap.
  EXPECT_EQ(mCanvas.Pixel(104, 15), CellInk(1, kGlyphTeal, 1));
  // Column 109 lies in the overlap, 108 to 110, where the later glyph wins. The last inked column
  // is 118.
  EXPECT_EQ(mCanvas.Pixel(109, 15), CellInk(0, kGlyphTeal, 1));
  EXPECT_EQ(mCanvas.Pixel(118, 15), CellInk(0, kGlyphTeal, 1));
  EXPECT_EQ(mCanvas.Pixel(119, 15).a, 0);
}

TEST_F(GlyphTextTest, CentringShiftsByHalfTheMeasuredWidth)
{
  // "100%" at size 0 measures 31, so its first cell starts at 84.5 and its cells end at 84.5 + 34.
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "100%", 100.f, 30.f, kGlyphWhite, true, 0);
  // The half-unit start leaves columns 84 and 118 partly covered, so the probes keep clear of
  // both. The percent cell starts at 84.5 + 21 = 105.5, which puts column 115 inside it.
  EXPECT_EQ(mCanvas.Pixel(83, 35).a, 0);
  EXPECT_EQ(mCanvas.Pixel(86, 35), CellInk(1, kGlyphWhite, 0));
  EXPECT_EQ(mCanvas.Pixel(115, 35), CellInk(16, kGlyphWhite, 0));
  EXPECT_EQ(mCanvas.Pixel(120, 35).a, 0);

  // An empty text draws nothing, centred or not.
  mCanvas.Clear();
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "", 100.f, 30.f, kGlyphWhite, true, 0);
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), nullptr, 100.f, 30.f, kGlyphWhite, true, 0);
  // The canvas was cleared first, so ink found here could only come from the two calls above.
  for (int x = 80; x < 125; ++x)
    EXPECT_EQ(mCanvas.Pixel(x, 35).a, 0) << x;
}

TEST_F(GlyphTextTest, UnknownCharactersAreSkippedWithoutAGap)
{
  // "80 Hz" draws as "80 ": the 0 follows the 8 directly and the space follows the 0.
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "8H0z ", 10.f, 10.f, kGlyphGold, false, 0);
  // With an advance of 7 the cells start at 10, 17 and 24. The space is 6 wide and ends before
  // column 30; its synthetic cell is inked, which makes its position visible.
  EXPECT_EQ(mCanvas.Pixel(12, 15), CellInk(8, kGlyphGold, 0));
  EXPECT_EQ(mCanvas.Pixel(18, 15), CellInk(0, kGlyphGold, 0));
  EXPECT_EQ(mCanvas.Pixel(26, 15), CellInk(15, kGlyphGold, 0));
  EXPECT_EQ(mCanvas.Pixel(30, 15).a, 0);
}

TEST_F(GlyphTextTest, OutOfRangeColourAndSizeAreClamped)
{
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "5", 10.f, 10.f, 99, false, 7);
  // Two rows tell the sizes apart: row 32 is the last of a 23-pixel cell starting at 10, and row
  // 27 is the first below a 17-pixel one.
  EXPECT_EQ(mCanvas.Pixel(15, 20), CellInk(5, kGlyphAttackBlue, 2));
  EXPECT_EQ(mCanvas.Pixel(15, 32), CellInk(5, kGlyphAttackBlue, 2)); // the 23-pixel cell
  DrawGlyphText(mGlyphs, mCanvas.Graphics(), "5", 100.f, 10.f, -4, false, -1);
  EXPECT_EQ(mCanvas.Pixel(105, 20), CellInk(5, kGlyphGold, 0));
  EXPECT_EQ(mCanvas.Pixel(105, 27).a, 0); // the 17-pixel cell
}

TEST(GlyphTextScaled, CellsFollowTheEditorScale)
{
  EditorTestCanvas canvas(200, 60, 2.f);
  const GlyphMetrics& m = GetGlyphMetrics(0);
  const auto png = MakePng(m.mStripWidth, m.mCellHeight, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, m.mCellWidth[0], m.mCellHeight);
    cairo_fill(cr);
  });
  // Only the gold strip of size 0 is loaded, the one entry this draw selects.
  GlyphSets glyphs;
  glyphs[kGlyphGold].mStrips[0] = canvas.Graphics().LoadBitmap("GlyphTextScaled", png.data(), static_cast<int>(png.size()));
  DrawGlyphText(glyphs, canvas.Graphics(), "0", 20.f, 10.f, kGlyphGold, false, 0);
  // At scale 2 the 10 by 17 cell covers device pixels 40..59 by 20..53.
  EXPECT_EQ(canvas.Pixel(41, 21).a, 255);
  // The probes stay a pixel inside the edges and skip the pixel just outside, since enlarging the
  // strip can soften its border.
  EXPECT_EQ(canvas.Pixel(58, 52).a, 255);
  EXPECT_EQ(canvas.Pixel(38, 30).a, 0);
  EXPECT_EQ(canvas.Pixel(61, 30).a, 0);
}
} // namespace
