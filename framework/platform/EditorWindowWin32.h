#pragma once

#include <functional>

#include <windows.h>

#include "WindowEvent.h"

namespace iplug
{

/** The editor's Win32 child window inside the host's window (class "IPlugWndClass"), the Windows
 *  counterpart of X11EditorWindow: it turns mouse, wheel and key messages into WindowEvents for
 *  its sink, runs timers with SetTimer on the thread that created it (the host's UI thread), and
 *  presents a 32-bit BGRA image with GDI's StretchDIBits. Messages reach it through the host's
 *  message loop; nothing here blocks. */
class Win32EditorWindow
{
public:
  using TimerCallback = std::function<void(unsigned id)>;

  Win32EditorWindow() = default;
  ~Win32EditorWindow();
  Win32EditorWindow(const Win32EditorWindow&) = delete;
  Win32EditorWindow& operator=(const Win32EditorWindow&) = delete;

  /** Creates and shows the window under parent; false (with nothing left open) when the parent is
   *  not a window or the window cannot be made. Events go to sink, timer ticks to onTimer. */
  bool Open(HWND parent, int width, int height, IWindowEventSink& sink, TimerCallback onTimer);
  /** Stops the timers and destroys the window (unless its parent already took it away). Safe to
   *  call twice. */
  void Close();
  bool IsOpen() const { return mWindow != nullptr; }
  HWND Handle() const { return mWindow; }

  /** Starts (or restarts) timer id, due every intervalMs on the UI thread. */
  bool StartTimer(unsigned id, unsigned intervalMs);
  void StopTimer(unsigned id);

  void Resize(int width, int height);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /** Shows the image (premultiplied BGRA words, as Cairo's ARGB32) at the top-left corner. */
  bool Present(const unsigned char* pixels, int width, int height, int stride);

  /** Takes the keyboard focus, or gives it back to whoever had it before. */
  void SetKeyboardFocus(bool take);
  /** Hides the pointer over the window; showing it again puts it back where it was hidden. */
  void HideCursor(bool hide);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  /** Handles one message; false when the default handling should follow. */
  bool Translate(UINT message, WPARAM wParam, LPARAM lParam);
  void Send(const WindowEvent& event);

  HWND mWindow = nullptr;
  HWND mFocusBefore = nullptr;
  IWindowEventSink* mSink = nullptr;
  TimerCallback mOnTimer;
  int mWidth = 0;
  int mHeight = 0;
  int mHiddenAtX = 0;
  int mHiddenAtY = 0;
  bool mCursorHidden = false;
  bool mTrackingLeave = false;
  bool mClosing = false;
};

} // namespace iplug
