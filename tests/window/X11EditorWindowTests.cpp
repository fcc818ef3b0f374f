/*
 * Tests the editor's X11 child window on its own, without a view or a run loop. A test opens it
 * inside a host window, presents images in memory, sends it events and calls ProcessEvents()
 * itself through Drain(). Translated events are collected in order by a recording sink, while
 * pixels, sizes and focus are read back from the server. The presentation tests run once with
 * OpenGL allowed and once without.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>
#include <vector>

#include "X11TestDisplay.h"
#include "platform/WindowRects.h"
#include "platform/X11EditorWindow.h"
#include "graphics/VirtualKeyCodes.h"

namespace
{
using iplug::WindowEvent;
using iplug::X11EditorWindow;
using tqtest::X11TestDisplay;

struct RecordingSink : iplug::IWindowEventSink
{
  std::vector<WindowEvent> events;
  void OnWindowEvent(const WindowEvent& event) override { events.push_back(event); }

  // Returns the first match or null. The pointer refers into events, so it is invalid once another
  // event is added or the list is cleared.
  const WindowEvent* Find(WindowEvent::EType type) const
  {
    for (const WindowEvent& event : events)
    {
      if (event.type == type)
        return &event;
    }
    return nullptr;
  }
};

/** A Cairo-layout image: one colour with a differently coloured square at the top left. */
struct TestImage
{
  int width;
  int height;
  // In bytes: each pixel is one 32-bit word, so a 300 pixel wide image has a stride of 1200.
  int stride;
  std::vector<std::uint32_t> words;

  TestImage(int w, int h, std::uint32_t fill, std::uint32_t corner)
    : width(w), height(h), stride(w * 4), words(static_cast<size_t>(w * h), fill)
  {
    // The extra bounds keep the 10x10 square inside images that are smaller than that.
    for (int y = 0; y < 10 && y < h; ++y)
      for (int x = 0; x < 10 && x < w; ++x)
        words[static_cast<size_t>(y * w + x)] = corner;
  }
  const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(words.data()); }
};

/** Reads everything the server has for the window: the test's own requests first, so that events it
 *  sent have surely been delivered. */
void Drain(X11EditorWindow& window, RecordingSink& sink, const X11TestDisplay& host)
{
  XSync(host.Get(), False);
  // Waiting for the server's reply also reads the pending events into this connection's queue,
  // where ProcessEvents() finds them.
  XSync(window.GetDisplay(), False);
  window.ProcessEvents(sink);
}

// The parameter says whether the window may use OpenGL.
class X11EditorWindowTest : public ::testing::TestWithParam<bool>
{
protected:
  void SetUp() override { ASSERT_TRUE(mHost.Ok()) << "needs an X server (run under xvfb-run)"; }
  X11TestDisplay mHost;
};

TEST_P(X11EditorWindowTest, ShowsTheImageAsAChildOfTheHostWindow)
{
  const bool allowGL = GetParam();
  X11EditorWindow window;
  ASSERT_TRUE(window.Open(mHost.Parent(), 320, 200, allowGL));
  // Also fails if OpenGL was allowed but could not be used; otherwise both runs might silently
  // test the same path.
  EXPECT_EQ(window.UsesOpenGL(), allowGL);
  const std::vector<Window> children = mHost.Children(mHost.Parent());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], window.WindowId());

  // The image is smaller than the window: the rest must be black, not garbage.
  TestImage image(300, 180, 0xFF0C1117u, 0xFFF5A623u);
  RecordingSink sink;
  Drain(window, sink, mHost);
  window.Present(image.Bytes(), image.width, image.height, image.stride);
  window.Present(image.Bytes(), image.width, image.height, image.stride); // the second goes the upload path
  // The words are 0xAARRGGBB and the alpha byte does not show up in the pixel, so 0xFF0C1117 reads
  // back as 0x0C1117.
  EXPECT_EQ(mHost.ReadPixel(window.WindowId(), 150, 100), 0x0C1117);
  EXPECT_EQ(mHost.ReadPixel(window.WindowId(), 3, 4), 0xF5A623);
  // x = 310 is right of the 300 pixel wide image, and y = 190 below is under its 180 rows.
  EXPECT_EQ(mHost.ReadPixel(window.WindowId(), 310, 100), 0x000000);
  EXPECT_EQ(mHost.ReadPixel(window.WindowId(), 100, 190), 0x000000);

  window.Close();
  EXPECT_TRUE(mHost.Children(mHost.Parent()).empty());
}

TEST_P(X11EditorWindowTest, FollowsResizesAndReportsBothClientSizes)
{
  X11EditorWindow window;
  ASSERT_TRUE(window.Open(mHost.Parent(), 320, 200, GetParam()));
  window.Resize(500, 400);
  TestImage image(500, 400, 0xFF4FD1C5u, 0xFF4FD1C5u);
  window.Present(image.Bytes(), image.width, image.height, image.stride);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(mHost.SizeOf(window.WindowId(), width, height));
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);
  // Outside the original 320x200, so the presented image has to cover the enlarged area as well.
  EXPECT_EQ(mHost.ReadPixel(window.WindowId(), 480, 390), 0x4FD1C5);

  iplug::EditorWindowRects rects;
  ASSERT_TRUE(iplug::GetEditorWindowRects(&window, rects));
  EXPECT_TRUE(rects.hasOwn);
  EXPECT_EQ(rects.own.width, 500);
  EXPECT_EQ(rects.own.height, 400);
  EXPECT_TRUE(rects.hasParent);
  EXPECT_EQ(rects.parent.width, 900);
  EXPECT_EQ(rects.parent.height, 700);

  // A zero size from the host is survivable: the window keeps one pixel.
  window.Resize(0, 0);
  window.Present(image.Bytes(), image.width, image.height, image.stride);
  ASSERT_TRUE(mHost.SizeOf(window.WindowId(), width, height));
  EXPECT_EQ(width, 1);
}

INSTANTIATE_TEST_SUITE_P(Presentation, X11EditorWindowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OpenGL" : "XPutImage"; });

TEST(X11EditorWindow, RefusesAParentThatDoesNotExist)
{
  X11TestDisplay host;
  ASSERT_TRUE(host.Ok());
  X11EditorWindow window;
  EXPECT_FALSE(window.Open(0, 100, 100));
  // Xlib's default error handler ends the process, so the window has to catch the error itself and
  // report it as false.
  EXPECT_FALSE(window.Open(0x7FFFFF0ul, 100, 100)); // no such window: a trapped error, not a crash
  EXPECT_FALSE(window.IsOpen());
  iplug::EditorWindowRects rects;
  EXPECT_FALSE(iplug::GetEditorWindowRects(&window, rects));
  EXPECT_FALSE(iplug::GetEditorWindowRects(nullptr, rects));
}

TEST(X11EditorWindow, SurvivesTheHostDestroyingItsWindowFirst)
{
  X11TestDisplay host;
  ASSERT_TRUE(host.Ok());
  X11EditorWindow window;
  ASSERT_TRUE(window.Open(host.Parent(), 200, 100));
  // Takes the editor's child window down with it. The window object learns of this from the event
  // read in Drain(), and the calls after that must not fail on the dead window id.
  host.DestroyParent();
  RecordingSink sink;
  Drain(window, sink, host);
  EXPECT_TRUE(window.IsDestroyed());
  EXPECT_NE(sink.Find(WindowEvent::EType::kDestroyed), nullptr);
  TestImage image(200, 100, 0xFF000000u, 0xFF000000u);
  window.Present(image.Bytes(), image.width, image.height, image.stride); // nothing left to draw on
  int width = 0;
  int height = 0;
  EXPECT_FALSE(window.GetParentClientSize(width, height));
  window.Close();
  EXPECT_FALSE(window.IsOpen());
}

TEST(X11EditorWindow, TranslatesPointerAndKeyEventsWithTheirOwnModifiers)
{
  X11TestDisplay host;
  ASSERT_TRUE(host.Ok());
  X11EditorWindow window;
  ASSERT_TRUE(window.Open(host.Parent(), 200, 100));
  RecordingSink sink;
  Drain(window, sink, host); // map and expose

  // Opening produces events of its own. They are discarded so that the indexes below count the
  // sent events alone.
  sink.events.clear();
  // X reports the button state from before the event. A press therefore arrives without
  // Button1Mask and a release with it, so the left flag has to take the button itself into
  // account: set for the press, clear for the release.
  host.SendButton(window.WindowId(), true, 40, 30, Button1, ShiftMask);
  host.SendButton(window.WindowId(), false, 41, 31, Button1, Button1Mask);
  host.SendButton(window.WindowId(), true, 40, 30, 4); // wheel up
  host.SendButton(window.WindowId(), false, 40, 30, 4);
  host.SendKey(window.WindowId(), true, XK_a, ControlMask);
  host.SendKey(window.WindowId(), true, XK_period);
  // Without the Num Lock modifier this key would stand for Home and not for the digit 7.
  host.SendKey(window.WindowId(), true, XK_KP_7, Mod2Mask); // Num Lock on
  host.SendKey(window.WindowId(), false, XK_Escape);
  Drain(window, sink, host);

  // Eight events were sent, but the press and release of wheel button 4 together give a single
  // kWheel event.
  ASSERT_EQ(sink.events.size(), 7u);
  const WindowEvent& down = sink.events[0];
  EXPECT_EQ(down.type, WindowEvent::EType::kMouseDown);
  EXPECT_EQ(down.button, 1);
  EXPECT_TRUE(down.left);
  EXPECT_TRUE(down.shift);
  EXPECT_FLOAT_EQ(down.x, 40.f);
  EXPECT_FLOAT_EQ(down.y, 30.f);
  const WindowEvent& up = sink.events[1];
  EXPECT_EQ(up.type, WindowEvent::EType::kMouseUp);
  EXPECT_FALSE(up.left);
  EXPECT_FALSE(up.shift) << "modifiers come from each event, not from the previous one";
  EXPECT_EQ(sink.events[2].type, WindowEvent::EType::kWheel);
  EXPECT_FLOAT_EQ(sink.events[2].delta, 1.f);

  const WindowEvent& ctrlA = sink.events[3];
  EXPECT_EQ(ctrlA.type, WindowEvent::EType::kKeyDown);
  EXPECT_EQ(ctrlA.virtualKey, iplug::kVK_A);
  EXPECT_TRUE(ctrlA.ctrl);
  // Ctrl+A is a command and carries no text, unlike the period below.
  EXPECT_STREQ(ctrlA.utf8, "");
  EXPECT_EQ(sink.events[4].virtualKey, iplug::kVK_OEM_PERIOD);
  EXPECT_STREQ(sink.events[4].utf8, ".");
  EXPECT_EQ(sink.events[5].virtualKey, iplug::kVK_NUMPAD7);
  EXPECT_STREQ(sink.events[5].utf8, "7");
  EXPECT_EQ(sink.events[6].type, WindowEvent::EType::kKeyUp);
  EXPECT_EQ(sink.events[6].virtualKey, iplug::kVK_ESCAPE);

  // Nothing waiting: returns at once.
  sink.events.clear();
  window.ProcessEvents(sink);
  EXPECT_TRUE(sink.events.empty());
}

TEST(X11EditorWindow, TakesKeyboardFocusOnlyWhenAskedAndGivesItBack)
{
  X11TestDisplay host;
  ASSERT_TRUE(host.Ok());
  // Makes the host window the owner of the focus, so that there is a definite window to give it
  // back to.
  XSetInputFocus(host.Get(), host.Parent(), RevertToParent, CurrentTime);
  XSync(host.Get(), False);
  X11EditorWindow window;
  ASSERT_TRUE(window.Open(host.Parent(), 200, 100));
  // Opening alone must not take the keyboard away from the host.
  EXPECT_EQ(host.FocusWindow(), host.Parent());

  window.SetKeyboardFocus(true);
  EXPECT_TRUE(window.HasKeyboardFocus());
  EXPECT_EQ(host.FocusWindow(), window.WindowId());
  window.SetKeyboardFocus(false);
  EXPECT_FALSE(window.HasKeyboardFocus());
  EXPECT_EQ(host.FocusWindow(), host.Parent());
}

} // namespace
