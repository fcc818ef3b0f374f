#pragma once

#include <memory>

#include "IPlugView.h"
#include "platform/WindowEvent.h"

namespace iplug
{

/** What the editor view hears from its window: the window's input events, and its timer ticks,
 *  all on the host's UI thread. */
class IPlugViewWindowClient : public IWindowEventSink
{
public:
  /** The window has events waiting: the client drains them with IPlugViewWindow::ProcessEvents. */
  virtual void OnEventsReady() = 0;
  virtual void OnRedrawTimer() = 0;
  virtual void OnIdleTimer() = 0;
};

/** The editor view's native window under the host's parent, one body per platform (X11 on Linux,
 *  Win32 on Windows): it creates the child window, sizes it, presents the drawn image, runs the
 *  view's two timers on the UI thread (through the host's run loop or the window's own timers),
 *  delivers the window's events, moves the keyboard focus, hides the cursor and destroys it all
 *  again. Nothing here blocks. */
class IPlugViewWindow
{
public:
  virtual ~IPlugViewWindow() = default;

  /** Creates and shows the window under parent (the handle of PlugViewPlatformType()); false,
   *  with nothing left open, when the parent cannot be used. */
  virtual bool Open(void* parent, int width, int height, IPlugViewWindowClient& client) = 0;
  /** Stops the timers and destroys the window (unless its parent took it away). Safe twice. */
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  /** The host destroyed the window before Close. */
  virtual bool IsDestroyed() const = 0;
  /** The handle the platform's window queries take (IGraphics::SetWindow, WindowRects). */
  virtual void* NativeHandle() = 0;

  /** Starts the redraw and the idle timer; the frame is the host's, for its run loop. Does
   *  nothing when they are running or when the host offers no way to run them. */
  virtual void StartTimers(Steinberg::IPlugFrame* frame, Steinberg::uint64 redrawMs, Steinberg::uint64 idleMs) = 0;
  /** Stops them; from inside a tick it takes effect when the tick returns. */
  virtual void StopTimers() = 0;
  /** Delivers the events already waiting to the client, without blocking. */
  virtual void ProcessEvents() = 0;

  virtual void Resize(int width, int height) = 0;
  /** Shows the image (premultiplied BGRA words, as Cairo's ARGB32) at the top-left corner; a null
   *  image shows the window's background. */
  virtual void Present(const unsigned char* pixels, int width, int height, int stride) = 0;
  /** Takes the keyboard focus, or gives it back to the host. */
  virtual void SetKeyboardFocus(bool take) = 0;
  /** Hides the pointer over the window; showing it again puts it back where it was hidden. */
  virtual void HideCursor(bool hide) = 0;
};

/** The platform type the editor view accepts in attached(): "X11EmbedWindowID" on Linux, "HWND"
 *  on Windows. */
Steinberg::FIDString PlugViewPlatformType();

/** A closed window of this platform's kind. */
std::unique_ptr<IPlugViewWindow> CreatePlugViewWindow();

} // namespace iplug
