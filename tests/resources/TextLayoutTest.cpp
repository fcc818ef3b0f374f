// The artwork's text layout refuses what does not fit instead of clipping or shrinking it, and
// wraps at word boundaries without parting a number from its unit.

#include "ArtworkError.h"
#include "TextPainter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

namespace {

using namespace talvern::artwork;

// The painter is shared by the whole suite, while each test gets its own surface and context, so
// ink from one test can't reach the next.
class TextLayout : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The 100 rows are relied on below, where the rendered pixels are copied out by stride times
    // 100.
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 100);
    mCr = cairo_create(mSurface);
  }
  void TearDown() override
  {
    // The context holds its own reference to the surface, so the pixels are freed only once both
    // calls have run.
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }

  static void SetUpTestSuite() { sPainter = new TextPainter(TQ_TEST_FONT_DIR); }
  static void TearDownTestSuite()
  {
    delete sPainter;
    sPainter = nullptr;
    // Static, so it can run after the last painter is gone.
    TextPainter::ShutDown();
  }
  static TextPainter& Painter() { return *sPainter; }
  static inline TextPainter* sPainter = nullptr;

  const TextStyle mStyle{EWeight::kRegular, 12.0, palette::kOffWhite, 0.0};
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCr = nullptr;
};

} // namespace

TEST_F(TextLayout, ALabelWiderThanItsBoxFailsAndOneThatFitsDraws)
{
  // Measuring first keeps the test independent of the font's metrics: the two boxes lie one pixel
  // either side of the real width.
  const double width = Painter().Width("COMPENSATION", mStyle);
  ASSERT_GT(width, 20.0);
  EXPECT_NO_THROW(Painter().Label(mCr, "COMPENSATION", mStyle, {0, 0, width + 1, 20}));
  EXPECT_THROW(Painter().Label(mCr, "COMPENSATION", mStyle, {0, 0, width - 1, 20}), ArtworkError);
}

TEST_F(TextLayout, WrapsAtWordBoundariesAndKeepsUnitsWithTheirNumbers)
{
  // Wide enough for "450" to fit on the first line, so only the rule that binds a number to its
  // unit can push it down.
  const double width = Painter().Width("adapts between 45 and 450", mStyle) + 2;
  const auto lines = Painter().Wrap("adapts between 45 and 450 ms, then recovers", mStyle, width);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "adapts between 45 and") << "450 and its unit move to the next line together";
  // rfind from position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(lines[1].rfind("450 ms,", 0), 0u);
  for (const auto& line : lines)
    EXPECT_LE(Painter().Width(line, mStyle), width);
}

TEST_F(TextLayout, AParagraphTallerThanItsBoxOrAWordWiderThanItFails)
{
  const char* text = "one two three four five six seven eight nine ten eleven twelve";
  const double lineHeight = 16.0;
  const double width = Painter().Width("one two three", mStyle) + 1;
  // The height is measured at the same width and line height as the drawing; half a pixel more
  // must pass and one whole line less must fail.
  const double needed = Painter().ParagraphHeight(text, mStyle, width, lineHeight);
  EXPECT_NO_THROW(Painter().Paragraph(mCr, text, mStyle, {0, 0, width, needed + 0.5}, lineHeight));
  EXPECT_THROW(Painter().Paragraph(mCr, text, mStyle, {0, 0, width, needed - lineHeight}, lineHeight), ArtworkError);
  EXPECT_THROW(Painter().Wrap("incomprehensibilities", mStyle, 30), ArtworkError);
}

namespace {

// Horizontal centre of the ink on a cleared surface, weighted by coverage.
double InkCentreX(cairo_surface_t* surface)
{
  // Cairo may hold pending drawing, which has to reach the buffer before its bytes are read
  // directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  double sum = 0, weighted = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      // Byte 3 of an ARGB32 pixel is its alpha on a little-endian machine, so the text colour
      // doesn't affect the weight.
      const double a = data[y * stride + x * 4 + 3];
      sum += a;
      // Half a pixel is added to weigh from pixel centres: ink only in column 20 gives 20.5.
      weighted += a * (x + 0.5);
    }
  // A blank surface gives -1, which the caller's check for a positive centre catches.
  return sum > 0 ? weighted / sum : -1;
}

} // namespace

TEST_F(TextLayout, GlyphsKeepFractionalPositionsAndSitOnWholePixelBaselines)
{
  // Snapping every glyph to a whole pixel spaces small capitals unevenly; the ink must follow a
  // shift of a fraction of a pixel instead.
  double previous = 0;
  for (const double shift : {0.0, 0.25, 0.5, 0.75})
  {
    // Without clearing, ink from the earlier shifts would stay and pull the centre back.
    cairo_set_operator(mCr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mCr);
    cairo_set_operator(mCr, CAIRO_OPERATOR_OVER);
    Painter().Draw(mCr, "ACTIVE", mStyle, 20.0 + shift, 40.0);
    const double centre = InkCentreX(mSurface);
    ASSERT_GT(centre, 0) << "nothing was drawn";
    if (shift > 0)
    {
      // Each step moves by 0.25, so glyphs snapped to whole pixels would move by 0 or 1 and fail.
      EXPECT_NEAR(centre - previous, 0.25, 0.05) << "at a shift of " << shift;
    }
    previous = centre;
  }

  // A fractional baseline lands on the nearest whole pixel: the same pixels as the rounded one.
  auto render = [&](double baseline) {
    cairo_set_operator(mCr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mCr);
    cairo_set_operator(mCr, CAIRO_OPERATOR_OVER);
    Painter().Draw(mCr, "HARD", mStyle, 20.0, baseline);
    cairo_surface_flush(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    // Returns a copy, because the next render overwrites the same surface.
    return std::vector<unsigned char>(data, data + cairo_image_surface_get_stride(mSurface) * 100);
  };
  EXPECT_EQ(render(40.3), render(40.0));
}

TEST_F(TextLayout, RefusesTextUnderTheMinimumSizeAndAHyphenUsedAsAMinus)
{
  struct Case
  {
    const char* text;
    double size;
    bool draws;
  };
  // The minimum size itself is accepted. A hyphen is refused before a digit, at the start or after
  // a space, but passes between letters. The U+2212 literal is split because the hex escape would
  // otherwise swallow the digits of "12".
  const Case cases[] = {
    {"HARD", kMinTextSize, true},
    {"HARD", kMinTextSize - 0.5, false},
    {"\xE2\x88\x92" "12 dB", kMinTextSize, true}, // U+2212, the artwork's minus
    {"-12 dB", kMinTextSize, false},
    {"Seuil de -30 dB", kMinTextSize, false},
    {"programme-dependent, feed-forward", kMinTextSize, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const TextStyle style{EWeight::kSemiBold, c.size, palette::kGreyBlue, 0.0};
    if (c.draws)
    {
      EXPECT_NO_THROW(Painter().Label(mCr, c.text, style, {0, 0, 300, 40}));
    }
    else
    {
      EXPECT_THROW(Painter().Label(mCr, c.text, style, {0, 0, 300, 40}), ArtworkError);
    }
  }
}
