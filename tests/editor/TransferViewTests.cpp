// The transfer-curve view: the drawn curve against the engine's own static curves (pixel probes
// for four characters, both ranges and both views), the lit runs and the operating dot by their
// rules, what the side-chain and bypass take away, the settings label and the compact view's trail.
#include "DisplayTestSupport.h"

#include "editor/FaceplateGeometry.h"
#include "editor/TransferCurve.h"
#include "editor/VcaSettings.h"
#include "engine/StaticCurves.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Settings that bend each curve well inside both ranges.
void SetBendingCurve(EditorHarness& editor)
{
  editor.SetParam(kThreshold, -20.0);
  editor.SetParam(kRatio, 4.0);
  editor.SetParam(kSoftKnee, 1.0);
  editor.SetParam(kPeakReduction, 45.0);
  editor.SetParam(kFetDrive, 10.0);
  editor.SetParam(kFetRatio, kFetRatioAll);
  editor.SetParam(kVcaThreshold, -18.0);
  editor.SetParam(kVcaRatio, kVcaRatio10);
}

// The engine's gain reduction at a level, computed here from the parameters as the engine reads
// them, independently of the view's own model.
double EngineGainReductionDb(TalvernQuorvel& plug, int character, double levelDb)
{
  const auto value = [&plug](int param) { return plug.GetParam(param)->Value(); };
  switch (character)
  {
    case kCompressorOpto: return OptoCurveGainReductionDb(levelDb, value(kPeakReduction));
    case kCompressorFet:
    {
      FetParams p;
      p.driveDb = value(kFetDrive);
      p.ratio = static_cast<int>(value(kFetRatio));
      return FetCurveGainReductionDb(levelDb, p);
    }
    case kCompressorVca:
    {
      VcaParams p;
      p.thresholdDb = value(kVcaThreshold);
      p.ratio = static_cast<int>(value(kVcaRatio));
      return VcaCurveGainReductionDb(levelDb, p);
    }
    default: return GainReductionDb(levelDb, value(kThreshold), value(kRatio), value(kSoftKnee) >= 0.5);
  }
}

struct Axes
{
  iplug::IRECT plot;
  double span;
  float X(double e) const { return plot.L + plot.W() * static_cast<float>(std::clamp((e + span) / span, 0.0, 1.0)); }
  float Y(double e) const { return plot.B - plot.H() * static_cast<float>(std::clamp((e + span) / span, 0.0, 1.0)); }
};

const char* CharacterName(int c)
{
  static const char* names[] = {"CLEAN", "OPTO", "FET", "VCA"};
  return names[c];
}

TEST(TransferView, DrawsEachCharactersStaticCurveInBothRangesAndViews)
{
  for (const bool edu : {true, false})
  {
    EditorHarness editor(tqtest::ViewOptions(edu));
    SetBendingCurve(editor);
    for (int character = kCompressorClean; character <= kCompressorVca; ++character)
      for (const bool range60 : {false, true})
      {
        editor.SetParam(kCompressorType, character);
        editor.Plug().mCurveRange60[character] = range60;
        editor.DrawFrame();
        const Axes axes{GetTransferPlotRect(edu), range60 ? 60.0 : 30.0};
        for (const double f : {0.12, 0.3, 0.5, 0.68, 0.86, 0.97})
        {
          // The level at the centre of a pixel column, and where the engine's curve puts its output.
          const float x = std::floor(axes.plot.L + axes.plot.W() * static_cast<float>(f)) + 0.5f;
          const double e = -axes.span + axes.span * (x - axes.plot.L) / axes.plot.W();
          const float expectedY = axes.Y(e - EngineGainReductionDb(editor.Plug(), character, e));
          // The most golden pixel of the column near there is the line's centre.
          int bestRow = -1;
          int bestDistance = 1000;
          for (int row = static_cast<int>(expectedY) - 6; row <= static_cast<int>(expectedY) + 6; ++row)
          {
            const int d = tqtest::ColourDistance(editor.Pixel(static_cast<int>(x), row), 245, 166, 35);
            if (d < bestDistance)
            {
              bestDistance = d;
              bestRow = row;
            }
          }
          const std::string where = std::string(CharacterName(character)) + (range60 ? " 60 dB" : " 30 dB")
                                  + (edu ? " edu" : " compact") + " at " + std::to_string(e) + " dB";
          EXPECT_LE(bestDistance, 30) << where;
          EXPECT_NEAR(bestRow + 0.5f, expectedY, 1.1f) << where;
        }
      }
  }
}

TEST(TransferView, ThresholdsComeFromEachCharactersOwnTable)
{
  struct Case
  {
    int character;
    std::vector<std::pair<int, double>> settings;
    double thresholdDb;
  };
  const Case cases[] = {
    {kCompressorClean, {{kThreshold, -17.0}}, -17.0},
    {kCompressorOpto, {{kPeakReduction, 50.0}}, 6.0 - 36.0},
    {kCompressorOpto, {{kPeakReduction, 100.0}}, 6.0 - 72.0},
    {kCompressorFet, {{kFetDrive, 0.0}, {kFetRatio, kFetRatio12}}, -13.5 - 3.0 / 12.0},
    {kCompressorFet, {{kFetDrive, 10.0}, {kFetRatio, kFetRatioAll}}, -19.0 - 10.0 - 3.0 / 16.0},
    {kCompressorVca, {{kVcaThreshold, -20.0}, {kVcaRatio, kVcaRatio2}}, -20.0 - 2.0 - 3.0},
    {kCompressorVca, {{kVcaThreshold, -60.0}, {kVcaRatio, kVcaRatio10}}, -60.0 + 2.0 - 1.0},
  };
  EditorHarness editor(tqtest::ViewOptions(true));
  for (const Case& c : cases)
  {
    editor.SetParam(kCompressorType, c.character);
    for (const auto& [param, value] : c.settings)
      editor.SetParam(param, value);
    const TransferCurve curve(editor.Plug());
    EXPECT_EQ(curve.Character(), c.character);
    EXPECT_DOUBLE_EQ(curve.ThresholdDb(), c.thresholdDb) << CharacterName(c.character);
  }
}

TEST(TransferView, LitRunsSplitAtTheThreshold)
{
  struct Case
  {
    float level;
    double threshold;
    std::vector<TransferRun> runs;
  };
  const Case cases[] = {
    {-30.f, -20.0, {{-60.0, -30.0, false}}},                    // below the threshold: the pale run only
    {-10.f, -20.0, {{-60.0, -20.0, false}, {-20.0, -10.0, true}}}, // above it: pale, then red
    {-10.f, -70.0, {{-60.0, -10.0, true}}},                     // threshold below the floor: red all the way
    {5.f, 3.0, {{-60.0, 0.0, false}}},                          // both clamped to 0 dB
    {-60.f, -20.0, {}},
    {-59.5f, -20.0, {{-60.0, -59.5, false}}},
    {kNaN, -20.0, {}},
    {-10.f, std::nan(""), {}},
  };
  for (const Case& c : cases)
  {
    const TransferRuns runs = GetTransferRuns(c.level, c.threshold);
    ASSERT_EQ(runs.count, static_cast<int>(c.runs.size())) << c.level << " against " << c.threshold;
    for (int i = 0; i < runs.count; ++i)
    {
      EXPECT_DOUBLE_EQ(runs.runs[i].fromDb, c.runs[i].fromDb) << c.level;
      EXPECT_DOUBLE_EQ(runs.runs[i].toDb, c.runs[i].toDb) << c.level;
      EXPECT_EQ(runs.runs[i].aboveThreshold, c.runs[i].aboveThreshold) << c.level;
    }
  }
  // More than 0.012 dB of reduction is shaded, compared as floats.
  EXPECT_FALSE(ShadesGainReduction(0.012));
  EXPECT_FALSE(ShadesGainReduction(0.0120000001));
  EXPECT_TRUE(ShadesGainReduction(0.0121));
  EXPECT_FALSE(ShadesGainReduction(std::nan("")));
}

constexpr float kDotScale = 1.5f;

// The dot's kinds, as the probe below tells them.
enum class EDot
{
  kNone,
  kAbove,
  kBelow,
};

// A dot at (x, y): its dark centre, and its ring (probed 2.4 units out on four sides, at a scale
// where the ring is nearly two pixels wide) reddish above the threshold, pale below.
EDot DotAt(const EditorHarness& editor, float x, float y)
{
  const Rgba8 centre = editor.PixelAt(x, y);
  if (!(centre.r < 60 && centre.g < 60 && centre.b < 60))
    return EDot::kNone;
  bool reddish = false;
  bool pale = false;
  for (const auto& [dx, dy] : {std::pair{2.4f, 0.f}, std::pair{-2.4f, 0.f}, std::pair{0.f, 2.4f}, std::pair{0.f, -2.4f}})
  {
    const Rgba8 ring = editor.PixelAt(x + dx, y + dy);
    reddish = reddish || (ring.r > 150 && ring.r - ring.g > 60 && ring.r - ring.b > 60);
    pale = pale || (ring.r > 150 && ring.g > 150 && ring.b > 150);
  }
  return reddish ? EDot::kAbove : pale ? EDot::kBelow : EDot::kNone;
}

TEST(TransferView, TheOperatingDotFollowsItsCharactersRules)
{
  struct Case
  {
    const char* what;
    int character;
    bool edu;
    float envelope, peak, liveGr;
    std::vector<std::pair<int, double>> settings;
    double dotInput, dotOutput; // where the dot is, or would wrongly be (FET and VCA: on the curve)
    EDot dot;
  };
  // CLEAN: threshold -20, 4:1 hard; FET: 4:1, drive 0 (bend at -18.75); VCA 2:1 at -20 (bend at -25).
  const std::vector<std::pair<int, double>> clean = {{kThreshold, -20.0}, {kRatio, 4.0}};
  const std::vector<std::pair<int, double>> fet = {{kFetDrive, 0.0}, {kFetRatio, kFetRatio4}};
  const std::vector<std::pair<int, double>> vca = {{kVcaThreshold, -20.0}, {kVcaRatio, kVcaRatio2}};
  const Case cases[] = {
    // From the live values, kept 3 pixels inside the plot.
    {"compact CLEAN live", kCompressorClean, false, -10.f, -120.f, 3.f, clean, -10.0, -13.0, EDot::kAbove},
    {"compact CLEAN quiet", kCompressorClean, false, -25.f, -120.f, 0.f, clean, -25.0, -25.0, EDot::kBelow},
    {"educational CLEAN has none", kCompressorClean, true, -10.f, -120.f, 3.f, clean, -10.0, -13.0, EDot::kNone},
    {"OPTO live, educational", kCompressorOpto, true, -12.f, -120.f, 4.f, {{kPeakReduction, 40.0}}, -12.0, -16.0,
     EDot::kAbove},
    {"live level at -59.5: none", kCompressorClean, false, -59.5f, -120.f, 0.f, clean, -59.5, -59.5, EDot::kNone},
    // FET and VCA: on the static curve at the peak level, whatever the live reduction.
    {"FET on the curve", kCompressorFet, true, -120.f, -6.f, 0.f, fet, -6.0, 0.0, EDot::kAbove},
    {"VCA below its bend", kCompressorVca, false, -120.f, -28.f, 9.f, vca, -28.0, 0.0, EDot::kBelow},
    {"FET at -70: none", kCompressorFet, true, -120.f, -70.f, 0.f, fet, -59.0, -59.0, EDot::kNone},
  };
  EditorHarness eduEditor(tqtest::ViewOptions(true, kCompressorClean, kLanguageEnglish, kDotScale));
  EditorHarness compactEditor(tqtest::ViewOptions(false, kCompressorClean, kLanguageEnglish, kDotScale));
  for (const Case& c : cases)
  {
    EditorHarness& editor = c.edu ? eduEditor : compactEditor;
    editor.SetParam(kCompressorType, c.character);
    for (const auto& [param, value] : c.settings)
      editor.SetParam(param, value);
    TalvernQuorvel& plug = editor.Plug();
    plug.mCurveRange60[c.character] = true;
    plug.mDetectorEnvelopeDb = c.envelope;
    plug.mDetectorPeakDb = c.peak;
    plug.mCurrentGrDb = c.liveGr;
    editor.DrawFrame();
    const Axes axes{GetTransferPlotRect(c.edu), 60.0};
    const bool onCurve = c.character == kCompressorFet || c.character == kCompressorVca;
    if (c.dot == EDot::kNone)
    {
      EXPECT_EQ(DotAt(editor, axes.X(c.dotInput), axes.Y(c.dotOutput)), EDot::kNone) << c.what;
      continue;
    }
    const double output =
      onCurve ? c.dotInput - EngineGainReductionDb(plug, c.character, c.dotInput) : c.dotOutput;
    EXPECT_EQ(DotAt(editor, axes.X(c.dotInput), axes.Y(output)), c.dot) << c.what;

    // Bypass and the side-chain take the dot away.
    for (const int param : {int{kBypass}, int{kExternalSidechain}, int{kSidechainHpf}})
    {
      editor.SetParam(param, 1.0);
      editor.DrawFrame();
      EXPECT_EQ(DotAt(editor, axes.X(c.dotInput), axes.Y(output)), EDot::kNone) << c.what << ", " << param << " on";
      editor.SetParam(param, 0.0);
    }
  }
}

TEST(TransferView, LiveDotStaysThreePixelsInsideTheCompactPlot)
{
  EditorHarness editor(tqtest::ViewOptions(false, kCompressorClean, kLanguageEnglish, kDotScale));
  TalvernQuorvel& plug = editor.Plug();
  plug.mCurveRange60[kCompressorClean] = true;
  // At 0 dB with no reduction the dot would sit on the top-right corner.
  plug.mDetectorEnvelopeDb = 0.f;
  plug.mCurrentGrDb = 0.f;
  editor.DrawFrame();
  const iplug::IRECT plot = GetTransferPlotRect(false);
  EXPECT_EQ(DotAt(editor, plot.R - 3.f, plot.T + 3.f), EDot::kBelow) << "pale: no reduction";
}

TEST(TransferView, LitPathAndGrLabelUnderTheSideChain)
{
  // CLEAN, compact, threshold -20 at 4:1: a level of -5 dB lights the pale run up to -20 and the
  // red one from there.
  EditorHarness editor(tqtest::ViewOptions(false));
  editor.SetParam(kThreshold, -20.0);
  editor.SetParam(kRatio, 4.0);
  TalvernQuorvel& plug = editor.Plug();
  plug.mCurveRange60[kCompressorClean] = true;
  const Axes axes{GetTransferPlotRect(false), 60.0};
  const iplug::IRECT label(axes.plot.L + 13.f, 183.f, axes.plot.L + 110.f, 200.f);
  const auto curvePixel = [&](double e) { return editor.PixelAt(axes.X(e), axes.Y(e - GainReductionDb(e, -20.0, 4.0, false))); };

  plug.mDetectorEnvelopeDb = -120.f;
  editor.DrawFrame();
  const std::vector<Rgba8> noLabel = tqtest::RegionPixels(editor, label);
  EXPECT_LE(tqtest::ColourDistance(curvePixel(-40.0), 245, 166, 35), 30) << "unlit: the gold curve";

  plug.mDetectorEnvelopeDb = -5.f;
  plug.mCurrentGrDb = 11.25f;
  editor.DrawFrame();
  EXPECT_LE(tqtest::ColourDistance(curvePixel(-40.0), 255, 229, 181), 30) << "the pale run below the threshold";
  EXPECT_LE(tqtest::ColourDistance(curvePixel(-12.0), 255, 77, 91), 30) << "the red run above it";
  EXPECT_LE(tqtest::ColourDistance(curvePixel(-2.0), 245, 166, 35), 30) << "the curve beyond the level stays gold";
  const std::vector<Rgba8> withLabel = tqtest::RegionPixels(editor, label);
  EXPECT_NE(withLabel, noLabel);

  // The external side-chain or its filter: no lit path and no dot, but the label stays.
  for (const int param : {int{kExternalSidechain}, int{kSidechainHpf}})
  {
    editor.SetParam(param, 1.0);
    editor.DrawFrame();
    EXPECT_LE(tqtest::ColourDistance(curvePixel(-40.0), 245, 166, 35), 30) << param;
    EXPECT_LE(tqtest::ColourDistance(curvePixel(-12.0), 245, 166, 35), 30) << param;
    EXPECT_EQ(DotAt(editor, axes.X(-5.0), axes.Y(-16.25)), EDot::kNone) << param;
    EXPECT_EQ(tqtest::RegionPixels(editor, label), withLabel) << param;
    editor.SetParam(param, 0.0);
  }

  // Between -60 and -59 dB the path lights but the label does not show.
  plug.mDetectorEnvelopeDb = -59.5f;
  editor.DrawFrame();
  EXPECT_EQ(tqtest::RegionPixels(editor, label), noLabel);
}

TEST(TransferView, SettingsLabelOfEachCharacterWhateverTheLocale)
{
  struct Case
  {
    int character;
    std::vector<std::pair<int, double>> settings;
    const char* text;
  };
  const Case cases[] = {
    {kCompressorClean, {{kThreshold, -10.0}, {kRatio, 3.0}}, "-10.0 dB / 3.0:1"},
    {kCompressorClean, {{kThreshold, 0.0}, {kRatio, 2.5}}, "+0.0 dB / 2.5:1"},
    {kCompressorOpto, {{kPeakReduction, 42.4}}, "42%"},
    {kCompressorFet, {{kFetDrive, 7.5}, {kFetRatio, kFetRatioAll}}, "+7.5 dB / ALL"},
    {kCompressorFet, {{kFetDrive, -8.0}, {kFetRatio, kFetRatio12}}, "-8.0 dB / 12:1"},
    {kCompressorVca, {{kVcaThreshold, -7.0}, {kVcaRatio, kVcaRatio10}}, "-7.0 dB / 10:1"},
    {kCompressorVca, {{kVcaThreshold, -21.5}, {kVcaRatio, kVcaRatio4}}, "-21.5 dB / 4:1"},
  };
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string restore = previous != nullptr ? previous : "C";
  EditorHarness editor(tqtest::ViewOptions(true));
  for (const char* locale : {"C", "fr_FR.UTF-8"})
  {
    if (std::setlocale(LC_NUMERIC, locale) == nullptr)
      continue;
    for (const Case& c : cases)
    {
      editor.SetParam(kCompressorType, c.character);
      for (const auto& [param, value] : c.settings)
        editor.SetParam(param, value);
      char text[64];
      FormatTransferSettings(editor.Plug(), text, sizeof(text));
      EXPECT_STREQ(text, c.text) << locale;
    }
  }
  std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST(TransferView, VcaSettingsAreTheParametersAsTheEngineReadsThem)
{
  EditorHarness editor(tqtest::ViewOptions(true, kCompressorVca));
  editor.SetParam(kVcaThreshold, -33.5);
  editor.SetParam(kVcaRatio, kVcaRatio4);
  editor.SetParam(kVcaAttack, kVcaAttack3);
  editor.SetParam(kVcaRelease, kVcaRelease1200);
  editor.SetParam(kVcaAutoRelease, 1.0);
  const VcaParams p = GetVcaSettings(editor.Plug());
  EXPECT_DOUBLE_EQ(p.thresholdDb, -33.5);
  EXPECT_EQ(p.ratio, kVcaRatio4);
  EXPECT_EQ(p.attack, kVcaAttack3);
  EXPECT_EQ(p.release, kVcaRelease1200);
  EXPECT_TRUE(p.autoRelease);
  editor.SetParam(kVcaAutoRelease, 0.0);
  EXPECT_FALSE(GetVcaSettings(editor.Plug()).autoRelease);
}

TEST(TransferView, CompactTrailShowsInputAndGainReductionOfTheLastThreeSeconds)
{
  EditorHarness editor(tqtest::ViewOptions(false));
  TalvernQuorvel& plug = editor.Plug();
  plug.mCurveRange60[kCompressorClean] = false; // -30 to 0 dB
  const iplug::IRECT plot = GetTransferPlotRect(false);
  const float xi = plot.L + 1.f;
  const float wi = plot.W() - 2.f;
  const float yi = plot.T + 1.f;
  const float hi = plot.H() - 2.f;
  // The gain-reduction line of 6 dB lies a fifth down the plot; the input line of -6 dB likewise.
  const float grY = yi + hi * 0.2f;
  const float x = xi + wi * 0.5f;

  editor.DrawFrame();
  const Rgba8 before = editor.PixelAt(x, grY);
  const Rgba8 low = editor.PixelAt(x, plot.B - 20.f);
  tqtest::FillGrHistory(plug, {6.f}, -6.f);
  editor.DrawFrame();
  EXPECT_EQ(editor.PixelAt(x, grY), before) << "one point draws no trail";

  tqtest::FillGrHistory(plug, std::vector<float>(300, 6.f), -6.f);
  editor.DrawFrame();
  const Rgba8 trail = editor.PixelAt(x, grY);
  EXPECT_GT(trail.r, before.r + 40) << "the red gain-reduction line, with the input line over it";
  // Under the input line, its faint bar reaches the bottom.
  EXPECT_NE(editor.PixelAt(x, plot.B - 20.f), low);

  // A point that is not finite breaks the lines; nothing that is not finite reaches Cairo.
  plug.mGrHistory[150].grDb = kNaN;
  plug.mGrHistory[151].inputDb = std::numeric_limits<float>::infinity();
  editor.DrawFrame();
  EXPECT_EQ(cairo_status(editor.Graphics().GetDrawContext()), CAIRO_STATUS_SUCCESS);
}
} // namespace
