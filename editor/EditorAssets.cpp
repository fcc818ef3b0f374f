/*
 * Fetches the editor's shared bitmaps through the loader into one EditorAssets value. A table
 * pairs an image name with a member pointer for each single field; LoadEditorAssets walks it in
 * order, then builds the numbered detail page names and fills the array. Compile-time checks tie
 * the table to the struct, so a bitmap field added without a table row does not compile.
 */
#include "EditorAssets.h"

#include "EditorImageLoader.h"

#include <cstdio>
#include <utility>

namespace
{
using Field = iplug::IBitmap EditorAssets::*;

// The load order of the single fields; the detail pages follow.
constexpr std::pair<const char*, Field> kLoadOrder[] = {
  {"BypassProOff", &EditorAssets::mBypassProOff},
  {"BypassProOn", &EditorAssets::mBypassProOn},
  {"DeltaProStatus", &EditorAssets::mDeltaProStatus},
  {"BypassOff", &EditorAssets::mBypassOff},
  {"BypassOn", &EditorAssets::mBypassOn},
  {"DeltaOff", &EditorAssets::mDeltaOff},
  {"AdviceIcon", &EditorAssets::mAdviceIcon},
  {"ModePro", &EditorAssets::mModePro},
  {"ModeEdu", &EditorAssets::mModeEdu},
  {"ModeHelp", &EditorAssets::mModeHelp},
  {"SourceButton", &EditorAssets::mSourceButton},
  {"AutoOff", &EditorAssets::mAutoOff},
  {"AutoOn", &EditorAssets::mAutoOn},
  {"SourceHelp", &EditorAssets::mSourceHelp},
  {"AutoMakeupHelp", &EditorAssets::mAutoMakeupHelp},
  {"AutoReleaseHelp", &EditorAssets::mAutoReleaseHelp},
  {"FetSloOff", &EditorAssets::mFetSloOff},
  {"FetSloOn", &EditorAssets::mFetSloOn},
  {"FaceplateVca", &EditorAssets::mFaceplateVca},
  {"FaceplateVcaWide", &EditorAssets::mFaceplateVcaWide},
  {"FaceplateProVca", &EditorAssets::mFaceplateProVca},
  {"FaceplateProVcaWide", &EditorAssets::mFaceplateProVcaWide},
  {"VcaDetail", &EditorAssets::mVcaDetail},
  {"VcaAdvice", &EditorAssets::mVcaAdvice},
  {"VcaFixed", &EditorAssets::mVcaFixed},
  {"VcaRatioHelp", &EditorAssets::mVcaRatioHelp},
  {"VcaAttackHelp", &EditorAssets::mVcaAttackHelp},
  {"VcaReleaseHelp", &EditorAssets::mVcaReleaseHelp},
  {"VcaThresholdHelp", &EditorAssets::mVcaThresholdHelp},
  {"VcaAutoHelp", &EditorAssets::mVcaAutoHelp},
  {"FaceplateFet", &EditorAssets::mFaceplateFet},
  {"FaceplateFetWide", &EditorAssets::mFaceplateFetWide},
  {"FaceplateProFet", &EditorAssets::mFaceplateProFet},
  {"FaceplateProFetWide", &EditorAssets::mFaceplateProFetWide},
  {"FetDetail", &EditorAssets::mFetDetail},
  {"FetAdvice", &EditorAssets::mFetAdvice},
  {"FetFixed", &EditorAssets::mFetFixed},
  {"FetRatioHelp", &EditorAssets::mFetRatioHelp},
  {"FetDriveHelp", &EditorAssets::mFetDriveHelp},
  {"FetAttackHelp", &EditorAssets::mFetAttackHelp},
  {"FetReleaseHelp", &EditorAssets::mFetReleaseHelp},
  {"FaceplateOpto", &EditorAssets::mFaceplateOpto},
  {"FaceplateOptoWide", &EditorAssets::mFaceplateOptoWide},
  {"FaceplateProOpto", &EditorAssets::mFaceplateProOpto},
  {"FaceplateProOptoWide", &EditorAssets::mFaceplateProOptoWide},
  {"OptoDetail", &EditorAssets::mOptoDetail},
  {"OptoAdvice", &EditorAssets::mOptoAdvice},
  {"OptoFixed", &EditorAssets::mOptoFixed},
  {"OptoPeakHelp", &EditorAssets::mOptoPeakHelp},
  {"OptoGainHelp", &EditorAssets::mOptoGainHelp},
  {"DeltaOn", &EditorAssets::mDeltaOn},
  {"DeltaMuted", &EditorAssets::mDeltaMuted},
  {"GRAlert", &EditorAssets::mGRAlert},
  {"ReleaseAlert", &EditorAssets::mReleaseAlert},
};
// Compares the member pointers of each pair of rows at compile time and returns false when a field
// is listed twice. A field without a row is not noticed here; the two counts below cover that.
// Image names are not compared, so a misspelt name still compiles.
constexpr bool EveryFieldLoadedOnce()
{
  for (size_t i = 0; i < std::size(kLoadOrder); ++i)
    for (size_t j = i + 1; j < std::size(kLoadOrder); ++j)
      if (kLoadOrder[i].second == kLoadOrder[j].second)
        return false;
  return true;
}
static_assert(EveryFieldLoadedOnce());
// 54 rows plus 23 detail pages make 77 handles. With no field repeated, a matching count means
// that none is left out.
static_assert(std::size(kLoadOrder) + kNumDetailPages == EditorAssets::kNumHandles);
// Measures the struct itself: one more bitmap member makes it 78 handles wide and stops the build
// until kNumHandles is raised, which then makes the count above fail until the table gets its row.
static_assert(sizeof(EditorAssets) == EditorAssets::kNumHandles * sizeof(iplug::IBitmap),
              "every handle of EditorAssets is loaded");
} // namespace

EditorAssets LoadEditorAssets(const EditorImageLoader& loader)
{
  EditorAssets assets;
  // The member pointer selects the destination, so a row can move within the table without its
  // image landing in another field.
  for (const auto& [name, field] : kLoadOrder)
    assets.*field = loader.Load(name);
  for (int page = 0; page < kNumDetailPages; ++page)
  {
    // "Detail_22" takes nine characters and the terminating NUL, which fits in 16 bytes; %02d
    // turns page 7 into "Detail_07".
    char name[16];
    std::snprintf(name, sizeof(name), "Detail_%02d", page);
    assets.mDetail[static_cast<size_t>(page)] = loader.Load(name);
  }
  return assets;
}
