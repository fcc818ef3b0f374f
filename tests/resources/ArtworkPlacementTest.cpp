// What the editor draws over the artwork must find a clean place: the live displays and read-outs
// sit on plain areas of the faceplates, and glyph cells keep their ink inside themselves.

#include "PngProbe.h"
#include "editor/GlyphMetrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Rect
{
  int l, t, r, b;
};

const char* const kFaceplateWords[] = {"", "Opto", "Fet", "Vca"};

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

// Live areas, a pixel or two inside their rectangles (read-out boxes clear of their rounded
// corners): the displays draw up to their edges.
const std::vector<Rect> kEduLiveAreas = {
  {60, 180, 630, 464},   // gain-reduction and waveform history
  {778, 179, 1059, 464}, // transfer curve
  {683, 171, 701, 464},  // gain-reduction meter column
  {1118, 178, 1157, 471}, {1206, 178, 1245, 471}, // level bars with their peak markers
  {57, 656, 149, 680},   {206, 656, 298, 680},  {355, 656, 447, 680}, // knob read-outs
  {504, 656, 596, 680},  {653, 656, 745, 680},  {802, 656, 894, 680},
  {558, 499, 636, 518},  // recent gain-reduction peak read-out
  {672, 491, 712, 511},  // gain-reduction meter read-out
};
const std::vector<Rect> kCompactLiveAreas = {
  {81, 167, 479, 565},   // transfer curve with its trail
  {575, 171, 593, 562},  // gain-reduction meter column
  {635, 180, 674, 571},  {723, 180, 762, 571},
  {19, 722, 111, 746},   {166, 722, 258, 746}, {304, 722, 396, 746}, {442, 722, 534, 746},
  {672, 650, 764, 674},  {672, 710, 764, 734},
  {650, 763, 740, 789},  // room for the delta status
};

} // namespace

TEST(ArtworkPlacement, LiveDisplaysAndReadoutsSitOnPlainAreasOfEveryFaceplate)
{
  for (bool edu : {true, false})
  {
    for (const auto& name : FaceplateNames(edu))
    {
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      ASSERT_TRUE(png.ok) << png.error;
      for (const Rect& r : edu ? kEduLiveAreas : kCompactLiveAreas)
      {
        std::string where;
        EXPECT_TRUE(IsPlain(png, r, &where)) << "detail at " << where << " under the live area (" << r.l << ", "
                                             << r.t << ", " << r.r << ", " << r.b << ")";
      }
    }
  }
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
            if (x == x0 || x == x1)
              edgeClear = false;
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
    const int c = int(satin.width) / 2;
    EXPECT_EQ(satin.Pixel(c, c)[3], 255) << "the face is opaque at its centre";
    EXPECT_EQ(satin.Pixel(0, 0)[3], 0) << "the corners are transparent";
    EXPECT_EQ(satin.Pixel(int(satin.width) - 1, int(satin.height) - 1)[3], 0);
    EXPECT_GT(hover.Pixel(c, c)[0] + hover.Pixel(c, c)[1] + hover.Pixel(c, c)[2],
              satin.Pixel(c, c)[0] + satin.Pixel(c, c)[1] + satin.Pixel(c, c)[2])
      << "the hovered face is brighter";
  }
}
