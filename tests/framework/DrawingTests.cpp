/*
 * Draws shapes through real frames and reads pixels back, then checks the blur and sweep colour
 * functions on their own. The parameterised tests run at two scales: each attaches controls that
 * wrap a drawing function, draws a frame and samples points in editor units, so one set of
 * expected colours serves both scales. Sample points sit clear of edges unless the edge itself is
 * under test. The blur tests work directly on Cairo mask surfaces and compare the result with a
 * simple reference convolution, byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "APIBitmap.h"
#include "GaussianBlur.h"
#include "GraphicsTestSupport.h"
#include "SweepGradient.h"

using namespace iplug;
using tqtest::PixelAt;
using tqtest::RecordingDelegate;

namespace
{
// Components are in the order alpha, red, green, blue.
const IColor kRed(255, 255, 0, 0);
const IColor kBlue(255, 0, 0, 255);

/** A control that runs a drawing function; lets each test draw through a real frame. */
class LambdaControl : public IControl
{
public:
  LambdaControl(const IRECT& r, std::function<void(IGraphics&)> draw) : IControl(r), mDraw(std::move(draw)) {}
  void Draw(IGraphics& g) override { mDraw(g); }

private:
  std::function<void(IGraphics&)> mDraw;
};

class DrawingTest : public ::testing::TestWithParam<float>
{
protected:
  // The test parameter is the draw scale of a 200 by 200 editor.
  DrawingTest() : mGraphics(mDelegate, 200, 200, GetParam()) {}

  // The control covers the whole editor, so its clipping does not affect what the function draws.
  // The function runs during Draw, before this returns, so the pixels can be sampled straight
  // afterwards.
  void DrawOne(std::function<void(IGraphics&)> draw)
  {
    mGraphics.AttachControl(new LambdaControl(mGraphics.GetBounds(), std::move(draw)));
    mGraphics.Draw();
  }

  RecordingDelegate mDelegate;
  IGraphics mGraphics;
};

// Compares the four channels separately, alpha included. The default tolerance of 3 leaves room
// for rounding in the drawing.
bool Near(const IColor& c, const IColor& expected, int tolerance = 3)
{
  return std::abs(c.A - expected.A) <= tolerance && std::abs(c.R - expected.R) <= tolerance
         && std::abs(c.G - expected.G) <= tolerance && std::abs(c.B - expected.B) <= tolerance;
}
} // namespace

// One scale below and one above 1, giving surfaces 150 and 300 pixels wide. Neither is a whole
// number, so edges given in editor units often fall between pixels.
INSTANTIATE_TEST_SUITE_P(Scales, DrawingTest, ::testing::Values(0.75f, 1.5f));

TEST_P(DrawingTest, SurfaceIsTheScaledSize)
{
  EXPECT_EQ(mGraphics.WindowWidth(), static_cast<int>(200 * GetParam()));
  EXPECT_EQ(cairo_image_surface_get_width(mGraphics.GetSurface()), mGraphics.WindowWidth());
}

TEST_P(DrawingTest, RectanglesAndRoundRectanglesFillInEditorUnits)
{
  DrawOne([](IGraphics& g) {
    g.FillRect(kRed, IRECT(20, 20, 80, 60));
    g.FillRoundRect(kBlue, IRECT(100, 100, 180, 180), 20.f);
  });
  EXPECT_TRUE(Near(PixelAt(mGraphics, 50, 40), kRed));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 85, 40), COLOR_BLACK));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 140, 140), kBlue));
  // The corner arc is centred on (120, 120) with radius 20; this point is about 27 units from that
  // centre, so it stays unpainted.
  EXPECT_TRUE(Near(PixelAt(mGraphics, 101, 101), COLOR_BLACK)); // the rounded corner is cut
  EXPECT_TRUE(Near(PixelAt(mGraphics, 140, 101), kBlue));
}

TEST_P(DrawingTest, CirclesAreAntialiased)
{
  // With radius 40.3 the top of the rim is at y = 59.7, which is 44.775 pixels at scale 0.75 and
  // 89.55 at 1.5. It falls inside a pixel at both, so a partly covered pixel must exist.
  DrawOne([](IGraphics& g) { g.FillCircle(COLOR_WHITE, 100, 100, 40.3f); });
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 100), COLOR_WHITE));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 150), COLOR_BLACK));
  // Some pixel along the rim is neither background nor full white.
  bool partial = false;
  const float s = mGraphics.GetTotalScale();
  // Walks down across the rim in steps of one surface pixel, so the partly covered one is not
  // stepped over.
  for (float y = 55; y < 65 && !partial; y += 1.f / s)
  {
    const int v = PixelAt(mGraphics, 100, y).R;
    partial = v > 10 && v < 245;
  }
  EXPECT_TRUE(partial);
}

TEST_P(DrawingTest, ArcAnglesRunClockwiseFromStraightUp)
{
  DrawOne([](IGraphics& g) {
    g.DrawArc(kRed, 100, 100, 50, 0, 90, nullptr, 8.f); // top to right
    g.FillArc(kBlue, 100, 100, 30, 180, 270);            // bottom to left: a pie
  });
  // Offset of the point at 45 degrees on the arc of radius 50, about 35.4 units along each axis.
  const float d = 50.f / std::sqrt(2.f);
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100 + d, 100 - d), kRed, 30)); // upper right
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100 - d, 100 + d), COLOR_BLACK));
  // About 21 units from the centre, so within the pie's radius of 30.
  EXPECT_TRUE(Near(PixelAt(mGraphics, 85, 115), kBlue));  // lower left quadrant
  EXPECT_TRUE(Near(PixelAt(mGraphics, 115, 115), COLOR_BLACK));
}

TEST_P(DrawingTest, LinesHaveTheirThicknessInEditorUnits)
{
  DrawOne([](IGraphics& g) { g.DrawLine(COLOR_WHITE, 20, 100, 180, 100, nullptr, 6.f); });
  // The line covers y = 97 to 103: 101.5 is inside it and 105 outside.
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 101.5f), COLOR_WHITE));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 105), COLOR_BLACK));
}

TEST_P(DrawingTest, LinearAndRadialGradientsInterpolate)
{
  DrawOne([](IGraphics& g) {
    g.PathRect(IRECT(0, 0, 200, 100));
    g.PathFill(IPattern::CreateLinearGradient(0, 0, 200, 0, {{kRed, 0.f}, {kBlue, 1.f}}));
    // Spans y = 110 to 190, so it does not touch the linear gradient above. The sample at (120,
    // 150) is 20 of 40 units from the centre, half-way from white to black.
    g.PathCircle(100, 150, 40);
    g.PathFill(IPattern::CreateRadialGradient(100, 150, 40, {{COLOR_WHITE, 0.f}, {COLOR_BLACK, 1.f}}));
  });
  const IColor left = PixelAt(mGraphics, 10, 50);
  const IColor mid = PixelAt(mGraphics, 100, 50);
  EXPECT_GT(left.R, 220);
  EXPECT_NEAR(mid.R, 128, 8);
  EXPECT_NEAR(mid.B, 128, 8);
  EXPECT_GT(PixelAt(mGraphics, 100, 150).R, 240);
  EXPECT_NEAR(PixelAt(mGraphics, 120, 150).R, 128, 10);
}

TEST_P(DrawingTest, TransformsApplyToDrawing)
{
  DrawOne([](IGraphics& g) {
    g.PathTransformSave();
    g.PathTransformTranslate(100, 100);
    // The rotation happens about the translated origin, so the rectangle lands on x = 95 to 105, y
    // = 120 to 160. Unrotated it would have covered (140, 100), which is therefore checked to be
    // black.
    g.PathTransformRotate(90); // clockwise: +x now points down
    g.FillRect(kRed, IRECT(20, -5, 60, 5));
    g.PathTransformRestore();
    // Lands in the editor's corner only if the restore has undone both the translation and the
    // rotation.
    g.FillRect(kBlue, IRECT(0, 0, 10, 10));
  });
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 140), kRed));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 140, 100), COLOR_BLACK));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 5, 5), kBlue));
}

TEST_P(DrawingTest, SweepGradientRunsClockwiseFromItsStartAngle)
{
  DrawOne([](IGraphics& g) {
    g.PathCircle(100, 100, 80);
    g.PathFill(IPattern::CreateSweepGradient(100, 100, {{kRed, 0.f}, {kBlue, 1.f}}, 0.f));
  });
  // Straight right is a quarter of the way round, straight down half, straight left three quarters.
  const IColor right = PixelAt(mGraphics, 160, 100);
  const IColor down = PixelAt(mGraphics, 100, 160);
  const IColor left = PixelAt(mGraphics, 40, 100);
  // A quarter of the way from red to blue leaves 255 * 0.75, about 191; three quarters leaves
  // about 64.
  EXPECT_NEAR(right.R, 191, 8);
  EXPECT_NEAR(down.R, 128, 8);
  EXPECT_NEAR(left.R, 64, 8);
  EXPECT_NEAR(left.B, 191, 8);
  EXPECT_TRUE(Near(PixelAt(mGraphics, 100, 190), COLOR_BLACK)); // outside the circle
}

TEST_P(DrawingTest, SweepStartAngleRotatesTheSweep)
{
  DrawOne([](IGraphics& g) {
    g.PathRect(IRECT(0, 0, 200, 200));
    g.PathFill(IPattern::CreateSweepGradient(100, 100, {{kRed, 0.f}, {kBlue, 1.f}}, 90.f));
  });
  // Sampled one unit below the start line, because exactly on it the first and last colours meet.
  EXPECT_GT(PixelAt(mGraphics, 180, 101).R, 235); // just past the start, at the right
  EXPECT_NEAR(PixelAt(mGraphics, 40, 100).R, 128, 8); // half-way, at the left
}

TEST_P(DrawingTest, BlurSpreadsTheShapeBySigmaInEditorUnitsAtEveryScale)
{
  DrawOne([](IGraphics& g) {
    g.PathRect(IRECT(60, 60, 140, 140));
    g.PathFillBlurred(COLOR_WHITE, 6.f);
  });
  // A blurred edge: half intensity on the edge, about 16% one sigma outside, about 84% one sigma
  // inside, nothing at four sigma; the same in editor units whatever the scale.
  EXPECT_NEAR(PixelAt(mGraphics, 60, 100).R, 128, 18);
  // 16% of 255 is about 40, and 84% is about 215. The samples lie 6 units either side of the edge
  // at x = 60, which is one sigma.
  EXPECT_NEAR(PixelAt(mGraphics, 54, 100).R, 40, 14);
  EXPECT_NEAR(PixelAt(mGraphics, 66, 100).R, 215, 14);
  EXPECT_LT(PixelAt(mGraphics, 36, 100).R, 4);
  EXPECT_GT(PixelAt(mGraphics, 100, 100).R, 250);
}

TEST_P(DrawingTest, BlurredStrokeWithSweepKeepsTheSweepColours)
{
  DrawOne([](IGraphics& g) {
    g.PathArc(100, 100, 60, 0, 359);
    g.PathStrokeBlurred(IPattern::CreateSweepGradient(100, 100, {{kRed, 0.f}, {kBlue, 1.f}}), 10.f, 2.f);
  });
  const IColor down = PixelAt(mGraphics, 100, 160);
  // The bottom of the ring is half-way round, so red and blue are mixed equally. Comparing them
  // with each other keeps the check independent of how much the blur dims the stroke.
  EXPECT_NEAR(down.R, down.B, 20); // half-way round
  EXPECT_GT(down.A, 200);
  EXPECT_LT(PixelAt(mGraphics, 100, 100).R, 3);
}

TEST_P(DrawingTest, ControlsDrawInAttachOrderInsideTheirOwnRectangles)
{
  // Asks to fill the whole editor, so only clipping can keep it inside its own rectangle.
  mGraphics.AttachControl(new LambdaControl(IRECT(10, 10, 100, 100), [](IGraphics& g) { g.FillRect(kRed, g.GetBounds()); }));
  mGraphics.AttachControl(new LambdaControl(IRECT(50, 50, 150, 150), [](IGraphics& g) { g.FillRect(kBlue, IRECT(50, 50, 150, 150)); }));
  // Attached last and covering everything, so if it were drawn, the samples below would all be
  // white.
  IControl* hidden = mGraphics.AttachControl(new LambdaControl(IRECT(0, 0, 200, 200), [](IGraphics& g) { g.FillRect(COLOR_WHITE, g.GetBounds()); }));
  hidden->Hide(true);
  mGraphics.Draw();
  EXPECT_TRUE(Near(PixelAt(mGraphics, 20, 20), kRed));
  EXPECT_TRUE(Near(PixelAt(mGraphics, 75, 75), kBlue));   // the later control lies above
  EXPECT_TRUE(Near(PixelAt(mGraphics, 105, 20), COLOR_BLACK)); // the first control is clipped to its rectangle
}

TEST_P(DrawingTest, ABrokenDrawingCallDoesNotStopTheControlsAfterIt)
{
  mGraphics.AttachControl(new LambdaControl(IRECT(0, 0, 100, 100), [](IGraphics& g) {
    g.PathTransformTranslate(NAN, 0.f); // puts a Cairo context in error for good
    g.FillCircle(IColor(255, 1, 2, 3), NAN, 5, INFINITY);
    IBlend notANumber(NAN);
    g.FillRect(COLOR_WHITE, IRECT(0, 0, 10, 10), &notANumber);
  }));
  mGraphics.AttachControl(new LambdaControl(IRECT(100, 100, 200, 200), [](IGraphics& g) { g.FillRect(kRed, IRECT(100, 100, 200, 200)); }));
  mGraphics.Draw();
  EXPECT_TRUE(Near(PixelAt(mGraphics, 150, 150), kRed));
  // A second frame shows that the error does not carry over; a Cairo context keeps an error status
  // once it has one.
  mGraphics.Draw();
  EXPECT_TRUE(Near(PixelAt(mGraphics, 150, 150), kRed));
  EXPECT_EQ(cairo_status(mGraphics.GetDrawContext()), CAIRO_STATUS_SUCCESS);
}

TEST_P(DrawingTest, BlendWeightMakesDrawingTranslucent)
{
  DrawOne([](IGraphics& g) {
    IBlend half(0.5f);
    g.FillRect(COLOR_WHITE, IRECT(0, 0, 100, 100), &half);
  });
  // White at half weight over black gives about 128.
  EXPECT_NEAR(PixelAt(mGraphics, 50, 50).R, 128, 3);
}

TEST(GaussianBlur, KeepsTheTotalAndIgnoresNonsenseSigma)
{
  // Cairo creates the surface filled with zeros, so the one pixel set below is the only ink.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 41, 41);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  data[20 * stride + 20] = 255;
  // Tells Cairo that the pixels were changed behind its back.
  cairo_surface_mark_dirty(mask);
  // Neither value is a usable sigma, so both calls must leave the pixel at exactly 255.
  BlurA8Surface(mask, NAN);
  BlurA8Surface(mask, -2.0);
  EXPECT_EQ(data[20 * stride + 20], 255);
  for (int i = 0; i < 3; ++i)
    data[20 * stride + 19 + i] = 255;
  // The ink is at x = 19 to 21 and the kernel reaches 3 pixels, far from the borders, so nothing
  // is lost over the edge and the sum should stay near 765.
  BlurA8Surface(mask, 1.0);
  int sum = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      sum += data[y * stride + x];
  EXPECT_NEAR(sum, 3 * 255, 3 * 255 * 0.06); // rounding of many small pixels
  EXPECT_EQ(data[20 * stride + 19], data[20 * stride + 21]); // symmetric
  EXPECT_EQ(data[0], 0);
  cairo_surface_destroy(mask);
}

// The plain separable convolution, kernel radius 3 sigma, in float: what BlurA8Surface computes.
std::vector<unsigned char> PlainBlur(const std::vector<unsigned char>& in, int w, int h, double sigma)
{
  // At least 1, so the kernel has three weights or more. A sigma of 0.05 gives ceil(0.15) = 1, and
  // 12.04 gives ceil(36.12) = 37.
  const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  // Adds up the weights after they have been narrowed to float, so dividing by it makes the stored
  // weights add up to about 1.
  double sum = 0.0;
  for (int i = -radius; i <= radius; ++i)
    sum += kernel[static_cast<size_t>(i + radius)] = static_cast<float>(std::exp(-0.5 * (i * i) / (sigma * sigma)));
  for (float& k : kernel)
    k = static_cast<float>(k / sum);
  // The horizontal pass stays in float; rounding to bytes here as well would change the final
  // result.
  std::vector<float> rows(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      float acc = 0.f;
      // Clips the kernel to the row, so pixels beyond the edge count as zero and the weights are
      // not rescaled. With w = 10 and radius 3, x = 1 uses k = -1 to 3 and x = 8 uses k = -3 to 1.
      // Float sums depend on their order, so summing differently may alter a byte.
      for (int k = std::max(-radius, -x); k <= std::min(radius, w - 1 - x); ++k)
        acc += kernel[static_cast<size_t>(k + radius)] * in[static_cast<size_t>(y * w + x + k)];
      rows[static_cast<size_t>(y * w + x)] = acc;
    }
  std::vector<unsigned char> out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      float acc = 0.f;
      for (int k = std::max(-radius, -y); k <= std::min(radius, h - 1 - y); ++k)
        acc += kernel[static_cast<size_t>(k + radius)] * rows[static_cast<size_t>((y + k) * w + x)];
      // Adding 0.5 before the cut to a whole number rounds to nearest, and the clamp keeps the
      // conversion in range.
      out[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(std::clamp(acc + 0.5f, 0.f, 255.f));
    }
  return out;
}

TEST(GaussianBlur, EqualsThePlainConvolutionOnSparseAndDenseMasks)
{
  // A fixed seed gives the same masks on every run, so a failing trial can be repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 60; ++trial)
  {
    // Sizes go down to a single pixel, and sigma runs from 0.05 to 12.04, so the kernel is often
    // wider than the mask.
    const int w = 1 + static_cast<int>(random() % 120);
    const int h = 1 + static_cast<int>(random() % 90);
    const double sigma = 0.05 + (random() % 1200) / 100.0;
    // Empty rows, isolated dots, short gaps and solid stretches, ink touching the edges.
    const unsigned density = random() % 5;
    std::vector<unsigned char> in(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
    {
      const bool emptyRow = random() % 4 == 0;
      // Density 0 makes the divisor 1 and fills the row solidly; density 4 inks about one pixel in
      // 33. Ink is at least 1, so a chosen pixel is not blank.
      for (int x = 0; x < w; ++x)
        if (!emptyRow && random() % (density * 8 + 1) == 0)
          in[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(1 + random() % 255);
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Copied row by row because Cairo may pad rows, making the stride larger than the width.
    for (int y = 0; y < h; ++y)
      std::memcpy(data + y * stride, &in[static_cast<size_t>(y * w)], static_cast<size_t>(w));
    cairo_surface_mark_dirty(mask);
    BlurA8Surface(mask, sigma);
    const std::vector<unsigned char> expected = PlainBlur(in, w, h, sigma);
    // Compares only the w pixels of each row, leaving out the padding, and allows no difference at
    // all.
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(std::memcmp(data + y * stride, &expected[static_cast<size_t>(y * w)], static_cast<size_t>(w)), 0)
        << "trial " << trial << ", " << w << " x " << h << ", sigma " << sigma << ", row " << y;
    cairo_surface_destroy(mask);
  }
}

TEST(SweepColorAt, InterpolatesBetweenStopsAndHoldsTheEnds)
{
  // A stop is its position followed by red, green, blue and alpha. Position 0.5 is half-way
  // between 0.25 and 0.75, so red and blue are both 0.5 there; 0.0 and 1.0 lie outside the stops
  // and take the nearest one's colour.
  const SweepColorStop stops[] = {{0.25, 1, 0, 0, 1}, {0.75, 0, 0, 1, 1}};
  double c[4];
  SweepColorAt(stops, 2, 0.0, c);
  EXPECT_DOUBLE_EQ(c[0], 1.0);
  SweepColorAt(stops, 2, 0.5, c);
  EXPECT_DOUBLE_EQ(c[0], 0.5);
  EXPECT_DOUBLE_EQ(c[2], 0.5);
  SweepColorAt(stops, 2, 1.0, c);
  EXPECT_DOUBLE_EQ(c[2], 1.0);
  // With no stops the result is fully transparent, and the null pointer must not be read.
  SweepColorAt(nullptr, 0, 0.5, c);
  EXPECT_DOUBLE_EQ(c[3], 0.0);
}
