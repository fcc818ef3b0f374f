// Frame time of a full repaint of an editor of 60 typical controls (faceplate image, meters,
// histories, knobs with cached faces and glyph read-outs, switches, hover bubble), at 100% and
// 150% scale on the educational view (1280 x 744). Goals: under 4 ms and 7 ms a frame.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "IControl.h"
#include "IEditorDelegate.h"
#include "ICornerResizerControl.h"
#include "IGraphics.h"

using namespace iplug;

namespace
{
const IColor kGold(255, 245, 166, 35);
const IColor kTeal(255, 79, 209, 197);
const IColor kSlate(255, 53, 64, 76);
const IColor kRed(255, 242, 72, 84);

// Paints a diagonal gradient on an in-memory surface and returns it as PNG bytes, so the benchmark
// needs no image files and still goes through the bitmap loading path.
std::vector<unsigned char> MakePng(int w, int h, bool opaque)
{
  // RGB24 carries no alpha, so only the non-opaque images, whose gradient fades to 0.6, ask for
  // blending when drawn.
  cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.05, 0.07, 0.09, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.25, 0.3, opaque ? 1 : 0.6);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  // Cairo hands the encoded data over in pieces, so the callback appends each to the vector passed
  // as the closure; a status other than success would stop the write.
  cairo_surface_write_to_png_stream(
    s,
    [](void* c, const unsigned char* d, unsigned int n) {
      auto* v = static_cast<std::vector<unsigned char>*>(c);
      v->insert(v->end(), d, d + n);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

struct Images
{
  IBitmap faceplate, knob, glyphs, toggle, bubble;
};

/** Draws a few glyph cells of a strip, as the read-outs do. */
void DrawGlyphs(IGraphics& g, const IBitmap& strip, float x, float y, int n)
{
  // The source offset moves 37 pixels a cell, giving 0, 37, 74 and so on, so neighbouring cells
  // read different pixels. The modulo keeps it at 299 or less, and 299 + 11 = 310 stays inside the
  // 316-pixel strip.
  for (int i = 0; i < n; ++i)
    g.DrawBitmap(strip, IRECT(x + i * 11.f, y, x + i * 11.f + 11.f, y + 20.f), (i * 37) % 300, 0);
}

// Carries the bulk of the vector work: 240 + 98 + 600 = 938 filled rectangles and 300 + 7 + 140 =
// 447 lines a frame. Changing a loop bound changes the load, so earlier timings no longer compare.
// Apart from the faceplate image, coordinates are absolute for the 1280 x 744 layout, not relative
// to mRECT.
class FaceplateControl : public IControl
{
public:
  FaceplateControl(const IRECT& r, const Images& im) : IControl(r), mIm(im) { mIgnoreMouse = true; }
  bool IsDirty() override { return true; }
  void Draw(IGraphics& g) override
  {
    g.DrawBitmap(mIm.faceplate, mRECT);
    // Level meters and the gain-reduction meter: segment bars.
    for (int m = 0; m < 4; ++m)
      for (int i = 0; i < 60; ++i)
        g.FillRect(i < 40 ? kTeal : kRed, IRECT(1100.f + m * 20.f, 500.f - i * 5.f, 1114.f + m * 20.f, 503.f - i * 5.f));
    for (int i = 0; i < 98; ++i)
      g.FillRect(kGold, IRECT(40.f + i * 4.f, 470.f, 43.f + i * 4.f, 480.f));
    // Gain-reduction history: 300 segments; waveform: 600 bars.
    for (int i = 0; i < 600; ++i)
    {
      const float a = 20.f * std::sin(i * 0.05f) + 30.f;
      g.FillRect(kSlate, IRECT(40.f + i, 300.f - a, 41.f + i, 300.f + a));
    }
    // Each segment ends at the i + 1 point where the next one starts, so 300 separate calls join
    // into one trace from x = 40 to 640.
    for (int i = 0; i < 300; ++i)
      g.DrawLine(kTeal, 40.f + i * 2.f, 200.f + 30.f * std::sin(i * 0.03f), 42.f + i * 2.f,
                 200.f + 30.f * std::sin((i + 1) * 0.03f), nullptr, 1.5f);
    // Transfer curve view: grid and curve.
    for (int i = 0; i < 7; ++i)
      g.DrawLine(kSlate, 960.f, 150.f + i * 50.f, 1240.f, 150.f + i * 50.f);
    for (int i = 0; i < 140; ++i)
      g.DrawLine(kGold, 960.f + i * 2.f, 450.f - i * 2.f * (i < 80 ? 1.f : 0.25f), 962.f + i * 2.f,
                 450.f - (i + 1) * 2.f * (i < 80 ? 1.f : 0.25f), nullptr, 2.f);
    g.FillCircle(COLOR_WHITE, 1100.f, 300.f, 4.f);
    DrawGlyphs(g, mIm.glyphs, 1100.f, 520.f, 5);
  }

private:
  // A copy, because the Images passed in is a local of the Editor constructor and a reference
  // would dangle by the first Draw.
  Images mIm;
};

class KnobControl : public IControl
{
public:
  KnobControl(const IRECT& r, const Images& im, bool drawn) : IControl(r), mIm(im), mDrawn(drawn) {}
  bool IsDirty() override { return true; }
  void Draw(IGraphics& g) override
  {
    if (!mDrawn)
      return; // a knob of another character
    const float cx = mRECT.MW();
    const float cy = mRECT.T + 45.f;
    // The 216-pixel face shrinks to a 72-unit square: 3 to 1 at 100% scale, 2 to 1 at 150%, where
    // the square covers 108 pixels.
    g.DrawFittedBitmap(mIm.knob, IRECT(cx - 36.f, cy - 36.f, cx + 36.f, cy + 36.f));
    g.DrawArc(kGold, cx, cy, 40.f, -135.f, 45.f, nullptr, 3.f);
    g.DrawLine(COLOR_WHITE, cx, cy, cx + 20.f, cy - 20.f, nullptr, 2.f);
    g.FillCircle(kSlate, cx, cy, 5.f);
    DrawGlyphs(g, mIm.glyphs, cx - 30.f, mRECT.B - 28.f, 6);
  }

private:
  Images mIm;
  bool mDrawn;
};

class ToggleControl : public IControl
{
public:
  ToggleControl(const IRECT& r, const Images& im) : IControl(r), mIm(im) {}
  bool IsDirty() override { return true; }
  void Draw(IGraphics& g) override
  {
    g.DrawBitmap(mIm.toggle, mRECT);
    g.DrawRoundRect(kGold, mRECT, 4.f, nullptr, 1.3f);
  }

private:
  Images mIm;
};

class BubbleControl : public IControl
{
public:
  BubbleControl(const IRECT& r, const Images& im) : IControl(r), mIm(im) {}
  bool IsDirty() override { return true; }
  void Draw(IGraphics& g) override
  {
    const IRECT b(400.f, 380.f, 700.f, 444.f);
    g.FillRoundRect(IColor(235, 12, 17, 23), b.GetPadded(4.f), 6.f);
    g.DrawBitmap(mIm.bubble, b);
    g.DrawRoundRect(kGold, b.GetPadded(4.f), 6.f);
  }

private:
  Images mIm;
};

// Stands for controls that are attached but paint nothing. It keeps the base class's IsDirty,
// unlike the drawing classes, so it relies on SetAllControlsDirty to be marked for a repaint.
class EmptyControl : public IControl
{
public:
  using IControl::IControl;
  void Draw(IGraphics&) override {}
};

struct Editor
{
  // Declared before mGraphics, which is constructed from it, so the delegate is destroyed after
  // the graphics object.
  std::unique_ptr<IEditorDelegate> mDelegate = std::make_unique<IEditorDelegate>(28);
  std::unique_ptr<IGraphics> mGraphics;
  std::vector<unsigned char> mFace = MakePng(1280, 744, true);
  std::vector<unsigned char> mKnob = MakePng(216, 216, false);
  std::vector<unsigned char> mGlyphs = MakePng(316, 20, false);
  std::vector<unsigned char> mToggle = MakePng(146, 38, false);
  std::vector<unsigned char> mBubble = MakePng(300, 64, false);

  explicit Editor(float scale)
  {
    mGraphics = std::make_unique<IGraphics>(*mDelegate, 1280, 744, scale);
    IGraphics& g = *mGraphics;
    Images im;
    im.faceplate = g.LoadBitmap("bench_face", mFace.data(), static_cast<int>(mFace.size()));
    im.knob = g.LoadBitmap("bench_knob", mKnob.data(), static_cast<int>(mKnob.size()));
    im.glyphs = g.LoadBitmap("bench_glyphs", mGlyphs.data(), static_cast<int>(mGlyphs.size()));
    im.toggle = g.LoadBitmap("bench_toggle", mToggle.data(), static_cast<int>(mToggle.size()));
    im.bubble = g.LoadBitmap("bench_bubble", mBubble.data(), static_cast<int>(mBubble.size()));

    // Attach order sets both the drawing order, back to front, and the indices noted at the right;
    // the background takes 0. The graphics object owns attached controls, hence the plain new.
    g.AttachPanelBackground(IColor(255, 12, 17, 23));
    g.AttachControl(new FaceplateControl(g.GetBounds(), im));                      // 1
    g.AttachControl(new EmptyControl(IRECT(998, 110, 1082, 136)));                 // 2
    for (int k = 0; k < 32; ++k)                                                   // 3..34: knobs, read-outs
    {
      // Thirty-two controls share eight columns, so four are stacked in each: k = 0, 8, 16 and 24
      // all start at x = 60.
      const int slot = k % 8;
      const IRECT r(60.f + slot * 149.f, 555.f, 146.f + slot * 149.f, 685.f);
      if (k % 2 == 0)
        g.AttachControl(new KnobControl(r, im, k < 16));
      else
        g.AttachControl(new EmptyControl(r.GetFromBottom(30.f)));
    }
    g.AttachControl(new EmptyControl(IRECT(963, 579, 1233, 626)));                 // 35, 36
    g.AttachControl(new EmptyControl(IRECT(960, 627, 1235, 681)));
    // Steps of 60 with a width of 146 make neighbours overlap: 370 to 516, then 430 to 576. The
    // translucent images therefore blend over each other.
    for (int t = 0; t < 10; ++t)                                                   // 37..46: switches
      g.AttachControl(new ToggleControl(IRECT(370.f + t * 60.f, 25.f, 516.f + t * 60.f, 63.f), im));
    for (int e = 0; e < 7; ++e)                                                    // 47..53
      g.AttachControl(new EmptyControl(IRECT(15, 703, 1081, 733)));
    g.AttachControl(new BubbleControl(g.GetBounds(), im));                         // 54: tooltip
    for (int e = 0; e < 6; ++e)                                                    // 55..60
      g.AttachControl(new EmptyControl(g.GetBounds()));
    g.AttachCornerResizer(EUIResizerMode::Scale, false, IColor(10, 0, 0, 0), COLOR_BLACK, COLOR_BLACK, 20.f);
  }
};

void BM_FullRepaint(benchmark::State& state)
{
  // Benchmark arguments are integers, so the scale comes as a percentage: 150 gives 1.5.
  const float scale = static_cast<float>(state.range(0)) / 100.f;
  Editor editor(scale);
  editor.mGraphics->Draw(); // first frame prepares the scaled image copies
  for (auto _ : state)
  {
    editor.mGraphics->SetAllControlsDirty();
    editor.mGraphics->Draw();
    benchmark::DoNotOptimize(cairo_image_surface_get_data(editor.mGraphics->GetSurface()));
  }
  state.counters["controls"] = editor.mGraphics->NControls();
}
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

// Defines main, so it has to stay outside the namespace.
BENCHMARK_MAIN();
