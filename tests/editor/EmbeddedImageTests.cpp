/*
 * Checks the embedded PNG artwork in three ways: loaded bitmaps have known pixel sizes, stored
 * knob images match what PaintKnobImage renders, and a zero drawn from the gold strips stays in
 * its cell. Tests that go through EditorImageLoader use a fixture that first installs the image
 * lookup. The knob comparison instead calls FindEmbeddedImage and decodes the bytes with Cairo
 * itself.
 */
#include "EditorTestCanvas.h"

#include "editor/EditorImageLoader.h"
#include "editor/EmbeddedImageLookup.h"
#include "editor/GlyphText.h"
#include "editor/KnobFacePainter.h"
#include "editor/SharedEditorImages.h"

#include "resources/EmbeddedImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    // The canvas is declared before the images, so the bitmaps are released while the graphics
    // context they were loaded through still exists.
    EditorTestCanvas canvas(10, 10);
    const SharedEditorImages images = LoadSharedEditorImages(EditorImageLoader(canvas.Graphics(), english));
    struct Expected
    {
      // Held by reference, so images must outlive the table.
      const iplug::IBitmap& bitmap;
      int w, h;
    };
    // The strip sizes are those of the glyph metrics: 287 by 17, 316 by 20 and 349 by 23 for sizes
    // 0, 1 and 2.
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

// Decodes embedded PNG bytes with Cairo, independently of the editor's own decoder.
cairo_surface_t* DecodeEmbedded(const char* name)
{
  struct Reader
  {
    const unsigned char* data;
    size_t size;
    size_t pos;
  };
  Reader reader{nullptr, 0, 0};
  // An unknown name gives a null pointer, while undecodable bytes give a surface in an error
  // state, so callers check both. The caller destroys the returned surface.
  if (!FindEmbeddedImage(name, &reader.data, &reader.size))
    return nullptr;
  // The reader can live on the stack because Cairo calls back only while this call runs.
  return cairo_image_surface_create_from_png_stream(
    [](void* closure, unsigned char* out, unsigned int length) {
      auto* r = static_cast<Reader*>(closure);
      // A request past the end fails and is not cut short. pos never exceeds size, so the unsigned
      // subtraction cannot wrap: with 10 bytes left, a request for 12 is refused.
      if (r->size - r->pos < length)
        return CAIRO_STATUS_READ_ERROR;
      std::memcpy(out, r->data + r->pos, length);
      r->pos += length;
      return CAIRO_STATUS_SUCCESS;
    },
    &reader);
}

TEST(EmbeddedKnobImages, FallbackImagesAreTheFacePaintersBaseLayers)
{
  struct Case
  {
    const char* name;
    int edge;
    bool highlight;
  };
  const Case cases[] = {
    {"ZTQ_EN_KnobSatin.png", 240, false},   {"ZTQ_EN_KnobHover.png", 240, true},
    {"ZTQ_FR_KnobSatin72.png", 216, false}, {"ZTQ_EN_KnobHover72.png", 216, true},
    {"ZTQ_EN_KnobSatin52.png", 156, false}, {"ZTQ_FR_KnobHover52.png", 156, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    cairo_surface_t* embedded = DecodeEmbedded(c.name);
    // ASSERT ends the whole test here, since the pixel loops below would read through a null or
    // differently sized surface.
    ASSERT_NE(embedded, nullptr);
    ASSERT_EQ(cairo_surface_status(embedded), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(embedded), c.edge);
    ASSERT_EQ(cairo_image_surface_get_height(embedded), c.edge);

    cairo_surface_t* painted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.edge, c.edge);
    cairo_t* cr = cairo_create(painted);
    PaintKnobImage(cr, c.edge, c.highlight);
    cairo_destroy(cr);
    cairo_surface_flush(painted);
    cairo_surface_flush(embedded);

    // Premultiplied channels compared directly: PNG rounding allows a step or two.
    int worst = 0;
    for (int y = 0; y < c.edge; ++y)
    {
      // Each surface is stepped by its own stride, as the two need not pad their rows alike.
      const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(embedded) +
                                                        y * cairo_image_surface_get_stride(embedded));
      const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(painted) +
                                                        y * cairo_image_surface_get_stride(painted));
      // Shifts 0, 8, 16 and 24 pick blue, green, red and alpha. Keeping one maximum reports one
      // failure per image, not one per pixel.
      for (int x = 0; x < c.edge; ++x)
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((a[x] >> shift) & 0xffu) - static_cast<int>((b[x] >> shift) & 0xffu)));
    }
    EXPECT_LE(worst, 2);
    cairo_surface_destroy(painted);
    cairo_surface_destroy(embedded);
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
        // Half-open bounds: at size 0 the 10 by 17 cell takes px 20 to 29 and py 10 to 26.
        const bool inside = px >= x && px < x + w && py >= y && py < y + h;
        // Outside the cell even faint ink fails. Inside it, pixels with alpha 128 or less are
        // passed over, so soft glyph edges count neither as ink nor as a colour error.
        if (!inside)
          EXPECT_EQ(c.a, 0) << px << "," << py;
        else if (c.a > 128)
        {
          ++inked;
          EXPECT_GT(c.r, c.b + 60) << px << "," << py; // gold: red well above blue
        }
      }
    }
    // Keeps a blank cell from passing: at size 0 more than 10 * 17 / 8 = 21 pixels must be inked.
    EXPECT_GT(inked, w * h / 8);
  }
}
} // namespace
