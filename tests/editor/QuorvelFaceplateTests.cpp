// The faceplate drawn headless: background choice, level bars, peak markers, read-outs and the
// gain-reduction meter, probed pixel by pixel at scale 1.
#include "DisplayTestSupport.h"
#include "EditorHarness.h"

#include "editor/FaceplateGeometry.h"
#include "editor/MeterColours.h"
#include "editor/QuorvelFaceplate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::FaceplateOf;
using tqtest::RegionPixels;
using tqtest::ViewOptions;

// Fed to the ramps, the counts and the meters alike. The expected result differs: the level ramp
// answers with its top colour, the gain-reduction ramp with its 0 dB colour, and both segment
// counts with 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gives a ramp colour full alpha, so it can be compared directly with a pixel read back from the
// frame.
Rgba8 Opaque(SegmentRgb c) { return {c.r, c.g, c.b, 255}; }

// The body of a level segment, right of its highlight line.
Rgba8 LevelSegmentPixel(const EditorHarness& editor, int bar, int segment, bool edu)
{
  const iplug::IRECT r = GetLevelSegmentRect(GetLevelBarOriginX(bar, edu), segment, edu);
  // One pixel in from the right and one row below the top. The top row of a lit segment is drawn
  // lighter, so a probe there would not match the plain ramp colour.
  return editor.PixelAt(r.R - 1.f, r.T + 1.f);
}

Rgba8 GrSegmentPixel(const EditorHarness& editor, int segment, bool edu)
{
  const iplug::IRECT r = GetGrSegmentRect(segment, edu);
  // Reads the bottom row because the leading edge is painted over the top of a segment. At 9 dB,
  // for example, it covers the top of segment 48 while the bottom keeps the ramp colour.
  return editor.PixelAt(r.MW(), r.B - 1.f);
}

// The anchor is the middle of the text's top edge, so the box spans 40 pixels to either side and
// 17 downwards.
iplug::IRECT ReadoutArea(LayoutPoint anchor) { return iplug::IRECT(anchor.x - 40.f, anchor.y, anchor.x + 40.f, anchor.y + 17.f); }

// Sets the current peaks of both channels but leaves the recent peaks alone. A test that wants a
// marker has to set the recent peak itself.
void SetLevels(TalvernQuorvel& plug, float inputDb, float outputDb)
{
  for (int c = 0; c < 2; ++c)
  {
    plug.mInputPeakDb[c] = inputDb;
    plug.mOutputPeakDb[c] = outputDb;
  }
}

// Values beyond the end stops take the end colour: -75 dB looks like -60 dB, and 40 dB of
// reduction like 18 dB. Infinite reduction is not clamped that way but takes the 0 dB colour, as a
// NaN does.
TEST(MeterColours, RampsThroughTheirStopsAndClampOutsideThem)
{
  EXPECT_EQ(LevelSegmentColour(-60.f), (SegmentRgb{34, 112, 67}));
  EXPECT_EQ(LevelSegmentColour(-75.f), (SegmentRgb{34, 112, 67}));
  EXPECT_EQ(LevelSegmentColour(-51.f), (SegmentRgb{43, 141, 77})); // halves away from zero
  EXPECT_EQ(LevelSegmentColour(-6.f), (SegmentRgb{254, 158, 45}));
  EXPECT_EQ(LevelSegmentColour(0.f), (SegmentRgb{252, 68, 78}));
  EXPECT_EQ(LevelSegmentColour(4.f), (SegmentRgb{252, 68, 78}));
  EXPECT_EQ(LevelSegmentColour(kNaN), (SegmentRgb{252, 68, 78}));

  EXPECT_EQ(GrSegmentColour(0.f), (SegmentRgb{57, 207, 120}));
  EXPECT_EQ(GrSegmentColour(1.5f), (SegmentRgb{100, 209, 94}));
  EXPECT_EQ(GrSegmentColour(18.f), (SegmentRgb{185, 32, 56}));
  EXPECT_EQ(GrSegmentColour(40.f), (SegmentRgb{185, 32, 56}));
  EXPECT_EQ(GrSegmentColour(kNaN), (SegmentRgb{57, 207, 120}));
  EXPECT_EQ(GrSegmentColour(std::numeric_limits<float>::infinity()), (SegmentRgb{57, 207, 120}));
  EXPECT_EQ(UnlitGrSegmentColour({185, 32, 56}), (SegmentRgb{31, 21, 28}));
}

TEST(MeterColours, LitCountsAtTheirEdges)
{
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    float db;
    int lit;
  };
  // 98 segments span 60 dB and the count rounds down: -59.38 dB gives 0.62 x 98 / 60 = 1.01, so
  // one segment, and -6 dB gives 88.2, so 88. Finite levels above 0 dB stop at 98, while either
  // infinity lights nothing.
  for (const Case c : {Case{-60.f, 0}, Case{-59.38f, 1}, Case{-6.f, 88}, Case{0.f, 98}, Case{3.f, 98},
                       Case{kNaN, 0}, Case{-inf, 0}, Case{inf, 0}})
    EXPECT_EQ(LevelSegmentCount(c.db), c.lit) << "level " << c.db;
  // Here 98 segments span 18 dB: 0.1 dB gives 0.54 and lights none, 0.2 dB gives 1.09 and lights
  // one, and 9 dB gives exactly 49.
  for (const Case c : {Case{20.f, 98}, Case{18.f, 98}, Case{9.f, 49}, Case{0.1f, 0}, Case{0.2f, 1}, Case{-3.f, 0},
                       Case{kNaN, 0}, Case{inf, 0}})
    EXPECT_EQ(GrSegmentCount(c.db), c.lit) << "gain reduction " << c.db;
}

TEST(QuorvelFaceplate, ShowsTheFaceplateOfCharacterViewAndCurveRange)
{
  struct Case
  {
    // A double because the parameter can hold a fraction: 3.7 must still show the VCA faceplate,
    // so the value is cut down to 3 and not rounded up past the last character.
    double character;
    bool edu;
    bool range60;
    const char* image;
  };
  // The expected names are built from parts: "Pro" for the compact view, then the character (CLEAN
  // adds nothing), then "Wide" for the 60 dB curve range.
  const Case cases[] = {
    {0.0, true, true, "ZTQ_EN_FaceplateWide.png"},      {0.0, false, false, "ZTQ_EN_FaceplatePro.png"},
    {1.0, true, false, "ZTQ_EN_FaceplateOpto.png"},     {1.0, false, true, "ZTQ_EN_FaceplateProOptoWide.png"},
    {2.0, false, false, "ZTQ_EN_FaceplateProFet.png"},  {2.0, true, true, "ZTQ_EN_FaceplateFetWide.png"},
    {3.7, true, false, "ZTQ_EN_FaceplateVca.png"},      {3.0, false, true, "ZTQ_EN_FaceplateProVcaWide.png"},
  };
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(c.edu));
    editor.SetParam(kCompressorType, c.character);
    const int m = static_cast<int>(c.character);
    // The curve range is kept per character, so the flag has to go into the entry of the character
    // being shown. The index is cut to a whole number in the same way as the expected image.
    editor.Plug().mCurveRange60[m] = c.range60;
    EXPECT_EQ(FaceplateOf(editor).GetBackground().GetResourceName(), c.image) << c.character << " " << c.edu;
  }

  // The defaults: CLEAN opens on its 60 dB faceplate, the others on their 30 dB one.
  EditorHarness clean(ViewOptions(false, kCompressorClean));
  EXPECT_EQ(FaceplateOf(clean).GetBackground().GetResourceName(), "ZTQ_EN_FaceplateProWide.png");
  EditorHarness fet(ViewOptions(true, kCompressorFet));
  EXPECT_EQ(FaceplateOf(fet).GetBackground().GetResourceName(), "ZTQ_EN_FaceplateFet.png");
}

TEST(QuorvelFaceplate, FollowsTheViewOnResize)
{
  EditorHarness editor(ViewOptions(false));
  QuorvelFaceplate& faceplate = FaceplateOf(editor);
  EXPECT_EQ(faceplate.GetRECT(), iplug::IRECT(0.f, 0.f, 800.f, 800.f));
  editor.Plug().mEduView = true;
  // The view flag is set before this call, and the new rectangle is expected after it, although
  // the scale itself stays at 1.
  editor.Plug().SetUIScale(1.f);
  EXPECT_EQ(faceplate.GetRECT(), iplug::IRECT(0.f, 0.f, 1280.f, 744.f));
  EXPECT_TRUE(faceplate.IsDirty());
}

// A -6 dBFS peak tone through the plug-in lights the input bars up to segment 87 (floor(54 x 98 / 60)
// segments), both views.
TEST(QuorvelFaceplate, ATonesLevelLightsTheInputBarsUpToIt)
{
  for (const bool edu : {true, false})
  {
    EditorHarness editor(ViewOptions(edu));
    editor.ProcessAudio(EditorHarness::Tone(1000.0, -6.0, 1.0, editor.SampleRate()));
    EXPECT_NEAR(editor.Plug().mInputPeakDb[0].load(), -6.f, 0.01f);
    // Pixels come from the last drawn frame, so the draw has to follow the audio whose level it
    // should show.
    editor.DrawFrame();
    for (int bar = 0; bar < 2; ++bar)
    {
      // With 88 segments lit, indices 0 to 87 carry the ramp colour. Both ends of the lit run are
      // probed, then the marker at 88 and the first unlit segment above it.
      EXPECT_EQ(LevelSegmentPixel(editor, bar, 0, edu), Opaque(LevelSegmentColour(LevelSegmentDb(0))));
      EXPECT_EQ(LevelSegmentPixel(editor, bar, 87, edu), Opaque(LevelSegmentColour(LevelSegmentDb(87))));
      // The recent peak marks the segment the peak reaches into; above it the bar is unlit.
      EXPECT_EQ(LevelSegmentPixel(editor, bar, 88, edu), (Rgba8{255, 236, 187, 255}));
      EXPECT_EQ(LevelSegmentPixel(editor, bar, 89, edu), (Rgba8{49, 30, 35, 255})) << "unlit above -6 dB";
    }
    // The lit segment's top row is its highlight.
    const iplug::IRECT seg = GetLevelSegmentRect(GetLevelBarOriginX(0, edu), 40, edu);
    EXPECT_EQ(editor.PixelAt(seg.L + 5.f, seg.T), Opaque(LevelSegmentColour(LevelSegmentDb(40)).Lifted(21, 17, 10)));
  }
}

TEST(QuorvelFaceplate, LevelBarsFromNothingToFullAndUnlitZones)
{
  struct Case
  {
    float db;
    int lit;
  };
  for (const Case c : {Case{-60.f, 0}, Case{-59.38f, 1}, Case{3.f, 98}, Case{kNaN, 0}})
  {
    EditorHarness editor(ViewOptions(true));
    // All four bars get the same level, so one expectation serves the input and output pairs. No
    // recent peak is set, because its marker would cover the first unlit segment probed below.
    SetLevels(editor.Plug(), c.db, c.db);
    editor.DrawFrame();
    for (int bar = 0; bar < 4; ++bar)
    {
      // An empty bar has no last lit segment, and a full one has no first unlit segment at index
      // 98, so each probe is skipped where its index would leave the bar.
      if (c.lit > 0)
      {
        EXPECT_EQ(LevelSegmentPixel(editor, bar, c.lit - 1, true), Opaque(LevelSegmentColour(LevelSegmentDb(c.lit - 1))));
      }
      if (c.lit < 98)
      {
        EXPECT_EQ(LevelSegmentPixel(editor, bar, c.lit, true), Opaque(UnlitLevelSegmentColour(LevelSegmentDb(c.lit))))
          << c.db << " bar " << bar;
      }
    }
  }
  // The three unlit zones.
  EditorHarness editor(ViewOptions(false));
  SetLevels(editor.Plug(), -60.f, -60.f);
  editor.DrawFrame();
  // Segment 97 lies just under 0 dB, segment 80 near -11 dB and segment 10 near -54 dB, one in
  // each unlit tint.
  EXPECT_EQ(LevelSegmentPixel(editor, 2, 97, false), (Rgba8{49, 30, 35, 255}));
  EXPECT_EQ(LevelSegmentPixel(editor, 2, 80, false), (Rgba8{49, 43, 31, 255}));
  EXPECT_EQ(LevelSegmentPixel(editor, 2, 10, false), (Rgba8{26, 37, 37, 255}));
}

TEST(QuorvelFaceplate, RecentPeakMarksBothBarsOfItsPair)
{
  struct Case
  {
    float peak;
    int segment; // -1: no marker
    Rgba8 colour;
  };
  const Rgba8 pale{255, 236, 187, 255};
  const Rgba8 red{242, 72, 84, 255};
  // -1 dB and -0.9 dB give 96.4 and 96.5, so both mark segment 96 and differ just in colour: red
  // starts above -1 dB. At -60 dB there is no marker, but -59.99 dB already marks segment 0.
  const Case cases[] = {{-60.f, -1, {}}, {-59.99f, 0, pale}, {-1.f, 96, pale}, {-0.9f, 96, red}, {kNaN, -1, {}}};
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(true));
    SetLevels(editor.Plug(), -60.f, -60.f);
    // Only the input pair gets a recent peak, so bars 2 and 3 show whether the marker spills over
    // to the output pair.
    editor.Plug().mInputRecentPeakDb = c.peak;
    editor.DrawFrame();
    for (int bar = 0; bar < 4; ++bar)
    {
      const float x = GetLevelBarOriginX(bar, true);
      // The marker reaches one pixel beyond the segments on either side.
      const iplug::IRECT seg = GetLevelSegmentRect(x, c.segment < 0 ? 0 : c.segment, true);
      // This column lies left of the segment bodies, where the marker's overhang shows and a lit
      // segment would not.
      const Rgba8 edge = editor.PixelAt(x + 1.f, seg.T + 1.f);
      if (c.segment >= 0 && bar < 2)
        EXPECT_EQ(edge, c.colour) << c.peak << " bar " << bar;
      else
        EXPECT_NE(edge, pale) << c.peak << " bar " << bar;
    }
  }
}

TEST(QuorvelFaceplate, LevelReadOutTurnsRedAboveZero)
{
  // The reddest pixel of the read-out: the gold ink is far greener than the red one.
  const auto inkGreen = [](const EditorHarness& editor, LayoutPoint at) {
    Rgba8 best;
    for (const Rgba8& p : RegionPixels(editor, ReadoutArea(at)))
      if (p.r > best.r)
        best = p;
    return best.g;
  };
  EditorHarness editor(ViewOptions(true));
  // 0.5 dB must print in red and exactly 0 dB still in gold, which fixes the limit as above zero
  // and not at it.
  editor.Plug().mInputRecentPeakDb = 0.5f;
  editor.Plug().mOutputRecentPeakDb = 0.f;
  editor.DrawFrame();
  EXPECT_LT(inkGreen(editor, GetLevelReadoutAnchor(0, true)), 120);
  EXPECT_GT(inkGreen(editor, GetLevelReadoutAnchor(1, true)), 120);
}

TEST(QuorvelFaceplate, GainReductionMeterCases)
{
  for (const bool edu : {true, false})
  {
    const iplug::IRECT readout = ReadoutArea(GetGrMeterReadoutAnchor(edu));
    // Each value is drawn in an editor of its own, handed back by pointer, so that several
    // finished frames can be held and compared side by side.
    const auto draw = [edu](float gr) {
      auto editor = std::make_unique<EditorHarness>(ViewOptions(edu));
      editor->Plug().mGrMeterDb = gr;
      editor->DrawFrame();
      return editor;
    };

    // 20 dB lights every segment and prints what 18 dB prints.
    auto full = draw(20.f);
    for (int i : {0, 50, 96}) // the leading edge covers 97
      EXPECT_EQ(GrSegmentPixel(*full, i, edu), Opaque(GrSegmentColour(GrSegmentDb(i)))) << i;
    // The printed number is limited to the same 18 dB as the column, so the two read-outs must
    // match pixel for pixel.
    EXPECT_EQ(RegionPixels(*full, readout), RegionPixels(*draw(18.f), readout));

    // 0.1 dB lights none, but the leading edge sits at the top of the column.
    auto slight = draw(0.1f);
    const SegmentRgb top = GrSegmentColour(GrSegmentDb(0));
    // The leading edge takes its colour from the exact reduction, 0.1 dB, and not from the segment
    // it lies on. The column sits 108 pixels further left in the compact view.
    EXPECT_EQ(slight->PixelAt(692.f - (edu ? 0.f : 108.f), 171.f), Opaque(GrSegmentColour(0.1f).Lifted(21, 17, 10)));
    EXPECT_EQ(GrSegmentPixel(*slight, 1, edu), Opaque(UnlitGrSegmentColour(GrSegmentColour(GrSegmentDb(1)))));

    // 0.02 dB draws no leading edge.
    auto tiny = draw(0.02f);
    // The same pixel as in the 0.1 dB case, now showing the unlit colour of segment 0 because no
    // edge is painted over it.
    EXPECT_EQ(tiny->PixelAt(692.f - (edu ? 0.f : 108.f), 171.f), Opaque(UnlitGrSegmentColour(top)));

    // 9 dB: the edge covers the top of the last lit segment, k - 1 = 48.
    auto half = draw(9.f);
    const iplug::IRECT seg48 = GetGrSegmentRect(48, edu);
    EXPECT_EQ(half->PixelAt(seg48.MW(), seg48.T), Opaque(GrSegmentColour(9.f).Lifted(21, 17, 10)));
    EXPECT_EQ(GrSegmentPixel(*half, 49, edu), Opaque(UnlitGrSegmentColour(GrSegmentColour(GrSegmentDb(49)))));

    // Not a number reads as 0 and prints "0.0", never reaching Cairo.
    auto nan = draw(kNaN);
    EXPECT_EQ(RegionPixels(*nan, readout), RegionPixels(*draw(0.f), readout));
    // Guards the comparison above: if the read-out area held no text at all, the NaN and 0 dB
    // frames would match for the wrong reason.
    EXPECT_NE(RegionPixels(*nan, readout), RegionPixels(*draw(1.f), readout));
    EXPECT_EQ(GrSegmentPixel(*nan, 0, edu), Opaque(UnlitGrSegmentColour(top)));
  }
}

TEST(QuorvelFaceplate, DeltaStatusOnlyWhileDeltaIsOnAndBypassOff)
{
  const auto statusPixels = [](bool delta, bool bypass) {
    EditorHarness editor(ViewOptions(false));
    editor.SetParam(kDelta, delta ? 1.0 : 0.0);
    editor.SetParam(kBypass, bypass ? 1.0 : 0.0);
    editor.DrawFrame();
    return RegionPixels(editor, kDeltaStatusRect);
  };
  // The area with both switches off is the baseline. Delta must change it, and adding Bypass must
  // bring back exactly these pixels.
  const auto none = statusPixels(false, false);
  EXPECT_NE(statusPixels(true, false), none);
  EXPECT_EQ(statusPixels(true, true), none);
}

// The read-outs look the same whatever LC_NUMERIC the host runs with.
TEST(QuorvelFaceplate, DrawsTheSamePixelsUnderAFrenchLocale)
{
  const auto frame = [] {
    EditorHarness editor(ViewOptions(true));
    editor.ProcessAudio(EditorHarness::Tone(1000.0, -6.0, 0.5, editor.SampleRate()));
    editor.Plug().mGrMeterDb = 6.5f;
    editor.DrawFrame();
    return RegionPixels(editor, iplug::IRECT(0.f, 0.f, 1280.f, 744.f));
  };
  // The locale belongs to the whole process, so the reference frame starts from a known one and
  // not from whatever an earlier test left.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  const auto inC = frame();
  // When the locale is not installed, setlocale returns null and changes nothing, so the skip
  // leaves "C" in force.
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no French locale on this machine";
  const auto inFrench = frame();
  // Restored before the comparison, so later tests run under "C" whatever its outcome.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_TRUE(inC == inFrench);
}
} // namespace
