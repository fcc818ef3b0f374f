// The expert panel as a user meets it: the tab that widens the window through the host, the three
// side-chain switch rows, the frequency knob's gestures, and what the panel shows.
#include "EditorControlLookup.h"
#include "EditorHarness.h"
#include "GeometryPrinters.h"

#include "editor/AdvancedPanelFace.h"
#include "editor/AdvancedSetting.h"
#include "editor/ExpertFrequencyKnob.h"
#include "editor/ExpertTab.h"
#include "editor/FaceplateGeometry.h"
#include "editor/KnobRenderFailureSeam.h"
#include "framework/plugin/IEditorHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::EditorOptions;
using tqtest::ExpertPanelOptions;
using EKind = testhost::FakeComponentHandler::EKind;

// The host's side of the window size: every size the editor asks for, answered yes or no.
class RecordingEditorHost : public iplug::IEditorHost
{
public:
  // Every request is recorded before it is answered, so a refused size still counts in mRequests
  // and a test can check what was asked even when the answer is no.
  bool RequestHostResize(int w, int h) override
  {
    mRequests.emplace_back(w, h);
    return mAgree;
  }
  // The host agrees unless a test sets this to false. It is read at each request, so a test can
  // change the answer between two clicks.
  bool mAgree = true;
  // Width first, then height, in the order asked. Tests check the size of this list as well as its
  // last entry, so a click that asked twice would fail.
  std::vector<std::pair<int, int>> mRequests;
};

// The expert panel's controls of one open editor.
struct ExpertControls
{
  // The controls are looked up once and kept as borrowed pointers, so build this after the editor
  // and don't use it once the editor is closed. Closing or opening the panel only hides, shows and
  // moves these controls, which is why tests look them up once and go on using them.
  explicit ExpertControls(const iplug::IGraphics& g)
    : face(tqtest::FindControl<AdvancedPanelFace>(g))
    , rows(tqtest::FindControls<AdvancedSetting>(g))
    , knob(tqtest::FindControl<ExpertFrequencyKnob>(g))
    , tab(tqtest::FindControl<ExpertTab>(g))
  {
  }

  // Finds a row by the parameter it sets, not by its position. The listen row sets no parameter
  // and is found with iplug::kNoParameter. The result is null when no row matches.
  AdvancedSetting* Row(int paramIdx) const
  {
    for (AdvancedSetting* row : rows)
      if (row->GetSettingParamIdx() == paramIdx)
        return row;
    return nullptr;
  }

  AdvancedPanelFace* face;
  std::vector<AdvancedSetting*> rows;
  ExpertFrequencyKnob* knob;
  ExpertTab* tab;
};

// A missing control gives a default rectangle, so a comparison fails with a readable message
// instead of crashing on a null pointer.
iplug::IRECT Rect(const iplug::IControl* c) { return c ? c->GetRECT() : iplug::IRECT(); }

// Returning a std::string makes EXPECT_EQ compare the text of the names, even when the expected
// side is a char pointer.
std::string ResourceName(const iplug::IBitmap& b) { return b.GetResourceName(); }

// The middle of a rectangle, where a user clicks.
std::pair<float, float> Centre(const iplug::IRECT& r) { return {r.MW(), r.MH()}; }

double FrequencyHz(EditorHarness& editor) { return editor.Plug().GetParam(kSidechainHpfFreq)->Value(); }

// The handler's events carry normalized values, so an expected frequency goes through the
// parameter's own mapping before it is compared with them.
double NormalizedHz(EditorHarness& editor, double hz)
{
  return editor.Plug().GetParam(kSidechainHpfFreq)->ToNormalized(hz);
}

// Exactly one gesture on param: begin, one or more values, end; the last value is lastNormalized.
::testing::AssertionResult IsOneGesture(const std::vector<testhost::FakeComponentHandler::Event>& edits,
                                        int param, double lastNormalized)
{
  // This check comes first because the code below reads front(), back() and the element before the
  // last. The smallest whole gesture is begin, one value, end.
  if (edits.size() < 3)
    return ::testing::AssertionFailure() << edits.size() << " edits, fewer than a whole gesture";
  if (edits.front().kind != EKind::kBegin || edits.back().kind != EKind::kEnd)
    return ::testing::AssertionFailure() << "does not run from begin to end";
  // The parameter is checked on each edit, the kind only between the two ends, which were checked
  // above. A second begin or end inside the list therefore fails, and two gestures in a row don't
  // pass as one.
  for (size_t i = 0; i < edits.size(); ++i)
  {
    if (static_cast<int>(edits[i].id) != param)
      return ::testing::AssertionFailure() << "edit " << i << " is on parameter " << edits[i].id;
    if (i > 0 && i + 1 < edits.size() && edits[i].kind != EKind::kPerform)
      return ::testing::AssertionFailure() << "edit " << i << " is not a value";
  }
  // The last edit is the end, so the final value sits just before it. Earlier values are not
  // compared: a drag may send as many as it likes on its way.
  const double last = edits[edits.size() - 2].value;
  if (std::fabs(last - lastNormalized) > 1e-9)
    return ::testing::AssertionFailure() << "last value " << last << ", expected " << lastNormalized;
  return ::testing::AssertionSuccess();
}

TEST(ExpertPanel, TheTabOpensAndClosesThePanelAtTheGraphicsScaleInBothViews)
{
  struct Case
  {
    bool edu;
    float resizerScale; // a scale the corner resizer set and the host never reported back
    std::pair<int, int> opened;
    std::pair<int, int> closed;
  };
  // Requested sizes are the unscaled window size times the graphics scale. Opening adds 260 to the
  // width: 1280 + 260 = 1540, and at scale 1.25 that is 1925 by 930. The height stays the same.
  const Case cases[] = {
    {true, 1.f, {1540, 744}, {1280, 744}},
    {false, 1.f, {1060, 800}, {800, 800}},
    {true, 1.25f, {1925, 930}, {1600, 930}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "edu " << c.edu << " scale " << c.resizerScale);
    EditorHarness editor(ExpertPanelOptions(c.edu, false));
    RecordingEditorHost host;
    editor.Plug().SetEditorHost(&host);
    iplug::IGraphics& g = editor.Graphics();
    // Width and height are passed back unchanged, so only the scale differs. The size requested by
    // the click must be worked out from this scale, as the third case shows.
    g.Resize(g.Width(), g.Height(), c.resizerScale, false);
    const ExpertControls expert(g);
    ASSERT_NE(expert.tab, nullptr);

    EXPECT_EQ(Rect(expert.tab), GetExpertTabRect(c.edu, false));
    EXPECT_TRUE(expert.face->IsHidden());
    EXPECT_TRUE(expert.knob->IsHidden());
    auto [x, y] = Centre(Rect(expert.tab));
    editor.Click(x, y);
    ASSERT_EQ(host.mRequests.size(), 1u);
    EXPECT_EQ(host.mRequests.back(), c.opened);
    EXPECT_TRUE(editor.Plug().mExpertPanelOpen);
    // g.Width() is the unscaled width, so the expected value holds for the 1.25 case too, while
    // the host was asked for the scaled one.
    EXPECT_EQ(g.Width(), static_cast<int>(GetFaceplateWidth(c.edu)) + 260);
    EXPECT_EQ(Rect(expert.tab), GetExpertTabRect(c.edu, true));
    EXPECT_EQ(Rect(expert.face), GetExpertPanelRect(c.edu));
    EXPECT_EQ(Rect(expert.knob), GetExpertFrequencyKnobRect(c.edu));
    EXPECT_EQ(Rect(expert.Row(kSidechainHpf)), GetExpertRowRect(kSidechainHpf, c.edu));
    EXPECT_FALSE(expert.face->IsHidden());
    EXPECT_FALSE(expert.knob->IsHidden());
    for (const AdvancedSetting* row : expert.rows)
      EXPECT_FALSE(row->IsHidden());

    // The tab has moved 260 to the right with the window's edge, so its centre must be read again.
    // The old point would no longer hit it.
    std::tie(x, y) = Centre(Rect(expert.tab));
    editor.Click(x, y);
    ASSERT_EQ(host.mRequests.size(), 2u);
    EXPECT_EQ(host.mRequests.back(), c.closed);
    EXPECT_FALSE(editor.Plug().mExpertPanelOpen);
    EXPECT_TRUE(expert.face->IsHidden());
    EXPECT_TRUE(expert.Row(kExternalSidechain)->IsHidden());
    EXPECT_TRUE(editor.Handler().Events().empty()) << "opening the panel is no parameter change";
    // host is declared after editor and so is destroyed first. Detaching it here keeps the plug-in
    // from holding a pointer to a dead object while the editor is torn down.
    editor.Plug().SetEditorHost(nullptr);
  }
}

TEST(ExpertPanel, ATabClickTheHostRefusesLeavesTheEditorAtTheSizeItHas)
{
  // Both directions are tried: a refused opening must leave the panel closed and a refused closing
  // must leave it open.
  for (const bool open : {false, true})
  {
    SCOPED_TRACE(testing::Message() << "panel open " << open);
    EditorHarness editor(ExpertPanelOptions(true, open));
    TalvernQuorvel& plug = editor.Plug();
    iplug::IGraphics& g = editor.Graphics();
    const int width = g.Width();
    // Taken before the click, since the size the plug-in reports is one of the things a refusal
    // must not change.
    const std::pair<int, int> hostSize = {plug.GetEditorWidth(), plug.GetEditorHeight()};
    RecordingEditorHost host;
    host.mAgree = false;
    plug.SetEditorHost(&host);
    const ExpertControls expert(g);

    auto [x, y] = Centre(Rect(expert.tab));
    editor.Click(x, y);
    ASSERT_EQ(host.mRequests.size(), 1u);
    // The request names the size the click would lead to, the opposite of the present state: 1280
    // wide when the panel is open, 1540 when it is closed.
    EXPECT_EQ(host.mRequests.back(), open ? std::make_pair(1280, 744) : std::make_pair(1540, 744));
    EXPECT_EQ(plug.mExpertPanelOpen, open);
    EXPECT_EQ(g.Width(), width);
    EXPECT_EQ(g.GetDrawScale(), 1.f);
    EXPECT_EQ(std::make_pair(plug.GetEditorWidth(), plug.GetEditorHeight()), hostSize);
    EXPECT_EQ(Rect(expert.tab), GetExpertTabRect(true, open));
    EXPECT_EQ(expert.face->IsHidden(), !open);
    EXPECT_EQ(expert.knob->IsHidden(), !open);

    // Nothing was left half-recorded: once the host agrees, the same click goes through.
    host.mAgree = true;
    // The second click starts from the same state as the first, because the refusal changed
    // nothing. If the open flag had flipped on refusal, this click would take the panel the wrong
    // way.
    std::tie(x, y) = Centre(Rect(expert.tab));
    editor.Click(x, y);
    EXPECT_EQ(plug.mExpertPanelOpen, !open);
    EXPECT_EQ(g.Width(), open ? 1280 : 1540);
    plug.SetEditorHost(nullptr);
  }
}

TEST(ExpertPanel, ClosingThePanelStopsListeningAndTheLampIsOffOnReopening)
{
  EditorHarness editor(ExpertPanelOptions(true, true));
  const ExpertControls expert(editor.Graphics());
  // The listen row is the one without a parameter, which is also why its click must leave the
  // handler's event list empty.
  AdvancedSetting* listen = expert.Row(iplug::kNoParameter);
  ASSERT_NE(listen, nullptr);
  auto [x, y] = Centre(Rect(listen));
  editor.Click(x, y);
  EXPECT_TRUE(editor.Plug().mSidechainListen.load());
  EXPECT_EQ(ResourceName(expert.tab->GetImage()), "ZTQ_EN_ExpertOpenActive.png");
  EXPECT_TRUE(editor.Handler().Events().empty()) << "listening is no parameter";

  std::tie(x, y) = Centre(Rect(expert.tab));
  editor.Click(x, y);
  EXPECT_FALSE(editor.Plug().mSidechainListen.load());
  // Plain closed image, not the active one: the external source and the filter are both off here,
  // so listening was the only thing that lit the tab.
  EXPECT_EQ(ResourceName(expert.tab->GetImage()), "ZTQ_EN_ExpertClosed.png");
  // Both coordinates are read afresh, because closing moved the tab back to the left by the
  // panel's width.
  editor.Click(Rect(expert.tab).MW(), Rect(expert.tab).MH());
  ASSERT_TRUE(editor.Plug().mExpertPanelOpen);
  // The probe lies 18 inside the row's right edge, on the lamp. A frame has to be drawn before the
  // pixel is read, or the surface would still hold the earlier picture.
  const float lampX = Rect(listen).R - 18.f;
  editor.DrawFrame();
  const Rgba8 lamp = editor.PixelAt(lampX, Rect(listen).MH());
  EXPECT_GT(lamp.b, lamp.r) << "grey-blue, not gold";
}

TEST(ExpertPanel, TheTabIsLitWhileASideChainFeatureIsInUse)
{
  struct Case
  {
    bool external, hpf, listen, open;
    const char* image;
  };
  // With the panel closed, each of the three features is switched on alone and is enough to light
  // the tab. Open or closed picks the image pair, and a feature in use picks the active one of the
  // two.
  const Case cases[] = {
    {false, false, false, false, "ZTQ_EN_ExpertClosed.png"},
    {true, false, false, false, "ZTQ_EN_ExpertClosedActive.png"},
    {false, true, false, false, "ZTQ_EN_ExpertClosedActive.png"},
    {false, false, true, false, "ZTQ_EN_ExpertClosedActive.png"},
    {false, false, false, true, "ZTQ_EN_ExpertOpen.png"},
    {false, true, false, true, "ZTQ_EN_ExpertOpenActive.png"},
  };
  EditorHarness editor(ExpertPanelOptions(true, false));
  const ExpertControls expert(editor.Graphics());
  for (const Case& c : cases)
  {
    editor.SetParam(kExternalSidechain, c.external ? 1.0 : 0.0);
    editor.SetParam(kSidechainHpf, c.hpf ? 1.0 : 0.0);
    // The flags are written directly instead of through clicks, so no window size changes between
    // cases. No frame is drawn either, so GetImage has to work from the current state each time it
    // is called.
    editor.Plug().mSidechainListen.exchange(c.listen);
    editor.Plug().mExpertPanelOpen = c.open;
    EXPECT_EQ(ResourceName(expert.tab->GetImage()), c.image);
  }
}

TEST(ExpertPanel, TheStatusLineTellsTheDetectorSourceAndWhetherASideChainIsConnected)
{
  struct Case
  {
    bool external, connected;
    const char* image;
  };
  // The connection matters only when the external source is chosen: with the internal one,
  // connected or not gives the same image.
  const Case cases[] = {
    {false, false, "ZTQ_FR_ScInternal.png"},
    {false, true, "ZTQ_FR_ScInternal.png"},
    {true, true, "ZTQ_FR_ScActive.png"},
    {true, false, "ZTQ_FR_ScInactive.png"},
  };
  EditorOptions o = ExpertPanelOptions(false, true);
  // The language has to be in the options before the harness is built, as the image names expected
  // below carry it.
  o.mLanguage = kLanguageFrench;
  EditorHarness editor(o);
  const ExpertControls expert(editor.Graphics());
  for (const Case& c : cases)
  {
    editor.SetParam(kExternalSidechain, c.external ? 1.0 : 0.0);
    editor.Plug().mSidechainConnected = c.connected;
    EXPECT_EQ(ResourceName(expert.face->GetStatusImage()), c.image);
  }
}

// A quick second click is a second click: a chosen segment stays chosen, a switch flips back. Only
// a change reaches the host, as one whole gesture.
TEST(ExpertPanel, RowClicksPickASegmentOrToggleAndSendOnlyChanges)
{
  EditorHarness editor(ExpertPanelOptions(true, true));
  TalvernQuorvel& plug = editor.Plug();
  const ExpertControls expert(editor.Graphics());
  const iplug::IRECT source = Rect(expert.Row(kExternalSidechain));
  const float y = source.MH();
  auto& handler = editor.Handler();

  // Near the left end lies the internal segment. Choosing what is already chosen must send no
  // gesture at all, not even an empty begin and end.
  editor.Click(source.L + 10.f, y);
  EXPECT_TRUE(handler.Events().empty()) << "the internal segment is already chosen";
  // The exact middle belongs to the external segment. The click one unit to its left, further
  // down, picks the internal one, so the two together pin the border.
  editor.Click(source.MW(), y);
  EXPECT_TRUE(IsOneGesture(handler.Events(), kExternalSidechain, 1.0));
  EXPECT_TRUE(plug.GetParam(kExternalSidechain)->Bool());
  handler.Clear();
  // Both presses land on the chosen external segment. A row that toggled instead of picking would
  // also end at true after two presses, but its events would give it away.
  editor.DoubleClick(source.R - 10.f, y);
  EXPECT_TRUE(plug.GetParam(kExternalSidechain)->Bool());
  EXPECT_TRUE(handler.Events().empty());
  editor.Click(source.MW() - 1.f, y);
  EXPECT_TRUE(IsOneGesture(handler.Events(), kExternalSidechain, 0.0));
  handler.Clear();

  const auto [hx, hy] = Centre(Rect(expert.Row(kSidechainHpf)));
  // For a switch the two presses count separately: on, then off again. The value ends where it
  // began, yet the host gets two whole gestures, since each press was a change.
  editor.DoubleClick(hx, hy);
  EXPECT_FALSE(plug.GetParam(kSidechainHpf)->Bool());
  ASSERT_EQ(tqtest::GestureLines(handler), (std::vector<std::string>{"begin 26", "perform 26 1.000000", "end 26",
                                                                     "begin 26", "perform 26 0.000000", "end 26"}));
  handler.Clear();

  const auto [lx, ly] = Centre(Rect(expert.Row(iplug::kNoParameter)));
  editor.Click(lx, ly);
  EXPECT_TRUE(plug.mSidechainListen.load());
  // Listening was on before, so two toggles bring it back to on. A double-click handled as a
  // single press would leave it off.
  editor.DoubleClick(lx, ly);
  EXPECT_TRUE(plug.mSidechainListen.load()) << "toggled twice";
  editor.Press(lx, ly, iplug::IMouseMod(false, true));
  EXPECT_TRUE(plug.mSidechainListen.load()) << "the right button does nothing";
  EXPECT_TRUE(handler.Events().empty());

  // With the panel closed the rows are out of reach, and their handlers ignore a stray press too.
  plug.mExpertPanelOpen = false;
  // The open flag was cleared directly, without a click on the tab, so listening is still on. That
  // lets the last checks show that a stray press on the listen row didn't switch it off.
  EXPECT_FALSE(expert.Row(kSidechainHpf)->IsHit(hx, hy));
  // Called on the row itself to get past the hit test, so this proves the handler's own check of
  // the panel state.
  expert.Row(kSidechainHpf)->OnMouseDown(hx, hy, iplug::IMouseMod(true));
  expert.Row(iplug::kNoParameter)->OnMouseDown(lx, ly, iplug::IMouseMod(true));
  EXPECT_TRUE(plug.mSidechainListen.load());
  EXPECT_TRUE(handler.Events().empty());
}

TEST(ExpertPanel, ListenToggleFlipsWhateverValueItFinds)
{
  std::atomic<bool> listen{false};
  ToggleSidechainListen(listen);
  EXPECT_TRUE(listen.load());
  ToggleSidechainListen(listen);
  EXPECT_FALSE(listen.load());
}

TEST(ExpertFrequencyKnob, EachDragWheelAndDoubleClickIsOneGestureWithThePartsValue)
{
  enum class EAction { kDrag, kWheel, kDoubleClick };
  struct Case
  {
    const char* name;
    double startHz;
    EAction action;
    float amount; // drag: dY in pixels; wheel: notches
    bool shift;
    // Number of moves the drag is split into. The same 30 px in 8 or in 30 moves must give the
    // same result: one pixel with Shift is 0.4 Hz, so rounding each move to whole hertz would lose
    // the drag.
    int steps;
    double expectedHz;
  };
  // A drag gives 4 Hz per pixel, or 0.4 with Shift: 30 px up from 80 is 200 or 92. A wheel event
  // steps 5 Hz, or 1 with Shift, whatever its size, so -0.25 notches still goes from 80 to 75.
  // Results are held within 20 and 500, and a double-click returns to 80.
  const Case cases[] = {
    {"30 px up", 80.0, EAction::kDrag, -30.f, false, 8, 200.0},
    {"30 px up with Shift", 80.0, EAction::kDrag, -30.f, true, 8, 92.0},
    {"fine drag a pixel at a time", 80.0, EAction::kDrag, -30.f, true, 30, 92.0},
    {"beyond the top", 80.0, EAction::kDrag, -200.f, false, 8, 500.0},
    {"beyond the bottom", 80.0, EAction::kDrag, 100.f, false, 8, 20.0},
    {"wheel up", 80.0, EAction::kWheel, 1.f, false, 1, 85.0},
    {"wheel up with Shift", 80.0, EAction::kWheel, 1.f, true, 1, 81.0},
    {"wheel down", 80.0, EAction::kWheel, -0.25f, false, 1, 75.0},
    {"wheel at the top", 498.0, EAction::kWheel, 1.f, false, 1, 500.0},
    {"double-click", 200.0, EAction::kDoubleClick, 0.f, false, 1, 80.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EditorHarness editor(ExpertPanelOptions(true, true));
    // IsOneGesture looks at the handler's complete list, so setting the start value must leave no
    // event there.
    editor.SetParam(kSidechainHpfFreq, c.startHz);
    const LayoutPoint centre = GetExpertFrequencyKnobCentre(true);
    switch (c.action)
    {
      case EAction::kDrag: editor.Drag(centre.x, centre.y, 0.f, c.amount, c.shift, c.steps); break;
      case EAction::kWheel: editor.Wheel(centre.x, centre.y, c.amount, c.shift); break;
      case EAction::kDoubleClick: editor.DoubleClick(centre.x, centre.y); break;
    }
    EXPECT_DOUBLE_EQ(FrequencyHz(editor), c.expectedHz);
    EXPECT_TRUE(IsOneGesture(editor.Handler().Events(), kSidechainHpfFreq, NormalizedHz(editor, c.expectedHz)));
  }
}

TEST(ExpertFrequencyKnob, WhatChangesNothingSendsNothing)
{
  EditorHarness editor(ExpertPanelOptions(true, true));
  const LayoutPoint centre = GetExpertFrequencyKnobCentre(true);
  editor.Click(centre.x, centre.y);
  editor.DoubleClick(centre.x, centre.y); // already at 80 Hz
  // 0.1 px at 0.4 Hz per pixel gives 0.04 Hz, too little to count as a change.
  editor.Drag(centre.x, centre.y, 0.f, -0.1f, true); // 0.04 Hz
  editor.Press(centre.x, centre.y, iplug::IMouseMod(false, true));
  editor.Graphics().OnMouseDrag(centre.x, centre.y - 20.f, 0.f, -20.f, iplug::IMouseMod(false, true));
  editor.Release(centre.x, centre.y - 20.f, iplug::IMouseMod(false, true));
  editor.Wheel(centre.x, centre.y, 0.f);
  // At the top of the range, a wheel step or a drag upwards is held at 500, so the value stays the
  // same and no gesture may be sent.
  editor.SetParam(kSidechainHpfFreq, 500.0);
  editor.Wheel(centre.x, centre.y, 1.f);
  editor.Drag(centre.x, centre.y, 0.f, -40.f);
  EXPECT_DOUBLE_EQ(FrequencyHz(editor), 500.0);
  // One check at the end covers all the input above, as the list is never cleared in between.
  EXPECT_TRUE(editor.Handler().Events().empty()) << tqtest::GestureLines(editor.Handler()).size() << " edits";

  // Nor does the knob take anything while the panel is closed.
  editor.Plug().mExpertPanelOpen = false;
  ExpertFrequencyKnob* knob = tqtest::FindControl<ExpertFrequencyKnob>(editor.Graphics());
  EXPECT_FALSE(knob->IsHit(centre.x, centre.y));
  // The value is 500, so a step down or a return to 80 would be a real change. Silence here can
  // only come from the closed panel, not from the value being at a limit.
  knob->OnMouseWheel(centre.x, centre.y, iplug::IMouseMod(), -1.f);
  knob->OnMouseDblClick(centre.x, centre.y, iplug::IMouseMod(true));
  EXPECT_TRUE(editor.Handler().Events().empty());
}

// A drag that a resize or the editor's closing cuts short still ends its gesture, and sends
// nothing after.
TEST(ExpertFrequencyKnob, AResizeOrClosingInMidDragEndsTheGesture)
{
  for (const bool closeEditor : {false, true})
  {
    SCOPED_TRACE(closeEditor ? "editor closed" : "view switched");
    EditorHarness editor(ExpertPanelOptions(true, true));
    TalvernQuorvel& plug = editor.Plug();
    iplug::IGraphics& g = editor.Graphics();
    ExpertFrequencyKnob* knob = tqtest::FindControl<ExpertFrequencyKnob>(g);
    const LayoutPoint c = GetExpertFrequencyKnobCentre(true);
    const iplug::IMouseMod left(true);
    editor.Move(c.x, c.y);
    EXPECT_TRUE(knob->IsHovered());
    editor.Press(c.x, c.y, left);
    // 10 px up at 4 Hz per pixel takes the value from 80 to 120, the value that must survive the
    // interruption.
    g.OnMouseDrag(c.x, c.y - 10.f, 0.f, -10.f, left);
    if (closeEditor)
    {
      editor.Close();
    }
    else
    {
      plug.mEduView = false;
      // The scale stays as it is. The call is there to lay the controls out again for the changed
      // view, and that is what cuts the drag short.
      plug.SetUIScale(g.GetDrawScale());
      EXPECT_FALSE(knob->IsDragging());
      EXPECT_FALSE(knob->IsHovered());
      // The compact faceplate is 480 narrower than the educational one, 800 against 1280, and the
      // panel's controls move left with it.
      EXPECT_EQ(knob->GetRECT(), GetExpertFrequencyKnobRect(true).GetHShifted(-480.f));
      // The button is still down, but the knob has let go. If it still followed the mouse, these
      // 10 px would take it to 160 and add edits after the end.
      g.OnMouseDrag(c.x, c.y - 20.f, 0.f, -10.f, left);
      editor.Release(c.x, c.y - 20.f, left);
    }
    EXPECT_DOUBLE_EQ(plug.GetParam(kSidechainHpfFreq)->Value(), 120.0);
    EXPECT_TRUE(IsOneGesture(editor.Handler().Events(), kSidechainHpfFreq, NormalizedHz(editor, 120.0)));
  }
}

TEST(ExpertFrequencyKnob, TheValueArcIsGoldWhileTheFilterIsOn)
{
  EditorHarness editor(ExpertPanelOptions(false, true));
  editor.SetParam(kSidechainHpfFreq, 260.0); // half way: the arc runs from -135 to 0 degrees
  // 260 is half of the range from 20 to 500, since (260 - 20) / 480 = 0.5. The probe at -45
  // degrees is therefore well inside the drawn arc, away from its end.
  const LayoutPoint c = GetExpertFrequencyKnobCentre(false);
  // On the arc at -45 degrees from straight up, radius 40.
  const float x = c.x - 40.f * std::sin(static_cast<float>(M_PI) / 4.f);
  const float y = c.y - 40.f * std::cos(static_cast<float>(M_PI) / 4.f);
  for (const bool fallback : {false, true})
  {
    // Lives for one pass of the loop, so the failure is asked for only in the fallback pass. The
    // arc has to look the same over either face.
    const ScopedKnobRenderFailures failing({.mFaceImage = fallback});
    for (const bool on : {true, false})
    {
      SCOPED_TRACE(testing::Message() << (fallback ? "fallback face, " : "cached face, ") << "filter " << on);
      editor.SetParam(kSidechainHpf, on ? 1.0 : 0.0);
      editor.DrawFrame();
      const Rgba8 p = editor.PixelAt(x, y);
      if (on)
        EXPECT_GT(p.r - p.b, 80) << "gold, got " << p.r << " " << p.g << " " << p.b;
      else
        EXPECT_GE(p.b, p.r) << "grey-blue, got " << p.r << " " << p.g << " " << p.b;
    }
  }
}

TEST(ExpertFrequencyKnob, TheFaceIsTheCachedKnobBrightenedOnHoverOrThePaintedFallback)
{
  EditorHarness editor(ExpertPanelOptions(true, true));
  const LayoutPoint c = GetExpertFrequencyKnobCentre(true);
  // On the face, opposite the pointer at 80 Hz.
  const float x = c.x + 15.f;
  const float y = c.y;
  // The pointer is parked away from the knob first, so that the plain reading isn't taken in the
  // hovered state.
  editor.Move(10.f, 10.f);
  editor.DrawFrame();
  const Rgba8 plain = editor.PixelAt(x, y);
  editor.Move(c.x, c.y);
  editor.DrawFrame();
  const Rgba8 hovered = editor.PixelAt(x, y);
  // The three channels are summed and a margin of 12 is asked for, so a rounding difference
  // doesn't pass as brightening.
  EXPECT_GT(hovered.r + hovered.g + hovered.b, plain.r + plain.g + plain.b + 12);
  EXPECT_TRUE(editor.Handler().Events().empty());

  // From here to the end of the test the face image fails to render, so the next frame must paint
  // the fallback. The pointer is moved away again to compare both faces without hover.
  const ScopedKnobRenderFailures failing({.mFaceImage = true});
  editor.Move(10.f, 10.f);
  editor.DrawFrame();
  const Rgba8 fallback = editor.PixelAt(x, y);
  EXPECT_EQ(fallback, (Rgba8{39, 49, 58, 255})) << fallback.r << " " << fallback.g << " " << fallback.b;
  EXPECT_NE(plain, fallback);
}

TEST(ExpertLayout, AttachesThePanelControlsInOrderWithTheirImagesOfTheOpeningsLanguage)
{
  for (const bool expertOpen : {false, true})
  {
    EditorOptions o = ExpertPanelOptions(true, expertOpen);
    o.mLanguage = kLanguageFrench;
    EditorHarness editor(o);
    const iplug::IGraphics& g = editor.Graphics();
    const ExpertControls expert(g);
    ASSERT_NE(expert.face, nullptr);
    ASSERT_EQ(expert.rows.size(), 3u);
    ASSERT_NE(expert.knob, nullptr);
    const int face = tqtest::AttachIndex(g, expert.face);
    EXPECT_EQ(expert.rows[0]->GetSettingParamIdx(), kExternalSidechain);
    EXPECT_EQ(expert.rows[1]->GetSettingParamIdx(), kSidechainHpf);
    EXPECT_EQ(expert.rows[2]->GetSettingParamIdx(), iplug::kNoParameter);
    // The controls must be attached without gaps: face, three rows, knob, tab. A control added in
    // between shifts the indices and fails here.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(tqtest::AttachIndex(g, expert.rows[static_cast<size_t>(i)]), face + 1 + i);
    EXPECT_EQ(tqtest::AttachIndex(g, expert.knob), face + 4);
    EXPECT_EQ(tqtest::AttachIndex(g, expert.tab), face + 5);
    // The face covers the whole panel, rows and knob included, so it must not take the mouse from
    // them.
    EXPECT_TRUE(expert.face->GetIgnoreMouse());
    EXPECT_EQ(expert.face->IsHidden(), !expertOpen);
    EXPECT_EQ(expert.knob->IsHidden(), !expertOpen);
    EXPECT_FALSE(expert.tab->IsHidden());
    // The row's place is the same with the panel open or closed: a closed panel hides its controls
    // and leaves them beyond the faceplate's right edge at 1280. Only the tab moves.
    EXPECT_EQ(Rect(expert.Row(iplug::kNoParameter)), iplug::IRECT(1308.f, 236.f, 1498.f, 279.f));
    EXPECT_EQ(Rect(expert.tab), GetExpertTabRect(true, expertOpen));
    EXPECT_EQ(ResourceName(expert.face->GetStatusImage()), "ZTQ_FR_ScInternal.png");
    // Not bound in the framework: the knob and the rows make their own whole gestures.
    EXPECT_EQ(expert.knob->GetParamIdx(), iplug::kNoParameter);
    EXPECT_EQ(expert.rows[0]->GetParamIdx(), iplug::kNoParameter);
  }
}
} // namespace
