// The advice strip and its click zone: the alerts and the calm dot at their edges, what OPTO, FET
// and VCA show instead, the advice page the strip publishes, and the clicks that open and close
// the detail pages (any button, a quick second click included), hidden outside the educational view.
#include "DisplayTestSupport.h"

#include "editor/AdviceClick.h"
#include "editor/FaceplateGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

enum class EDotColour
{
  kCalm,
  kBusy,
  kOther,
};

EDotColour DotColour(const EditorHarness& editor)
{
  // Beside the icon, inside the dot.
  const Rgba8 p = editor.PixelAt(kAdviceDotCentre.x - 6.f, kAdviceDotCentre.y);
  if (tqtest::ColourDistance(p, 88, 193, 137) <= 6)
    return EDotColour::kCalm;
  if (tqtest::ColourDistance(p, 97, 162, 212) <= 6)
    return EDotColour::kBusy;
  return EDotColour::kOther;
}

// 300 points of history: `old` everywhere, the newest `recent` points at recentDb.
std::vector<float> History(float old, int recent, float recentDb)
{
  std::vector<float> gr(300, old);
  for (int i = 300 - recent; i < 300; ++i)
    gr[static_cast<size_t>(i)] = recentDb;
  return gr;
}

TEST(AdviceStrip, AlertsAndTheCalmDotAtTheirEdges)
{
  struct Case
  {
    const char* what;
    std::vector<float> history;
    double releaseMs;
    bool autoRelease;
    float effectiveReleaseMs;
    bool bypass;
    bool grAlert, releaseAlert;
    EDotColour dot;
  };
  const Case cases[] = {
    {"6 dB is still calm", History(0.f, 60, 6.f), 80.0, false, 45.f, false, false, false, EDotColour::kCalm},
    {"6.01 dB alerts", History(0.f, 1, 6.01f), 80.0, false, 45.f, false, true, false, EDotColour::kBusy},
    {"0.2 dB is calm", History(0.f, 1, 0.2f), 80.0, false, 45.f, false, false, false, EDotColour::kCalm},
    {"0.19 dB is not", History(0.f, 1, 0.19f), 80.0, false, 45.f, false, false, false, EDotColour::kBusy},
    {"29.9 ms at 3 dB", History(0.f, 1, 3.f), 29.9, false, 45.f, false, false, true, EDotColour::kCalm},
    {"30 ms at 3 dB", History(0.f, 1, 3.f), 30.0, false, 45.f, false, false, false, EDotColour::kCalm},
    {"29.9 ms at 2.99 dB", History(0.f, 1, 2.99f), 29.9, false, 45.f, false, false, false, EDotColour::kCalm},
    {"automatic release is the effective one", History(0.f, 1, 8.f), 80.0, true, 20.f, false, true, true,
     EDotColour::kBusy},
    {"automatic release, slow enough", History(0.f, 1, 4.f), 10.0, true, 45.f, false, false, false,
     EDotColour::kCalm},
    {"bypass hides everything", History(0.f, 60, 12.f), 10.0, false, 45.f, true, false, false, EDotColour::kBusy},
    // Only the last 60 points (0.6 s) count.
    {"older than 0.6 s", History(12.f, 60, 0.f), 10.0, false, 45.f, false, false, false, EDotColour::kBusy},
    {"0.6 s ago", History(0.f, 60, 0.f) /* replaced below */, 10.0, false, 45.f, false, true, true, EDotColour::kBusy},
    {"not-a-number is ignored", History(1.f, 1, kNaN), 80.0, false, 45.f, false, false, false, EDotColour::kCalm},
  };
  EditorHarness editor(tqtest::ViewOptions(true));
  for (const Case& c : cases)
  {
    std::vector<float> history = c.history;
    if (std::string(c.what) == "0.6 s ago")
      history[240] = 12.f; // the 60th newest point
    tqtest::FillGrHistory(editor.Plug(), history);
    editor.SetParam(kRelease, c.releaseMs);
    editor.SetParam(kAutoRelease, c.autoRelease ? 1.0 : 0.0);
    editor.SetParam(kBypass, c.bypass ? 1.0 : 0.0);
    editor.Plug().mEffectiveReleaseMs = c.effectiveReleaseMs;
    editor.DrawFrame();
    const talvern::tooltip_visual::State& state = tqtest::StateOf(editor);
    EXPECT_EQ(state.mGrAlertShown, c.grAlert) << c.what;
    EXPECT_EQ(state.mReleaseAlertShown, c.releaseAlert) << c.what;
    EXPECT_EQ(DotColour(editor), c.dot) << c.what;
    // A badge shows exactly while its alert does: its dark fill inside the rounded corner.
    EXPECT_EQ(tqtest::ColourDistance(editor.PixelAt(kGrAlertRect.L + 3.f, kGrAlertRect.MH()), 54, 40, 24) <= 4, c.grAlert)
      << c.what;
    EXPECT_EQ(tqtest::ColourDistance(editor.PixelAt(kReleaseAlertRect.L + 3.f, kReleaseAlertRect.MH()), 54, 40, 24) <= 4,
              c.releaseAlert)
      << c.what;
  }

  // With fewer than 60 points only those count; with none the peak is 0.
  tqtest::FillGrHistory(editor.Plug(), {7.f, 0.f});
  editor.SetParam(kBypass, 0.0);
  editor.DrawFrame();
  EXPECT_TRUE(tqtest::StateOf(editor).mGrAlertShown);
  tqtest::FillGrHistory(editor.Plug(), {});
  editor.DrawFrame();
  EXPECT_FALSE(tqtest::StateOf(editor).mGrAlertShown);
  EXPECT_EQ(DotColour(editor), EDotColour::kBusy);
}

TEST(AdviceStrip, PublishesTheAdvicePageOrTheCharactersOwn)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  struct Case
  {
    int character;
    int focus;
    int page;
  };
  // CLEAN follows the focus (Attack 10 ms is page 1, Bypass 20, Delta 19); the others show their
  // character's page, never calm, never alerting, whatever the history.
  const Case cases[] = {{kCompressorClean, kAttack, 1},   {kCompressorClean, kBypass, 20},
                        {kCompressorClean, kDelta, 19},   {kCompressorOpto, kAttack, talvern::kDetailPageOpto},
                        {kCompressorFet, kAttack, talvern::kDetailPageFet}, {kCompressorVca, kBypass, talvern::kDetailPageVca}};
  tqtest::FillGrHistory(plug, History(0.f, 60, 12.f));
  editor.SetParam(kRelease, 10.0);
  for (const Case& c : cases)
  {
    editor.SetParam(kCompressorType, c.character);
    plug.mAdviceFocus = c.focus;
    editor.DrawFrame();
    const talvern::tooltip_visual::State& state = tqtest::StateOf(editor);
    EXPECT_EQ(state.mAdvicePage, c.page) << c.character << " focus " << c.focus;
    const bool clean = c.character == kCompressorClean;
    EXPECT_EQ(state.mGrAlertShown, clean) << c.character;
    EXPECT_EQ(state.mReleaseAlertShown, clean) << c.character;
  }
  // In OPTO with 3 dB: not calm either.
  tqtest::FillGrHistory(plug, History(0.f, 60, 3.f));
  editor.SetParam(kCompressorType, kCompressorOpto);
  editor.DrawFrame();
  EXPECT_EQ(DotColour(editor), EDotColour::kBusy);
}

TEST(AdviceStrip, UnderlineAndBadgeOutlineShowWhichPageIsOpen)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  tqtest::FillGrHistory(editor.Plug(), History(0.f, 1, 8.f));
  editor.SetParam(kRelease, 10.0);
  // The underline's row; the row just above the badge, which the outline of an open page covers
  // twice as much.
  const auto underline = [&] { return editor.PixelAt(1036.f, 728.f); };
  const auto outline = [&] { return editor.PixelAt(kGrAlertRect.MW(), kGrAlertRect.T - 0.5f); };
  editor.DrawFrame();
  const Rgba8 closedUnderline = underline();
  const Rgba8 closedOutline = outline();
  struct Case
  {
    int page;
    bool underlined;
    bool grOutlineWide;
  };
  for (const Case c : {Case{0, true, false}, Case{20, true, false}, Case{talvern::kDetailPageGrAlert, false, true},
                       Case{talvern::kDetailPageReleaseAlert, false, false}, Case{talvern::kDetailPageFet, false, false}})
  {
    tqtest::StateOf(editor).mDetailPage = c.page;
    editor.DrawFrame();
    EXPECT_EQ(underline() != closedUnderline, c.underlined) << c.page;
    EXPECT_EQ(outline().g > closedOutline.g + 20, c.grOutlineWide) << c.page;
  }
}

TEST(AdviceClick, ClicksOpenAndCloseTheAdviceOrAlertPage)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  talvern::tooltip_visual::State& state = tqtest::StateOf(editor);
  AdviceClick* click = tqtest::FindControl<AdviceClick>(editor.Graphics());
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->GetRECT(), kAdviceClickRect);

  // Only the release alert shows: x 950 (the gain-reduction badge's place) opens the advice page.
  tqtest::FillGrHistory(editor.Plug(), History(0.f, 1, 4.f));
  editor.SetParam(kRelease, 10.0);
  editor.DrawFrame();
  ASSERT_TRUE(state.mReleaseAlertShown);
  ASSERT_FALSE(state.mGrAlertShown);
  editor.Click(950.f, 718.f);
  EXPECT_EQ(state.mDetailPage, state.mAdvicePage);
  // On the release badge: its page replaces the advice page; again closes it.
  editor.Click(850.f, 705.f);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageReleaseAlert);
  editor.Click(899.f, 730.f);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);

  // Both alerts: x 1000, past the gain-reduction badge but inside its click range, opens page 21;
  // x 1001 is the advice again. Any button will do.
  tqtest::FillGrHistory(editor.Plug(), History(0.f, 1, 9.f));
  editor.DrawFrame();
  ASSERT_TRUE(state.mGrAlertShown);
  editor.Click(1000.f, 718.f, iplug::IMouseMod(false, true));
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageGrAlert);
  editor.Click(1001.f, 718.f);
  EXPECT_EQ(state.mDetailPage, state.mAdvicePage);
  EXPECT_TRUE(editor.Handler().Events().empty()) << "a page is no parameter";
}

TEST(AdviceClick, AQuickSecondClickIsASecondClick)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  talvern::tooltip_visual::State& state = tqtest::StateOf(editor);
  editor.DrawFrame();
  editor.DoubleClick(500.f, 718.f);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone) << "opened, then closed";
  editor.DoubleClick(500.f, 718.f);
  editor.Click(500.f, 718.f);
  EXPECT_EQ(state.mDetailPage, state.mAdvicePage);
}

TEST(AdviceClick, OtherCharactersToggleTheirOwnPage)
{
  EditorHarness editor(tqtest::ViewOptions(true, kCompressorVca));
  talvern::tooltip_visual::State& state = tqtest::StateOf(editor);
  tqtest::FillGrHistory(editor.Plug(), History(0.f, 60, 12.f));
  editor.DrawFrame();
  for (const float x : {100.f, 850.f, 950.f})
  {
    editor.Click(x, 718.f);
    EXPECT_EQ(state.mDetailPage, talvern::kDetailPageVca) << x;
    editor.Click(x, 718.f);
    EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone) << x;
  }
}

TEST(AdviceClick, LivesInTheEducationalViewOnlyAndFramesItselfWhileHovered)
{
  EditorHarness editor(tqtest::ViewOptions(true));
  AdviceClick* click = tqtest::FindControl<AdviceClick>(editor.Graphics());
  ASSERT_NE(click, nullptr);
  const iplug::IRECT& r = kAdviceClickRect;
  EXPECT_TRUE(click->IsHit(r.L, r.T));
  EXPECT_FALSE(click->IsHit(r.R, r.MH()));
  EXPECT_FALSE(click->IsHit(r.MW(), r.B));

  // The frame: on the control's top edge while the pointer is over it.
  const float frameX = 600.f;
  editor.Move(10.f, 600.f);
  editor.DrawFrame();
  const Rgba8 unframed = editor.PixelAt(frameX, r.T);
  editor.Move(600.f, 718.f);
  editor.DrawFrame();
  EXPECT_NE(editor.PixelAt(frameX, r.T), unframed);
  editor.Move(600.f, 500.f);
  editor.DrawFrame();
  EXPECT_EQ(editor.PixelAt(frameX, r.T), unframed);

  // The compact view: hidden, never hit, clicks change nothing; the strip is not drawn.
  editor.Move(600.f, 718.f);
  editor.Plug().mEduView = false;
  editor.Plug().SetUIScale(1.f);
  EXPECT_TRUE(click->IsHidden());
  EXPECT_FALSE(click->IsHit(600.f, 718.f));
  tqtest::StateOf(editor).mDetailPage = talvern::kDetailPageNone;
  click->OnMouseDown(600.f, 718.f, iplug::IMouseMod(true));
  EXPECT_EQ(tqtest::StateOf(editor).mDetailPage, talvern::kDetailPageNone);
  editor.Plug().mEduView = true;
  editor.Plug().SetUIScale(1.f);
  EXPECT_FALSE(click->IsHidden());
  editor.DrawFrame();
  EXPECT_EQ(editor.PixelAt(frameX, r.T), unframed) << "a resize forgets the hover";
}

TEST(AdviceStrip, CompactViewHasNoStrip)
{
  EditorHarness compact(tqtest::ViewOptions(false));
  tqtest::FillGrHistory(compact.Plug(), History(0.f, 60, 12.f));
  compact.SetParam(kRelease, 10.0);
  tqtest::StateOf(compact).mGrAlertShown = false;
  compact.DrawFrame();
  EXPECT_FALSE(tqtest::StateOf(compact).mGrAlertShown) << "nothing evaluates the alerts";
  EditorHarness quiet(tqtest::ViewOptions(false));
  quiet.DrawFrame();
  EXPECT_EQ(tqtest::RegionPixels(compact, iplug::IRECT(0.f, 700.f, 180.f, 800.f)),
            tqtest::RegionPixels(quiet, iplug::IRECT(0.f, 700.f, 180.f, 800.f)));
}
} // namespace
