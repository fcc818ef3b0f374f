/*
 * Checks which image names the editor asks for, in what order, and how loaded bitmaps are shared.
 * The fixture swaps the global resource lookup for one that answers any name with the same small
 * PNG and writes the name down. The tests then load through EditorImageLoader on a test canvas and
 * compare that record with the expected names. Since a cached image causes no lookup, the record
 * also shows when the cache was used. Bitmap pointers show whether two handles share one image.
 */
#include "EditorTestCanvas.h"

#include "editor/EditorAssets.h"
#include "editor/EditorImageLoader.h"
#include "editor/SharedEditorImages.h"

#include "framework/graphics/ResourceLookup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Serves one tiny PNG under every name and records the names asked for.
std::vector<std::string> gRequested;
// The lookup hands out a pointer into this vector, so its contents must stay unchanged while a
// load is using them.
std::vector<unsigned char> gTinyPng;

// Answers true for any name, so a misspelled one does not fail to load and shows up only in the
// recorded list.
bool RecordingLookup(const char* name, const unsigned char** data, size_t* size)
{
  gRequested.emplace_back(name);
  *data = gTinyPng.data();
  *size = gTinyPng.size();
  return true;
}

class EditorImageLoadingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    gTinyPng = MakePng(2, 2, [](cairo_t* cr) {
      cairo_set_source_rgb(cr, 1, 0, 0);
      cairo_paint(cr);
    });
    gRequested.clear();
    // The lookup is global to the process, so the earlier one is kept here and put back in
    // TearDown for the tests that follow.
    mPrevious = iplug::GetResourceLookup();
    iplug::SetResourceLookup(&RecordingLookup);
  }
  void TearDown() override { iplug::SetResourceLookup(mPrevious); }

  iplug::ResourceLookupFn mPrevious = nullptr;
};

// Gives the names without language prefix or file ending, in the exact order the loader must ask
// for them. Adding, removing or moving an image in the loader means changing this list too.
std::vector<std::string> ExpectedSharedLoadOrder()
{
  std::vector<std::string> names = {"Faceplate", "FaceplateWide", "FaceplatePro", "FaceplateProWide"};
  char buffer[16];
  for (int i = 0; i < 23; ++i)
  {
    // Two digits with a leading zero: 7 becomes "Help_07".
    std::snprintf(buffer, sizeof(buffer), "Help_%02d", i);
    names.emplace_back(buffer);
  }
  // The size runs fastest: GlyphGold0, GlyphGold1, GlyphGold2, then GlyphRed0.
  for (const char* colour : {"Gold", "Red", "Teal", "White", "AttackBlue"})
    for (const char* size : {"0", "1", "2"})
      names.push_back(std::string("Glyph") + colour + size);
  for (const char* knob : {"KnobSatin", "KnobHover", "KnobSatin72", "KnobSatin52", "KnobHover72", "KnobHover52"})
    names.emplace_back(knob);
  names.emplace_back("TooltipLabels");
  for (const char* asset :
       {"BypassProOff", "BypassProOn", "DeltaProStatus", "BypassOff", "BypassOn", "DeltaOff", "AdviceIcon", "ModePro",
        "ModeEdu", "ModeHelp", "SourceButton", "AutoOff", "AutoOn", "SourceHelp", "AutoMakeupHelp", "AutoReleaseHelp",
        "FetSloOff", "FetSloOn", "FaceplateVca", "FaceplateVcaWide", "FaceplateProVca", "FaceplateProVcaWide",
        "VcaDetail", "VcaAdvice", "VcaFixed", "VcaRatioHelp", "VcaAttackHelp", "VcaReleaseHelp", "VcaThresholdHelp",
        "VcaAutoHelp", "FaceplateFet", "FaceplateFetWide", "FaceplateProFet", "FaceplateProFetWide", "FetDetail",
        "FetAdvice", "FetFixed", "FetRatioHelp", "FetDriveHelp", "FetAttackHelp", "FetReleaseHelp", "FaceplateOpto",
        "FaceplateOptoWide", "FaceplateProOpto", "FaceplateProOptoWide", "OptoDetail", "OptoAdvice", "OptoFixed",
        "OptoPeakHelp", "OptoGainHelp", "DeltaOn", "DeltaMuted", "GRAlert", "ReleaseAlert"})
    names.emplace_back(asset);
  for (int i = 0; i < 23; ++i)
  {
    std::snprintf(buffer, sizeof(buffer), "Detail_%02d", i);
    names.emplace_back(buffer);
  }
  return names;
}

TEST_F(EditorImageLoadingTest, SharedImagesLoadInOrderUnderTheFullNamesOfOneLanguage)
{
  for (bool english : {true, false})
  {
    SCOPED_TRACE(english);
    gRequested.clear();
    EditorTestCanvas canvas(10, 10); // the last editor closing empties the cache between rounds
    // Declared after the canvas and therefore destroyed before it, so the handles are gone by the
    // time the editor closes.
    const SharedEditorImages images = LoadSharedEditorImages(EditorImageLoader(canvas.Graphics(), english));

    std::vector<std::string> expected;
    for (const std::string& name : ExpectedSharedLoadOrder())
      expected.push_back(MakeEditorImageName(name.c_str(), english));
    // Comparing whole lists catches a missing, extra or misplaced request, not just a wrong name.
    EXPECT_EQ(gRequested, expected);
    // A set drops duplicates, so equal sizes mean that no name was asked for twice. The comparison
    // above would miss a repeat that is also in the expected list.
    EXPECT_EQ(std::set<std::string>(gRequested.begin(), gRequested.end()).size(), gRequested.size());

    // Each handle holds the image of its own name.
    const char* prefix = english ? "ZTQ_EN_" : "ZTQ_FR_";
    EXPECT_EQ(images.mFaceplateProWide.GetResourceName(), std::string(prefix) + "FaceplateProWide.png");
    EXPECT_EQ(images.mHelpStrips[7].GetResourceName(), std::string(prefix) + "Help_07.png");
    EXPECT_EQ(images.mGlyphs[kGlyphTeal].mStrips[2].GetResourceName(), std::string(prefix) + "GlyphTeal2.png");
    EXPECT_EQ(images.mKnobs.mKnobHover72.GetResourceName(), std::string(prefix) + "KnobHover72.png");
    EXPECT_EQ(images.mAssets.mDetail[21].GetResourceName(), std::string(prefix) + "Detail_21.png");
    EXPECT_EQ(images.mAssets.mFaceplateProOptoWide.GetResourceName(), std::string(prefix) + "FaceplateProOptoWide.png");
    EXPECT_EQ(images.mAssets.mDeltaMuted.GetResourceName(), std::string(prefix) + "DeltaMuted.png");
    EXPECT_EQ(images.mAssets.mBypassOff.GetResourceName(), std::string(prefix) + "BypassOff.png");
    EXPECT_TRUE(images.mAssets.mOptoGainHelp.IsValid());
  }
}

TEST_F(EditorImageLoadingTest, TheRestartNoticeCanBeLoadedInTheOtherLanguage)
{
  EditorTestCanvas canvas(10, 10);
  const EditorImageLoader french(canvas.Graphics(), false);
  const iplug::IBitmap fr = french.Load("LanguageRestart");
  // With true as second argument the French loader fetches the English file for this one call; the
  // later plain load is French again.
  const iplug::IBitmap en = french.Load("LanguageRestart", true);
  EXPECT_EQ(fr.GetResourceName(), "ZTQ_FR_LanguageRestart.png");
  EXPECT_EQ(en.GetResourceName(), "ZTQ_EN_LanguageRestart.png");
  EXPECT_EQ(gRequested, (std::vector<std::string>{"ZTQ_FR_LanguageRestart.png", "ZTQ_EN_LanguageRestart.png"}));
  // A second load of a cached name decodes nothing and asks the lookup nothing.
  const iplug::IBitmap again = french.Load("LanguageRestart");
  EXPECT_EQ(again.GetAPIBitmap(), fr.GetAPIBitmap());
  // Three loads but two lookups, as the last one came from the cache.
  EXPECT_EQ(gRequested.size(), 2u);
}

// The cache goes by full file name and is shared between editors, so the languages must neither
// replace nor stand in for one another.
TEST_F(EditorImageLoadingTest, TwoEditorsInDifferentLanguagesHoldBothVersions)
{
  EditorTestCanvas first(10, 10);
  EditorTestCanvas second(10, 10);
  const iplug::IBitmap en = EditorImageLoader(first.Graphics(), true).Load("Faceplate");
  const iplug::IBitmap fr = EditorImageLoader(second.Graphics(), false).Load("Faceplate");
  ASSERT_TRUE(en.IsValid());
  ASSERT_TRUE(fr.IsValid());
  // Both names deliver identical PNG bytes, so the pointers, not the pixels, tell the two images
  // apart.
  EXPECT_NE(en.GetAPIBitmap(), fr.GetAPIBitmap());
  // Both stay cached while the two editors are open.
  EXPECT_EQ(EditorImageLoader(second.Graphics(), true).Load("Faceplate").GetAPIBitmap(), en.GetAPIBitmap());
  // The languages are swapped here: each editor asks for the image the other one loaded and must
  // get that same bitmap.
  EXPECT_EQ(EditorImageLoader(first.Graphics(), false).Load("Faceplate").GetAPIBitmap(), fr.GetAPIBitmap());
  // Four loads in total, but only the first two reached the lookup.
  EXPECT_EQ(gRequested, (std::vector<std::string>{"ZTQ_EN_Faceplate.png", "ZTQ_FR_Faceplate.png"}));
}

TEST_F(EditorImageLoadingTest, CopiesOfTheAssetsShareBitmapsAndDefaultAssetsAreEmpty)
{
  const EditorAssets empty;
  EXPECT_FALSE(empty.mBypassOff.IsValid());
  // Index 22 is the last of the detail images, which are numbered from 0.
  EXPECT_FALSE(empty.mDetail[22].IsValid());
  EXPECT_TRUE(empty.mOptoGainHelp.GetResourceName().empty());

  EditorTestCanvas canvas(10, 10);
  const EditorAssets loaded = LoadEditorAssets(EditorImageLoader(canvas.Graphics(), true));
  // One lookup per handle: a handle that is never loaded, or two sharing a name, would make the
  // count fall short.
  EXPECT_EQ(gRequested.size(), static_cast<size_t>(EditorAssets::kNumHandles));
  {
    // The inner block ends the copy's life before the checks that follow it.
    const EditorAssets copy = loaded;
    EXPECT_EQ(copy.mDetail[3].GetAPIBitmap(), loaded.mDetail[3].GetAPIBitmap());
    EXPECT_EQ(copy.mFetFixed.GetResourceName(), "ZTQ_EN_FetFixed.png");
  }
  // Destroying the copy released nothing.
  EXPECT_TRUE(loaded.mDetail[3].IsValid());
  // Asking the canvas directly by full name must return the same bitmap, so the image is still in
  // the cache and not only held by the handle.
  EXPECT_EQ(canvas.Graphics().LoadBitmap("ZTQ_EN_Detail_03.png").GetAPIBitmap(), loaded.mDetail[3].GetAPIBitmap());
}
} // namespace
