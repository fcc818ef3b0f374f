// What the editor draws over the artwork must find a clean place: the live displays and read-outs
// sit on plain areas of the faceplates, and glyph cells keep their ink inside themselves.

#include "PngProbe.h"
#include "editor/FaceplateGeometry.h"
#include "editor/GlyphMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixel edges with right and bottom excluded: l = 10 and r = 20 cover columns 10 to 19.
struct Rect
{
  int l, t, r, b;
};

// The empty word selects the faceplate that carries no character name.
const char* const kFaceplateWords[] = {"", "Opto", "Fet", "Vca"};

// Gives 16 names per view: four characters, two widths and two languages. Without edu, "Opto" and
// "Wide" make ZTQ_EN_FaceplateProOptoWide.png.
std::vector<std::string> FaceplateNames(bool edu)
{
  std::vector<std::string> names;
  for (const char* character : kFaceplateWords)
  {
    for (const char* wide : {"", "Wide"})
    {
      for (const char* language : {"ZTQ_EN_", "ZTQ_FR_"})
      {
        std::string name = language;
        name.append("Faceplate").append(edu ? "" : "Pro").append(character).append(wide).append(".png");
        names.push_back(name);
      }
    }
  }
  return names;
}

// True when every pixel of the rectangle equals its first one.
bool IsPlain(const DecodedPng& png, const Rect& r, std::string* where)
{
  // This pixel is read before any bounds are looked at, so the rectangle's top left corner must
  // lie inside the image. The comparison takes all four bytes, so a change in alpha counts as
  // detail too.
  const uint8_t* first = png.Pixel(r.l, r.t);
  for (int y = r.t; y < r.b; ++y)
    for (int x = r.l; x < r.r; ++x)
      if (std::memcmp(png.Pixel(x, y), first, 4) != 0)
      {
        where->assign(std::to_string(x)).append(", ").append(std::to_string(y));
        return false;
      }
  return true;
}

// Rounds inwards so that pixels covered only in part are left out: 10.2 to 20.8 becomes 11 to 20.
Rect ToRect(const iplug::IRECT& r)
{
  return {int(std::ceil(r.L)), int(std::ceil(r.T)), int(std::floor(r.R)), int(std::floor(r.B))};
}

// The glyph row of a read-out that starts at anchor, halfWidth either side.
iplug::IRECT TextArea(const LayoutPoint& anchor, float halfWidth, float height)
{
  // The anchor is the horizontal centre. At x = 100 a half width of 18 spans 82 to 118, starting
  // one pixel above the anchor.
  return iplug::IRECT(anchor.x - halfWidth, anchor.y - 1.f, anchor.x + halfWidth, anchor.y + height);
}

// True when every row of the rectangle is one colour: a panel's vertical shading, but no detail.
bool IsPlainAcross(const DecodedPng& png, const Rect& r, std::string* where)
{
  // Each row is tested as a rectangle one pixel high, so it is compared with its own first pixel
  // and may differ in colour from the rows above and below.
  for (int y = r.t; y < r.b; ++y)
    if (!IsPlain(png, Rect{r.l, y, r.r, y + 1}, where))
      return false;
  return true;
}

// Live areas, from the geometry the displays draw with, a pixel or two inside their rectangles
// (read-out boxes clear of their rounded corners): the displays draw up to their edges.
std::vector<Rect> LiveAreas(bool edu)
{
  std::vector<iplug::IRECT> areas;
  areas.push_back(GetTransferPlotRect(edu).GetPadded(-2.f));
  areas.push_back(GetGrMeterColumnRect(edu));
  for (int pair = 0; pair < 2; ++pair)
  {
    // Both bars of a pair with their recent-peak markers, a pixel wider than the segments.
    const float left = GetLevelBarOriginX(2 * pair, edu), right = GetLevelBarOriginX(2 * pair + 1, edu);
    areas.push_back(GetLevelPeakMarkerRect(left, kNumMeterSegments, edu).Union(GetLevelPeakMarkerRect(right, 1, edu)));
    areas.push_back(TextArea(GetLevelReadoutAnchor(pair, edu), 18.f, 17.f));
  }
  for (int slot = 0; slot < kNumKnobRowSlots; ++slot)
    areas.push_back(GetValueReadoutRect(slot, edu).GetPadded(6.f, 3.f, -6.f, -3.f));
  if (edu)
  {
    const iplug::IRECT history = kHistoryPlotRect;
    areas.push_back(iplug::IRECT(history.L + 1.f, history.T + 1.f, history.R, history.B));
    areas.push_back(TextArea(kHistoryPeakReadoutAnchor, 39.f, 18.f));
    areas.push_back(TextArea(GetGrMeterReadoutAnchor(edu), 20.f, 19.f));
  }
  else
  {
    areas.push_back(kDeltaStatusRect);
  }
  std::vector<Rect> rects;
  for (const auto& area : areas)
    rects.push_back(ToRect(area));
  return rects;
}

} // namespace

TEST(ArtworkPlacement, LiveDisplaysAndReadoutsSitOnPlainAreasOfEveryFaceplate)
{
  for (bool edu : {true, false})
  {
    for (const auto& name : FaceplateNames(edu))
    {
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      // Stops at an image that did not decode, since the pixel reads below would have nothing
      // valid to read.
      ASSERT_TRUE(png.ok) << png.error;
      for (const Rect& r : LiveAreas(edu))
      {
        std::string where;
        // An expectation and not an assertion, so one run reports every disturbed area of the
        // faceplate.
        EXPECT_TRUE(IsPlain(png, r, &where)) << "detail at " << where << " under the live area (" << r.l << ", "
                                             << r.t << ", " << r.r << ", " << r.b << ")";
      }
    }
  }
}

namespace {

// Runs of equal pixels along a row from l to r (exclusive).
int CountRuns(const DecodedPng& png, int y, int l, int r)
{
  int runs = 1;
  for (int x = l + 1; x < r; ++x)
    runs += std::memcmp(png.Pixel(x, y), png.Pixel(x - 1, y), 4) != 0 ? 1 : 0;
  return runs;
}

} // namespace

TEST(ArtworkPlacement, TheClosedExpertTabCoversNothingButAPanelEdge)
{
  // The tab hangs over the level panel's right edge; its rounded corners may show the panel's
  // fill, border and the ground beside it, but no text, scale or read-out.
  for (bool edu : {true, false})
  {
    const Rect tab = ToRect(GetExpertTabRect(edu, false));
    for (const auto& name : FaceplateNames(edu))
    {
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      ASSERT_TRUE(png.ok) << png.error;
      for (int y = tab.t; y < tab.b; ++y)
        EXPECT_LE(CountRuns(png, y, tab.l, tab.r), 3) << "detail in row " << y << " under the expert tab";
    }
  }
}

namespace {

// Every faceplate of the view holds only a panel's vertical shading in the rectangle.
void ExpectPlainAcrossEveryFaceplate(bool edu, const Rect& r, const char* where)
{
  for (const auto& name : FaceplateNames(edu))
  {
    SCOPED_TRACE(name);
    const DecodedPng png = DecodeEmbedded(name);
    ASSERT_TRUE(png.ok) << png.error;
    std::string at;
    EXPECT_TRUE(IsPlainAcross(png, r, &at)) << "detail at " << at << " " << where;
  }
}

} // namespace

TEST(ArtworkPlacement, KnobRowSwitchesOwnAPlainBandOverTheWells)
{
  // Under the attack source (or FET slow) button and the two AUTO switches, and two pixels
  // around them, lies only the panel: no part of a knob well or a scale dot hides there.
  struct Case
  {
    bool edu;
    iplug::IRECT place;
  };
  const Case cases[] = {
    {true, iplug::IRECT(370.f, 545.f, 432.f, 562.f)},  {false, iplug::IRECT(319.f, 611.f, 381.f, 628.f)},
    {true, GetAssistToggleRect(3, true)},              {false, GetAssistToggleRect(3, false)},
    {true, GetAssistToggleRect(4, true)},              {false, GetAssistToggleRect(4, false)},
  };
  for (const auto& c : cases)
    ExpectPlainAcrossEveryFaceplate(c.edu, ToRect(c.place.GetPadded(2.f)), "under a switch");
}

TEST(ArtworkPlacement, CompactMakeupAndMixWellsKeepAPlainGapBetweenThem)
{
  // The two small wells stacked at the right (centres 60 apart) with their scale dots must not
  // touch or interleave: a few rows of plain panel run between them.
  const LayoutPoint makeup = GetKnobCentre(4, false), mix = GetKnobCentre(5, false);
  ASSERT_EQ(mix.y - makeup.y, 60.f);
  const Rect gap{int(makeup.x) - 27, int(makeup.y) + 27, int(makeup.x) + 28, int(makeup.y) + 30};
  ExpectPlainAcrossEveryFaceplate(false, gap, "between the wells");
}

TEST(ArtworkPlacement, GlyphCellsHoldTheirInkInsideTheirEdges)
{
  for (int colour = 0; colour < kNumGlyphColours; ++colour)
  {
    for (int size = 0; size < kNumGlyphSizes; ++size)
    {
      std::string name = "ZTQ_EN_Glyph";
      name.append(kGlyphColourWords[size_t(colour)]).append(std::to_string(size)).append(".png");
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      ASSERT_TRUE(png.ok) << png.error;
      const GlyphMetrics& m = kGlyphMetrics[size_t(size)];
      const iplug::IColor& ink = kGlyphColours[size_t(colour)];
      for (int i = 0; i < kNumGlyphs; ++i)
      {
        // x1 is the cell's last column, included in the loop. A cell 10 wide that starts at 40
        // covers 40 to 49.
        const int x0 = m.mSourceX[size_t(i)], x1 = x0 + m.mCellWidth[size_t(i)] - 1;
        int inkPixels = 0;
        bool edgeClear = true;
        for (int y = 0; y < int(png.height); ++y)
        {
          for (int x = x0; x <= x1; ++x)
          {
            const uint8_t* p = png.Pixel(x, y);
            if (p[3] == 0)
              continue;
            // Any visible pixel in the first or last column counts, however faint, because it
            // could bleed into the neighbouring cell when the glyph is scaled or filtered.
            if (x == x0 || x == x1)
              edgeClear = false;
            // Nearly opaque pixels must match the ink colour within 2 per component. Softer edge
            // pixels are left out of both the colour check and the count.
            if (p[3] > 200)
            {
              ++inkPixels;
              EXPECT_NEAR(p[0], ink.R, 2);
              EXPECT_NEAR(p[1], ink.G, 2);
              EXPECT_NEAR(p[2], ink.B, 2);
            }
          }
        }
        EXPECT_TRUE(edgeClear) << "cell " << i << " ('" << kGlyphCharset[i] << "') touches its edge";
        // A space must hold no solid ink, and every other character must hold some, which catches
        // an image and a metrics table that have drifted apart.
        if (kGlyphCharset[i] == ' ')
        {
          EXPECT_EQ(inkPixels, 0);
        }
        else
        {
          EXPECT_GT(inkPixels, 0) << "cell " << i << " ('" << kGlyphCharset[i] << "') holds no ink";
        }
      }
    }
  }
}

TEST(ArtworkPlacement, KnobImagesAreRoundFacesWithAVisibleHighlight)
{
  for (const char* size : {"", "72", "52"})
  {
    const DecodedPng satin = DecodeEmbedded(std::string("ZTQ_EN_KnobSatin").append(size).append(".png"));
    const DecodedPng hover = DecodeEmbedded(std::string("ZTQ_EN_KnobHover").append(size).append(".png"));
    ASSERT_TRUE(satin.ok && hover.ok);
    // Half the width serves as both x and y, which is the centre because the knob images are taken
    // to be square.
    const int c = int(satin.width) / 2;
    EXPECT_EQ(satin.Pixel(c, c)[3], 255) << "the face is opaque at its centre";
    EXPECT_EQ(satin.Pixel(0, 0)[3], 0) << "the corners are transparent";
    EXPECT_EQ(satin.Pixel(int(satin.width) - 1, int(satin.height) - 1)[3], 0);
    // Compares the sum of red, green and blue at the centre, so a highlight may shift the hue as
    // long as the total rises.
    EXPECT_GT(hover.Pixel(c, c)[0] + hover.Pixel(c, c)[1] + hover.Pixel(c, c)[2],
              satin.Pixel(c, c)[0] + satin.Pixel(c, c)[1] + satin.Pixel(c, c)[2])
      << "the hovered face is brighter";
  }
}

TEST(ArtworkPlacement, ExpertPanelsLeaveTheStatusLineAndTheFrequencyReadoutPlain)
{
  for (bool edu : {true, false})
  {
    for (const char* language : {"ZTQ_EN_", "ZTQ_FR_"})
    {
      const std::string name = std::string(language).append(edu ? "AdvancedPanelEdu.png" : "AdvancedPanelPro.png");
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      ASSERT_TRUE(png.ok) << png.error;
      // The rectangles are in editor coordinates, but the image starts at the panel's left edge.
      // With the panel at 900, an area at 920 is at 20 in the image. The vertical position is used
      // as it is.
      const float panelLeft = GetExpertPanelRect(edu).L;
      for (const iplug::IRECT& area : {GetExpertStatusLineRect(edu), GetExpertFrequencyReadoutRect(edu)})
      {
        const Rect r = ToRect(area.GetHShifted(-panelLeft));
        std::string where;
        // Rows may differ in shade here, unlike on the faceplates, so the panel's vertical
        // gradient passes while lines or lettering across a row fail.
        EXPECT_TRUE(IsPlainAcross(png, r, &where)) << "detail at " << where;
      }
    }
  }
}

TEST(ArtworkPlacement, ImagesDrawnIntoAFixedPlaceHaveThatPlacesSize)
{
  struct Case
  {
    const char* name;
    iplug::IRECT place;
  };
  // Pairs an image with the rectangle it is drawn into. The boolean passed to the geometry has to
  // match the image's view, as with ModeEdu and ModePro, or the sizes would be compared across
  // views.
  const Case cases[] = {
    {"Faceplate", iplug::IRECT(0, 0, GetFaceplateWidth(true), GetFaceplateHeight(true))},
    {"FaceplateProWide", iplug::IRECT(0, 0, GetFaceplateWidth(false), GetFaceplateHeight(false))},
    {"Help_00", kAdviceStripRect},
    {"VcaAdvice", kAdviceStripRect},
    {"AdviceIcon", kAdviceIconRect},
    {"ReleaseAlert", kReleaseAlertRect},
    {"GRAlert", kGrAlertRect},
    {"DeltaProStatus", kDeltaStatusRect},
    {"BypassOff", GetBypassToggleRect(true)},
    {"BypassProOn", GetBypassToggleRect(false)},
    {"DeltaMuted", GetDeltaToggleRect(true)},
    {"ModeEdu", GetViewModeSelectorRect(true)},
    {"ModePro", GetViewModeSelectorRect(false)},
    {"AutoOn", GetAssistToggleRect(3, true)},
    {"SourceButton", GetAssistToggleRect(2, false)},
    {"AdvancedPanelEdu", GetExpertPanelRect(true)},
    {"AdvancedPanelPro", GetExpertPanelRect(false)},
    {"ScActive", GetExpertStatusLineRect(false)},
    {"ExpertOpenActive", GetExpertTabRect(true, true)},
  };
  for (const auto& c : cases)
  {
    const std::string name = std::string("ZTQ_FR_").append(c.name).append(".png");
    SCOPED_TRACE(name);
    const DecodedPng png = DecodeEmbedded(name);
    ASSERT_TRUE(png.ok) << png.error;
    // Exact equality means the place must have a whole-number size, so the image is drawn pixel
    // for pixel without being stretched.
    EXPECT_EQ(float(png.width), c.place.W());
    EXPECT_EQ(float(png.height), c.place.H());
  }
}
