#pragma once

#include <memory>

#include "WindowEvent.h"

struct _XDisplay;

namespace iplug
{

class GlxPresenter;
class XImagePresenter;

/** The editor's X11 child window inside the host's window, on a Display connection of its own,
 *  presenting a 32-bit BGRA image through OpenGL 3.3 or, when GL cannot be had or fails, through
 *  XPutImage. Everything here runs on the host's UI thread; nothing here blocks. */
class X11EditorWindow
{
public:
  X11EditorWindow();
  ~X11EditorWindow();

  X11EditorWindow(const X11EditorWindow&) = delete;
  X11EditorWindow& operator=(const X11EditorWindow&) = delete;

  /** Opens the connection and creates, maps and syncs the window under parent; false (with nothing
   *  left open) when the display or the parent cannot be used. allowGL false skips OpenGL. */
  bool Open(unsigned long parent, int width, int height, bool allowGL = true);
  /** Destroys the GL context and the window (unless its parent took it away) and closes the
   *  connection. Safe to call twice. */
  void Close();
  bool IsOpen() const { return mDisplay != nullptr; }

  /** The connection's file descriptor for the host's run loop; -1 when closed. */
  int ConnectionFd() const;
  /** Reads and dispatches only the events already waiting: never blocks. */
  void ProcessEvents(IWindowEventSink& sink);

  void Resize(int width, int height);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /** Shows the image (premultiplied BGRA words, as Cairo's ARGB32) at the top-left corner. */
  void Present(const unsigned char* pixels, int width, int height, int stride);
  bool UsesOpenGL() const;

  /** Takes the X keyboard focus (only when the window is viewable) or gives it back to whoever
   *  had it before. */
  void SetKeyboardFocus(bool take);
  bool HasKeyboardFocus() const { return mHoldsFocus; }

  /** Hides the pointer over the window; showing it again puts it back where it was hidden. */
  void HideCursor(bool hide);

  /** Client sizes of this window and of its parent; false for one that cannot be read. */
  bool GetClientSize(int& width, int& height) const;
  bool GetParentClientSize(int& width, int& height) const;

  unsigned long WindowId() const { return mWindow; }
  unsigned long ParentId() const { return mParent; }
  _XDisplay* GetDisplay() const { return mDisplay; }
  bool IsDestroyed() const { return mDestroyed; }

private:
  void Translate(void* xEvent, IWindowEventSink& sink);
  bool IsWindowViewable() const;

  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mParent = 0;
  unsigned long mColormap = 0;
  unsigned long mFocusBefore = 0;
  unsigned long mBlankCursor = 0;
  int mHiddenAtX = 0;
  int mHiddenAtY = 0;
  bool mCursorHidden = false;
  int mWidth = 0;
  int mHeight = 0;
  bool mMapped = false;
  bool mDestroyed = false;
  bool mHoldsFocus = false;
  bool mGLFailed = false;
  std::unique_ptr<GlxPresenter> mGL;
  std::unique_ptr<XImagePresenter> mXImage;
};

} // namespace iplug
