/*
 * Runs a child window inside the host's window and turns its messages into WindowEvents for one
 * sink. Open registers the window class, stores the sink and callback, and creates the window with
 * the object's pointer attached. WindowProc recovers that pointer and hands messages to Translate,
 * which fills an event and passes it to Send; whatever Translate declines goes to DefWindowProcW.
 * A non-null mWindow marks the window as open, and most methods do nothing without it. Close
 * undoes the cursor and focus changes before it destroys the window.
 */
#include "EditorWindowWin32.h"

#include <windowsx.h>

#include "ModuleInstance.h"

namespace iplug
{
namespace
{
constexpr wchar_t kWindowClassName[] = L"IPlugWndClass";

// The window class belongs to this DLL, not to the host program.
HINSTANCE ThisModule()
{
  return static_cast<HINSTANCE>(CurrentModuleInstance());
}

// Called by each Open that has a valid parent. The class outlives a single window, so finding it
// already registered counts as success.
bool RegisterWindowClass(WNDPROC procedure)
{
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(ThisModule(), kWindowClassName, &existing))
    return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // CS_DBLCLKS makes the second press of a double click arrive as WM_LBUTTONDBLCLK, which
  // Translate treats as another press.
  windowClass.style = CS_DBLCLKS | CS_OWNDC;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kWindowClassName;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void ReadModifiers(WindowEvent& event, WPARAM buttons)
{
  event.left = (buttons & MK_LBUTTON) != 0;
  event.right = (buttons & MK_RBUTTON) != 0;
  event.shift = (buttons & MK_SHIFT) != 0;
  event.ctrl = (buttons & MK_CONTROL) != 0;
  // The mouse message's button mask has no bit for Alt, so it is read from the key state.
  event.alt = GetKeyState(VK_MENU) < 0;
}

// The text a key types with the keyboard's current state, as UTF-8; empty for keys that type none
// (or only a control character). The dead-key state of the keyboard is left as it was.
void KeyText(UINT virtualKey, UINT scanCode, char (&utf8)[5])
{
  BYTE state[256];
  if (!GetKeyboardState(state))
    return;
  constexpr UINT kKeepKeyboardState = 0x4;
  wchar_t text[4] = {};
  const int units = ToUnicode(virtualKey, scanCode, state, text, 4, kKeepKeyboardState);
  // A negative count means a dead key and zero means no text. Two units are enough for a surrogate
  // pair. On these returns utf8 is left untouched.
  if (units <= 0 || units > 2 || text[0] < 0x20 || text[0] == 0x7F)
    return;
  // At most four bytes are written, which leaves the fifth for the NUL. For example, U+00E9 is one
  // unit and becomes two bytes, so the NUL goes to utf8[2]. A failed conversion returns 0 and
  // gives empty text.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, utf8, 4, nullptr, nullptr);
  utf8[bytes > 0 ? bytes : 0] = '\0';
}

void ReadKeyModifiers(WindowEvent& event)
{
  event.shift = GetKeyState(VK_SHIFT) < 0;
  event.ctrl = GetKeyState(VK_CONTROL) < 0;
  event.alt = GetKeyState(VK_MENU) < 0;
}
} // namespace

Win32EditorWindow::~Win32EditorWindow()
{
  Close();
}

bool Win32EditorWindow::Open(HWND parent, int width, int height, IWindowEventSink& sink, TimerCallback onTimer)
{
  // Reopening first takes down the previous window, so one object never owns two.
  Close();
  if (parent == nullptr || !IsWindow(parent) || !RegisterWindowClass(&WindowProc))
    return false;
  mSink = &sink;
  mOnTimer = std::move(onTimer);
  mWidth = width;
  mHeight = height;
  // Messages sent during creation arrive while mWindow is still null, so WindowProc gives them
  // default handling and the sink hears nothing until this call has returned.
  mWindow = CreateWindowExW(0, kWindowClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                            width, height, parent, nullptr, ThisModule(), this);
  if (mWindow == nullptr)
  {
    mSink = nullptr;
    mOnTimer = nullptr;
    return false;
  }
  return true;
}

void Win32EditorWindow::Close()
{
  if (mWindow == nullptr)
    return;
  // Both calls need a live mWindow, so they come before anything is cleared.
  HideCursor(false);
  SetKeyboardFocus(false);
  // Nothing reaches the sink while the window goes.
  mSink = nullptr;
  // Tells the WM_DESTROY handler that this destruction is our own and not the host's, so it leaves
  // mWindow to this method.
  mClosing = true;
  if (IsWindow(mWindow))
    DestroyWindow(mWindow);
  mClosing = false;
  mWindow = nullptr;
  mFocusBefore = nullptr;
  mOnTimer = nullptr;
}

bool Win32EditorWindow::StartTimer(unsigned id, unsigned intervalMs)
{
  return mWindow != nullptr && SetTimer(mWindow, id, intervalMs, nullptr) != 0;
}

void Win32EditorWindow::StopTimer(unsigned id)
{
  if (mWindow != nullptr)
    KillTimer(mWindow, id);
}

void Win32EditorWindow::Resize(int width, int height)
{
  mWidth = width;
  mHeight = height;
  if (mWindow != nullptr)
    SetWindowPos(mWindow, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

bool Win32EditorWindow::Present(const unsigned char* pixels, int width, int height, int stride)
{
  // A row must hold at least width pixels of four bytes each; a longer, padded row is fine.
  if (mWindow == nullptr || pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4)
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  // The bitmap is described as wide as its full rows, padding included, and only width pixels are
  // copied. With a stride of 1664 and a width of 400, biWidth is 416.
  info.bmiHeader.biWidth = stride / 4;
  info.bmiHeader.biHeight = -height; // top-down rows, as Cairo keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(mWindow);
  if (dc == nullptr)
    return false;
  const int lines = StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(mWindow, dc);
  return lines > 0;
}

void Win32EditorWindow::SetKeyboardFocus(bool take)
{
  if (mWindow == nullptr)
    return;
  if (take)
  {
    // Taking the focus twice must not record this window as its own predecessor.
    if (GetFocus() == mWindow)
      return;
    mFocusBefore = SetFocus(mWindow);
  }
  else if (GetFocus() == mWindow)
  {
    // Back to whoever had it, or to the host's window when that one is gone.
    SetFocus(mFocusBefore != nullptr && IsWindow(mFocusBefore) ? mFocusBefore : GetParent(mWindow));
    mFocusBefore = nullptr;
  }
}

void Win32EditorWindow::HideCursor(bool hide)
{
  // ShowCursor keeps a counter rather than a flag, so repeated requests are dropped here to keep
  // its calls balanced.
  if (hide == mCursorHidden || mWindow == nullptr)
    return;
  if (hide)
  {
    // Screen coordinates, as SetCursorPos expects when the pointer is shown again.
    POINT at{};
    GetCursorPos(&at);
    mHiddenAtX = at.x;
    mHiddenAtY = at.y;
    ShowCursor(FALSE);
  }
  else
  {
    SetCursorPos(mHiddenAtX, mHiddenAtY);
    ShowCursor(TRUE);
  }
  mCursorHidden = hide;
}

void Win32EditorWindow::Send(const WindowEvent& event)
{
  if (mSink != nullptr)
    mSink->OnWindowEvent(event);
}

LRESULT CALLBACK Win32EditorWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // WM_NCCREATE carries the pointer that Open gave to CreateWindowExW. It is stored on the window
  // so that later messages can find their object.
  if (message == WM_NCCREATE)
  {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32EditorWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The mWindow comparison rejects messages from before Open has stored the handle and after it
  // has been cleared. WM_GETDLGCODE answers with DLGC_WANTALLKEYS so that a dialog-style host loop
  // leaves Tab, arrows and Enter to the editor.
  if (self != nullptr && self->mWindow == window && self->Translate(message, wParam, lParam))
    return message == WM_GETDLGCODE ? DLGC_WANTALLKEYS : 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32EditorWindow::Translate(UINT message, WPARAM wParam, LPARAM lParam)
{
  WindowEvent event;
  switch (message)
  {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    {
      // Anything in this group that is not a release is a press, double click included. Buttons
      // are numbered 1 left, 2 middle, 3 right.
      const bool down = message != WM_LBUTTONUP && message != WM_MBUTTONUP && message != WM_RBUTTONUP;
      event.type = down ? WindowEvent::EType::kMouseDown : WindowEvent::EType::kMouseUp;
      event.button = (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) ? 2
                     : (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) ? 3
                                                                              : 1;
      event.x = static_cast<float>(GET_X_LPARAM(lParam));
      event.y = static_cast<float>(GET_Y_LPARAM(lParam));
      ReadModifiers(event, wParam);
      // A drag that leaves the window keeps reaching it until the button is released. The
      // keyboard focus is the view's to move (typed entry only), not every click's.
      if (down)
        SetCapture(mWindow);
      else if ((wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0)
        ReleaseCapture();
      Send(event);
      return true;
    }
    case WM_MOUSEMOVE:
      // TrackMouseEvent reports a single leave and then stops, so it is armed again on the first
      // move after each WM_MOUSELEAVE.
      if (!mTrackingLeave)
      {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, mWindow, 0};
        mTrackingLeave = TrackMouseEvent(&track) != FALSE;
      }
      event.type = WindowEvent::EType::kMouseMove;
      event.x = static_cast<float>(GET_X_LPARAM(lParam));
      event.y = static_cast<float>(GET_Y_LPARAM(lParam));
      ReadModifiers(event, wParam);
      Send(event);
      return true;
    case WM_MOUSELEAVE:
      mTrackingLeave = false;
      event.type = WindowEvent::EType::kMouseLeave;
      Send(event);
      return true;
    case WM_MOUSEWHEEL:
    {
      // The wheel reports where the pointer is on the screen; the editor wants window pixels.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(mWindow, &at);
      event.type = WindowEvent::EType::kWheel;
      event.x = static_cast<float>(at.x);
      event.y = static_cast<float>(at.y);
      // One wheel notch is WHEEL_DELTA (120) and gives 1.0; a fine-grained wheel reporting 60
      // gives 0.5. The sign is kept.
      event.delta = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
      ReadModifiers(event, GET_KEYSTATE_WPARAM(wParam));
      Send(event);
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      event.type = down ? WindowEvent::EType::kKeyDown : WindowEvent::EType::kKeyUp;
      event.virtualKey = static_cast<int>(wParam);
      ReadKeyModifiers(event);
      // Bits 16 to 23 of lParam hold the scan code. Only presses carry text.
      if (down)
        KeyText(static_cast<UINT>(wParam), static_cast<UINT>((lParam >> 16) & 0xFF), event.utf8);
      Send(event);
      // Alt combinations stay the host's (its menus), as keys nobody took would.
      return message == WM_KEYDOWN || message == WM_KEYUP;
    }
    case WM_GETDLGCODE:
      return true;
    case WM_TIMER:
      if (mOnTimer)
      {
        // The tick may close this window (and the callback with it): it runs from a copy.
        const TimerCallback onTimer = mOnTimer;
        onTimer(static_cast<unsigned>(wParam));
      }
      return true;
    case WM_PAINT:
    {
      // The empty paint marks the window as valid; without it Windows would keep sending WM_PAINT.
      // The picture itself comes later, through Present.
      PAINTSTRUCT paint;
      BeginPaint(mWindow, &paint);
      EndPaint(mWindow, &paint);
      event.type = WindowEvent::EType::kExposed;
      Send(event);
      return true;
    }
    case WM_ERASEBKGND:
      return true; // every frame covers the whole window
    case WM_SIZE:
      // Takes the size from Windows, so changes not made through Resize are tracked too.
      mWidth = LOWORD(lParam);
      mHeight = HIWORD(lParam);
      event.type = WindowEvent::EType::kResized;
      event.width = mWidth;
      event.height = mHeight;
      Send(event);
      return true;
    case WM_DESTROY:
      if (!mClosing)
      {
        // The host destroyed its window and ours with it.
        event.type = WindowEvent::EType::kDestroyed;
        Send(event);
        // Clearing the handle makes a later Close return at once.
        mWindow = nullptr;
      }
      return true;
    default:
      return false;
  }
}

} // namespace iplug
