// The teaching overlay: which bubble or label each control gets in each character, what a label
// says, the gain zones' timed label on the editor's clock, and no hover help while a value is typed.
#include "OverlayTestSupport.h"

#include "editor/FaceplateGeometry.h"
#include "editor/QuorvelTooltip.h"
#include "editor/TooltipLabelPainter.h"
#include "editor/ValueFormatting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
using iplug::IRECT;
using tqtest::Attached;
using tqtest::EditorHarness;
using tqtest::RegionPixels;
using EKind = HoverHelp::EKind;

void Hover(QuorvelTooltip& tooltip, int id, const IRECT& rect)
{
  auto& s = *tooltip.GetState();
  s.mHoveredId = id;
  s.mHoveredRect = rect;
}

// What the help of an id is called: "label", "none", or the bubble's image name.
std::string HelpName(const HoverHelp& help)
{
  if (help.mKind == EKind::kNone)
    return "none";
  if (help.mKind == EKind::kLabel)
    return "label";
  const std::string& name = help.mBubble->GetResourceName(); // "ZTQ_EN_OptoFixed.png"
  return name.substr(7, name.size() - 7 - 4);
}

TEST(QuorvelTooltip, EachCharacterExplainsItsControlsWithItsOwnBubblesOrALabel)
{
  struct Case
  {
    int character;
    int id;
    const char* help;
  };
  const Case cases[] = {
    {kCompressorClean, kThreshold, "label"},
    {kCompressorClean, kMakeup, "label"},
    {kCompressorClean, kSoftKnee, "label"},
    {kCompressorClean, kAutoMakeup, "AutoMakeupHelp"},
    {kCompressorClean, kAutoRelease, "AutoReleaseHelp"},
    {kCompressorClean, talvern::kHoverIdTransferView, "label"},
    {kCompressorClean, talvern::kHoverIdViewMode, "ModeHelp"},
    {kCompressorClean, talvern::kHoverIdAttackSource, "SourceHelp"},
    {kCompressorClean, kPeakReduction, "none"}, // not CLEAN's
    {kCompressorClean, kCompressorType, "none"},
    {kCompressorClean, 28, "none"},
    {kCompressorClean, -1, "none"},
    {kCompressorOpto, kRatio, "OptoFixed"},
    {kCompressorOpto, kSoftKnee, "OptoFixed"},
    {kCompressorOpto, talvern::kHoverIdAttackSource, "OptoFixed"},
    {kCompressorOpto, kPeakReduction, "OptoPeakHelp"},
    {kCompressorOpto, kMakeup, "OptoGainHelp"},
    {kCompressorOpto, kDryWet, "label"},
    {kCompressorOpto, talvern::kHoverIdViewMode, "ModeHelp"},
    {kCompressorFet, kRatio, "none"},
    {kCompressorFet, kFetDrive, "FetDriveHelp"},
    {kCompressorFet, kFetRatio, "FetRatioHelp"},
    {kCompressorFet, kFetAttack, "FetAttackHelp"},
    {kCompressorFet, kFetSlowAttack, "FetAttackHelp"},
    {kCompressorFet, kFetRelease, "FetReleaseHelp"},
    {kCompressorFet, kMakeup, "OptoGainHelp"},
    {kCompressorFet, kAutoRelease, "FetFixed"},
    {kCompressorFet, talvern::kHoverIdAttackSource, "FetFixed"},
    {kCompressorFet, kBypass, "label"},
    {kCompressorVca, kRatio, "none"},
    {kCompressorVca, kVcaThreshold, "VcaThresholdHelp"},
    {kCompressorVca, kVcaRatio, "VcaRatioHelp"},
    {kCompressorVca, kVcaAttack, "VcaAttackHelp"},
    {kCompressorVca, kVcaRelease, "VcaReleaseHelp"},
    {kCompressorVca, kVcaAutoRelease, "VcaAutoHelp"},
    {kCompressorVca, kMakeup, "OptoGainHelp"},
    {kCompressorVca, kSoftKnee, "VcaFixed"},
    {kCompressorVca, kAutoMakeup, "VcaFixed"},
    {kCompressorVca, talvern::kHoverIdAttackSource, "VcaFixed"},
    {kCompressorVca, kAutoRelease, "AutoReleaseHelp"}, // not in the VCA row: the general bubble
    {kCompressorVca, talvern::kHoverIdTransferView, "label"},
  };
  for (const int character : {kCompressorClean, kCompressorOpto, kCompressorFet, kCompressorVca})
  {
    EditorHarness editor({.mEduView = true, .mCharacter = character});
    QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
    for (const Case& c : cases)
    {
      if (c.character != character)
        continue;
      Hover(tooltip, c.id, GetKnobRect(2, true));
      const HoverHelp help = tooltip.GetHoverHelp();
      EXPECT_EQ(HelpName(help), c.help) << "character " << character << " id " << c.id;
      if (help.mKind == EKind::kNone)
        continue;
      const bool bubble = help.mKind == EKind::kBubble;
      EXPECT_EQ(help.mBox.W(), bubble ? 300.f : 124.f);
      EXPECT_EQ(help.mBox.H(), bubble ? 64.f : 45.f);
    }
  }
}

TEST(QuorvelTooltip, ThePressedControlWinsOverTheHoveredOneAndAnchorsTheBox)
{
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  auto& s = *tooltip.GetState();
  Hover(tooltip, talvern::kHoverIdViewMode, GetViewModeSelectorRect(true));
  s.mPressedId = kThreshold;
  s.mPressedRect = GetKnobRect(0, true);
  const HoverHelp help = tooltip.GetHoverHelp();
  EXPECT_EQ(help.mKind, EKind::kLabel);
  EXPECT_EQ(help.mId, kThreshold);
  EXPECT_EQ(help.mBox, IRECT(41, 504, 165, 549));
}

TEST(QuorvelTooltip, LabelsNameTheControlAndShowItsStateOrItsValueAsTheKnobDoes)
{
  EditorHarness editor({.mEduView = true});
  TalvernQuorvel& plug = editor.Plug();
  const auto text = [&](int id) { return std::string(MakeTooltipLabelLines(plug, id).mValueText.data()); };
  const auto row = [&](int id) { return MakeTooltipLabelLines(plug, id).mValueRow; };

  const TooltipLabelLines threshold = MakeTooltipLabelLines(plug, kThreshold);
  EXPECT_EQ(threshold.mTitleRow, 0);
  EXPECT_EQ(threshold.mValueRow, -1);
  EXPECT_EQ(text(kThreshold), "-10.0 dB");
  editor.SetParam(kRatio, 4.0);
  EXPECT_EQ(text(kRatio), "4.0:1");
  editor.SetParam(kMakeup, 3.0);
  EXPECT_EQ(text(kMakeup), "+3.0 dB");
  EXPECT_EQ(MakeTooltipLabelLines(plug, kInputGain).mTitleRow, kLabelRowInputGain);
  EXPECT_EQ(MakeTooltipLabelLines(plug, kOutputGain).mTitleRow, kLabelRowOutputGain);
  EXPECT_EQ(text(kOutputGain), "+0.0 dB");

  // What is in force, not the knob's own setting: the automatic makeup and release.
  editor.SetParam(kAutoMakeup, 1.0);
  char automatic[32];
  FormatParamValue(kMakeup, plug.GetDisplayValue(kMakeup), automatic, sizeof(automatic));
  ASSERT_STRNE(automatic, "+3.0 dB");
  EXPECT_EQ(text(kMakeup), automatic);
  editor.SetParam(kAutoRelease, 1.0);
  plug.mEffectiveReleaseMs = 123.f;
  EXPECT_EQ(text(kRelease), "123 ms");

  EXPECT_EQ(row(kSoftKnee), kLabelRowHard);
  editor.SetParam(kSoftKnee, 1.0);
  EXPECT_EQ(row(kSoftKnee), kLabelRowSoft);
  EXPECT_EQ(row(kBypass), kLabelRowOff);
  editor.SetParam(kBypass, 1.0);
  EXPECT_EQ(row(kBypass), kLabelRowOn);
  EXPECT_EQ(row(kDelta), kLabelRowOff);

  const TooltipLabelLines range = MakeTooltipLabelLines(plug, talvern::kHoverIdTransferView);
  EXPECT_EQ(range.mTitleRow, kLabelRowGraphRange);
  EXPECT_EQ(range.mValueRow, kLabelRow60dB); // CLEAN starts on 60 dB
  plug.mCurveRange60[kCompressorClean] = false;
  EXPECT_EQ(row(talvern::kHoverIdTransferView), kLabelRow30dB);
}

// A host with a French numeric locale still gets a dot, the only separator the glyphs have.
TEST(QuorvelTooltip, LabelValuesIgnoreTheNumericLocale)
{
  EditorHarness editor({.mEduView = true});
  editor.SetParam(kThreshold, -12.5);
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string restore = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no French locale on this machine";
  const std::string value = MakeTooltipLabelLines(editor.Plug(), kThreshold).mValueText.data();
  std::setlocale(LC_NUMERIC, restore.c_str());
  EXPECT_EQ(value, "-12.5 dB");
}

// Whatever the character and the id, a label reads only rows the strip has.
TEST(QuorvelTooltip, EveryLabelReadsRowsOfTheStrip)
{
  for (const int character : {kCompressorClean, kCompressorOpto, kCompressorFet, kCompressorVca})
  {
    EditorHarness editor({.mEduView = true, .mCharacter = character});
    QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
    for (int id = 0; id < kNumParams; ++id)
    {
      tooltip.GetState()->mPressedId = id; // the gain zones need a press
      if (tooltip.GetHoverHelp().mKind != EKind::kLabel)
        continue;
      const TooltipLabelLines lines = MakeTooltipLabelLines(editor.Plug(), id);
      EXPECT_GE(lines.mTitleRow, 0);
      EXPECT_LT(lines.mTitleRow, kTooltipLabelRows) << "character " << character << " id " << id;
      EXPECT_LT(lines.mValueRow, kTooltipLabelRows);
    }
  }
}

// The gain zones show their label while held, or while hovered within the one-second timed label
// that a reset or a wheel step starts; the label ends by the clock alone, read when drawing.
TEST(QuorvelTooltip, TheGainZonesTimedLabelEndsByTheEditorsClock)
{
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  auto& s = *tooltip.GetState();
  const IRECT zone = GetKnobRect(7, true);

  Hover(tooltip, kOutputGain, zone);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone) << "hovering alone shows nothing";
  editor.DrawFrame();
  const IRECT area(1100, 40, 1280, 140);
  const std::vector<Rgba8> quiet = RegionPixels(editor, area);

  s.mTimedParam = kOutputGain;
  s.mTimedUntil = editor.Clock().NowSeconds() + 1.0;
  const HoverHelp help = tooltip.GetHoverHelp();
  ASSERT_EQ(help.mKind, EKind::kLabel);
  EXPECT_EQ(help.mBox, IRECT(1148, 68, 1272, 113));
  editor.DrawFrame();
  EXPECT_FALSE(RegionPixels(editor, area) == quiet);

  editor.Clock().AdvanceMs(999.0);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kLabel);
  editor.Clock().AdvanceMs(101.0);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone);
  editor.DrawFrame();
  EXPECT_TRUE(RegionPixels(editor, area) == quiet) << "gone at the next frame, with nothing else happening";

  s.mTimedUntil = editor.Clock().NowSeconds() + 1.0;
  Hover(tooltip, kInputGain, GetKnobRect(6, true));
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone) << "the timed label is Output Gain's only";
  s.mPressedId = kInputGain;
  s.mPressedRect = GetKnobRect(6, true);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kLabel) << "held";
}

TEST(QuorvelTooltip, NoHoverHelpWhileAValueIsTyped)
{
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  Hover(tooltip, kThreshold, GetKnobRect(0, true));
  ASSERT_EQ(tooltip.GetHoverHelp().mKind, EKind::kLabel);
  tooltip.GetState()->mValueEntryOpen = true;
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone);
}

// Drawn: the label's two lines from the strip of the opening's language, the value in glyphs.
TEST(QuorvelTooltip, TheLabelIsDrawnFromTheStripOfTheLanguage)
{
  const auto titleRow = [](int language, int id) {
    EditorHarness editor({.mEduView = true, .mLanguage = language});
    QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
    auto& s = *tooltip.GetState();
    s.mPressedId = id;
    s.mPressedRect = GetKnobRect(id == kOutputGain ? 7 : 0, true);
    editor.DrawFrame();
    const IRECT box = tooltip.GetHoverHelp().mBox;
    return RegionPixels(editor, IRECT(box.L, box.T + 3.f, box.R, box.T + 21.f));
  };
  EXPECT_TRUE(titleRow(kLanguageEnglish, kThreshold) == titleRow(kLanguageFrench, kThreshold)) << "the same word";
  EXPECT_FALSE(titleRow(kLanguageEnglish, kOutputGain) == titleRow(kLanguageFrench, kOutputGain))
    << "\"Output gain\" against \"Gain sortie\"";

  // The value line is ink on the label's panel: some pixels near white.
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  Hover(tooltip, kThreshold, GetKnobRect(0, true));
  editor.DrawFrame();
  const IRECT box = tooltip.GetHoverHelp().mBox;
  int ink = 0;
  for (const Rgba8& p : RegionPixels(editor, IRECT(box.L, box.T + 24.f, box.R, box.T + 41.f)))
    ink += p.r > 200 && p.g > 200 && p.b > 200;
  EXPECT_GT(ink, 20);
}
} // namespace

namespace
{
// With the real knobs writing the State: the mouse on Threshold shows its label above the knob;
// a double-click on the Output Gain zone shows that label until the clock passes its second.
TEST(QuorvelTooltip, TheKnobsUnderTheMouseGetTheirLabels)
{
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  editor.Move(103.f, 596.f);
  HoverHelp help = tooltip.GetHoverHelp();
  ASSERT_EQ(help.mKind, EKind::kLabel);
  EXPECT_EQ(help.mId, kThreshold);
  EXPECT_EQ(help.mBox, IRECT(41, 504, 165, 549));

  const IRECT zone = GetKnobRect(7, true);
  editor.Move(zone.MW(), zone.MH());
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone);
  editor.DoubleClick(zone.MW(), zone.MH());
  help = tooltip.GetHoverHelp();
  EXPECT_EQ(help.mKind, EKind::kLabel);
  EXPECT_EQ(help.mId, kOutputGain);
  editor.Clock().AdvanceMs(1100.0);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone);
}

// Typing a value into the Release read-out: no help appears while the box is open, though the
// read-out's hover still names the Release knob, and it comes back once Escape closes the box.
TEST(QuorvelTooltip, TheValueEntryBoxSilencesTheHelpUntilItCloses)
{
  EditorHarness editor({.mEduView = true});
  QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  editor.DoubleClick(550.f, 668.f);
  ASSERT_TRUE(tooltip.GetState()->mValueEntryOpen);
  ASSERT_EQ(talvern::tooltip_visual::ActiveId(*tooltip.GetState()), kRelease);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kNone);
  editor.Key(27); // Escape
  ASSERT_FALSE(tooltip.GetState()->mValueEntryOpen);
  editor.Move(103.f, 596.f);
  EXPECT_EQ(tooltip.GetHoverHelp().mKind, EKind::kLabel);
}
} // namespace
