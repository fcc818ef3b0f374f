// The editor's controls are written against iplug::igraphics names and call the framework in a few
// fixed patterns: gestures of their own inside the press the framework already wraps, drags that
// end in a resize or a double-click, menu choices, reversed knobs. These fixtures are written the
// same way, so the tests also show that such code compiles against the framework as it stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "ICornerResizerControl.h"
#include "IGraphicsPlatform.h"
#include "IKnobControlBase.h"

using tqtest::RecordingDelegate;

namespace
{
namespace ig = iplug::igraphics;

// RecordingDelegate creates four parameters by default, so 1 to 3 are valid and 0 stays free for
// the ReadoutKnob cases. Each starts at 0.25.
constexpr int kSwitchParam = 1;
constexpr int kFrequencyParam = 2;
constexpr int kChoiceParam = 3;

/** An AUTO-style switch: its own begin/end around the change, inside the press. */
class GestureSwitch : public ig::IControl
{
public:
  GestureSwitch(const ig::IRECT& r) : IControl(r, kSwitchParam) { DisablePrompt(true); }

  void OnMouseDown(float, float, const ig::IMouseMod& mod) override
  {
    if (!mod.L)
      return;
    // The framework already wraps the press in a gesture, so this pair nests inside it. The host
    // must still see a single begin and a single end, which the first test compares literally.
    GetDelegate()->BeginInformHostOfParamChangeFromUI(kSwitchParam);
    // From the initial 0.25, which is not above 0.5, the first click gives 1.0 and the next gives
    // 0.0.
    SetValueFromUserInput(GetValue() > 0.5 ? 0.0 : 1.0, 0);
    GetDelegate()->EndInformHostOfParamChangeFromUI(kSwitchParam);
    GetUI()->SetAllControlsDirty();
  }
  bool IsHit(float x, float y) const override { return !mHide && mRECT.Contains(x, y); }
  bool IsDirty() override { return true; }
  void Draw(ig::IGraphics& g) override { g.FillRoundRect(iplug::IColor(155, 10, 15, 20), mRECT, 3.f); }
};

/** A frequency-style knob: begins at press, ends at release, at a double-click and at a resize. */
class GestureKnob : public ig::IControl
{
public:
  GestureKnob(const ig::IRECT& r) : IControl(r, kFrequencyParam) {}

  void OnMouseDown(float, float, const ig::IMouseMod& mod) override
  {
    if (!mod.L)
      return;
    // The flag records that this control has a begin outstanding. EndDrag relies on it to send
    // exactly one matching end.
    mDragging = true;
    GetDelegate()->BeginInformHostOfParamChangeFromUI(kFrequencyParam);
  }
  void OnMouseDrag(float, float, float, float dY, const ig::IMouseMod&) override
  {
    // Moving up gives a negative dY, so subtracting raises the value: a dY of -10 adds 0.1. The
    // clamp holds the result in the normalised range however far the drag goes.
    if (mDragging)
      SetValueFromUserInput(std::clamp(GetValue() - dY * 0.01, 0.0, 1.0), 0);
  }
  void OnMouseUp(float, float, const ig::IMouseMod&) override { EndDrag(); }
  void OnMouseDblClick(float, float, const ig::IMouseMod& mod) override
  {
    if (!mod.L)
      return;
    // Closes a gesture that is still open, so the begin below cannot nest in it. After an ordinary
    // release this does nothing, and because mDragging stays false the release after the
    // double-click sends no second end.
    EndDrag();
    GetDelegate()->BeginInformHostOfParamChangeFromUI(kFrequencyParam);
    SetValueFromUserInput(0.1, 0);
    GetDelegate()->EndInformHostOfParamChangeFromUI(kFrequencyParam);
  }
  void OnMouseWheel(float, float, const ig::IMouseMod& mod, float d) override
  {
    if (d == 0.f)
      return;
    GetDelegate()->BeginInformHostOfParamChangeFromUI(kFrequencyParam);
    // Only the sign of d counts, not its size: one call moves the value by 0.05, or by 0.01 with
    // mod.S set.
    SetValueFromUserInput(std::clamp(GetValue() + (mod.S ? 0.01 : 0.05) * (d > 0.f ? 1.0 : -1.0), 0.0, 1.0), 0);
    GetDelegate()->EndInformHostOfParamChangeFromUI(kFrequencyParam);
  }
  // A resize can arrive with the button still down. Ending the gesture here means it does not hang
  // on a later release.
  void OnResize() override { EndDrag(); }
  void Draw(ig::IGraphics& g) override
  {
    g.FillCircle(iplug::IColor(255, 12, 17, 23), mRECT.MW(), mRECT.MH(), 20.f);
    g.DrawArc(iplug::IColor(255, 53, 64, 76), mRECT.MW(), mRECT.MH(), 24.f, -135.f, 135.f, nullptr, 3.f);
    g.DrawLine(iplug::IColor(255, 239, 245, 249), mRECT.MW(), mRECT.MH(), mRECT.MW(), mRECT.T, nullptr, 2.f);
  }

  bool mDragging = false;

private:
  // Release, double-click and resize all come through here, in whatever order they happen. The
  // first one clears the flag and sends the end; later ones return early.
  void EndDrag()
  {
    if (!mDragging)
      return;
    mDragging = false;
    GetDelegate()->EndInformHostOfParamChangeFromUI(kFrequencyParam);
  }
};

/** A character-style selector: a menu of its own, refilled before every opening. */
class ChoiceSelector : public ig::IControl
{
public:
  ChoiceSelector(const ig::IRECT& r) : IControl(r, kChoiceParam) { DisablePrompt(true); }

  void OnMouseDown(float, float, const ig::IMouseMod&) override
  {
    // The menu is a member that survives from one opening to the next, so without this the second
    // press would list eight items.
    mMenu.Clear();
    // Turns the normalised value into the nearest of four indexes: the initial 0.25 gives 1.25,
    // cut to 1, and 2/3 gives 2.5, cut to 2.
    const int current = static_cast<int>(GetValue() * 3.0 + 0.5);
    for (int i = 0; i < 4; ++i)
      mMenu.AddItem(kNames[i], -1, i == current ? ig::IPopupMenu::Item::kChecked : 0)->SetTag(-1);
    GetUI()->CreatePopupMenu(*this, mMenu, mRECT, 0);
  }
  // A null menu means it was dismissed. Neither that nor an index outside the four names may open
  // a gesture, so both checks come before the begin.
  void OnPopupMenuSelection(ig::IPopupMenu* menu, int) override
  {
    if (!menu)
      return;
    const int i = menu->GetChosenItemIdx();
    if (i < 0 || i > 3)
      return;
    GetDelegate()->BeginInformHostOfParamChangeFromUI(kChoiceParam);
    // The inverse of the rounding in OnMouseDown: index 2 becomes 0.667, which reads back as 2 and
    // is checked at the next opening.
    SetValueFromUserInput(i / 3.0, 0);
    GetDelegate()->EndInformHostOfParamChangeFromUI(kChoiceParam);
    GetUI()->SetAllControlsDirty();
  }
  bool IsDirty() override { return true; }
  void Draw(ig::IGraphics& g) override
  {
    g.DrawLine(iplug::IColor(255, 245, 166, 35), mRECT.R - 19, mRECT.T + 12, mRECT.R - 15, mRECT.T + 16, nullptr, 1.4f);
  }

private:
  // The order fixes the parameter values, since an entry's value is its index divided by 3. Moving
  // a name changes what a stored value selects.
  static constexpr const char* kNames[4] = {"CLEAN", "OPTO", "FET", "VCA"};
  // Kept as a member because the menu is still open after OnMouseDown has returned, when a local
  // one would be gone.
  ig::IPopupMenu mMenu;
};

/** Every begin is closed by one end, nothing is sent outside a begin/end pair, no begin nests. */
::testing::AssertionResult WholeGestures(const std::vector<std::string>& calls)
{
  // State is kept per parameter index, so gestures of different parameters may interleave. An
  // index seen for the first time starts as closed.
  std::map<std::string, bool> open;
  for (const std::string& call : calls)
  {
    std::istringstream in(call);
    std::string what;
    std::string idx;
    in >> what >> idx;
    // A reference into the map, so the flip at the end of the loop is remembered for the next call
    // with this index.
    bool& isOpen = open[idx];
    // The first comparison covers two faults: a begin while open (true == true) and an end while
    // closed (false == false). It also catches a perform while closed, which the second condition
    // spells out.
    if ((what == "begin") == isOpen || (what == "perform" && !isOpen))
      return ::testing::AssertionFailure() << "'" << call << "' out of place in " << ::testing::PrintToString(calls);
    // Only a correctly placed begin or end changes the state here; a perform leaves the gesture
    // open for more.
    if (what != "perform")
      isOpen = !isOpen;
  }
  for (const auto& [idx, isOpen] : open)
    if (isOpen)
      return ::testing::AssertionFailure() << "gesture " << idx << " left open in " << ::testing::PrintToString(calls);
  return ::testing::AssertionSuccess();
}

// One editor of 400 x 300 at scale 1 with the three controls in separate places, so a click
// position picks exactly one of them. The double-click time is left alone here, and tests that
// click the same spot repeatedly set it to zero themselves.
class EditorControlApiTest : public ::testing::Test
{
protected:
  EditorControlApiTest() : mGraphics(mDelegate, 400, 300, 1.f)
  {
    mGraphics.EnableMouseOver(true);
    mGraphics.SetScaleConstraints(0.5f, 1.5f);
    mGraphics.AttachPanelBackground(iplug::IColor(255, 12, 17, 23));
    mSwitch = Attach(new GestureSwitch(ig::IRECT(10, 10, 60, 30)));
    mKnob = Attach(new GestureKnob(ig::IRECT(100, 100, 160, 160)));
    mSelector = Attach(new ChoiceSelector(ig::IRECT(200, 10, 300, 40)));
    mGraphics.AttachCornerResizer(iplug::EUIResizerMode::Scale, false, iplug::IColor(10, 0, 0, 0),
                                  iplug::IColor(255, 0, 0, 0), iplug::IColor(255, 0, 0, 0), 20.f);
  }

  // Returns the control under its own type, so tests can read members such as mDragging. The cast
  // relies on AttachControl handing back the control it was given.
  template <class T>
  T* Attach(T* control)
  {
    return static_cast<T*>(mGraphics.AttachControl(control, -1, ""));
  }

  void Click(float x, float y)
  {
    mGraphics.OnMouseDown(x, y, iplug::IMouseMod(true));
    mGraphics.OnMouseUp(x, y, iplug::IMouseMod(true));
  }

  double Param(int idx) { return mDelegate.GetParam(idx)->Value(); }

  // Declared before mGraphics, which is constructed with it. Members are destroyed in reverse
  // order, so the delegate also outlives the editor that refers to it.
  RecordingDelegate mDelegate;
  ig::IGraphics mGraphics;
  // Plain observers: the editor destroys its attached controls, so nothing here may delete them.
  GestureSwitch* mSwitch = nullptr;
  GestureKnob* mKnob = nullptr;
  ChoiceSelector* mSelector = nullptr;
};
} // namespace

TEST_F(EditorControlApiTest, OwnGestureInsideThePressReachesTheHostAsOneWholeGesture)
{
  // Both clicks hit the same spot in quick succession. With a zero double-click time the second
  // one still arrives at OnMouseDown and toggles the switch back.
  mGraphics.SetDoubleClickTime(0.0);
  Click(20, 20);
  EXPECT_DOUBLE_EQ(Param(kSwitchParam), 1.0);
  EXPECT_EQ(mDelegate.mHostCalls, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
  Click(20, 20);
  EXPECT_DOUBLE_EQ(Param(kSwitchParam), 0.0);
  EXPECT_TRUE(WholeGestures(mDelegate.mHostCalls));
  // Two gestures of three calls each. The count rules out extra whole gestures, which
  // WholeGestures alone would accept.
  EXPECT_EQ(mDelegate.mHostCalls.size(), 6u);
}

TEST_F(EditorControlApiTest, KnobGesturesStayWholeThroughDragDoubleClickWheelAndResize)
{
  // Drag: one gesture from press to release.
  mGraphics.OnMouseDown(130, 130, iplug::IMouseMod(true));
  mGraphics.OnMouseDrag(130, 120, 0, -10, iplug::IMouseMod(true));
  mGraphics.OnMouseDrag(130, 110, 0, -10, iplug::IMouseMod(true));
  mGraphics.OnMouseUp(130, 110, iplug::IMouseMod(true));
  // From 0.25, two moves of 10 pixels add 0.1 each.
  EXPECT_NEAR(Param(kFrequencyParam), 0.45, 1e-9);
  EXPECT_EQ(mDelegate.mHostCalls,
            (std::vector<std::string>{"begin 2", "perform 2", "perform 2", "end 2"}));

  // Double-click: the second press arrives as a double-click with a whole gesture of its own.
  mGraphics.OnMouseDown(130, 130, iplug::IMouseMod(true));
  mGraphics.OnMouseUp(130, 130, iplug::IMouseMod(true));
  mGraphics.OnMouseDown(130, 130, iplug::IMouseMod(true));
  mGraphics.OnMouseUp(130, 130, iplug::IMouseMod(true));
  // The value 0.1 comes from the knob's own OnMouseDblClick. It differs from the initial 0.25, so
  // a reset to that would not pass.
  EXPECT_NEAR(Param(kFrequencyParam), 0.1, 1e-9);

  // Wheel, no button held.
  mGraphics.OnMouseWheel(130, 130, iplug::IMouseMod(), 1.f);
  EXPECT_NEAR(Param(kFrequencyParam), 0.15, 1e-9);

  // A resize in the middle of a drag ends it; the release that follows adds nothing.
  mGraphics.SetDoubleClickTime(0.0);
  mGraphics.OnMouseDown(130, 130, iplug::IMouseMod(true));
  mGraphics.OnMouseDrag(130, 125, 0, -5, iplug::IMouseMod(true));
  // The size stays at 400 x 300 and only the scale changes, to 1.25, which lies inside the 0.5 to
  // 1.5 constraints set by the fixture.
  mGraphics.Resize(400, 300, 1.25f, false);
  EXPECT_FALSE(mKnob->mDragging);
  mGraphics.OnMouseUp(130, 125, iplug::IMouseMod(true));

  EXPECT_TRUE(WholeGestures(mDelegate.mHostCalls));
  EXPECT_EQ(mDelegate.mHostCalls.back(), "end 2");
}

TEST_F(EditorControlApiTest, MenuChoiceComesBackToTheSelectorAsOneGestureAndDismissalChangesNothing)
{
  mGraphics.SetDoubleClickTime(0.0); // every click on the selector opens its menu
  // ASSERT_TRUE needs a function returning void, which this lambda is. A failure leaves only the
  // lambda, not the test, so the lines after the call still run.
  const auto openAndClick = [this](float x, float y) {
    Click(250, 25);
    ASSERT_TRUE(mGraphics.IsPopupMenuOpen());
    Click(x, y);
    EXPECT_FALSE(mGraphics.IsPopupMenuOpen());
  };
  // Opens the menu once just to measure item 2, then closes it with Escape. That dismissal also
  // counts in the final check that only one "perform 3" was sent.
  const ig::IRECT fet = [this] {
    Click(250, 25);
    const ig::IRECT r = mGraphics.GetPopupMenuItemRect(2);
    mGraphics.OnKeyDown(0, 0, iplug::IKeyPress("", iplug::kVK_ESCAPE));
    return r;
  }();
  // The centre of an empty rectangle would miss the item, and the choice below would then fail for
  // a misleading reason.
  ASSERT_FALSE(fet.Empty());

  openAndClick(fet.MW(), fet.MH());
  EXPECT_NEAR(Param(kChoiceParam), 2.0 / 3.0, 1e-9);
  const size_t afterChoice = mDelegate.mHostCalls.size();

  openAndClick(395, 295); // outside the menu, on the corner resizer even: only dismisses
  EXPECT_NEAR(Param(kChoiceParam), 2.0 / 3.0, 1e-9);
  // An unchanged scale shows that the press did not start a resize through the corner resizer
  // underneath.
  EXPECT_DOUBLE_EQ(mGraphics.GetDrawScale(), 1.0);
  EXPECT_TRUE(WholeGestures(mDelegate.mHostCalls));
  EXPECT_EQ(std::count(mDelegate.mHostCalls.begin(), mDelegate.mHostCalls.end(), "perform 3"), 1);
  // Counts only from the calls recorded after the choice, so a perform caused by the dismissal
  // cannot hide behind the earlier one.
  EXPECT_EQ(std::count(mDelegate.mHostCalls.begin() + static_cast<long>(afterChoice), mDelegate.mHostCalls.end(),
                       "perform 3"),
            0);
}

namespace
{
// Takes the place of a window system: cursor requests go into a log that tests compare in order,
// and an address is accepted without starting anything.
class CursorPlatform : public iplug::IGraphicsPlatform
{
public:
  void HideMouseCursor(bool hide) override { mCalls.push_back(hide ? "hide" : "show"); }
  bool OpenURL(const char*) override { return true; }
  std::vector<std::string> mCalls;
};

/** A knob that leaves presses on its read-out strip to another control, and may turn the other way. */
class ReadoutKnob : public ig::IKnobControlBase
{
public:
  // The base class multiplies the height of the drag bounds by the 4.0 to get the pixels for the
  // full range, as the worked cases below show.
  ReadoutKnob(const ig::IRECT& r, int param, bool reversed, ig::IRECT dragBounds)
    : IKnobControlBase(r, param, iplug::EDirection::Vertical, 4.0), mReversed(reversed), mDragBounds(dragBounds)
  {
    SetMouseDblAsSingleClick(false);
  }

  void OnMouseDown(float x, float y, const ig::IMouseMod& mod) override
  {
    // The strip is the bottom 20 units. For the rectangle used below, with its bottom at 230, a
    // press at y 150 starts a drag and one at 220 does not.
    mDragging = mod.L && !mod.R && y < mRECT.B - 20.f;
    if (mDragging)
      IKnobControlBase::OnMouseDown(x, y, mod);
  }
  void OnMouseDrag(float x, float y, float dX, float dY, const ig::IMouseMod& mod) override
  {
    // The base class never saw the press in this case, so it must not see the moves either.
    if (!mDragging)
      return;
    // Only the deltas are negated, so the base class still gets the true pointer position.
    if (mReversed)
      IKnobControlBase::OnMouseDrag(x, y, -dX, -dY, mod);
    else
      IKnobControlBase::OnMouseDrag(x, y, dX, dY, mod);
  }
  void OnMouseUp(float x, float y, const ig::IMouseMod& mod) override
  {
    // Forwarded only when the base saw the press, which keeps its begin and end and its cursor
    // hide and show paired. The flag is cleared last because it is tested here.
    if (mDragging)
      IKnobControlBase::OnMouseUp(x, y, mod);
    mDragging = false;
  }
  // Empty bounds mean no override, and the full target rectangle sets the drag range.
  ig::IRECT GetKnobDragBounds() override { return mDragBounds.Empty() ? mTargetRECT : mDragBounds; }
  void Draw(ig::IGraphics&) override {}

  bool mDragging = false;

private:
  bool mReversed;
  ig::IRECT mDragBounds;
};
} // namespace

TEST_F(EditorControlApiTest, KnobBaseHidesTheCursorForItsDragOnlyAndUsesTheOverriddenDragBounds)
{
  CursorPlatform platform;
  mGraphics.SetPlatform(&platform);
  mGraphics.SetDoubleClickTime(0.0);
  struct Case
  {
    bool reversed;
    ig::IRECT dragBounds;
    float dY;
    double expected;
  };
  const Case cases[] = {
    {false, ig::IRECT(), -65.f, 0.625},                // 130 high: 520 pixels for the whole range
    {false, ig::IRECT(0, 0, 10, 54), -54.f, 0.75},     // narrower drag bounds: 216 pixels
    {true, ig::IRECT(), -65.f, 0.375},                 // reversed: up lowers the value
  };
  for (const Case& c : cases)
  {
    auto* knob = Attach(new ReadoutKnob(ig::IRECT(200, 100, 300, 230), 0, c.reversed, c.dragBounds));
    // The knobs of all cases share parameter 0, so each case goes back to 0.5, from which the
    // expected values are worked out.
    knob->SetValueFromUserInput(0.5);
    platform.mCalls.clear();
    mGraphics.OnMouseDown(250, 150, iplug::IMouseMod(true));
    EXPECT_EQ(platform.mCalls, (std::vector<std::string>{"hide"}));
    mGraphics.OnMouseDrag(250, 150 + c.dY, 0, c.dY, iplug::IMouseMod(true));
    EXPECT_TRUE(knob->IsMouseDown());
    mGraphics.OnMouseUp(250, 150 + c.dY, iplug::IMouseMod(true));
    EXPECT_FALSE(knob->IsMouseDown());
    EXPECT_EQ(platform.mCalls, (std::vector<std::string>{"hide", "show"}));
    // For the three cases: 0.5 + 65/520 = 0.625, 0.5 + 54/216 = 0.75, and 0.5 - 65/520 = 0.375.
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-9);

    // A press on the read-out strip starts no drag: the cursor stays and the value with it.
    platform.mCalls.clear();
    // The drag then moves up to y 150, inside the knob body, yet starts nothing: what counts is
    // where the press landed.
    mGraphics.OnMouseDown(250, 220, iplug::IMouseMod(true));
    mGraphics.OnMouseDrag(250, 150, 0, -70, iplug::IMouseMod(true));
    mGraphics.OnMouseUp(250, 150, iplug::IMouseMod(true));
    EXPECT_TRUE(platform.mCalls.empty());
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-9);
    // The next case attaches its knob at the same rectangle, so this one is taken out of the way
    // first.
    knob->Hide(true);
  }
  // The platform is a local that dies before the fixture's editor, so the editor must let go of
  // the pointer here.
  mGraphics.SetPlatform(nullptr);
  EXPECT_TRUE(WholeGestures(mDelegate.mHostCalls));
}

TEST_F(EditorControlApiTest, APressTakenByAMenuDoesNotMakeTheNextPressADoubleClick)
{
  // The double-click time is deliberately left at its default here; setting it to zero would make
  // the test pass for no reason.
  Click(250, 25);
  const ig::IRECT vca = mGraphics.GetPopupMenuItemRect(3);
  Click(vca.MW(), vca.MH());
  EXPECT_NEAR(Param(kChoiceParam), 1.0, 1e-9);
  // Quick again, on the same spot as the first press: the menu opens, the choice is not reset.
  Click(250, 25);
  EXPECT_TRUE(mGraphics.IsPopupMenuOpen());
  EXPECT_NEAR(Param(kChoiceParam), 1.0, 1e-9);
}

TEST_F(EditorControlApiTest, OnlyPlainHttpsAddressesReachTheBrowserAndNoneThatAsksForConfirmation)
{
  struct OpenerPlatform : CursorPlatform
  {
    // Building a string from a null pointer is undefined, so the null case below depends on the
    // editor refusing it before the platform is called.
    bool OpenURL(const char* url) override
    {
      mOpened.push_back(url);
      return true;
    }
    std::vector<std::string> mOpened;
  } platform;

  EXPECT_FALSE(mGraphics.OpenURL("https://example.org/")); // headless: no browser to start
  mGraphics.SetPlatform(&platform);
  struct Case
  {
    const char* url;
    const char* confirm;
    bool opens;
  };
  // A null and an empty confirmation text both mean no question. Among the refused addresses are
  // one with nothing after the scheme and ones with a space or a line break.
  const Case cases[] = {
    {"https://example.org/about", nullptr, true},
    {"https://example.org/about", "", true},
    {"https://example.org/about", "Open the page?", false},
    {"http://example.org/", nullptr, false},
    {"file:///etc/passwd", nullptr, false},
    {"https://", nullptr, false},
    {"https://example.org/a b", nullptr, false},
    {"https://example.org/\n--new-window", nullptr, false},
    {"", nullptr, false},
    {nullptr, nullptr, false},
  };
  for (const Case& c : cases)
  {
    platform.mOpened.clear();
    // The return value and the number of launches are checked separately, so a refusal that had
    // still opened something would show. The message replaces a null url, which must not be
    // streamed.
    EXPECT_EQ(mGraphics.OpenURL(c.url, nullptr, c.confirm), c.opens) << (c.url ? c.url : "null");
    EXPECT_EQ(platform.mOpened.size(), c.opens ? 1u : 0u);
  }
  mGraphics.SetPlatform(nullptr);
}
