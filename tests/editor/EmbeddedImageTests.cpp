#include "EditorTestCanvas.h"

#include "editor/EditorImageLoader.h"
#include "editor/EmbeddedImageLookup.h"
#include "editor/GlyphText.h"
#include "editor/SharedEditorImages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The embedded artwork as the editor loads it.
class EmbeddedImagesTest : public ::testing::Test
{
protected:
  void SetUp() override { InstallEmbeddedImageLookup(); }
};

TEST_F(EmbeddedImagesTest, EveryImageOfAnOpeningLoadsWithItsSize)
{
  for (bool english : {true, false})
  {
    SCOPED_TRACE(english);
    EditorTestCanvas canvas(10, 10);
    const SharedEditorImages images = LoadSharedEditorImages(EditorImageLoader(canvas.Graphics(), english));
    struct Expected
    {
      const iplug::IBitmap& bitmap;
      int w, h;
    };
    const Expected cases[] = {
      {images.mFaceplate, 1280, 744},         {images.mFaceplateProWide, 800, 800},
      {images.mHelpStrips[0], 935, 28},       {images.mHelpStrips[22], 935, 28},
      {images.mGlyphs[kGlyphGold].mStrips[0], 287, 17}, {images.mGlyphs[kGlyphAttackBlue].mStrips[2], 349, 23},
      {images.mGlyphs[kGlyphWhite].mStrips[1], 316, 20},
      {images.mKnobs.mKnobSatin, 240, 240},   {images.mKnobs.mKnobHover72, 216, 216},
      {images.mKnobs.mKnobSatin52, 156, 156}, {images.mTooltipLabels, 124, 324},
      {images.mAssets.mBypassProOn, 104, 38}, {images.mAssets.mDeltaProStatus, 90, 26},
      {images.mAssets.mDetail[21], 595, 146}, {images.mAssets.mFetDetail, 595, 210},
      {images.mAssets.mVcaAutoHelp, 300, 64}, {images.mAssets.mFaceplateProOptoWide, 800, 800},
      {images.mAssets.mGRAlert, 98, 20},      {images.mAssets.mReleaseAlert, 96, 20},
    };
    for (const auto& c : cases)
    {
      EXPECT_TRUE(c.bitmap.IsValid()) << c.bitmap.GetResourceName();
      EXPECT_EQ(c.bitmap.W(), c.w) << c.bitmap.GetResourceName();
      EXPECT_EQ(c.bitmap.H(), c.h) << c.bitmap.GetResourceName();
    }
  }
}

TEST_F(EmbeddedImagesTest, ADrawnZeroLandsInItsCell)
{
  for (int size = 0; size < kNumGlyphSizes; ++size)
  {
    SCOPED_TRACE(size);
    EditorTestCanvas canvas(100, 60);
    const GlyphSets glyphs = LoadGlyphSets(EditorImageLoader(canvas.Graphics(), true));
    ASSERT_TRUE(glyphs[kGlyphGold].mStrips[static_cast<size_t>(size)].IsValid());

    const int x = 20;
    const int y = 10;
    DrawGlyphText(glyphs, canvas.Graphics(), "0", static_cast<float>(x), static_cast<float>(y), kGlyphGold, false, size);
    const GlyphMetrics& m = GetGlyphMetrics(size);
    const int w = m.mCellWidth[0];
    const int h = m.mCellHeight;

    // Gold ink inside the cell, nothing outside it.
    int inked = 0;
    for (int py = 0; py < 60; ++py)
    {
      for (int px = 0; px < 100; ++px)
      {
        const Rgba8 c = canvas.Pixel(px, py);
        const bool inside = px >= x && px < x + w && py >= y && py < y + h;
        if (!inside)
          EXPECT_EQ(c.a, 0) << px << "," << py;
        else if (c.a > 128)
        {
          ++inked;
          EXPECT_GT(c.r, c.b + 60) << px << "," << py; // gold: red well above blue
        }
      }
    }
    EXPECT_GT(inked, w * h / 8);
  }
}
} // namespace
