// The Windows module's editor as a host opens it: the DLL loaded by the test host, the view created
// by its controller and attached to a Win32 host window, driven by the thread's message loop alone.
// Needs a display: run under a virtual X server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FakePlugFrame.h"
#include "FakeRunLoop.h"
#include "HostedEditorView.h"
#include "TestHostWindow.h"

namespace
{
using namespace Steinberg;
using testhost::FakeComponentHandler;

constexpr Vst::ParamID kThresholdId = 0;
constexpr Vst::ParamID kReleaseId = 3;
// Gain-reduction segment 0 while nothing is reduced: its colour at 0.09 dB, a twelfth, plus the
// dark blue-grey of the unlit segments.
constexpr COLORREF kUnlitGrSegment = RGB(0x15, 0x24, 0x21);
// Window pixels of the compact view at the default 85 %.
constexpr int kGrSegmentZeroX = static_cast<int>(584 * 0.85f);
constexpr int kGrSegmentZeroY = static_cast<int>(172 * 0.85f);
constexpr int kThresholdKnobX = static_cast<int>(65 * 0.85f);
constexpr int kThresholdKnobY = static_cast<int>(640 * 0.85f);
constexpr int kReleaseReadOutX = static_cast<int>(488 * 0.85f);
constexpr int kReleaseReadOutY = static_cast<int>(734 * 0.85f);

LPARAM At(int x, int y)
{
  return MAKELPARAM(x, y);
}

COLORREF PixelOf(HWND window, int x, int y)
{
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour & 0xFFFFFF;
}

class ModuleEditor : public ::testing::Test, protected tqtest::HostedEditorView
{
protected:
  explicit ModuleEditor(int hostWidth = 1000, int hostHeight = 900, std::u16string hostName = u"Test Host")
    : HostedEditorView(std::move(hostName)), mHostWidth(hostWidth), mHostHeight(hostHeight)
  {
  }

  void SetUp() override
  {
    mHost = CreateTestHostWindow(mHostWidth, mHostHeight, true);
    ASSERT_NE(mHost, nullptr) << "no window: is a display set?";
    CreateView();
  }

  void TearDown() override
  {
    ReleaseView();
    if (mHost)
      DestroyWindow(mHost);
  }

  tresult Attach()
  {
    mView->setFrame(&mFrame);
    return mView->attached(mHost, kPlatformTypeHWND);
  }

  // The editor's window: the host window's only child of the editor's class.
  HWND Child() const { return FindWindowExW(mHost, nullptr, L"IPlugWndClass", nullptr); }

  // WM_TIMER messages the thread's queue delivers in the given time: a timer left running would
  // show up here, whatever window it was set for.
  int TimerTicksFor(std::chrono::milliseconds time)
  {
    int ticks = 0;
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
    {
      MSG message;
      while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      {
        ++ticks;
        DispatchMessageW(&message);
      }
      PumpMessagesFor(std::chrono::milliseconds(5));
    }
    return ticks;
  }

  int mHostWidth;
  int mHostHeight;
  HWND mHost = nullptr;
  tqtest::FakeRunLoop mLoop;
  tqtest::FakePlugFrame mFrame{mLoop};
};

TEST_F(ModuleEditor, OpensDrawsTakesAKnobDragAndClosesWithNothingLeft)
{
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(mView->attached(mHost, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 680) << "compact view at 0.85, known before attached()";

  ASSERT_EQ(Attach(), kResultOk);
  const HWND child = Child();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), mHost);
  RECT client{};
  ASSERT_TRUE(GetClientRect(child, &client));
  EXPECT_EQ(client.right, 680);
  EXPECT_EQ(client.bottom, 680);
  EXPECT_EQ(PixelOf(child, kGrSegmentZeroX, kGrSegmentZeroY), kUnlitGrSegment) << "drawn before any tick";
  PumpMessagesFor(std::chrono::milliseconds(100));
  EXPECT_EQ(PixelOf(child, kGrSegmentZeroX, kGrSegmentZeroY), kUnlitGrSegment) << "and by the redraw timer";
  EXPECT_TRUE(mLoop.Timers().empty()) << "Windows hosts have no run loop: the window's own timers run the editor";

  // A drag up on the Threshold knob, as the window procedure receives it.
  const double before = mPlugin->Controller()->getParamNormalized(kThresholdId);
  SendMessageW(child, WM_MOUSEMOVE, 0, At(kThresholdKnobX, kThresholdKnobY));
  SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, At(kThresholdKnobX, kThresholdKnobY));
  for (int step = 1; step <= 8; ++step)
  {
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, At(kThresholdKnobX, kThresholdKnobY - 8 * step));
    PumpMessagesFor(std::chrono::milliseconds(5));
  }
  SendMessageW(child, WM_LBUTTONUP, 0, At(kThresholdKnobX, kThresholdKnobY - 64));
  PumpMessagesFor(std::chrono::milliseconds(50));

  const auto& events = mPlugin->Handler().Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, FakeComponentHandler::kBegin);
  EXPECT_EQ(events.back().kind, FakeComponentHandler::kEnd);
  for (size_t i = 0; i < events.size(); ++i)
  {
    EXPECT_EQ(events[i].id, kThresholdId) << i;
    if (i > 0 && i + 1 < events.size())
    {
      EXPECT_EQ(events[i].kind, FakeComponentHandler::kPerform) << i;
    }
  }
  const double after = mPlugin->Controller()->getParamNormalized(kThresholdId);
  EXPECT_GT(after, before);
  EXPECT_DOUBLE_EQ(events[events.size() - 2].value, after);

  ASSERT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(GetWindow(mHost, GW_CHILD), nullptr);
  EXPECT_EQ(TimerTicksFor(std::chrono::milliseconds(100)), 0);

  // A second opening works the same way; closed again, the view holds no reference of its own.
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_NE(Child(), nullptr);
  EXPECT_EQ(PixelOf(Child(), kGrSegmentZeroX, kGrSegmentZeroY), kUnlitGrSegment);
  ASSERT_EQ(mView->removed(), kResultOk);
  mView->setFrame(nullptr);
  EXPECT_EQ(mView->release(), 0u);
  mView = nullptr;
  EXPECT_EQ(mLoop.ForeignReferences(), 0);
}

TEST_F(ModuleEditor, TypingAValueHoldsTheKeyboardOnlyWhileTheBoxIsOpen)
{
  // The host's own control has the keyboard before the editor opens.
  const HWND hostControl = CreateWindowExW(0, L"TqTestHostWindow", L"track list", WS_CHILD | WS_VISIBLE, 900, 0, 100,
                                           100, mHost, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hostControl, nullptr);
  SetFocus(hostControl);
  ASSERT_EQ(Attach(), kResultOk);
  const HWND child = Child();
  ASSERT_NE(child, nullptr);
  PumpMessagesFor(std::chrono::milliseconds(50));
  EXPECT_EQ(GetFocus(), hostControl);

  // A click that opens nothing leaves the keyboard with the host.
  SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, At(kThresholdKnobX, kThresholdKnobY));
  SendMessageW(child, WM_LBUTTONUP, 0, At(kThresholdKnobX, kThresholdKnobY));
  PumpMessagesFor(std::chrono::milliseconds(50));
  EXPECT_EQ(GetFocus(), hostControl);
  mPlugin->Handler().Clear();

  for (int press = 0; press < 2; ++press)
  {
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, At(kReleaseReadOutX, kReleaseReadOutY));
    SendMessageW(child, WM_LBUTTONUP, 0, At(kReleaseReadOutX, kReleaseReadOutY));
  }
  ASSERT_TRUE(PumpMessagesUntil([&] { return GetFocus() == child; })) << "the open box takes the keyboard";
  for (const WPARAM key : {WPARAM('2'), WPARAM('5'), WPARAM('0'), WPARAM(VK_RETURN)})
  {
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    SendMessageW(child, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
    SendMessageW(child, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (3u << 30));
  }
  ASSERT_TRUE(PumpMessagesUntil([&] { return GetFocus() == hostControl; })) << "Enter gives it back";
  EXPECT_NEAR(mPlugin->Controller()->getParamNormalized(kReleaseId) * 990.0 + 10.0, 250.0, 1e-6);

  const auto& events = mPlugin->Handler().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, FakeComponentHandler::kBegin);
  EXPECT_EQ(events[1].kind, FakeComponentHandler::kPerform);
  EXPECT_EQ(events[2].kind, FakeComponentHandler::kEnd);
  for (const auto& e : events)
    EXPECT_EQ(e.id, kReleaseId);
}

TEST_F(ModuleEditor, SurvivesTheHostDestroyingItsWindowBeforeRemoved)
{
  ASSERT_EQ(Attach(), kResultOk);
  PumpMessagesFor(std::chrono::milliseconds(30));
  DestroyWindow(mHost);
  mHost = nullptr;
  PumpMessagesFor(std::chrono::milliseconds(50)); // the timers went with the window
  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(TimerTicksFor(std::chrono::milliseconds(50)), 0);
}

// A host window 20 pixels wider than the editor, as PreSonus hosts leave it after opening.
class PreSonusModuleEditor : public ModuleEditor
{
protected:
  PreSonusModuleEditor() : ModuleEditor(700, 680, u"PreSonus Studio One") {}
};

TEST_F(PreSonusModuleEditor, TheIdleTimerShrinksAHostWindowLargerThanTheEditor)
{
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !mFrame.Requests().empty(); }, std::chrono::seconds(2)))
    << "the window rectangles were read through GetParent and GetClientRect";
  ASSERT_EQ(mFrame.Requests().size(), 1u);
  EXPECT_EQ(mFrame.Requests()[0].getWidth(), 680);
  EXPECT_EQ(mFrame.Requests()[0].getHeight(), 680);
}

TEST_F(PreSonusModuleEditor, TheHostMayCloseTheEditorFromInsideATimerTick)
{
  // The host answers the re-check's resize request by closing and releasing the editor there,
  // inside the editor's own idle tick.
  mFrame.onResize = [this](IPlugView* view, const ViewRect&) {
    mFrame.onResize = nullptr;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    mView = nullptr;
  };
  ASSERT_EQ(Attach(), kResultOk);
  ASSERT_TRUE(PumpMessagesUntil([&] { return mView == nullptr; }, std::chrono::seconds(2)));
  EXPECT_EQ(GetWindow(mHost, GW_CHILD), nullptr);
  EXPECT_EQ(TimerTicksFor(std::chrono::milliseconds(100)), 0);
}
} // namespace
