/*
 * Runs the editor's child window on a private X connection: creates it inside the host's window,
 * turns X events into WindowEvent values for a sink, and shows the editor's image. Open picks the
 * GL visual, creates the window and then settles on one presenter; Present can later drop from GL
 * to XImage, never the other way until the next Open. The mapped, destroyed and focus flags follow
 * the server's events, and the drawing, focus and cursor methods check them before acting.
 * Requests that can fail because a window has vanished run under an X11ErrorTrap, since Xlib's
 * default error handler ends the whole process.
 */
#include "X11EditorWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "GlxPresenter.h"
#include "KeyboardMapping.h"
#include "X11ErrorTrap.h"
#include "XImagePresenter.h"

namespace iplug
{
namespace
{
// StructureNotifyMask is what brings the configure, map, unmap and destroy events on which the
// size and state flags depend.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
constexpr unsigned long kXEmbedMapped = 1;

void ReadModifiers(unsigned state, WindowEvent& event)
{
  event.shift = (state & ShiftMask) != 0;
  event.ctrl = (state & ControlMask) != 0;
  event.alt = (state & Mod1Mask) != 0;
  event.left = (state & Button1Mask) != 0;
  event.right = (state & Button3Mask) != 0;
}

// Button, motion, crossing and key events all carry the pointer position and the modifier state.
template <class TXPointerEvent>
void ReadPointer(const TXPointerEvent& x, WindowEvent& event)
{
  event.x = static_cast<float>(x.x);
  event.y = static_cast<float>(x.y);
  ReadModifiers(x.state, event);
}

// A busy server can refuse a connection for a moment (EAGAIN on its socket's backlog); a few
// quick retries keep the editor from failing to open for that.
Display* OpenDisplay()
{
  for (int attempt = 0; attempt < 20; ++attempt)
  {
    errno = 0;
    if (Display* display = XOpenDisplay(nullptr))
      return display;
    if (errno != EAGAIN)
      return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return nullptr;
}

// The window may belong to the host and disappear at any moment, hence the trap. width and height
// are written only on success.
bool ClientSizeOf(Display* display, Window window, int& width, int& height)
{
  if (!display || !window)
    return false;
  X11ErrorTrap trap(display);
  XWindowAttributes attributes{};
  const Status status = XGetWindowAttributes(display, window, &attributes);
  if (trap.HasError() || status == 0)
    return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}
} // namespace

X11EditorWindow::X11EditorWindow() = default;

X11EditorWindow::~X11EditorWindow()
{
  Close();
}

bool X11EditorWindow::Open(unsigned long parent, int width, int height, bool allowGL)
{
  // Opening again starts from scratch; this also clears the flags left by a window that was
  // destroyed.
  Close();
  if (parent == 0)
    return false;
  Display* display = OpenDisplay();
  if (!display)
    return false;
  // Stored before anything else can fail, because Close does nothing without mDisplay and the
  // failure path below relies on it.
  mDisplay = display;
  mParent = parent;
  // X refuses windows with a zero width or height.
  mWidth = std::max(1, width);
  mHeight = std::max(1, height);
  const int screen = DefaultScreen(display);

  // The GL configuration decides the visual, so it is chosen before the window exists.
  Visual* visual = DefaultVisual(display, screen);
  int depth = DefaultDepth(display, screen);
  mGL = std::make_unique<GlxPresenter>();
  unsigned long visualId = 0;
  int glDepth = 0;
  bool glVisual = allowGL && mGL->ChooseConfig(display, screen, visualId, glDepth);
  if (glVisual)
  {
    XVisualInfo templ{};
    templ.visualid = visualId;
    int count = 0;
    // Visual and depth are taken from the same entry, as a mismatched pair makes XCreateWindow
    // fail. Without an entry the defaults chosen above stay in use and GL is given up.
    if (XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &templ, &count))
    {
      visual = info->visual;
      depth = info->depth;
      XFree(info);
    }
    else
    {
      glVisual = false;
    }
  }

  {
    X11ErrorTrap trap(display);
    // A window whose visual differs from its parent's cannot inherit the parent's colormap, and
    // with another depth it cannot inherit the border either; both are therefore given explicitly,
    // or creation would end in BadMatch.
    mColormap = XCreateColormap(display, parent, visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = mColormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = kEventMask;
    mWindow = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                            depth, InputOutput, visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask,
                            &attributes);
    // XCreateWindow returns an id made on the client side, non-zero even when the server refused
    // the window. Only the trap's round trip reveals the failure, and mWindow is zeroed to signal
    // it below.
    if (trap.HasError())
    {
      if (mWindow)
        XDestroyWindow(display, mWindow);
      mWindow = 0;
    }
  }
  if (!mWindow)
  {
    mGL.reset();
    Close();
    return false;
  }

  // Hosts that speak XEmbed read this; the others simply show the mapped child.
  const Atom embedInfo = XInternAtom(display, "_XEMBED_INFO", False);
  // The pair is the protocol version and the flags. Xlib reads format 32 data as an array of long,
  // even where long has 64 bits, so the element type must stay unsigned long.
  const unsigned long info[2] = {0, kXEmbedMapped};
  XChangeProperty(display, mWindow, embedInfo, embedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XMapWindow(display, mWindow);
  XSync(display, False);
  // Set without waiting for MapNotify, so a Present made before the first event is already shown.
  mMapped = true;

  // The GL object exists even when GL was not allowed or found no configuration, so it is dropped
  // here in those cases too. From here on a non-null mGL means that GL is in use.
  if (!glVisual || !mGL->Create(mWindow))
    mGL.reset();
  if (!mGL)
  {
    mXImage = std::make_unique<XImagePresenter>();
    if (!mXImage->Create(display, mWindow, visual, depth))
      mXImage.reset();
  }
  return true;
}

void X11EditorWindow::Close()
{
  if (!mDisplay)
    return;
  // Focus can be handed back only while the window and the connection still exist.
  if (mHoldsFocus)
    SetKeyboardFocus(false);
  {
    X11ErrorTrap trap(mDisplay);
    if (mBlankCursor)
      XFreeCursor(mDisplay, mBlankCursor);
    // The presenters hold resources tied to the window and the connection, so they go before both.
    mGL.reset();
    mXImage.reset();
    // When the parent was destroyed, the server has already removed this window with it.
    if (mWindow && !mDestroyed)
      XDestroyWindow(mDisplay, mWindow);
    if (mColormap)
      XFreeColormap(mDisplay, mColormap);
    trap.HasError();
  }
  // The trap's scope ends above because its destructor still syncs the display, which must not be
  // closed by then.
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
  mWindow = 0;
  mParent = 0;
  mColormap = 0;
  mFocusBefore = 0;
  mBlankCursor = 0;
  mCursorHidden = false;
  mMapped = false;
  mDestroyed = false;
  mHoldsFocus = false;
  mGLFailed = false;
}

int X11EditorWindow::ConnectionFd() const
{
  return mDisplay ? ConnectionNumber(mDisplay) : -1;
}

void X11EditorWindow::ProcessEvents(IWindowEventSink& sink)
{
  if (!mDisplay)
    return;
  // XPending reads only what the socket already holds, so a host that calls us constantly, data
  // or not, never waits here.
  int pending = XPending(mDisplay);
  // The sink may close the window while handling an event, so mDisplay is tested again before the
  // next read.
  while (pending-- > 0 && mDisplay)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    Translate(&event, sink);
  }
}

void X11EditorWindow::Translate(void* xEvent, IWindowEventSink& sink)
{
  XEvent& x = *static_cast<XEvent*>(xEvent);
  if (x.xany.window != mWindow)
    return;
  WindowEvent event;
  switch (x.type)
  {
    case ButtonPress:
    case ButtonRelease:
    {
      const unsigned button = x.xbutton.button;
      ReadPointer(x.xbutton, event);
      // X reports the wheel as buttons: 4 is away from the user, 5 towards, 6 and 7 horizontal. A
      // notch sends a press and a release, and only the press counts.
      if (button >= 4 && button <= 7)
      {
        if (x.type == ButtonRelease || button >= 6)
          return; // one notch per press; no horizontal wheel in the editor
        event.type = WindowEvent::EType::kWheel;
        event.delta = button == 4 ? 1.0f : -1.0f;
        break;
      }
      event.type = x.type == ButtonPress ? WindowEvent::EType::kMouseDown : WindowEvent::EType::kMouseUp;
      event.button = static_cast<int>(button);
      // The state holds the buttons before this event; the pressed one is held from now on.
      const bool down = x.type == ButtonPress;
      // On a left press the state still lacks Button1Mask, so left is set to true; on the release
      // it still has the mask, so left is set to false.
      if (button == Button1)
        event.left = down;
      if (button == Button3)
        event.right = down;
      break;
    }
    case MotionNotify:
    {
      // Only the latest position of a burst matters.
      XEvent next;
      while (XCheckTypedWindowEvent(mDisplay, mWindow, MotionNotify, &next))
        x = next;
      event.type = WindowEvent::EType::kMouseMove;
      ReadPointer(x.xmotion, event);
      break;
    }
    case LeaveNotify:
      if (x.xcrossing.mode != NotifyNormal)
        return; // grabs and ungrabs are not the pointer leaving
      event.type = WindowEvent::EType::kMouseLeave;
      ReadPointer(x.xcrossing, event);
      break;
    case KeyPress:
    case KeyRelease:
    {
      event.type = x.type == KeyPress ? WindowEvent::EType::kKeyDown : WindowEvent::EType::kKeyUp;
      ReadPointer(x.xkey, event);
      KeySym typed = NoSymbol;
      char latin1[8];
      XLookupString(&x.xkey, latin1, sizeof(latin1), &typed, nullptr);
      const bool keypad = typed >= XK_KP_Space && typed <= XK_KP_9;
      // typed follows Shift and Num Lock, while index 0 gives the unshifted symbol, so Shift+A and
      // A share one virtual key. Keypad keys keep typed, because there Num Lock decides between a
      // digit and a navigation key.
      const KeySym base = keypad ? typed : XLookupKeysym(&x.xkey, 0);
      event.virtualKey = VirtualKeyFromKeySym(base);
      // With Ctrl or Alt held the key is a shortcut, so it carries no text, only its virtual key.
      if (!event.ctrl && !event.alt)
        EncodeUtf8(CharacterFromKeySym(typed), event.utf8);
      if (event.virtualKey == 0 && event.utf8[0] == 0)
        return;
      break;
    }
    case Expose:
      // A count above 0 announces more exposures of the same series; only the last is reported, as
      // the whole image is shown anyway.
      if (x.xexpose.count > 0)
        return;
      event.type = WindowEvent::EType::kExposed;
      break;
    case ConfigureNotify:
      // Moves arrive here too, and so does the echo of our own Resize, which has already stored
      // the new size. Only a size imposed from outside reaches the sink.
      if (x.xconfigure.width == mWidth && x.xconfigure.height == mHeight)
        return;
      mWidth = x.xconfigure.width;
      mHeight = x.xconfigure.height;
      event.type = WindowEvent::EType::kResized;
      event.width = mWidth;
      event.height = mHeight;
      break;
    case MapNotify:
      mMapped = true;
      // Frames presented while unmapped were skipped, so mapping asks for a new one.
      event.type = WindowEvent::EType::kExposed;
      break;
    case UnmapNotify:
      mMapped = false;
      return;
    case DestroyNotify:
      // From here on the window id is dead; the flag keeps later calls, Close included, from using
      // it.
      mDestroyed = true;
      mMapped = false;
      mHoldsFocus = false;
      event.type = WindowEvent::EType::kDestroyed;
      break;
    case FocusOut:
      // NotifyInferior means the focus went to a child of this window, and the grab modes are
      // temporary; neither counts as losing it.
      if (x.xfocus.mode == NotifyNormal && x.xfocus.detail != NotifyInferior)
        mHoldsFocus = false; // someone else took it; nothing to give back
      return;
    default:
      return;
  }
  sink.OnWindowEvent(event);
}

void X11EditorWindow::Resize(int width, int height)
{
  if (!mDisplay || mDestroyed)
    return;
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == mWidth && height == mHeight)
    return;
  // Stored before the request is sent, so the ConfigureNotify it causes compares equal and is not
  // reported as a resize.
  mWidth = width;
  mHeight = height;
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(mDisplay);
}

void X11EditorWindow::Present(const unsigned char* pixels, int width, int height, int stride)
{
  if (!mDisplay || mDestroyed || !mMapped)
    return; // nothing is swapped while unmapped
  if (mGL && !mGL->Present(pixels, width, height, stride, mWidth, mHeight))
  {
    // The context failed: from now on the image goes through XPutImage.
    mGL.reset();
    mGLFailed = true;
    XWindowAttributes attributes{};
    // The visual and depth chosen in Open were not kept, so they are read back from the window.
    // The new presenter then shows this same frame below.
    if (XGetWindowAttributes(mDisplay, mWindow, &attributes))
    {
      mXImage = std::make_unique<XImagePresenter>();
      if (!mXImage->Create(mDisplay, mWindow, attributes.visual, attributes.depth))
        mXImage.reset();
    }
  }
  if (!mGL && mXImage)
    mXImage->Present(pixels, width, height, stride, mWidth, mHeight);
}

bool X11EditorWindow::UsesOpenGL() const
{
  return mGL != nullptr;
}

bool X11EditorWindow::IsWindowViewable() const
{
  if (!mDisplay || mDestroyed)
    return false;
  X11ErrorTrap trap(mDisplay);
  XWindowAttributes attributes{};
  const Status status = XGetWindowAttributes(mDisplay, mWindow, &attributes);
  return !trap.HasError() && status != 0 && attributes.map_state == IsViewable;
}

void X11EditorWindow::SetKeyboardFocus(bool take)
{
  if (!mDisplay || mDestroyed || take == mHoldsFocus)
    return;
  X11ErrorTrap trap(mDisplay);
  if (take)
  {
    // Giving focus to a window that is not viewable is a BadMatch error, and being mapped is not
    // enough: every ancestor must be mapped too.
    if (!IsWindowViewable())
      return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    // PointerRoot and None are not windows that could be given the focus back, so the parent
    // stands in for them.
    mFocusBefore = (focus == PointerRoot || focus == None || focus == mWindow) ? mParent : focus;
    XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
    mHoldsFocus = !trap.HasError();
  }
  else
  {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    // If the focus has moved elsewhere in the meantime, it is left there.
    if (focus == mWindow && mFocusBefore)
      XSetInputFocus(mDisplay, mFocusBefore, RevertToParent, CurrentTime);
    trap.HasError(); // the window that had it may be gone
    mHoldsFocus = false;
    mFocusBefore = 0;
  }
}

void X11EditorWindow::HideCursor(bool hide)
{
  if (!mDisplay || mDestroyed || hide == mCursorHidden)
    return;
  X11ErrorTrap trap(mDisplay);
  if (hide)
  {
    // Made on the first hide and kept until Close.
    if (!mBlankCursor)
    {
      static const char kEmpty[1] = {0};
      Pixmap blank = XCreateBitmapFromData(mDisplay, mWindow, kEmpty, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(mDisplay, blank, blank, &black, &black, 0, 0);
      // The server keeps what the cursor needs, so the pixmap can go at once.
      XFreePixmap(mDisplay, blank);
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    // The position is relative to this window, as XWarpPointer expects below, so the pointer
    // returns to the right spot even if the window has moved.
    XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &mHiddenAtX, &mHiddenAtY, &mask);
    XDefineCursor(mDisplay, mWindow, mBlankCursor);
  }
  else
  {
    XUndefineCursor(mDisplay, mWindow);
    XWarpPointer(mDisplay, None, mWindow, 0, 0, 0, 0, mHiddenAtX, mHiddenAtY);
  }
  // After a failed hide the flag stays false, so the next request to hide tries again.
  mCursorHidden = !trap.HasError() && hide;
}

bool X11EditorWindow::GetClientSize(int& width, int& height) const
{
  return !mDestroyed && ClientSizeOf(mDisplay, mWindow, width, height);
}

bool X11EditorWindow::GetParentClientSize(int& width, int& height) const
{
  // mParent is not queried once this window is destroyed, since the parent has usually gone first.
  return !mDestroyed && ClientSizeOf(mDisplay, mParent, width, height);
}

} // namespace iplug
