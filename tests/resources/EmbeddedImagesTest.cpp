// The embedded image table against the editor's image list: every name in both languages, the
// sizes and colour formats, one frame each, and which pictures the two languages share.

#include "PngProbe.h"
#include "resources/EmbeddedImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected picture, named without language prefix or extension. The flag rgb means it is
// stored without an alpha channel; neutral means its English and French files must be byte for
// byte the same.
struct ExpectedImage
{
  std::string name;
  uint32_t width;
  uint32_t height;
  bool rgb;
  bool neutral;
};

std::string TwoDigits(int i)
{
  // Pads to two digits, so 7 becomes "07" and the numbered names run from _00 to _22.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", i);
  return buffer;
}

// The editor's 139 images, written out independently of the generator's own catalogue.
std::vector<ExpectedImage> ExpectedImages()
{
  std::vector<ExpectedImage> list;
  // Both flags default to false, meaning RGBA and translated. As neutral comes last, a neutral
  // picture has to spell out rgb as well, hence the "false, true" endings below.
  auto add = [&](const std::string& name, uint32_t w, uint32_t h, bool rgb = false, bool neutral = false) {
    list.push_back({name, w, h, rgb, neutral});
  };
  for (const char* name : {"Faceplate", "FaceplateWide", "FaceplateOpto", "FaceplateOptoWide", "FaceplateFet",
                           "FaceplateFetWide", "FaceplateVca", "FaceplateVcaWide"})
    add(name, 1280, 744, true);
  for (const char* name : {"FaceplatePro", "FaceplateProWide", "FaceplateProOpto", "FaceplateProOptoWide",
                           "FaceplateProFet", "FaceplateProFetWide", "FaceplateProVca", "FaceplateProVcaWide"})
    add(name, 800, 800, true);
  for (int i = 0; i < 23; ++i)
    add("Help_" + TwoDigits(i), 935, 28);
  for (const char* name : {"OptoAdvice", "FetAdvice", "VcaAdvice"})
    add(name, 935, 28);
  for (int i = 0; i < 23; ++i)
    add("Detail_" + TwoDigits(i), 595, 146);
  for (const char* name : {"OptoDetail", "FetDetail", "VcaDetail"})
    add(name, 595, 210);
  for (const char* name : {"ModeHelp", "SourceHelp", "AutoMakeupHelp", "AutoReleaseHelp", "OptoFixed", "OptoPeakHelp",
                           "OptoGainHelp", "FetFixed", "FetRatioHelp", "FetDriveHelp", "FetAttackHelp", "FetReleaseHelp",
                           "VcaFixed", "VcaRatioHelp", "VcaAttackHelp", "VcaReleaseHelp", "VcaThresholdHelp",
                           "VcaAutoHelp"})
    add(name, 300, 64);
  // Width and height are paired by index, so size 1 is 316 by 20. Five colours in three sizes give
  // 15 neutral images, from GlyphGold0 to GlyphAttackBlue2.
  const uint32_t stripWidths[3] = {287, 316, 349};
  const uint32_t stripHeights[3] = {17, 20, 23};
  for (const char* colour : {"Gold", "Red", "Teal", "White", "AttackBlue"})
  {
    for (int size = 0; size < 3; ++size)
    {
      std::string name = "Glyph";
      name.append(colour).append(std::to_string(size));
      add(name, stripWidths[size], stripHeights[size], false, true);
    }
  }
  add("KnobSatin", 240, 240, false, true);
  add("KnobHover", 240, 240, false, true);
  // The side is three times the number in the name: 72 gives 216 and 52 gives 156.
  add("KnobSatin72", 216, 216, false, true);
  add("KnobHover72", 216, 216, false, true);
  add("KnobSatin52", 156, 156, false, true);
  add("KnobHover52", 156, 156, false, true);
  add("TooltipLabels", 124, 324);
  add("BypassOff", 146, 38, false, true);
  add("BypassOn", 146, 38, false, true);
  add("BypassProOff", 104, 38, false, true);
  add("BypassProOn", 104, 38, false, true);
  add("DeltaOff", 192, 38);
  add("DeltaOn", 192, 38);
  add("DeltaMuted", 192, 38);
  add("DeltaProStatus", 90, 26);
  add("ModePro", 143, 38, false, true);
  add("ModeEdu", 143, 38, false, true);
  add("SourceButton", 62, 17, false, true);
  add("AutoOff", 48, 17, false, true);
  add("AutoOn", 48, 17, false, true);
  add("FetSloOff", 62, 18, false, true);
  add("FetSloOn", 62, 18, false, true);
  add("GRAlert", 98, 20, false, true);
  add("ReleaseAlert", 96, 20);
  add("AdviceIcon", 16, 16, false, true);
  add("AdvancedPanelEdu", 260, 744);
  add("AdvancedPanelPro", 260, 800);
  for (const char* name : {"ScInactive", "ScActive", "ScInternal"})
    add(name, 190, 22);
  add("ScHz", 24, 23, false, true);
  for (const char* name : {"ExpertOpen", "ExpertOpenActive", "ExpertClosed", "ExpertClosedActive"})
    add(name, 22, 100, false, true);
  add("GRInfo", 360, 98);
  add("AboutPanel", 520, 336);
  add("LanguageRestart", 440, 208);
  return list;
}

// Builds the name under which a picture is embedded: "Faceplate" with french set becomes
// "ZTQ_FR_Faceplate.png".
std::string Full(const std::string& name, bool french)
{
  std::string full = french ? "ZTQ_FR_" : "ZTQ_EN_";
  full.append(name).append(".png");
  return full;
}

// A view of embedded bytes that nothing here frees. It starts out null and empty, and Find drops
// the lookup's result, so callers recognise a missing image by data still being null.
struct Bytes
{
  const unsigned char* data = nullptr;
  size_t size = 0;
};

Bytes Find(const std::string& fullName)
{
  Bytes b;
  FindEmbeddedImage(fullName.c_str(), &b.data, &b.size);
  return b;
}

} // namespace

TEST(EmbeddedImages, TheListHoldsTheEditorsImages)
{
  const auto list = ExpectedImages();
  // Checks the expected list itself, so that an entry dropped or added by mistake shows up here
  // and not just as a puzzling mismatch in the other tests.
  ASSERT_EQ(list.size(), 139u);
  int neutral = 0, rgb = 0;
  for (const auto& image : list)
  {
    neutral += image.neutral ? 1 : 0;
    rgb += image.rgb ? 1 : 0;
  }
  // The 39 are 15 glyph strips plus 24 knobs, buttons, icons and tabs; the 16 RGB images are the
  // two faceplate groups of eight. Changing a flag in the list means changing these totals too.
  EXPECT_EQ(neutral, 39);
  EXPECT_EQ(rgb, 16);
}

TEST(EmbeddedImages, EveryImageOfBothLanguagesDecodesWithItsSizeAndFormat)
{
  for (const auto& image : ExpectedImages())
  {
    for (bool french : {false, true})
    {
      const std::string name = Full(image.name, french);
      SCOPED_TRACE(name);
      const DecodedPng png = DecodeEmbedded(name);
      // Stops the whole test at the first image that fails to decode, since its remaining fields
      // would mean nothing. The checks below carry on after a mismatch, and the trace names the
      // image.
      ASSERT_TRUE(png.ok) << png.error;
      EXPECT_EQ(png.width, image.width);
      EXPECT_EQ(png.height, image.height);
      EXPECT_EQ(png.bitDepth, 8);
      EXPECT_EQ(png.colourType, image.rgb ? 2 : 6); // RGB for faceplates, RGBA for the rest
      EXPECT_EQ(png.frames, 1);
    }
  }
}

TEST(EmbeddedImages, LanguageNeutralPairsAreByteIdenticalAndTheOthersAreTranslated)
{
  for (const auto& image : ExpectedImages())
  {
    SCOPED_TRACE(image.name);
    const Bytes en = Find(Full(image.name, false));
    const Bytes fr = Find(Full(image.name, true));
    ASSERT_NE(en.data, nullptr);
    ASSERT_NE(fr.data, nullptr);
    // Sizes are compared first, so memcmp runs on equal lengths and cannot read past the shorter
    // file.
    const bool same = en.size == fr.size && std::memcmp(en.data, fr.data, en.size) == 0;
    // A picture that should carry words but is the same in both languages was never translated.
    EXPECT_EQ(same, image.neutral);
  }
}

TEST(EmbeddedImages, TheNameTableHoldsExactlyTheEditorsImagesInNameOrder)
{
  // Sets drop order and duplicates, so the final comparison is about membership alone; order and
  // uniqueness are checked inside the loop.
  std::set<std::string> expected;
  for (const auto& image : ExpectedImages())
  {
    expected.insert(Full(image.name, false));
    expected.insert(Full(image.name, true));
  }
  // 139 images in two languages make 278 entries. A new picture changes this number, the index
  // past the end below and the count in the first test.
  ASSERT_EQ(NumEmbeddedImages(), 278);
  std::set<std::string> listed;
  for (int i = 0; i < NumEmbeddedImages(); ++i)
  {
    const char* name = EmbeddedImageName(i);
    ASSERT_NE(name, nullptr);
    if (i > 0)
    {
      // Strictly less than zero, so two equal neighbours fail as well as two in the wrong order.
      // The comparison is by byte value, which puts ZTQ_EN_ names before ZTQ_FR_ ones.
      EXPECT_LT(std::strcmp(EmbeddedImageName(i - 1), name), 0) << "the table must stay sorted for its lookup";
    }
    // Each listed name must also be found by the lookup, which has to accept null outputs from a
    // caller that just asks whether an image exists.
    EXPECT_TRUE(FindEmbeddedImage(name, nullptr, nullptr)) << name;
    listed.insert(name);
  }
  EXPECT_EQ(listed, expected);
  // One before the first index and one past the last must both give null.
  EXPECT_EQ(EmbeddedImageName(-1), nullptr);
  EXPECT_EQ(EmbeddedImageName(278), nullptr);
}

TEST(EmbeddedImages, UnknownOrMalformedNamesAreNotFound)
{
  const unsigned char* data = reinterpret_cast<const unsigned char*>("untouched");
  // An arbitrary non-zero marker: if a failed lookup wrote a size, the final check would see
  // something other than 7.
  size_t size = 7;
  // Each name misses a valid one by a single feature: empty, no extension, unknown language, lower
  // case, trailing space, no prefix. The lookup must match the full name exactly.
  for (const char* name : {"", "ZTQ_EN_Faceplate", "ZTQ_DE_Faceplate.png", "ztq_en_faceplate.png",
                           "ZTQ_EN_Faceplate.png ", "Faceplate.png"})
  {
    EXPECT_FALSE(FindEmbeddedImage(name, &data, &size)) << name;
  }
  EXPECT_FALSE(FindEmbeddedImage(nullptr, &data, &size));
  EXPECT_EQ(size, 7u) << "a failed lookup leaves the outputs alone";
}
