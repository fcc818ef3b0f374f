/*
 * Feeds mouse, wheel, key and resize events straight into an editor and checks which control
 * receives them and what the host is told. The fixture attaches a background and two overlapping
 * recording controls that write their callbacks into one shared log, while the delegate records
 * parameter calls such as "begin 1", "perform 1" and "end 1". A test sends events and then
 * compares the whole list, so order and count matter as much as content. Both lists keep growing
 * until cleared, hence the clearing after setup or between phases. Later tests attach small
 * controls of their own for gestures, knob travel and corner resizing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GraphicsTestSupport.h"
#include "ICornerResizerControl.h"
#include "IKnobControlBase.h"

using namespace iplug;
using tqtest::RecordingControl;
using tqtest::RecordingDelegate;

namespace
{
class ControlEventTest : public ::testing::Test
{
protected:
  ControlEventTest() : mGraphics(mDelegate, 400, 300, 1.f)
  {
    // Without this the hover test would see an empty log, as the test that switches it off shows.
    mGraphics.EnableMouseOver(true);
    // The panel takes index 0 and is what a hit test returns where neither of the other controls
    // lies.
    mGraphics.AttachPanelBackground(IColor(255, 12, 17, 23));
    // Two overlapping controls: "top" is attached last, so it lies above "low".
    mLow = Attach(IRECT(10, 10, 110, 110), "low");
    mTop = Attach(IRECT(60, 60, 160, 160), "top", 1);
    // Drops the entries written while attaching, so a test can compare the log with its own events
    // alone.
    mLog.clear();
  }

  // The cast holds because AttachControl hands back the control it was given. The graphics
  // destroys the control later, so a test must not delete it or use the pointer after
  // RemoveAllControls.
  RecordingControl* Attach(const IRECT& r, const char* name, int param = kNoParameter)
  {
    return static_cast<RecordingControl*>(mGraphics.AttachControl(new RecordingControl(r, name, mLog, param)));
  }

  // A left press and release at one point. Two calls close together in time and place make the
  // second press a double-click, so tests that need separate presses set the double-click time to
  // 0.
  void Click(float x, float y) { mGraphics.OnMouseDown(x, y, IMouseMod(true)); mGraphics.OnMouseUp(x, y, IMouseMod(true)); }

  // Declaration order matters: members are destroyed in reverse, so the graphics and its controls
  // go first, while the delegate they use and the log they write their destruction into still
  // exist.
  std::vector<std::string> mLog;
  RecordingDelegate mDelegate;
  IGraphics mGraphics;
  RecordingControl* mLow = nullptr;
  RecordingControl* mTop = nullptr;
};
} // namespace

TEST_F(ControlEventTest, AttachRunsInitResizeRescaleThenAttachedInThatOrder)
{
  Attach(IRECT(0, 0, 5, 5), "c");
  EXPECT_EQ(mLog, (std::vector<std::string>{"c init", "c resize", "c rescale", "c attached"}));
  // The background, "low", "top" and the new control make four.
  EXPECT_EQ(mGraphics.NControls(), 4);
  EXPECT_EQ(mGraphics.GetBackgroundControl(), mGraphics.GetControl(0));
}

TEST_F(ControlEventTest, MouseGoesToTheLastAttachedHitControlAndHiddenOrIgnoringOnesAreSkipped)
{
  // (80, 80) lies in both rectangles, 10 to 110 and 60 to 160, so only the attach order decides;
  // (20, 20) lies in "low" alone.
  EXPECT_EQ(mGraphics.GetMouseControl(80, 80), mTop);
  EXPECT_EQ(mGraphics.GetMouseControl(20, 20), mLow);
  mTop->Hide(true);
  EXPECT_EQ(mGraphics.GetMouseControl(80, 80), mLow);
  mTop->Hide(false);
  mTop->SetIgnoreMouse(true);
  EXPECT_EQ(mGraphics.GetMouseControl(80, 80), mLow);
  // Right and bottom edges are outside.
  EXPECT_EQ(mGraphics.GetMouseControl(110, 20), mGraphics.GetBackgroundControl());
}

TEST_F(ControlEventTest, PressCapturesTheControlForDragAndReleaseEvenOutsideIt)
{
  mGraphics.OnMouseDown(20, 20, IMouseMod(true));
  // (300, 250) is outside both controls, so only the capture made by the press can bring the drag
  // and the release to "low".
  mGraphics.OnMouseDrag(300, 250, 280, 230, IMouseMod(true));
  mGraphics.OnMouseUp(300, 250, IMouseMod(true));
  EXPECT_EQ(mLog, (std::vector<std::string>{"low down", "low drag", "low up"}));
  EXPECT_EQ(mGraphics.GetCapturedControl(), nullptr);
  mLog.clear();
  // With the capture gone, a drag reaches no control even though (20, 20) is inside "low".
  mGraphics.OnMouseDrag(20, 20, 0, 0, IMouseMod(true));
  EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlEventTest, HoverSendsOverOnEveryMoveAndOutWhenLeaving)
{
  mGraphics.OnMouseOver(20, 20, IMouseMod());
  mGraphics.OnMouseOver(25, 25, IMouseMod());
  // Moving from one control to the other reports the leaving before the entering: "low out", then
  // "top over".
  mGraphics.OnMouseOver(80, 80, IMouseMod());
  mGraphics.OnMouseOut();
  EXPECT_EQ(mLog, (std::vector<std::string>{"low over", "low over", "low out", "top over", "top out"}));
  EXPECT_FALSE(mTop->GetMouseIsOver());
}

TEST_F(ControlEventTest, HoverIsSilentWhenMouseOverIsNotEnabled)
{
  mGraphics.EnableMouseOver(false);
  mGraphics.OnMouseOver(20, 20, IMouseMod());
  EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlEventTest, SecondQuickLeftPressOnTheSameControlBecomesADoubleClick)
{
  Click(20, 20);
  // One or two units away still counts as the same place. The double-click replaces the second
  // "low down" in the log, but its release is still reported as "low up".
  Click(22, 21);
  Click(22, 21); // a third press starts over
  EXPECT_EQ(mLog, (std::vector<std::string>{"low down", "low up", "low dblclick", "low up", "low down", "low up"}));
}

TEST_F(ControlEventTest, NoDoubleClickAcrossControlsDistanceOrTime)
{
  // Position and double-click time for the second press, and the log entry it should produce
  // first. The first press is at (20, 20) in each case. Ten seconds is far longer than the test
  // takes, so in the first two cases time cannot be what prevents the double-click.
  struct Case
  {
    float x2, y2;
    double seconds;
    const char* second;
  };
  const Case cases[] = {
    {80, 80, 10.0, "top down"},  // another control
    {30, 20, 10.0, "low down"},  // too far
    {20, 20, 0.0, "low down"},   // double-click time 0: never
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> log; // outlives the controls, which log their destruction
    // A new delegate and editor for each case, so no earlier press can pair with this one.
    RecordingDelegate dlg;
    IGraphics g(dlg, 400, 300, 1.f);
    g.AttachControl(new RecordingControl(IRECT(10, 10, 110, 110), "low", log));
    g.AttachControl(new RecordingControl(IRECT(60, 60, 160, 160), "top", log));
    g.SetDoubleClickTime(c.seconds);
    g.OnMouseDown(20, 20, IMouseMod(true));
    g.OnMouseUp(20, 20, IMouseMod(true));
    // Removes the attach entries and the first click, leaving what the second press causes at the
    // front.
    log.clear();
    g.OnMouseDown(c.x2, c.y2, IMouseMod(true));
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.second) << c.x2 << "," << c.y2;
  }
}

TEST_F(ControlEventTest, DoubleClickCanArriveAsSingleClick)
{
  // The second press then arrives as an ordinary "low down" instead of "low dblclick".
  mLow->SetMouseDblAsSingleClick(true);
  Click(20, 20);
  Click(20, 20);
  EXPECT_EQ(mLog, (std::vector<std::string>{"low down", "low up", "low down", "low up"}));
}

TEST_F(ControlEventTest, WheelGoesToTheControlUnderTheMouse)
{
  mGraphics.OnMouseWheel(80, 80, IMouseMod(), -1.f);
  mGraphics.OnMouseWheel(20, 20, IMouseMod(), 2.f);
  EXPECT_EQ(mLog, (std::vector<std::string>{"top wheel -1", "low wheel 2"}));
}

TEST_F(ControlEventTest, KeysGoToTheControlUnderTheMouseThenToTheKeyHandler)
{
  std::vector<std::string> handler;
  // Accepts only Return. Its result becomes the result of OnKeyDown when no control has taken the
  // key, which lets the checks below tell a key that was used from one that was merely offered.
  mGraphics.SetKeyHandlerFunc([&](const IKeyPress& key, bool isUp) {
    handler.push_back((isUp ? "up " : "down ") + std::to_string(key.VK));
    return key.VK == kVK_RETURN;
  });
  mTop->mTakesKey = kVK_A;

  EXPECT_TRUE(mGraphics.OnKeyDown(80, 80, IKeyPress("a", kVK_A)));   // taken by the control
  EXPECT_TRUE(mGraphics.OnKeyDown(80, 80, IKeyPress("\r", kVK_RETURN))); // refused, handler takes it
  EXPECT_FALSE(mGraphics.OnKeyDown(300, 250, IKeyPress(" ", kVK_SPACE))); // background only: handler, refused
  EXPECT_FALSE(mGraphics.OnKeyUp(300, 250, IKeyPress(" ", kVK_SPACE)));
  // Return (13) appears here and in the handler's list: the control is asked first and refuses,
  // then the handler is. A (65) stops at the control, so the handler does not see it.
  EXPECT_EQ(mLog, (std::vector<std::string>{"top key 65", "top key 13"}));
  EXPECT_EQ(handler, (std::vector<std::string>{"down 13", "down 32", "up 32"}));
}

TEST_F(ControlEventTest, KeyboardFocusIsWantedOnlyWhileAskedForAndNotAfterTheControlsGo)
{
  EXPECT_FALSE(mGraphics.WantsKeyboardFocus());
  // Taking keys does not ask for the focus: only typed input does.
  mTop->mTakesKey = kVK_A;
  EXPECT_TRUE(mGraphics.OnKeyDown(80, 80, IKeyPress("a", kVK_A)));
  EXPECT_FALSE(mGraphics.WantsKeyboardFocus());
  mGraphics.SetWantsKeyboardFocus(true);
  EXPECT_TRUE(mGraphics.WantsKeyboardFocus());
  mGraphics.SetWantsKeyboardFocus(false);
  EXPECT_FALSE(mGraphics.WantsKeyboardFocus());
  mGraphics.SetWantsKeyboardFocus(true);
  mGraphics.RemoveAllControls(); // the entry that asked is destroyed with them
  EXPECT_FALSE(mGraphics.WantsKeyboardFocus());
}

TEST_F(ControlEventTest, PressOnABoundControlOpensAGestureThatReleaseCloses)
{
  mGraphics.OnMouseDown(80, 80, IMouseMod(true));
  // The fixture binds "top" to parameter 1. Both values fall between press and release, so they
  // share one begin and one end.
  mTop->SetValueFromUserInput(0.5);
  mTop->SetValueFromUserInput(0.6);
  mGraphics.OnMouseUp(80, 80, IMouseMod(true));
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "perform 1", "end 1"}));
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(1)->Value(), 0.6);
}

TEST_F(ControlEventTest, ValueSentOutsideAGestureIsWrappedInOne)
{
  mTop->SetValueFromUserInput(0.75);
  mTop->SetValueFromUserInput(0.75); // unchanged: nothing sent
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
}

TEST_F(ControlEventTest, DefaultDoubleClickResetsTheParameterAsAWholeGesture)
{
  // Leaves everything but drawing to IControl, so the double-click below runs the base class's own
  // reset.
  class PlainControl : public IControl
  {
  public:
    using IControl::IControl;
    void Draw(IGraphics&) override {}
  };
  IControl* c = mGraphics.AttachControl(new PlainControl(IRECT(200, 10, 250, 60), 2));
  // Moves the value away from the 0.25 that the reset is expected to restore; otherwise the reset
  // would change nothing. This sends a gesture of its own, which the next line clears.
  c->SetValueFromUserInput(0.9);
  mDelegate.mHostCalls.clear();
  Click(210, 20);
  Click(210, 20);
  EXPECT_NEAR(c->GetValue(), 0.25, 1e-9);
  EXPECT_NEAR(mDelegate.GetParam(2)->Value(), 0.25, 1e-9);
  // The first press sent nothing, so the host hears only the double-click's reset.
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 2", "perform 2", "end 2"}));
}

TEST_F(ControlEventTest, APressThatSendsNothingReachesTheHostNotAtAll)
{
  Click(80, 80);                                                  // left click, no value
  mGraphics.OnMouseDown(80, 80, IMouseMod(false, true));          // right button
  mGraphics.OnMouseDrag(80, 60, 0, -20, IMouseMod(false, true));
  mGraphics.OnMouseUp(80, 60, IMouseMod(false, true));
  EXPECT_TRUE(mDelegate.mHostCalls.empty());
  // The host's silence is not enough: a gesture left open after the release would swallow the
  // begin of a later change.
  EXPECT_FALSE(mDelegate.IsGestureOpen(1));
}

TEST_F(ControlEventTest, APressGestureBeginsWithItsFirstValueAndItsOwnBeginAndEndDoNotNest)
{
  mGraphics.OnMouseDown(80, 80, IMouseMod(true));
  EXPECT_TRUE(mDelegate.mHostCalls.empty()); // open, but not yet heard of
  EXPECT_TRUE(mDelegate.IsGestureOpen(1));
  // A control wrapping its change in a begin and end of its own ends the press's gesture with it.
  mDelegate.BeginInformHostOfParamChangeFromUI(1);
  mTop->SetValueFromUserInput(0.5);
  // This end closes the gesture opened by the press, so the release that follows must not send a
  // second "end 1".
  mDelegate.EndInformHostOfParamChangeFromUI(1);
  mGraphics.OnMouseUp(80, 80, IMouseMod(true));
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
}

namespace
{
/** Sends as many values as it is told to on a wheel step or a menu choice. */
class MultiValueControl : public IControl
{
public:
  MultiValueControl(const IRECT& r, int param) : IControl(r, param) {}
  // The wheel distance, cut to a whole number, is the number of values sent: 2.f sends two, 0.f
  // none.
  void OnMouseWheel(float, float, const IMouseMod&, float d) override { Send(static_cast<int>(d)); }
  void OnPopupMenuSelection(IPopupMenu* menu, int) override
  {
    // Guards against a selection callback that carries no menu. The index of the chosen item
    // equals the number of values to send, so "none" is 0 and "two" is 2.
    if (menu)
      Send(menu->GetChosenItemIdx());
  }
  void OnMouseDown(float, float, const IMouseMod&) override
  {
    // The same control is pressed once per menu case, so without clearing, the list would grow by
    // three items each time.
    mMenu.Clear();
    for (const char* item : {"none", "one", "two"})
      mMenu.AddItem(item);
    GetUI()->CreatePopupMenu(*this, mMenu, mRECT);
  }
  void Draw(IGraphics&) override {}

private:
  void Send(int n)
  {
    // Steps by 0.1 so that each value differs from the one before; an unchanged value is not sent
    // and would spoil the count.
    for (int i = 0; i < n; ++i)
      SetValueFromUserInput(GetValue() + 0.1);
  }
  // A member, so it still exists when the choice arrives with a later click, after OnMouseDown has
  // returned.
  IPopupMenu mMenu;
};
} // namespace

TEST_F(ControlEventTest, OneWheelStepOrOneMenuChoiceIsOneWholeGestureOrNothing)
{
  mGraphics.AttachControl(new MultiValueControl(IRECT(200, 10, 260, 40), 2));
  struct Case
  {
    const char* what;
    int values;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> one = {"begin 2", "perform 2", "end 2"};
  const std::vector<std::string> two = {"begin 2", "perform 2", "perform 2", "end 2"};
  const Case cases[] = {{"wheel", 0, {}}, {"wheel", 1, one}, {"wheel", 2, two},
                        {"menu", 0, {}},  {"menu", 1, one},  {"menu", 2, two}};
  // The menu cases click repeatedly in quick succession. Any press turned into a double-click
  // would bypass OnMouseDown and open no menu.
  mGraphics.SetDoubleClickTime(0.0);
  for (const Case& c : cases)
  {
    mDelegate.GetParam(2)->Set(0.0);
    mDelegate.mHostCalls.clear();
    if (std::string(c.what) == "wheel")
    {
      mGraphics.OnMouseWheel(230, 20, IMouseMod(), static_cast<float>(c.values));
    }
    else
    {
      Click(230, 20); // opens the menu, sends nothing
      // The number of values doubles as the item index, matching the order in which OnMouseDown
      // adds the items.
      const IRECT item = mGraphics.GetPopupMenuItemRect(c.values);
      Click(item.MW(), item.MH());
    }
    // Two values from one event must give one begin and one end around two performs, and zero
    // values must give no calls.
    EXPECT_EQ(mDelegate.mHostCalls, c.expected) << c.what << " " << c.values;
    EXPECT_FALSE(mDelegate.IsGestureOpen(2));
  }
}

TEST_F(ControlEventTest, ADragGestureEndsOnceThroughAWheelStepAResizeOrTheEditorClosing)
{
  // The three phases press at the same point, so the later presses would otherwise count as
  // double-clicks.
  mGraphics.SetDoubleClickTime(0.0);
  const auto drag = [this](float dY) { mGraphics.OnMouseDrag(80, 80 + dY, 0, dY, IMouseMod(true)); };

  // A wheel step while the button is held belongs to the drag's gesture.
  mGraphics.OnMouseDown(80, 80, IMouseMod(true));
  mTop->SetValueFromUserInput(0.5);
  mGraphics.OnMouseWheel(80, 80, IMouseMod(), 1.f);
  mTop->SetValueFromUserInput(0.6);
  mGraphics.OnMouseUp(80, 80, IMouseMod(true));
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "perform 1", "end 1"}));

  // A resize in the middle of the drag: still one gesture, ended by the release.
  mDelegate.mHostCalls.clear();
  mGraphics.OnMouseDown(80, 80, IMouseMod(true));
  drag(-5.f);
  mTop->SetValueFromUserInput(0.7);
  // Changes only the scale, from 1 to 1.25. The capture and the open gesture must survive the
  // resize of the controls, or the value 0.8 would be wrapped in a gesture of its own.
  mGraphics.Resize(400, 300, 1.25f, false);
  mTop->SetValueFromUserInput(0.8);
  mGraphics.OnMouseUp(80, 80, IMouseMod(true));
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "perform 1", "end 1"}));

  // The editor closing in the middle of the drag ends the gesture the host heard begin.
  mDelegate.mHostCalls.clear();
  mGraphics.OnMouseDown(80, 80, IMouseMod(true));
  mTop->SetValueFromUserInput(0.9);
  // No release follows, so the removal itself has to send "end 1". It also destroys mTop, which
  // must not be used from here on.
  mGraphics.RemoveAllControls();
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
  EXPECT_FALSE(mDelegate.IsGestureOpen(1));
}

namespace
{
// Supplies the drawing function that a concrete control needs; drag and wheel behaviour comes from
// IKnobControlBase.
class TestKnob : public IKnobControlBase
{
public:
  TestKnob(const IRECT& r, int param) : IKnobControlBase(r, param) {}
  void Draw(IGraphics&) override {}
};
} // namespace

TEST_F(ControlEventTest, KnobDragTakesFourHeightsForTheRangeAndFortyWithShiftOrCtrl)
{
  // The knob is 100 units high, so the whole range takes 400 units of drag, or 4000 with Shift or
  // Ctrl. Dragging up by 100 adds 100 / 400 = 0.25 to the start of 0.5; with Shift it adds 100 /
  // 4000 = 0.025.
  auto* knob = static_cast<TestKnob*>(mGraphics.AttachControl(new TestKnob(IRECT(200, 100, 260, 200), 3)));
  mGraphics.SetDoubleClickTime(0.0); // each case is a fresh press
  struct Case
  {
    IMouseMod mod;
    float dY;
    double expected;
  };
  const Case cases[] = {
    {IMouseMod(true), -100.f, 0.75},                     // up one height: a quarter of the range
    {IMouseMod(true, false, true), -100.f, 0.525},       // Shift: a fortieth per height
    {IMouseMod(true, false, false, true), 100.f, 0.475}, // Ctrl, downward
    {IMouseMod(true), -1000.f, 1.0},                     // clamped
  };
  for (const Case& c : cases)
  {
    // Each case starts from the middle, whatever the one before it left behind.
    knob->SetValueFromUserInput(0.5);
    mGraphics.OnMouseDown(230, 150, c.mod);
    mGraphics.OnMouseDrag(230, 150 + c.dY, 0, c.dY, c.mod);
    mGraphics.OnMouseUp(230, 150 + c.dY, c.mod);
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-9) << c.dY;
  }
}

TEST_F(ControlEventTest, KnobWheelStepsOneHundredthOrOneThousandthWithShift)
{
  auto* knob = static_cast<TestKnob*>(mGraphics.AttachControl(new TestKnob(IRECT(200, 100, 260, 200), 3)));
  knob->SetValueFromUserInput(0.5);
  // Forgets the gesture sent by setting the start value, so that the count at the end covers the
  // wheel steps only.
  mDelegate.mHostCalls.clear();
  mGraphics.OnMouseWheel(230, 150, IMouseMod(), 1.f);
  EXPECT_NEAR(knob->GetValue(), 0.51, 1e-9);
  mGraphics.OnMouseWheel(230, 150, IMouseMod(false, false, true), -1.f);
  EXPECT_NEAR(knob->GetValue(), 0.509, 1e-9);
  // Each step gives a begin, a perform and an end.
  EXPECT_EQ(mDelegate.mHostCalls.size(), 6u); // two whole gestures
}

TEST_F(ControlEventTest, ResizeConstrainsClampsSkipsNoChangeAndResizesEveryControl)
{
  mGraphics.SetScaleConstraints(0.5f, 1.5f);
  mDelegate.mConstrainCalls = 0;
  mGraphics.Resize(400, 300, 1.f, true); // unchanged
  // The delegate is consulted even when the size stays the same, but no control hears of a resize.
  EXPECT_EQ(mDelegate.mConstrainCalls, 1);
  EXPECT_TRUE(mLog.empty());

  // The scale of 3 is limited to 1.5, giving 400 * 1.5 = 600 by 300 * 1.5 = 450 window pixels,
  // while control rectangles stay in unscaled units.
  mGraphics.Resize(400, 300, 3.f, true);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.5f);
  EXPECT_EQ(mGraphics.WindowWidth(), 600);
  EXPECT_EQ(mDelegate.GetEditorWidth(), 600);
  EXPECT_EQ(mDelegate.GetEditorHeight(), 450);
  EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "low resize"), 1);
  EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "top resize"), 1);
  EXPECT_EQ(mGraphics.GetBackgroundControl()->GetRECT(), IRECT(0, 0, 400, 300));

  mGraphics.Resize(400, 300, NAN, true); // a scale that is not a number changes nothing
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.5f);

  // Makes the delegate replace whatever size is requested, so 123 by 456 must come out as 500 by
  // 200.
  mDelegate.mForceSize = true;
  mDelegate.mForceW = 500;
  mDelegate.mForceH = 200;
  mGraphics.Resize(123, 456, 1.f, false);
  EXPECT_EQ(mGraphics.Width(), 500);
  EXPECT_EQ(mGraphics.Height(), 200);
  EXPECT_EQ(mDelegate.GetEditorWidth(), 600); // not asked to resize the host
}

TEST_F(ControlEventTest, HostPixelSizeTruncatesScaledSizeThenScreenScale)
{
  mGraphics.SetScreenScale(1.5f);
  mGraphics.Resize(800, 800, 0.85f, true);
  // int(int(800 * 0.85) * 1.5) = int(680 * 1.5)
  EXPECT_EQ(mDelegate.GetEditorWidth(), 1020);
  EXPECT_EQ(mGraphics.WindowWidth(), 1020);
  EXPECT_FLOAT_EQ(mGraphics.GetTotalScale(), 0.85f * 1.5f);
  // A screen scale that is not a number falls back to 1 instead of keeping the previous 1.5.
  mGraphics.SetScreenScale(NAN);
  EXPECT_FLOAT_EQ(mGraphics.GetScreenScale(), 1.f);
}

TEST_F(ControlEventTest, CornerResizerDragChangesTheScaleNotTheBaseSize)
{
  mGraphics.SetScaleConstraints(0.5f, 1.5f);
  mGraphics.AttachCornerResizer(EUIResizerMode::Scale, false, IColor(10, 0, 0, 0), COLOR_BLACK, COLOR_BLACK, 20.f);
  ICornerResizerControl* resizer = mGraphics.GetCornerResizer();
  ASSERT_NE(resizer, nullptr);
  // A 20 unit square in the bottom right corner of the 400 by 300 editor.
  EXPECT_EQ(resizer->GetRECT(), IRECT(380, 280, 400, 300));
  EXPECT_EQ(mGraphics.GetMouseControl(390, 290), resizer);

  mGraphics.OnMouseDown(390, 290, IMouseMod(true));
  // The window pixel position moves to 1.2 times the start; coordinates are at the current scale.
  mGraphics.OnMouseDrag(468, 348, 78, 58, IMouseMod(true));
  mGraphics.OnMouseUp(468, 348, IMouseMod(true));
  EXPECT_NEAR(mGraphics.GetDrawScale(), 1.2f, 1e-4);
  EXPECT_EQ(mGraphics.Width(), 400);
  // The rectangle is in editor units, so a change of scale alone leaves it where it was.
  EXPECT_EQ(resizer->GetRECT(), IRECT(380, 280, 400, 300));
}
