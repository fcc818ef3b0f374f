// The editor's Win32 child window: messages become the editor's window events, timers tick on
// the UI thread, and an image reaches the screen. Needs a display: run under a virtual X server.
#include "framework/platform/EditorWindowWin32.h"

#include "TestHostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
// Stores copies in order of arrival, so a test can look at events after the call that caused them
// has returned.
class RecordingSink : public iplug::IWindowEventSink
{
public:
  void OnWindowEvent(const iplug::WindowEvent& event) override { mEvents.push_back(event); }
  std::vector<iplug::WindowEvent> mEvents;
};

class EditorWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHost = CreateTestHostWindow(400, 300, true);
    ASSERT_NE(mHost, nullptr) << "no window: is a display set?";
  }

  // The editor window closes before its parent. mHost is null when creation failed or when a test
  // has already destroyed it.
  void TearDown() override
  {
    mWindow.Close();
    if (mHost)
      DestroyWindow(mHost);
  }

  // Ticks are recorded by timer id, and the callback points back to this fixture, so the window
  // must be closed before the fixture goes away.
  bool Open()
  {
    return mWindow.Open(mHost, 320, 240, mSink, [this](unsigned id) { mTicks.push_back(id); });
  }

  // Searches from the newest event back. The pointer leads into mEvents, so the next recorded
  // event may invalidate it; use it before sending another message.
  const iplug::WindowEvent* Last(iplug::WindowEvent::EType type) const
  {
    for (auto it = mSink.mEvents.rbegin(); it != mSink.mEvents.rend(); ++it)
      if (it->type == type)
        return &*it;
    return nullptr;
  }

  HWND mHost = nullptr;
  RecordingSink mSink;
  std::vector<unsigned> mTicks;
  // Declared last and so destroyed first, while the sink and the tick list it reports to still
  // exist.
  iplug::Win32EditorWindow mWindow;
};

TEST_F(EditorWindow, OpensAChildOfItsOwnClass)
{
  iplug::Win32EditorWindow refused;
  // Without a host window there is nothing to be a child of, so opening fails.
  EXPECT_FALSE(refused.Open(nullptr, 100, 100, mSink, nullptr));
  ASSERT_TRUE(Open());
  EXPECT_EQ(GetParent(mWindow.Handle()), mHost);
  wchar_t className[64] = {};
  GetClassNameW(mWindow.Handle(), className, 64);
  EXPECT_STREQ(className, L"IPlugWndClass");
  RECT client{};
  GetClientRect(mWindow.Handle(), &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);

  mWindow.Resize(300, 200);
  const iplug::WindowEvent* resized = Last(iplug::WindowEvent::EType::kResized);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->width, 300);
  EXPECT_EQ(resized->height, 200);

  mWindow.Close();
  EXPECT_FALSE(mWindow.IsOpen());
  EXPECT_EQ(GetWindow(mHost, GW_CHILD), nullptr);
}

TEST_F(EditorWindow, MouseWheelAndKeysBecomeEvents)
{
  ASSERT_TRUE(Open());
  using EType = iplug::WindowEvent::EType;
  HWND window = mWindow.Handle();

  // SendMessageW to a window of the same thread returns only after its window procedure has run,
  // so the event is recorded without pumping messages.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20));
  const iplug::WindowEvent* down = Last(EType::kMouseDown);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->x, 10.f);
  EXPECT_EQ(down->y, 20.f);
  EXPECT_EQ(down->button, 1);
  EXPECT_TRUE(down->left);
  EXPECT_TRUE(down->shift);
  EXPECT_FALSE(down->ctrl);
  EXPECT_EQ(GetCapture(), window) << "a drag keeps the mouse";

  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(15, 25));
  const iplug::WindowEvent* move = Last(EType::kMouseMove);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->x, 15.f);
  EXPECT_TRUE(move->left);
  EXPECT_TRUE(move->ctrl);

  // wParam lists the buttons still held, and at the release that is none. The event therefore
  // names button 1 while its left flag is already false.
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(16, 26));
  const iplug::WindowEvent* up = Last(EType::kMouseUp);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->button, 1);
  EXPECT_FALSE(up->left);
  EXPECT_NE(GetCapture(), window);

  SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2));
  ASSERT_NE(Last(EType::kMouseDown), nullptr);
  EXPECT_EQ(Last(EType::kMouseDown)->button, 3);
  SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(1, 2));

  // The wheel names a screen point; the event carries window pixels and notches.
  POINT at{30, 40};
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the client point
  // (30, 40) is converted first and has to come back unchanged.
  ClientToScreen(window, &at);
  // The distance is a signed value in the high word: -2 * 120 is -240, and the cast to WORD keeps
  // its bits so that it reads back as -2 notches.
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
  const iplug::WindowEvent* wheel = Last(EType::kWheel);
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->x, 30.f);
  EXPECT_EQ(wheel->y, 40.f);
  EXPECT_EQ(wheel->delta, -2.f);
  EXPECT_TRUE(wheel->shift);

  SendMessageW(window, WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16));
  const iplug::WindowEvent* key = Last(EType::kKeyDown);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->virtualKey, VK_RETURN);
  // Bits 30 and 31 are set as in a real key release: the key was down before and is now going up.
  SendMessageW(window, WM_KEYUP, VK_RETURN, 1 | (0x1C << 16) | (3u << 30));
  ASSERT_NE(Last(EType::kKeyUp), nullptr);
  EXPECT_EQ(Last(EType::kKeyUp)->virtualKey, VK_RETURN);
  EXPECT_EQ(SendMessageW(window, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS) << "dialog hosts pass every key on";
}

TEST_F(EditorWindow, TimersTickOnTheUiThreadUntilStopped)
{
  ASSERT_TRUE(Open());
  ASSERT_TRUE(mWindow.StartTimer(7, 10));
  // Timer ticks need a running message loop, so the test pumps until three have come or the helper
  // gives up.
  PumpMessagesUntil([this] { return mTicks.size() >= 3; });
  ASSERT_GE(mTicks.size(), 3u);
  EXPECT_EQ(mTicks.front(), 7u);
  mWindow.StopTimer(7);
  // Cleared after the stop, so any entry that appears in the next 100 ms, about ten intervals,
  // would be a late tick.
  mTicks.clear();
  PumpMessagesFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(mTicks.empty());
}

TEST_F(EditorWindow, PresentsTheImage)
{
  ASSERT_TRUE(Open());
  // Lets the window's first paint messages pass, so they do not paint over the image presented
  // below.
  PumpMessagesFor(std::chrono::milliseconds(50));
  // Cairo's ARGB32 words in memory order: blue, green, red, alpha. Left half red, right half blue.
  const int width = 8, height = 4, stride = width * 4;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(stride * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      std::uint8_t* p = &pixels[static_cast<size_t>(y * stride + x * 4)];
      // Red is written to the third byte and blue to the first; with x < 4 as the left half,
      // columns 0 to 3 are red and 4 to 7 blue.
      p[0] = x < width / 2 ? 0 : 255;
      p[1] = 0;
      p[2] = x < width / 2 ? 255 : 0;
      p[3] = 255;
    }
  EXPECT_FALSE(mWindow.Present(nullptr, width, height, stride));
  // A row of 8 pixels needs 32 bytes, so a stride of 4 is refused; accepting it would make the
  // rows overlap.
  EXPECT_FALSE(mWindow.Present(pixels.data(), width, height, 4));
  ASSERT_TRUE(mWindow.Present(pixels.data(), width, height, stride));
  HDC dc = GetDC(mWindow.Handle());
  // The image is 8x4 in a much larger window. Blue at (6, 2) shows that it is drawn pixel for
  // pixel from the top left; stretched over the window, that point would be red.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 2), RGB(0, 0, 255));
  ReleaseDC(mWindow.Handle(), dc);
}

TEST_F(EditorWindow, HostDestroyingItsWindowIsReported)
{
  ASSERT_TRUE(Open());
  // Windows destroys child windows with their parent before DestroyWindow returns, so the event
  // can be checked at once.
  DestroyWindow(mHost);
  // Keeps TearDown from destroying the host window a second time.
  mHost = nullptr;
  ASSERT_NE(Last(iplug::WindowEvent::EType::kDestroyed), nullptr);
  EXPECT_FALSE(mWindow.IsOpen());
  mWindow.Close(); // nothing left to destroy
}
} // namespace
