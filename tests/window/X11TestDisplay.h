/*
 * Plays the host's side of an X11 editor test: it owns a separate connection and a mapped window,
 * sends made-up input to a window and reads back pixels, sizes and focus. The senders only flush,
 * so the receiving side has to process its own events before an effect can be seen, while the
 * readers wait for the server's answer. A failed connection leaves the object empty, so Ok() has
 * to be checked before anything else is called.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace tqtest
{

/** The test's own connection to the X server (the one xvfb-run provides) with a mapped top-level
 *  window standing in for the host's window. */
class X11TestDisplay
{
public:
  X11TestDisplay(int width = 900, int height = 700)
  {
    // Tries up to 50 times with 2 ms pauses, about a tenth of a second, before giving up with
    // mDisplay still null.
    for (int attempt = 0; attempt < 50 && !mDisplay; ++attempt)
    {
      mDisplay = XOpenDisplay(nullptr); // Xvfb refuses now and then with EAGAIN
      if (!mDisplay)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!mDisplay)
      return;
    const int screen = DefaultScreen(mDisplay);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(mDisplay, screen);
    // Keeps a window manager from placing, framing or reparenting the window, so it stays at (0,
    // 0) and keeps its requested size.
    attributes.override_redirect = True;
    mParent = XCreateWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(mDisplay, mParent);
    // Waits until the server has created and mapped the window, so another connection can use its
    // id straight away.
    XSync(mDisplay, False);
  }
  ~X11TestDisplay()
  {
    if (!mDisplay)
      return;
    // mParent is 0 after DestroyParent(); destroying the same window twice would raise an X error.
    if (mParent)
      XDestroyWindow(mDisplay, mParent);
    XCloseDisplay(mDisplay);
  }
  // The object owns the connection and the window; a copy would close both a second time.
  X11TestDisplay(const X11TestDisplay&) = delete;
  X11TestDisplay& operator=(const X11TestDisplay&) = delete;

  bool Ok() const { return mDisplay != nullptr && mParent != 0; }
  Display* Get() const { return mDisplay; }
  Window Parent() const { return mParent; }

  // Acts as a host that drops its window early. Ok() is false from here on, though the connection
  // stays open.
  void DestroyParent()
  {
    XDestroyWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    mParent = 0;
  }

  // Direct children only, from the bottom of the stack to the top; the list is empty when the
  // query fails. Xlib allocates the array, so it is copied and freed here.
  std::vector<Window> Children(Window window) const
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(mDisplay, window, &root, &parent, &children, &count))
    {
      result.assign(children, children + count);
      if (children)
        XFree(children);
    }
    return result;
  }

  // On failure width and height keep the values the caller gave them.
  bool SizeOf(Window window, int& width, int& height) const
  {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(mDisplay, window, &attributes))
      return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }

  /** The pixel at (x, y) of a window as 0xRRGGBB, or -1 when it cannot be read. */
  long ReadPixel(Window window, int x, int y) const
  {
    XSync(mDisplay, False);
    XImage* image = XGetImage(mDisplay, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XVisualInfo templ{};
    int count = 0;
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, window, &attributes);
    // The layout of a pixel value depends on the window's visual, so the colour masks are looked
    // up for exactly that visual.
    templ.visualid = XVisualIDFromVisual(attributes.visual);
    long rgb = -1;
    if (XVisualInfo* info = XGetVisualInfo(mDisplay, VisualIDMask, &templ, &count))
    {
      // Shifts a channel down to bit 0: with red mask 0xFF0000 the shift is 16, and pixel 0xF5A623
      // gives 0xF5. An empty mask gives 0. Channels are not widened, so the result is 0xRRGGBB
      // only when each has eight bits.
      auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !((mask >> shift) & 1ul))
          ++shift;
        return static_cast<long>((pixel & mask) >> shift);
      };
      rgb = (channel(info->red_mask) << 16) | (channel(info->green_mask) << 8) | channel(info->blue_mask);
      XFree(info);
    }
    XDestroyImage(image);
    return rgb;
  }

  void SendButton(Window window, bool press, int x, int y, unsigned button, unsigned state = 0) const
  {
    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = mDisplay;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(mDisplay);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = button;
    event.xbutton.state = state;
    event.xbutton.same_screen = True;
    // Only clients that selected this event type on the window receive it, and it is not passed up
    // to the parent. The server marks it as sent by a client.
    XSendEvent(mDisplay, window, False, press ? ButtonPressMask : ButtonReleaseMask, &event);
    XFlush(mDisplay);
  }

  // X reports the buttons as they were just before the event, so Button1Mask is missing from the
  // press and present in the release.
  void SendClick(Window window, int x, int y, unsigned state = 0) const
  {
    SendButton(window, true, x, y, Button1, state);
    SendButton(window, false, x, y, Button1, state | Button1Mask);
  }

  /** The pointer moved to (x, y) of the window; state holds the buttons and modifiers held. */
  void SendMotion(Window window, int x, int y, unsigned state = 0) const
  {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = mDisplay;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(mDisplay);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = state;
    event.xmotion.same_screen = True;
    XSendEvent(mDisplay, window, False, PointerMotionMask, &event);
    XFlush(mDisplay);
  }

  /** Press at (x, y), move to (x + dx, y + dy) in steps with the left button held, release there. */
  void SendDrag(Window window, int x, int y, int dx, int dy, unsigned state = 0, int steps = 4) const
  {
    // The steps use integer division: dx = 10 in 4 steps moves by 2, 5, 7 and 10. The last step
    // lands exactly on the end point, where the button is then released.
    SendButton(window, true, x, y, Button1, state);
    for (int i = 1; i <= steps; ++i)
      SendMotion(window, x + dx * i / steps, y + dy * i / steps, state | Button1Mask);
    SendButton(window, false, x + dx, y + dy, Button1, state | Button1Mask);
  }

  // The keycode follows from the server's current keyboard mapping and is 0 for a keysym that is
  // not on it. Shift is not added, so a shifted character needs ShiftMask in state.
  void SendKey(Window window, bool press, unsigned long keysym, unsigned state = 0) const
  {
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = mDisplay;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(mDisplay);
    event.xkey.keycode = XKeysymToKeycode(mDisplay, keysym);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    XSendEvent(mDisplay, window, False, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(mDisplay);
  }

  // The result can also be None or PointerRoot, which are not windows, so compare it with a known
  // id.
  Window FocusWindow() const
  {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    return focus;
  }

private:
  Display* mDisplay = nullptr;
  Window mParent = 0;
};

} // namespace tqtest
