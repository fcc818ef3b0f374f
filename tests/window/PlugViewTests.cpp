/*
 * Opens a plug-in view in a real X11 window and drives it through the calls a host makes, with a
 * fake frame and a run loop that only moves when a test pumps it. The delegate builds the graphics
 * and layout during attached(), and the layout hands the fixture its pointers to the graphics and
 * the probe, so both are meaningful only after a successful Attach(). Delegate and probe write
 * into one shared log, which lets tests check the order of calls across them. Input sent through
 * the X server arrives some time later, so those tests pump until the effect shows, while direct
 * calls on the view are checked at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "FakePlugFrame.h"
#include "FakeRunLoop.h"
#include "graphics/IGraphics.h"
#include "plugin/IEditorDelegate.h"
#include "vst3/PlugViewFactory.h"

// X11 last: its macros (Bool, None, ...) clash with ordinary names.
#include "X11TestDisplay.h"
#include <X11/keysym.h>

namespace
{
using namespace Steinberg;
using iplug::IColor;
using iplug::IGraphics;
using iplug::IKeyPress;
using iplug::IMouseMod;
using iplug::IRECT;
using tqtest::FakePlugFrame;
using tqtest::FakeRunLoop;
using tqtest::X11TestDisplay;

// These are the layout's colours in the 0xRRGGBB form that ReadPixel returns: 12, 17, 23 is 0x0C,
// 0x11, 0x17, and the probe's 245, 166, 35 is 0xF5, 0xA6, 0x23. Change a colour here and in the
// drawing code together.
constexpr long kPanelRgb = 0x0C1117;
constexpr long kProbeRgb = 0xF5A623;

// Entries stay in the order they were added, so one list compares steps made by the delegate with
// steps made by the control.
struct EditorLog
{
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
  bool Has(const std::string& entry) const
  {
    for (const std::string& e : entries)
    {
      if (e == entry)
        return true;
    }
    return false;
  }
};

/** A gold rectangle bound to a parameter that writes what happens to it into the log. */
class ProbeControl : public iplug::IControl
{
public:
  // The log is held by reference and written to even in the destructor, so it has to outlive the
  // control.
  ProbeControl(EditorLog& log, const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx), mLog(log) {}
  ~ProbeControl() override { mLog.Add("control destroyed"); }

  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 245, 166, 35), mRECT); }
  // The hook runs last, when position, modifiers and count are already stored, so it may act on
  // the editor freely.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    lastDownX = x;
    lastDownY = y;
    lastDownMod = mod;
    ++downs;
    if (onMouseDown)
      onMouseDown();
  }
  // std::to_string prints six decimals, so 0.5 is logged as "value 0.500000", the exact text the
  // opening test compares.
  void SetValueFromDelegate(double value, int valIdx) override
  {
    IControl::SetValueFromDelegate(value, valIdx);
    mLog.Add("value " + std::to_string(value));
  }
  // Each call is kept as its own entry instead of a sum, so a test can tell which distances
  // reached the control.
  void OnMouseWheel(float, float, const IMouseMod&, float d) override { wheel.push_back(d); }

  float lastDownX = -1.f;
  float lastDownY = -1.f;
  IMouseMod lastDownMod;
  int downs = 0;
  std::vector<float> wheel;
  std::function<void()> onMouseDown;

private:
  EditorLog& mLog;
};

class TestDelegate : public iplug::IEditorDelegate
{
public:
  // Gain's default of 0 lies halfway between -10 and 10, which gives the normalized 0.5 that the
  // tests expect from the probe at opening.
  TestDelegate() : IEditorDelegate(2)
  {
    GetParam(0)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
    GetParam(1)->InitDouble("Mix", 50.0, 0.0, 100.0, 1.0, "%");
    SetEditorSize(400, 300);
  }

  // The entry records whether GetUI() is already, or still, set at the moment of the callback; the
  // tests rely on that to check the order of opening and closing.
  void OnUIOpen() override { log.Add(GetUI() ? "open with ui" : "open without ui"); }
  void OnUIClose() override { log.Add(GetUI() ? "close with ui" : "close without ui"); }
  void OnParentWindowResize(int w, int h) override
  {
    log.Add("parent " + std::to_string(w) + "x" + std::to_string(h));
    if (onParentResize)
      onParentResize(w, h);
  }
  // When either side is too small both are replaced: 50x50 becomes 200x150, but so does 1000x100.
  // False tells the caller that the size was changed.
  bool ConstrainEditorResize(int& w, int& h) const override
  {
    if (w >= 200 && h >= 150)
      return true;
    w = 200;
    h = 150;
    return false;
  }
  void OnIdle() override
  {
    ++idles;
    if (onIdle)
      onIdle();
  }

  EditorLog log;
  int idles = 0;
  std::function<void(int, int)> onParentResize;
  std::function<void()> onIdle;
};

// Each test gets a fresh host window, loop, frame, delegate and view; the view is created but not
// attached, so a test can still change the scale or the callbacks first.
class PlugViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mHost.Ok()) << "needs an X server (run under xvfb-run)";
    // The host window starts with the keyboard focus, because the focus test checks that it stays
    // there or returns there. XSync makes sure the server has carried this out before the test
    // goes on.
    XSetInputFocus(mHost.Get(), mHost.Parent(), RevertToParent, CurrentTime);
    XSync(mHost.Get(), False);
    // mScale is read when the view is attached, not here, so a test sets it before calling
    // Attach().
    mDelegate.mMakeGraphicsFunc = [this]() -> IGraphics* {
      mDelegate.log.Add("make graphics");
      return new IGraphics(mDelegate, 400, 300, mScale);
    };
    // Runs again on each opening and replaces mGraphics and mProbe; after removed() the old
    // pointers must not be used.
    mDelegate.mLayoutFunc = [this](IGraphics* g) {
      mDelegate.log.Add("layout");
      mGraphics = g;
      g->AttachPanelBackground(IColor(255, 12, 17, 23));
      // Index 0 binds the probe to Gain. The bounds are in editor units, so at scale 1 the pixel
      // (150, 120) is inside it and (20, 20) shows the background.
      mProbe = static_cast<ProbeControl*>(g->AttachControl(new ProbeControl(mDelegate.log, IRECT(100, 100, 200, 150), 0)));
      // Every press and release is recorded, taken or not. Outside typing only a press of A is
      // taken, which gives the tests one key the editor keeps and others it hands back.
      g->SetKeyHandlerFunc([this](const IKeyPress& key, bool isUp) {
        mKeys.push_back(key);
        return mTyping || (!isUp && key.VK == iplug::kVK_A);
      });
    };
    mView = iplug::CreatePlugView(mDelegate);
    ASSERT_NE(mView, nullptr);
    // A VST3 view on Linux obtains the host's run loop through its frame, so the frame has to be
    // set before attached().
    mView->setFrame(&mFrame);
  }

  void TearDown() override
  {
    // A test that has released the view itself sets mView to null. Calling removed() on a view
    // that is not attached is allowed and only returns kResultFalse.
    if (mView)
    {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
    }
  }

  // The window id itself travels in the pointer argument; it is not the address of a variable
  // holding the id.
  tresult Attach() { return mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeX11EmbedWindowID); }

  // Gives 0 unless there is exactly one child, so a window left over from an earlier opening shows
  // up as a failure too.
  Window Child() const
  {
    const std::vector<Window> children = mHost.Children(mHost.Parent());
    return children.size() == 1 ? children[0] : 0;
  }

  /** Pumps the run loop until done() holds, for at most two seconds (events cross the X server). */
  bool PumpUntil(const std::function<bool()>& done)
  {
    // The condition is tested after each pump, so the loop is pumped at least once even if the
    // condition already holds.
    for (int i = 0; i < 200; ++i)
    {
      // Makes the server process what the test has sent before the loop is pumped, so that the
      // events can be waiting for the view.
      XSync(mHost.Get(), False);
      mLoop.Pump();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The declaration order matters: mFrame is built from mLoop, and destruction runs backwards, so
  // the delegate goes before the frame, the loop and the X connection.
  X11TestDisplay mHost;
  FakeRunLoop mLoop;
  FakePlugFrame mFrame{mLoop};
  TestDelegate mDelegate;
  IPlugView* mView = nullptr;
  ProbeControl* mProbe = nullptr;
  float mScale = 1.f;
  IGraphics* mGraphics = nullptr;
  bool mTyping = false;
  std::vector<IKeyPress> mKeys;
};

TEST_F(PlugViewTest, OpensInTheHostWindowShowsThePanelAtOnceAndClosesCleanly)
{
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 400) << "the size is known before the view is attached";
  EXPECT_EQ(size.getHeight(), 300);

  ASSERT_EQ(Attach(), kResultOk);
  // A second attach while the view is open is refused, and the checks below show that the first
  // opening stays intact.
  EXPECT_EQ(Attach(), kResultFalse);
  // The parameter's value reaches the control after the layout and before OnUIOpen, so a plug-in
  // sees current values there. Only the first four entries are compared; more may follow.
  const std::vector<std::string> opening = {"make graphics", "layout", "value 0.500000", "open with ui"};
  ASSERT_GE(mDelegate.log.entries.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(mDelegate.log.entries.begin(), mDelegate.log.entries.begin() + 4), opening);
  EXPECT_NE(mDelegate.GetUI(), nullptr);
  EXPECT_NE(mDelegate.GetEditorHost(), nullptr);

  ASSERT_EQ(mLoop.Watches().size(), 1u);
  ASSERT_EQ(mLoop.Timers().size(), 2u);
  // Looks for the 20 ms timer anywhere in the list, so the test does not depend on the order in
  // which the timers were registered.
  bool hasIdleTimer = false;
  for (const FakeRunLoop::Timer& timer : mLoop.Timers())
    hasIdleTimer = hasIdleTimer || timer.milliseconds == 20;
  EXPECT_TRUE(hasIdleTimer);

  // Drawn before any tick.
  const Window child = Child();
  ASSERT_NE(child, 0u);
  EXPECT_EQ(mHost.ReadPixel(child, 20, 20), kPanelRgb);
  EXPECT_EQ(mHost.ReadPixel(child, 150, 120), kProbeRgb);

  // Lets the editor tick at least once before closing, then empties the log so that the closing
  // steps can be compared exactly.
  ASSERT_TRUE(PumpUntil([&] { return mDelegate.idles > 0; }));
  mDelegate.log.entries.clear();
  ASSERT_EQ(mView->removed(), kResultOk);
  // OnUIClose still finds the graphics, and the controls are destroyed only after it, so a plug-in
  // may use its UI in that callback.
  EXPECT_EQ(mDelegate.log.entries, (std::vector<std::string>{"close with ui", "control destroyed"}));
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  EXPECT_EQ(mDelegate.GetEditorHost(), nullptr);
  EXPECT_TRUE(mLoop.Timers().empty());
  EXPECT_TRUE(mLoop.Watches().empty());
  EXPECT_EQ(mLoop.ForeignReferences(), 0);
  EXPECT_TRUE(mHost.Children(mHost.Parent()).empty());
  EXPECT_EQ(mView->removed(), kResultFalse);

  // A second opening of the same view works the same way.
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_EQ(mHost.ReadPixel(Child(), 20, 20), kPanelRgb);
}

TEST_F(PlugViewTest, ALayoutThatFailsClosesTheHalfBuiltView)
{
  // A copy, because mLayoutFunc is replaced below and put back for the second opening.
  auto layout = mDelegate.mLayoutFunc;
  // The real layout runs to its end before the throw, so a window, graphics and a control exist
  // that have to be cleaned up.
  mDelegate.mLayoutFunc = [&](IGraphics* g) {
    layout(g);
    throw std::bad_alloc();
  };
  // The exception must not leave attached(), which is called by the host; it has to come back as a
  // failure code.
  EXPECT_NE(Attach(), kResultOk);
  EXPECT_TRUE(mDelegate.log.Has("control destroyed"));
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  EXPECT_EQ(mDelegate.GetEditorHost(), nullptr);
  EXPECT_TRUE(mHost.Children(mHost.Parent()).empty());
  EXPECT_TRUE(mLoop.Timers().empty());
  EXPECT_EQ(mView->removed(), kResultFalse) << "nothing is left attached";

  // The next opening starts afresh.
  mDelegate.mLayoutFunc = layout;
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_EQ(mHost.ReadPixel(Child(), 20, 20), kPanelRgb);
}

TEST_F(PlugViewTest, AClickThroughXReachesTheControlInEditorUnits)
{
  mScale = 1.5f;
  ASSERT_EQ(Attach(), kResultOk);
  const Window child = Child();
  int width = 0;
  int height = 0;
  ASSERT_TRUE(mHost.SizeOf(child, width, height));
  EXPECT_EQ(width, 600);
  EXPECT_EQ(height, 450);
  EXPECT_EQ(mHost.ReadPixel(child, 225, 180), kProbeRgb);

  // At scale 1.5 the window is 600x450, and pixel (225, 180) divided by 1.5 is (150, 120) in
  // editor units, inside the probe.
  mHost.SendClick(child, 225, 180, ShiftMask);
  ASSERT_TRUE(PumpUntil([&] { return mProbe->downs > 0; }));
  EXPECT_NEAR(mProbe->lastDownX, 150.f, 0.01f);
  EXPECT_NEAR(mProbe->lastDownY, 120.f, 0.01f);
  EXPECT_TRUE(mProbe->lastDownMod.L);
  EXPECT_TRUE(mProbe->lastDownMod.S);

  mHost.SendClick(child, 20, 20); // the background takes it, the probe does not
  // The condition never holds, so this pumps for the full two seconds and gives a wrongly routed
  // click time to arrive; the result is ignored on purpose.
  PumpUntil([] { return false; });
  EXPECT_EQ(mProbe->downs, 1);
}

TEST_F(PlugViewTest, AHostsWheelDistanceReachesTheControlsInWholeNotches)
{
  ASSERT_EQ(Attach(), kResultOk);
  // onWheel carries a distance but no position, so an earlier mouse event has to tell the editor
  // which control is meant.
  mHost.SendClick(Child(), 150, 125); // the mouse is over the probe
  ASSERT_TRUE(PumpUntil([&] { return mProbe->downs > 0; }));
  for (const float distance : {1.f, 0.4f, 0.6f, -1.5f, -0.49f, 3.f})
    EXPECT_EQ(mView->onWheel(distance), kResultTrue) << distance;
  // Six calls give four entries: 1, 0.6, -1.5 and 3 arrive as 1, 1, -2 and 3, while 0.4 and -0.49
  // deliver nothing. The view still answers kResultTrue for those two.
  EXPECT_EQ(mProbe->wheel, (std::vector<float>{1.f, 1.f, -2.f, 3.f}));
}

TEST_F(PlugViewTest, ResizesRequestedByTheEditorGoToTheFrameAndTheWindowFollows)
{
  // The frame calls onSize from within the request, so the view is re-entered while Resize is
  // still running. That is why the sizes below can be checked without pumping.
  mFrame.onResize = [this](IPlugView* view, const ViewRect& rect) {
    ViewRect copy = rect;
    view->onSize(&copy); // like hosts that resize at once
  };
  ASSERT_EQ(Attach(), kResultOk);
  mDelegate.GetUI()->Resize(500, 400, 1.f, true);
  ASSERT_EQ(mFrame.Requests().size(), 1u);
  EXPECT_EQ(mFrame.Requests()[0].getWidth(), 500);
  EXPECT_EQ(mFrame.Requests()[0].getHeight(), 400);
  EXPECT_TRUE(mDelegate.log.Has("parent 500x400"));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(mHost.SizeOf(Child(), width, height));
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);
  ViewRect size;
  mView->getSize(&size);
  EXPECT_EQ(size.getWidth(), 500);
  EXPECT_EQ(size.getHeight(), 400);
  // Pixel (480, 380) lies outside the old 400x300 area, so the panel colour there proves that the
  // enlarged part was drawn.
  ASSERT_TRUE(PumpUntil([&] { return mHost.ReadPixel(Child(), 480, 380) == kPanelRgb; }));
}

TEST_F(PlugViewTest, ARequestMadeInsideOnSizeWaitsForTheNextTick)
{
  ASSERT_EQ(Attach(), kResultOk);
  // This callback runs during onSize, so the editor asks for a new size while the host is still
  // setting one. The request must be held back, or the host would be re-entered in the middle of
  // its own resize.
  mDelegate.onParentResize = [this](int, int) { mDelegate.EditorResizeFromUI(320, 240, true); };
  ASSERT_EQ(mFrame.HostResize(mView, 700, 500), kResultOk);
  EXPECT_EQ(mFrame.RequestsInsideOnSize(), 0);
  EXPECT_TRUE(mFrame.Requests().empty());
  mLoop.Pump();
  ASSERT_EQ(mFrame.Requests().size(), 1u);
  EXPECT_EQ(mFrame.Requests()[0].getWidth(), 320);
  EXPECT_EQ(mFrame.Requests()[0].getHeight(), 240);

  // Sizes a host may send anyway: nothing breaks.
  mDelegate.onParentResize = nullptr;
  // With the callback cleared, these sizes cause no new requests; the return to 400x300 must then
  // draw normally again.
  EXPECT_EQ(mFrame.HostResize(mView, 0, 0), kResultOk);
  EXPECT_EQ(mFrame.HostResize(mView, -5, 3), kResultOk);
  mLoop.Pump();
  EXPECT_EQ(mFrame.HostResize(mView, 400, 300), kResultOk);
  EXPECT_TRUE(PumpUntil([&] { return mHost.ReadPixel(Child(), 20, 20) == kPanelRgb; }));
}

TEST_F(PlugViewTest, SizeConstraintsComeFromThePlugIn)
{
  ViewRect rect;
  rect.left = 10;
  rect.top = 20;
  rect.right = 60;
  rect.bottom = 70;
  // The view is not attached here, so the constraint works before opening. The 50x50 rectangle
  // grows to 200x150 with its left edge kept at 10, and the answer is kResultTrue although the
  // delegate returned false for the changed size.
  EXPECT_EQ(mView->checkSizeConstraint(&rect), kResultTrue);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.getWidth(), 200);
  EXPECT_EQ(rect.getHeight(), 150);
  EXPECT_EQ(mView->checkSizeConstraint(nullptr), kInvalidArgument);
  EXPECT_EQ(mView->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(mView->canResize(), kResultTrue);
}

TEST_F(PlugViewTest, AContentScaleSetBeforeOpeningSizesTheWindowAndAsksTheHost)
{
  void* object = nullptr;
  // A successful queryInterface adds a reference, which the release() at the end gives back.
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid.Data(), &object), kResultOk);
  auto* scaleSupport = static_cast<IPlugViewContentScaleSupport*>(object);
  // NaN and zero are refused without changing the scale; only the 2 that follows decides the
  // window size.
  EXPECT_EQ(scaleSupport->setContentScaleFactor(std::numeric_limits<float>::quiet_NaN()), kInvalidArgument);
  EXPECT_EQ(scaleSupport->setContentScaleFactor(0.f), kInvalidArgument);
  EXPECT_EQ(scaleSupport->setContentScaleFactor(2.f), kResultTrue);
  ASSERT_EQ(Attach(), kResultOk);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(mHost.SizeOf(Child(), width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  // The window has its 800x600 at once, while the request to the host is checked after a tick.
  mLoop.Pump();
  ASSERT_EQ(mFrame.Requests().size(), 1u);
  EXPECT_EQ(mFrame.Requests()[0].getWidth(), 800);

  // Back to 1 while open: the graphics and the host follow.
  EXPECT_EQ(scaleSupport->setContentScaleFactor(1.f), kResultTrue);
  EXPECT_FLOAT_EQ(mDelegate.GetUI()->GetScreenScale(), 1.f);
  // With the view open the second request is there without a pump, unlike the one made at opening.
  ASSERT_EQ(mFrame.Requests().size(), 2u);
  EXPECT_EQ(mFrame.Requests()[1].getWidth(), 400);
  scaleSupport->release();
}

TEST_F(PlugViewTest, KeysTheEditorDoesNotTakeGoBackToTheHost)
{
  ASSERT_EQ(Attach(), kResultOk);
  // Only a character is given, with no key code, so the view has to derive the virtual key from
  // it. The handler sees the key but declines it, and kResultFalse lets the host use it.
  EXPECT_EQ(mView->onKeyDown(u'.', 0, 0), kResultFalse);
  ASSERT_FALSE(mKeys.empty());
  EXPECT_EQ(mKeys.back().VK, iplug::kVK_OEM_PERIOD);
  EXPECT_STREQ(mKeys.back().utf8, ".");
  EXPECT_EQ(mView->onKeyDown(u'a', 0, 4 /* kCommandKey: Ctrl */), kResultTrue);
  EXPECT_EQ(mKeys.back().VK, iplug::kVK_A);
  EXPECT_TRUE(mKeys.back().C);
  // A key combined with Ctrl is a command, not typed text, so no character comes with it.
  EXPECT_STREQ(mKeys.back().utf8, "");
  EXPECT_EQ(mView->onKeyUp(u' ', 7, 0), kResultFalse);

  mTyping = true;
  // The reverse case: a key code without a character, from which the view supplies both the
  // virtual key and the text "5".
  EXPECT_EQ(mView->onKeyDown(0, 29 /* KEY_NUMPAD5 */, 1 /* Shift */), kResultTrue);
  EXPECT_EQ(mKeys.back().VK, iplug::kVK_NUMPAD5);
  EXPECT_STREQ(mKeys.back().utf8, "5");
  EXPECT_TRUE(mKeys.back().S);
}

TEST_F(PlugViewTest, HoldsTheKeyboardFocusOnlyWhileTheEditorTakesTypedInput)
{
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_NE(mGraphics, nullptr);
  const Window child = Child();
  mLoop.Pump();
  EXPECT_EQ(mHost.FocusWindow(), mHost.Parent());

  // Taking keys is not typing: the host keeps the focus.
  mTyping = true;
  mLoop.Pump();
  EXPECT_EQ(mHost.FocusWindow(), mHost.Parent());

  mGraphics->SetWantsKeyboardFocus(true); // a value entry opens
  mLoop.Pump();
  EXPECT_EQ(mHost.FocusWindow(), child);
  mKeys.clear();
  // Goes through the X server to the child window and not through onKeyDown, so this covers the
  // path used once the editor holds the focus.
  mHost.SendKey(child, true, XK_BackSpace);
  ASSERT_TRUE(PumpUntil([&] {
    for (const IKeyPress& key : mKeys)
    {
      if (key.VK == iplug::kVK_BACK)
        return true;
    }
    return false;
  }));

  mGraphics->SetWantsKeyboardFocus(false);
  mLoop.Pump();
  EXPECT_EQ(mHost.FocusWindow(), mHost.Parent());

  // A control that opens its entry on a click takes the focus with it.
  mProbe->onMouseDown = [this]() { mGraphics->SetWantsKeyboardFocus(true); };
  mHost.SendClick(child, 150, 125);
  ASSERT_TRUE(PumpUntil([&] { return mHost.FocusWindow() == child; }));
}

TEST_F(PlugViewTest, ControlsFollowParameterChangesFromTheHost)
{
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_DOUBLE_EQ(mProbe->GetValue(), 0.5);
  // Nothing tells the control directly; the next tick has to notice the new value and pass it on.
  mDelegate.GetParam(0)->SetNormalized(0.75); // automation or a restored state
  mLoop.Pump();
  EXPECT_DOUBLE_EQ(mProbe->GetValue(), 0.75);
}

TEST_F(PlugViewTest, SurvivesTheHostDestroyingItsWindowBeforeRemoved)
{
  ASSERT_EQ(Attach(), kResultOk);
  // X destroys the child along with its parent, so the view's window vanishes under it. Xlib's
  // default error handler ends the process when a request names a missing window, so surviving the
  // pumps is part of the test.
  mHost.DestroyParent();
  mLoop.Pump();
  mLoop.Pump();
  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_TRUE(mDelegate.log.Has("control destroyed"));
}

TEST_F(PlugViewTest, CanBeRemovedFromInsideItsOwnTimer)
{
  ASSERT_EQ(Attach(), kResultOk);
  mDelegate.onIdle = [this] {
    mDelegate.onIdle = nullptr;
    mView->removed();
    mView->setFrame(nullptr);
    mView->release(); // the host lets go of the view right there
    mView = nullptr;
  };
  mLoop.Pump();
  // Null here shows that the idle callback really ran; otherwise the checks below would prove
  // nothing.
  EXPECT_EQ(mView, nullptr);
  EXPECT_TRUE(mDelegate.log.Has("control destroyed"));
  EXPECT_TRUE(mLoop.Timers().empty());
  EXPECT_TRUE(mLoop.Watches().empty());
  EXPECT_EQ(mLoop.ForeignReferences(), 0);
  // One more pump with the view gone: no leftover timer may call into it.
  mLoop.Pump();
}

TEST_F(PlugViewTest, RefusesWhatItCannotOpen)
{
  EXPECT_EQ(mView->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  EXPECT_EQ(mView->attached(reinterpret_cast<void*>(mHost.Parent()), kPlatformTypeHWND), kInvalidArgument);
  // An id that names no window has to come back as a plain refusal, not as an X error that ends
  // the test process.
  EXPECT_EQ(mView->attached(reinterpret_cast<void*>(0x7FFFFF0ul), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_TRUE(mLoop.Timers().empty());
  EXPECT_EQ(mDelegate.GetUI(), nullptr);

  // Without a graphics factory the opening fails, and the child window must not stay behind in the
  // host's window.
  mDelegate.mMakeGraphicsFunc = nullptr;
  EXPECT_EQ(Attach(), kResultFalse);
  EXPECT_TRUE(mHost.Children(mHost.Parent()).empty());
  EXPECT_EQ(mView->onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(mView->onWheel(1.f), kResultFalse);
}

} // namespace
