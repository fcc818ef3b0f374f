/*
 * Builds the list of images to generate, pairing each name, pixel size and format with a callback
 * that paints it. Nothing is painted here: the callbacks are stored in the returned vector and run
 * later with a PaintContext, so they hold their loop values and flags by copy. Language plays no
 * part in the list; a painter reads it from the context, and FullImageName puts it into the file
 * name. Images whose picture carries no translated content are marked neutral.
 */
#include "ImageCatalogue.h"

#include "ArtworkTexts.h"
#include "ControlImagePainter.h"
#include "FaceplatePainter.h"
#include "GlyphStripPainter.h"
#include "KnobImagePainter.h"
#include "TeachingImagePainter.h"
#include "editor/GlyphMetrics.h"

#include <cstdio>

namespace talvern::artwork {

namespace {

// Pads with a zero so that numbered names have equal length: 7 becomes "07", and the 23 strips and
// pages run from "00" to "22".
std::string TwoDigits(int i)
{
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", i);
  return buffer;
}

} // namespace

// The prefix is added for neutral images too, since the function sees only the name: ("ScHz",
// true) gives "ZTQ_FR_ScHz.png".
std::string FullImageName(const std::string& name, bool french)
{
  return std::string(french ? "ZTQ_FR_" : "ZTQ_EN_") + name + ".png";
}

std::vector<ImageSpec> BuildImageCatalogue()
{
  std::vector<ImageSpec> images;
  // The two flags stand side by side and are both bool, so a swap compiles silently: rgb comes
  // first, neutral second. Only the faceplates pass true for rgb.
  auto add = [&](std::string name, int w, int h, bool rgb, bool neutral, std::function<void(const PaintContext&)> paint) {
    images.push_back({std::move(name), w, h, rgb, neutral, std::move(paint)});
  };

  // Faceplates.
  const char* characterWords[4] = {"", "Opto", "Fet", "Vca"};
  // Two views, four characters and two curve ranges give 16 faceplates. View 1, character 2 and
  // wide 1 produce "FaceplateProFetWide" at 800 by 800.
  for (int view = 0; view < 2; ++view)
  {
    const bool edu = view == 0;
    // The index picks the word and is also cast to ECharacter, so characterWords must keep the
    // order of that enum. The clean character has an empty word and leaves no trace in the name.
    for (int c = 0; c < 4; ++c)
    {
      for (int wide = 0; wide < 2; ++wide)
      {
        const std::string name = std::string("Faceplate") + (edu ? "" : "Pro") + characterWords[c] + (wide ? "Wide" : "");
        // Captured by value below, because this local is gone when the callback runs.
        const FaceplateSpec spec{edu, static_cast<ECharacter>(c), wide == 1};
        add(name, edu ? 1280 : 800, edu ? 744 : 800, true, false,
            [spec](const PaintContext& ctx) { PaintFaceplate(ctx, spec); });
      }
    }
  }

  // Advice strips.
  for (int i = 0; i < 23; ++i)
    add("Help_" + TwoDigits(i), 935, 28, false, false,
        [i](const PaintContext& ctx) { PaintAdviceStrip(ctx, texts::kHelpStrips[i]); });
  // The character strips share the size and painter of the numbered ones but are named
  // individually, so they stay outside the numbering.
  add("OptoAdvice", 935, 28, false, false, [](const PaintContext& ctx) { PaintAdviceStrip(ctx, texts::kOptoAdvice); });
  add("FetAdvice", 935, 28, false, false, [](const PaintContext& ctx) { PaintAdviceStrip(ctx, texts::kFetAdvice); });
  add("VcaAdvice", 935, 28, false, false, [](const PaintContext& ctx) { PaintAdviceStrip(ctx, texts::kVcaAdvice); });

  // Detail pages and character cards.
  for (int i = 0; i < 23; ++i)
    add("Detail_" + TwoDigits(i), 595, 146, false, false,
        [i](const PaintContext& ctx) { PaintDetailPage(ctx, texts::kDetailPages[i]); });
  // Cards are as wide as the detail pages but 210 pixels high instead of 146.
  add("OptoDetail", 595, 210, false, false, [](const PaintContext& ctx) { PaintCharacterCard(ctx, texts::kOptoCard); });
  add("FetDetail", 595, 210, false, false, [](const PaintContext& ctx) { PaintCharacterCard(ctx, texts::kFetCard); });
  add("VcaDetail", 595, 210, false, false, [](const PaintContext& ctx) { PaintCharacterCard(ctx, texts::kVcaCard); });

  // Help bubbles.
  const std::pair<const char*, const Phrase*> bubbles[] = {
    {"ModeHelp", &texts::kModeHelp},           {"SourceHelp", &texts::kSourceHelp},
    {"AutoMakeupHelp", &texts::kAutoMakeupHelp}, {"AutoReleaseHelp", &texts::kAutoReleaseHelp},
    {"OptoFixed", &texts::kOptoFixed},         {"OptoPeakHelp", &texts::kOptoPeakHelp},
    {"OptoGainHelp", &texts::kOptoGainHelp},   {"FetFixed", &texts::kFetFixed},
    {"FetRatioHelp", &texts::kFetRatioHelp},   {"FetDriveHelp", &texts::kFetDriveHelp},
    {"FetAttackHelp", &texts::kFetAttackHelp}, {"FetReleaseHelp", &texts::kFetReleaseHelp},
    {"VcaFixed", &texts::kVcaFixed},           {"VcaRatioHelp", &texts::kVcaRatioHelp},
    {"VcaAttackHelp", &texts::kVcaAttackHelp}, {"VcaReleaseHelp", &texts::kVcaReleaseHelp},
    {"VcaThresholdHelp", &texts::kVcaThresholdHelp}, {"VcaAutoHelp", &texts::kVcaAutoHelp},
  };
  // The name is copied into the spec's string, while the phrase is held by pointer, so the texts
  // must outlive the catalogue.
  for (const auto& [name, phrase] : bubbles)
  {
    // Copies the pointer out of the local array, so the callback does not depend on the array
    // after this function returns.
    const Phrase* body = phrase;
    add(name, 300, 64, false, false, [body](const PaintContext& ctx) { PaintHelpBubble(ctx, *body); });
  }

  // Glyph strips, all sizes and colours; the same in both languages.
  for (int colour = 0; colour < kNumGlyphColours; ++colour)
  {
    // The strips are the one group whose number follows constants from the glyph metrics. The
    // other groups add up to 124 images, so a new colour or size changes the total stated in the
    // header.
    for (int size = 0; size < kNumGlyphSizes; ++size)
    {
      // Width and height come from the same metrics PaintGlyphStrip uses to place its cells, so
      // image and cells stay in step when the metrics change.
      const GlyphMetrics& metrics = GetGlyphMetrics(size);
      add(std::string("Glyph") + kGlyphColourWords[static_cast<size_t>(colour)] + std::to_string(size),
          metrics.mStripWidth, metrics.mCellHeight, false, true,
          [colour, size](const PaintContext& ctx) { PaintGlyphStrip(ctx, colour, size); });
    }
  }

  // Fallback knob images, three times the face size of each view.
  add("KnobSatin", 240, 240, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, false); });
  // The hover image must match its satin partner in size; the highlight flag is the only
  // difference between them.
  add("KnobHover", 240, 240, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, true); });
  // The suffix is the face size: 216 / 3 = 72 here and 156 / 3 = 52 below, while the unsuffixed
  // pair serves 240 / 3 = 80.
  add("KnobSatin72", 216, 216, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, false); });
  add("KnobHover72", 216, 216, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, true); });
  add("KnobSatin52", 156, 156, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, false); });
  add("KnobHover52", 156, 156, false, true, [](const PaintContext& ctx) { PaintKnobImage(ctx, true); });

  // A painter that needs only the context is passed directly; those with extra arguments are
  // wrapped in a lambda that fixes them.
  add("TooltipLabels", 124, 324, false, false, PaintTooltipLabels);

  // Switches and buttons.
  add("BypassOff", 146, 38, false, true, [](const PaintContext& ctx) { PaintBypassSwitch(ctx, false); });
  add("BypassOn", 146, 38, false, true, [](const PaintContext& ctx) { PaintBypassSwitch(ctx, true); });
  // Same painter as the pair above; only the width, 104 instead of 146, tells it which layout
  // space it has.
  add("BypassProOff", 104, 38, false, true, [](const PaintContext& ctx) { PaintBypassSwitch(ctx, false); });
  add("BypassProOn", 104, 38, false, true, [](const PaintContext& ctx) { PaintBypassSwitch(ctx, true); });
  add("DeltaOff", 192, 38, false, false, [](const PaintContext& ctx) { PaintDeltaSwitch(ctx, false, false); });
  add("DeltaOn", 192, 38, false, false, [](const PaintContext& ctx) { PaintDeltaSwitch(ctx, true, false); });
  // The muted image is painted with both flags set; there is no image for off and muted together.
  add("DeltaMuted", 192, 38, false, false, [](const PaintContext& ctx) { PaintDeltaSwitch(ctx, true, true); });
  add("DeltaProStatus", 90, 26, false, false, PaintDeltaProStatus);
  add("ModePro", 143, 38, false, true, [](const PaintContext& ctx) { PaintViewModeSwitch(ctx, false); });
  add("ModeEdu", 143, 38, false, true, [](const PaintContext& ctx) { PaintViewModeSwitch(ctx, true); });
  add("SourceButton", 62, 17, false, true, PaintSourceButton);
  add("AutoOff", 48, 17, false, true, [](const PaintContext& ctx) { PaintAutoSwitch(ctx, false); });
  add("AutoOn", 48, 17, false, true, [](const PaintContext& ctx) { PaintAutoSwitch(ctx, true); });
  add("FetSloOff", 62, 18, false, true, [](const PaintContext& ctx) { PaintFetSlowSwitch(ctx, false); });
  add("FetSloOn", 62, 18, false, true, [](const PaintContext& ctx) { PaintFetSlowSwitch(ctx, true); });
  add("GRAlert", 98, 20, false, true, PaintGrAlertBadge);
  add("ReleaseAlert", 96, 20, false, false, PaintReleaseAlertBadge);
  add("AdviceIcon", 16, 16, false, true, PaintAdviceIcon);

  // Expert panel.
  add("AdvancedPanelEdu", 260, 744, false, false, [](const PaintContext& ctx) { PaintExpertPanel(ctx, true); });
  add("AdvancedPanelPro", 260, 800, false, false, [](const PaintContext& ctx) { PaintExpertPanel(ctx, false); });
  add("ScInactive", 190, 22, false, false,
      [](const PaintContext& ctx) { PaintSidechainStatus(ctx, ESidechainStatus::kInactive); });
  add("ScActive", 190, 22, false, false,
      [](const PaintContext& ctx) { PaintSidechainStatus(ctx, ESidechainStatus::kActive); });
  add("ScInternal", 190, 22, false, false,
      [](const PaintContext& ctx) { PaintSidechainStatus(ctx, ESidechainStatus::kInternal); });
  // PaintHzUnit centres its text on half the image width, here at 12.
  add("ScHz", 24, 23, false, true, PaintHzUnit);
  // Four images cover the two flags: the first follows open or closed in the name, the second is
  // set for the "Active" variants.
  add("ExpertOpen", 22, 100, false, true, [](const PaintContext& ctx) { PaintExpertTab(ctx, true, false); });
  add("ExpertOpenActive", 22, 100, false, true, [](const PaintContext& ctx) { PaintExpertTab(ctx, true, true); });
  add("ExpertClosed", 22, 100, false, true, [](const PaintContext& ctx) { PaintExpertTab(ctx, false, false); });
  add("ExpertClosedActive", 22, 100, false, true, [](const PaintContext& ctx) { PaintExpertTab(ctx, false, true); });

  // Cards and notices.
  add("GRInfo", 360, 98, false, false, PaintGrInfoCard);
  add("AboutPanel", 520, 336, false, false, PaintAboutPanel);
  add("LanguageRestart", 440, 208, false, false, PaintRestartNotice);
  return images;
}

} // namespace talvern::artwork
