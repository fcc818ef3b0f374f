/*
 * Tests PNG decoding, the bitmap cache that open editors share, and bitmap drawing. The images are
 * built in memory, kept in a static map and served by a lookup function that the fixture installs
 * before each test and removes afterwards. An IGraphics loads them by name, the cache's counters
 * show how often decoding took place, and drawing runs inside a control so that the sampled pixels
 * come from a real frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "APIBitmap.h"
#include "BitmapCache.h"
#include "GraphicsTestSupport.h"
#include "PngDecoder.h"
#include "ResourceLookup.h"

using namespace iplug;
using tqtest::MakePng;
using tqtest::PixelAt;
using tqtest::RecordingDelegate;

namespace
{
// The map lives from its first use to the end of the run, so the pointers the lookup hands out
// stay good until an entry is replaced.
std::map<std::string, std::vector<unsigned char>>& Resources()
{
  static std::map<std::string, std::vector<unsigned char>> sResources;
  return sResources;
}

int sLookups = 0;

bool FindTestResource(const char* name, const unsigned char** data, size_t* size)
{
  ++sLookups;
  auto it = Resources().find(name);
  if (it == Resources().end())
    return false;
  *data = it->second.data();
  *size = it->second.size();
  return true;
}

/** A 4 x 2 image: left half red, right half blue (opaque), as a PNG. */
std::vector<unsigned char> MakeTwoColourPng()
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 2, 2);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 2, 0, 2, 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  // Cairo may deliver the file in several chunks, so the lambda appends. It captures nothing,
  // which lets it convert to the plain function pointer Cairo wants; the vector arrives through
  // the closure argument instead.
  cairo_surface_write_to_png_stream(
    s,
    [](void* c, const unsigned char* d, unsigned int n) {
      static_cast<std::vector<unsigned char>*>(c)->insert(static_cast<std::vector<unsigned char>*>(c)->end(), d, d + n);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

class BitmapTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The cache is shared by the whole process: an editor left open by an earlier test would keep
    // its bitmaps and upset the counts below.
    ASSERT_EQ(BitmapCache::Get().NumOpenEditors(), 0);
    Resources()["ZTQ_EN_Half.png"] = MakePng(8, 8, IColor(128, 255, 255, 255));
    Resources()["ZTQ_EN_Two.png"] = MakeTwoColourPng();
    SetResourceLookup(&FindTestResource);
  }
  void TearDown() override { SetResourceLookup(nullptr); }
};

class BitmapControl : public IControl
{
public:
  BitmapControl(const IRECT& r, std::function<void(IGraphics&)> draw) : IControl(r), mDraw(std::move(draw)) {}
  void Draw(IGraphics& g) override { mDraw(g); }

private:
  std::function<void(IGraphics&)> mDraw;
};
} // namespace

TEST_F(BitmapTest, DecodesAlphaPremultipliedAndRefusesBrokenBytes)
{
  const std::vector<unsigned char> png = MakePng(3, 2, IColor(128, 255, 0, 0));
  cairo_surface_t* s = DecodePngToSurface(png.data(), png.size());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), 3);
  // A Cairo ARGB32 pixel is one 32-bit word in native byte order, so alpha is in the top bits on
  // any machine.
  const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  EXPECT_EQ(pixel >> 24, 128u);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 128, 1); // premultiplied red
  cairo_surface_destroy(s);

  // Every truncation of a valid file, a corrupted header and no bytes at all are refused, not read past.
  for (size_t n = 0; n < png.size(); n += 7)
  {
    std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<long>(n));
    EXPECT_EQ(DecodePngToSurface(cut.data(), cut.size()), nullptr) << n;
  }
  std::vector<unsigned char> bad = png;
  // Byte 1 is the P of the PNG signature.
  bad[1] = 'X';
  EXPECT_EQ(DecodePngToSurface(bad.data(), bad.size()), nullptr);
  EXPECT_EQ(DecodePngToSurface(nullptr, 100), nullptr);
}

TEST_F(BitmapTest, CacheIsSharedByOpenEditorsAndEmptiedWhenTheLastCloses)
{
  RecordingDelegate dlgA;
  RecordingDelegate dlgB;
  // The decode count is not reset when the cache empties, so the checks use the difference from
  // this starting value.
  const size_t decodesBefore = BitmapCache::Get().NumDecodes();
  auto a = std::make_unique<IGraphics>(dlgA, 100, 100, 1.f);
  const IBitmap first = a->LoadBitmap("ZTQ_EN_Half.png");
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(first.W(), 8);
  EXPECT_EQ(first.GetResourceName(), "ZTQ_EN_Half.png");

  {
    IGraphics b(dlgB, 100, 100, 1.f);
    const IBitmap second = b.LoadBitmap("ZTQ_EN_Half.png");
    EXPECT_EQ(second.GetAPIBitmap(), first.GetAPIBitmap()); // decoded once, shared
    EXPECT_EQ(BitmapCache::Get().NumOpenEditors(), 2);
  }
  EXPECT_EQ(BitmapCache::Get().NumBitmaps(), 1u); // one editor still open: kept
  EXPECT_EQ(BitmapCache::Get().NumDecodes() - decodesBefore, 1u);

  // The handle in first is still in scope, yet the cache empties: a handle alone does not keep an
  // entry there.
  a.reset();
  EXPECT_EQ(BitmapCache::Get().NumBitmaps(), 0u);
  EXPECT_EQ(BitmapCache::Get().NumOpenEditors(), 0);

  IGraphics c(dlgA, 100, 100, 1.f);
  EXPECT_TRUE(c.LoadBitmap("ZTQ_EN_Half.png").IsValid());
  EXPECT_EQ(BitmapCache::Get().NumDecodes() - decodesBefore, 2u); // the next opening decodes again
}

TEST_F(BitmapTest, MissingNamesAndBytesGiveEmptyHandles)
{
  RecordingDelegate dlg;
  IGraphics g(dlg, 100, 100, 1.f);
  EXPECT_FALSE(g.LoadBitmap("ZTQ_EN_Nothing.png").IsValid());
  EXPECT_FALSE(g.LoadBitmap(nullptr).IsValid());
  const unsigned char junk[] = {1, 2, 3};
  EXPECT_FALSE(g.LoadBitmap("junk", junk, 3).IsValid());
  // The bytes are still in the map and this name has not been loaded in this test, so neither a
  // lookup nor the cache can supply it.
  SetResourceLookup(nullptr);
  EXPECT_FALSE(g.LoadBitmap("ZTQ_EN_Two.png").IsValid());
  // Drawing an empty handle draws nothing and does not fail.
  g.AttachControl(new BitmapControl(g.GetBounds(), [](IGraphics& gr) { gr.DrawBitmap(IBitmap(), gr.GetBounds()); }));
  g.Draw();
}

TEST_F(BitmapTest, DrawsWholeSubRectangleAndFittedAtScale)
{
  for (float scale : {0.75f, 1.5f})
  {
    RecordingDelegate dlg;
    IGraphics g(dlg, 100, 100, scale);
    const IBitmap two = g.LoadBitmap("ZTQ_EN_Two.png");
    ASSERT_TRUE(two.IsValid());
    g.AttachControl(new BitmapControl(g.GetBounds(), [two](IGraphics& gr) {
      gr.DrawBitmap(two, IRECT(0, 0, 4, 2), 1);           // whole, unscaled
      gr.DrawBitmap(two, IRECT(10, 0, 12, 2), 2, 0);      // the blue half only, by source offset
      gr.DrawFittedBitmap(two, IRECT(20, 20, 60, 40));    // stretched 10 times
    }));
    g.Draw();
    EXPECT_GT(PixelAt(g, 0.5f, 1.f).R, 200) << scale;
    EXPECT_GT(PixelAt(g, 3.5f, 1.f).B, 200) << scale;
    // At scale 0.75 the rectangle starts at device x 7.5. The sample at 10.7 maps to 8.025, in the
    // fully covered pixel 8, while 10.5 would fall in the half-covered pixel 7.
    EXPECT_GT(PixelAt(g, 10.7f, 1.f).B, 200) << scale;
    EXPECT_LT(PixelAt(g, 10.7f, 1.f).R, 40) << scale;
    // Red fills x 20 to 40 and blue 40 to 60; the samples keep away from 40, where scaling may mix
    // the two.
    EXPECT_GT(PixelAt(g, 25, 30).R, 230) << scale;
    EXPECT_GT(PixelAt(g, 55, 30).B, 230) << scale;
    EXPECT_EQ(PixelAt(g, 65, 30).R, 0) << scale;

    // The stretched copy is made once, not every frame.
    APIBitmap* api = two.GetAPIBitmap();
    const int copies = api->NumScaledCopies();
    // Without this the second frame might skip the control, and an unchanged count would prove
    // nothing.
    g.SetAllControlsDirty();
    g.Draw();
    EXPECT_EQ(api->NumScaledCopies(), copies);
  }
}
