// The educational view's gain-reduction and waveform histories: the rules of their slices at
// their float edges, the ring slots of a write count that has wrapped, and pixel probes of what is
// drawn from rings filled by hand and from drum bursts through the plug-in.
#include "DisplayTestSupport.h"

#include "editor/FaceplateGeometry.h"
#include "editor/HistoryPlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tqtest::EditorHarness;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Rgba8 kRising{113, 156, 255, 255};
const Rgba8 kFalling{79, 209, 197, 255};
const Rgba8 kSteady{245, 166, 35, 255};

// x of point i of c on the gain-reduction plot.
float GrPointX(int i, int c) { return 630.f - static_cast<float>(c - i - 1) * 1.909699f; }

bool Near(const Rgba8& p, const Rgba8& colour, int tolerance = 12)
{
  return tqtest::ColourDistance(p, colour.r, colour.g, colour.b) <= tolerance;
}

// Any pixel of the row y between x0 and x1 close to the colour.
bool RowHas(const EditorHarness& editor, float x0, float x1, float y, const Rgba8& colour)
{
  for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::ceil(x1)); ++x)
    if (Near(editor.Pixel(x, static_cast<int>(y)), colour))
      return true;
  return false;
}

TEST(HistoryPlot, SliceRulesHoldAtTheirFloatEdges)
{
  struct Step
  {
    float from, to;
    EGrSegment kind;
  };
  const Step steps[] = {
    {1.0f, 1.1f, EGrSegment::kSteady},   // not above 1.0 + 0.12
    {1.0f, 1.2f, EGrSegment::kRising},   {0.05f, 0.18f, EGrSegment::kSteady}, // must end above 0.18
    {0.05f, 0.19f, EGrSegment::kRising}, {0.1f, 0.f, EGrSegment::kSteady},    // must start above 0.1
    {0.2f, 0.18f, EGrSegment::kFalling}, {0.11f, 0.f, EGrSegment::kFalling},
    {5.f, 4.99f, EGrSegment::kSteady},   {5.f, 5.f, EGrSegment::kSteady},
  };
  for (const Step& s : steps)
    EXPECT_EQ(ClassifyGrSegment(s.from, s.to), s.kind) << s.from << " to " << s.to;

  EXPECT_FALSE(HasCurtain(0.05f));
  EXPECT_TRUE(HasCurtain(0.051f));
  EXPECT_FALSE(HasCurtain(0.f));
  struct Band
  {
    float db;
    int band;
  };
  for (const Band b : {Band{0.06f, 0}, Band{3.f, 0}, Band{3.01f, 1}, Band{6.f, 1}, Band{6.01f, 2}, Band{10.f, 2},
                       Band{10.01f, 3}, Band{18.f, 3}})
    EXPECT_EQ(CurtainBand(b.db), b.band) << b.db;

  EXPECT_EQ(HistoryGrDb(kNaN), 18.f);
  EXPECT_EQ(HistoryGrDb(25.f), 18.f);
  EXPECT_EQ(HistoryGrDb(-kInf), 0.f);
  EXPECT_EQ(HistoryWaveSample(kNaN), 0.f);
  EXPECT_EQ(HistoryWaveSample(kInf), 0.f);
  EXPECT_EQ(HistoryWaveSample(-1.5f), -1.f);
}

TEST(HistoryPlot, HighlightsAttackOrReleaseControlsExceptInOpto)
{
  for (const int id : {kAttack, kFetAttack, kVcaAttack})
  {
    EXPECT_EQ(GrHighlightFor(id, false), EGrHighlight::kAttack) << id;
    EXPECT_EQ(GrHighlightFor(id, true), EGrHighlight::kNone) << id;
  }
  for (const int id : {kRelease, kFetRelease, kVcaRelease})
    EXPECT_EQ(GrHighlightFor(id, false), EGrHighlight::kRelease) << id;
  for (const int id : {-1, int{kThreshold}, int{kRatio}, int{kPeakReduction}, int{talvern::kHoverIdViewMode}})
    EXPECT_EQ(GrHighlightFor(id, false), EGrHighlight::kNone) << id;
}

TEST(HistoryPlot, SlotsFollowTheWriteCountAcrossItsWrap)
{
  // Oldest first; the newest is at (count - 1) mod size.
  EXPECT_EQ(HistorySlot(5u, 5u, 0u, 600u), 0u);
  EXPECT_EQ(HistorySlot(605u, 600u, 0u, 600u), 5u);
  EXPECT_EQ(HistorySlot(605u, 600u, 599u, 600u), 4u);
  const std::uint32_t last = 0xFFFFFFFFu;
  EXPECT_EQ(HistorySlot(last, 300u, 299u, 300u), (last - 1u) % 300u);
  EXPECT_EQ(HistorySlot(last, 300u, 0u, 300u), (last - 300u) % 300u);
  // Wrapped to 2: the audio thread wrote slots 0 and 1 since.
  EXPECT_EQ(HistorySlot(2u, 2u, 0u, 300u), 0u);
  EXPECT_EQ(HistorySlot(2u, 2u, 1u, 300u), 1u);
}

TEST(GrHistory, DrawsNothingWithoutEnoughPoints)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  const iplug::IRECT plot = kHistoryPlotRect.GetPadded(6.f);
  const iplug::IRECT readout(kHistoryPeakReadoutAnchor.x - 45.f, kHistoryPeakReadoutAnchor.y,
                             kHistoryPeakReadoutAnchor.x + 45.f, kHistoryPeakReadoutAnchor.y + 18.f);
  ASSERT_EQ(plug.mWaveformWriteCount.load(), 0u);
  ASSERT_EQ(plug.mGrHistoryWriteCount.load(), 0u);
  editor.DrawFrame();
  const std::vector<Rgba8> emptyPlot = tqtest::RegionPixels(editor, plot);
  const std::vector<Rgba8> emptyReadout = tqtest::RegionPixels(editor, readout);

  // One waveform point: not even the centre line.
  plug.mWaveformHistory[0].min = -0.8f;
  plug.mWaveformHistory[0].max = 0.8f;
  plug.mWaveformWriteCount.store(1);
  editor.DrawFrame();
  EXPECT_EQ(tqtest::RegionPixels(editor, plot), emptyPlot);
  EXPECT_EQ(tqtest::RegionPixels(editor, readout), emptyReadout);

  plug.mWaveformWriteCount.store(2);
  editor.DrawFrame();
  EXPECT_NE(tqtest::RegionPixels(editor, plot), emptyPlot);
  EXPECT_EQ(tqtest::RegionPixels(editor, readout), emptyReadout) << "no gain-reduction point: no read-out";

  // One gain-reduction point: its dot and the read-out, no line.
  plug.mWaveformWriteCount.store(0);
  tqtest::FillGrHistory(plug, {6.f});
  editor.DrawFrame();
  EXPECT_TRUE(Near(editor.PixelAt(629.5f, GetHistoryGrY(6.f)), kSteady));
  EXPECT_NE(tqtest::RegionPixels(editor, readout), emptyReadout);

  // The compact view has no histories.
  EditorHarness compact(tqtest::ViewOptions(false));
  tqtest::FillGrHistory(compact.Plug(), std::vector<float>(300, 12.f));
  compact.DrawFrame();
  EditorHarness compactEmpty(tqtest::ViewOptions(false));
  compactEmpty.DrawFrame();
  EXPECT_EQ(tqtest::RegionPixels(compact, iplug::IRECT(0.f, 590.f, 60.f, 800.f)),
            tqtest::RegionPixels(compactEmpty, iplug::IRECT(0.f, 590.f, 60.f, 800.f)));
}

TEST(GrHistory, FindsTheNewestPointFromAWrappedWriteCount)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  // A count just below the wrap: its newest point is in slot (count - 1) mod 300.
  const std::uint32_t count = 0xFFFFFFFFu;
  for (int i = 0; i < kGrHistorySize; ++i)
    plug.mGrHistory[i].grDb = 0.f;
  plug.mGrHistory[(count - 1u) % kGrHistorySize].grDb = 12.f;
  plug.mGrHistoryWriteCount.store(count);
  editor.DrawFrame();
  EXPECT_TRUE(Near(editor.PixelAt(629.5f, GetHistoryGrY(12.f)), kSteady)) << "the dot on the newest point";
  EXPECT_TRUE(RowHas(editor, GrPointX(298, 300), GrPointX(299, 300), GetHistoryGrY(6.f), kRising));

  // Wrapped to 3: only the three points written since count; stale slots stay off the plot.
  for (int i = 0; i < kGrHistorySize; ++i)
    plug.mGrHistory[i].grDb = 12.f;
  plug.mGrHistoryWriteCount.store(3u);
  editor.DrawFrame();
  const Rgba8 curtained = editor.PixelAt(628.f, 200.f);
  const Rgba8 left = editor.PixelAt(GrPointX(0, 3) - 3.f, 200.f);
  EXPECT_GT(curtained.r - curtained.b, left.r - left.b + 5) << "only the newest 3 slices hang a curtain";
  EXPECT_FALSE(RowHas(editor, 100.f, 600.f, GetHistoryGrY(12.f), kSteady));
}

TEST(GrHistory, CurtainAndLineFollowTheGainReduction)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  tqtest::FillGrHistory(plug, std::vector<float>(300, 0.f));
  editor.DrawFrame();
  const std::vector<Rgba8> bare = tqtest::RegionPixels(editor, iplug::IRECT(100.f, 190.f, 580.f, 200.f));

  // 0.05 dB is no curtain; a little more is.
  tqtest::FillGrHistory(plug, std::vector<float>(300, 0.05f));
  editor.DrawFrame();
  EXPECT_EQ(tqtest::RegionPixels(editor, iplug::IRECT(100.f, 190.f, 580.f, 200.f)), bare);
  tqtest::FillGrHistory(plug, std::vector<float>(300, 3.f));
  editor.DrawFrame();
  EXPECT_NE(tqtest::RegionPixels(editor, iplug::IRECT(100.f, 182.f, 580.f, 190.f)), bare);

  // 25 dB and not-a-number both lie at the 18 dB line, the bottom of the plot.
  for (const float db : {25.f, kNaN})
  {
    tqtest::FillGrHistory(plug, std::vector<float>(300, db));
    editor.DrawFrame();
    EXPECT_TRUE(Near(editor.PixelAt(300.f, 464.f), kSteady)) << db;
    EXPECT_EQ(cairo_status(editor.Graphics().GetDrawContext()), CAIRO_STATUS_SUCCESS);
  }
}

// 100 slices at 0 dB, a jump to 12 dB, 49 slices there, then a fall of 0.5 dB a slice to 0.
std::vector<float> AttackHoldRelease()
{
  std::vector<float> gr(100, 0.f);
  gr.insert(gr.end(), 50, 12.f);
  for (int i = 1; i <= 24; ++i)
    gr.push_back(12.f - 0.5f * static_cast<float>(i));
  gr.resize(300, 0.f);
  return gr;
}

TEST(GrHistory, LineShowsAttackReleaseAndSteadyInTheirColours)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  tqtest::FillGrHistory(editor.Plug(), AttackHoldRelease());
  editor.DrawFrame();
  const float midRise = GetHistoryGrY(6.f);
  EXPECT_TRUE(RowHas(editor, GrPointX(99, 300), GrPointX(100, 300), midRise, kRising));
  EXPECT_TRUE(Near(editor.PixelAt(GrPointX(125, 300), GetHistoryGrY(12.f)), kSteady));
  EXPECT_TRUE(RowHas(editor, GrPointX(160, 300), GrPointX(161, 300), GetHistoryGrY(6.25f), kFalling));
  EXPECT_TRUE(Near(editor.PixelAt(GrPointX(250, 300), GetHistoryGrY(0.f)), kSteady));
}

TEST(GrHistory, AttackAndReleaseControlsMakeTheirPhasesGlowExceptInOpto)
{
  // About 3 pixels beside the middle of the rising segment and of a falling one: outside the
  // lines (2.4 wide, 4 while highlighted), inside the 7-pixel glow.
  const float glowX = GrPointX(100, 300) + 2.f;
  const float glowY = GetHistoryGrY(6.f);
  const float fallX = GrPointX(161, 300) + 0.95f + 2.9f;
  const float fallY = GetHistoryGrY(5.75f);
  struct Case
  {
    int character;
    int pressed;
    int hovered;
    bool attackGlows;
    bool releaseGlows;
  };
  const Case cases[] = {
    {kCompressorClean, -1, -1, false, false},       {kCompressorClean, -1, kAttack, true, false},
    {kCompressorFet, kFetRelease, kAttack, false, true}, // the pressed control wins
    {kCompressorVca, -1, kVcaAttack, true, false},  {kCompressorOpto, -1, kAttack, false, false},
    {kCompressorClean, -1, kThreshold, false, false},
  };
  EditorHarness plain(tqtest::ViewOptions(true));
  tqtest::FillGrHistory(plain.Plug(), AttackHoldRelease());
  plain.DrawFrame();
  for (const Case& c : cases)
  {
    EditorHarness editor(tqtest::ViewOptions(true, c.character));
    tqtest::FillGrHistory(editor.Plug(), AttackHoldRelease());
    tqtest::StateOf(editor).mPressedId = c.pressed;
    tqtest::StateOf(editor).mHoveredId = c.hovered;
    editor.DrawFrame();
    const Rgba8 attack = editor.PixelAt(glowX, glowY);
    const Rgba8 release = editor.PixelAt(fallX, fallY);
    // The glow tints towards its class colour.
    EXPECT_EQ(attack.b > plain.PixelAt(glowX, glowY).b + 20, c.attackGlows) << c.character << " " << c.hovered;
    EXPECT_EQ(release.g > plain.PixelAt(fallX, fallY).g + 20, c.releaseGlows) << c.character << " " << c.pressed;
  }
}

TEST(GrHistory, DrumBurstsThroughThePlugInDrawAllThreeClassesOverTheWaveform)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  editor.SetParam(kThreshold, -30.0);
  editor.SetParam(kRelease, 40.0);
  editor.ProcessAudio(tqtest::DrumBursts(editor.SampleRate(), 3.5));
  TalvernQuorvel& plug = editor.Plug();
  const iplug::IRECT plot = kHistoryPlotRect;

  // The waveform alone first: its pale envelope and bars around the centre line.
  const std::uint32_t grCount = plug.mGrHistoryWriteCount.load();
  plug.mGrHistoryWriteCount.store(0);
  editor.DrawFrame();
  int wave = 0;
  for (int y = 193; y < 451; ++y)
    for (int x = 59; x < 630; ++x)
    {
      const Rgba8 p = editor.Pixel(x, y);
      wave += (p.r > 80 && p.g > 80 && p.b > 80 && std::abs(p.r - p.b) < 40) ? 1 : 0;
    }
  EXPECT_GT(wave, 500);

  plug.mGrHistoryWriteCount.store(grCount);
  editor.DrawFrame();
  EXPECT_GT(tqtest::CountNear(editor, plot, kRising.r, kRising.g, kRising.b, 12), 100);
  EXPECT_GT(tqtest::CountNear(editor, plot, kFalling.r, kFalling.g, kFalling.b, 12), 100);
  EXPECT_GT(tqtest::CountNear(editor, plot, kSteady.r, kSteady.g, kSteady.b, 12), 20);
}
} // namespace
