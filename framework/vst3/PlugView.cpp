/*
 * Runs the plug-in's editor inside a host window, turning host calls, window events and timer
 * ticks into calls on the graphics object and the delegate. The redraw tick is the main path: it
 * drains events, settles postponed resizes, passes changed parameter values to the controls and
 * presents a frame. Window events, ticks and the host calls that open, close, size or feed input
 * to the editor hold a ScopedDispatch, since plug-in code or the host may close the view from
 * inside them. Size requests run both ways, and a few flags keep one from nesting inside the
 * other.
 */
#include "PlugView.h"

#include <cmath>
#include <cstring>

#include "graphics/IGraphics.h"
#include "graphics/IKeyPress.h"
#include "platform/KeyboardMapping.h"
#include "platform/WebAddressOpener.h"
#include "plugin/IEditorDelegate.h"

namespace iplug
{
using namespace Steinberg;

namespace
{
// Runs the body of an interface method and turns any exception into kInternalError, because an
// exception must not unwind into the host's code.
template <typename Function>
tresult Guarded(Function&& function)
{
  try
  {
    return function();
  }
  catch (...)
  {
    return kInternalError;
  }
}

// Builds a key press from the host's character and key code, either of which may be 0. For key 'a'
// with code 0, the virtual key comes from the character and the text is "a".
IKeyPress KeyPressFromVst3(char16 key, int16 keyCode, int16 modifiers)
{
  const bool shift = (modifiers & kVst3ShiftKey) != 0;
  // Command and Control both count as ctrl, so shortcuts need only one test.
  const bool ctrl = (modifiers & (kVst3CommandKey | kVst3ControlKey)) != 0;
  const bool alt = (modifiers & kVst3AlternateKey) != 0;
  int vk = keyCode != 0 ? VirtualKeyFromVst3KeyCode(keyCode) : 0;
  if (vk == 0)
    vk = VirtualKeyFromCharacter(key);
  // Control characters below 0x20 and delete (0x7F) are not text; the key code gets a second
  // chance to supply a character.
  char32_t character = (key >= 0x20 && key != 0x7F) ? static_cast<char32_t>(key) : 0;
  if (character == 0)
    character = CharacterFromVst3KeyCode(keyCode);
  IKeyPress press(nullptr, vk, shift, ctrl, alt);
  // Shortcuts carry no text, so Ctrl+C does not type a "c" into a field.
  if (!ctrl && !alt)
    EncodeUtf8(character, press.utf8);
  return press;
}
} // namespace

class PlugView::ScopedDispatch
{
public:
  explicit ScopedDispatch(PlugView& view) : mView(view)
  {
    mView.addRef(); // the host may release the view from inside this call
    ++mView.mDispatchDepth;
  }
  ~ScopedDispatch()
  {
    // Only the outermost callback frees the retired graphics: going from depth 2 to 1 keeps it,
    // because the outer callback may still be running inside it.
    if (--mView.mDispatchDepth == 0)
      mView.mRetiredGraphics.reset();
    // Must come last: this may drop the final reference and delete the view, after which no member
    // can be touched.
    mView.release();
  }
  ScopedDispatch(const ScopedDispatch&) = delete;
  ScopedDispatch& operator=(const ScopedDispatch&) = delete;

private:
  PlugView& mView;
};

// No window opens until attached(). The created window object has to exist, as the rest of the
// class uses mWindow without a null check.
PlugView::PlugView(IEditorDelegate& delegate)
  : mDelegate(delegate), mWindow(CreatePlugViewWindow())
{
}

PlugView::~PlugView()
{
  // Covers a last release without a preceding removed(), so the delegate is not left pointing at
  // this view or its graphics.
  Close();
  mRetiredGraphics.reset();
}

// ---- FUnknown ----

tresult PLUGIN_API PlugView::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // Both bases derive from FUnknown, so a request for it is answered through IPlugView; one fixed
  // choice keeps the pointer identical on each query.
  if (FUnknown::iid.Matches(iid) || IPlugView::iid.Matches(iid))
  {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  // The cast moves the pointer to the second base's own table, so returning plain this would give
  // the host the wrong slots.
  if (IPlugViewContentScaleSupport::iid.Matches(iid))
  {
    addRef();
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API PlugView::addRef()
{
  return ++mRefCount;
}

uint32 PLUGIN_API PlugView::release()
{
  // The count is kept in a local because mRefCount no longer exists after the delete.
  const uint32 count = --mRefCount;
  if (count == 0)
    delete this;
  return count;
}

// ---- IPlugView ----

tresult PLUGIN_API PlugView::isPlatformTypeSupported(FIDString type)
{
  // A null type also ends in kResultFalse, since && binds tighter than the conditional.
  return type && std::strcmp(type, PlugViewPlatformType()) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugView::attached(void* parent, FIDString type)
{
  return Guarded([&]() -> tresult {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue)
      return kInvalidArgument;
    if (mAttached)
      return kResultFalse;
    ScopedDispatch dispatch(*this);
    bool opened = false;
    try
    {
      opened = Open(parent);
    }
    catch (...)
    {
      // A layout that fails halfway leaves no attached window or half-built editor behind.
      Close();
      // Rethrown after the cleanup so that Guarded reports kInternalError to the host.
      throw;
    }
    if (!opened)
    {
      Close();
      return kResultFalse;
    }
    return kResultOk;
  });
}

bool PlugView::Open(void* parent)
{
  if (!mDelegate.mMakeGraphicsFunc)
    return false;
  mGraphics.reset(mDelegate.mMakeGraphicsFunc());
  if (!mGraphics)
    return false;
  // Applied before the window opens, so the width and height read below already include the scale.
  if (mContentScale != 1.f)
    mGraphics->SetScreenScale(mContentScale);
  if (!mWindow->Open(parent, mGraphics->WindowWidth(), mGraphics->WindowHeight(), *this))
  {
    // Dropped while mAttached is still false, so the Close() that follows does not call OnUIClose
    // for an editor that never opened.
    mGraphics.reset();
    return false;
  }
  // Set before the layout runs: RequestHostResize refuses requests while this is false, and with
  // mOpening true it queues them for the first redraw tick.
  mAttached = true;
  mOpening = true;
  mCheckSizeAfterOpen = true;
  mGraphics->SetWindow(mWindow->NativeHandle());
  mGraphics->SetPlatform(this);
  mDelegate.SetUI(mGraphics.get());
  mDelegate.SetEditorHost(this);

  if (mDelegate.mLayoutFunc)
    mDelegate.mLayoutFunc(mGraphics.get());
  SendChangedParameterValues(true);
  mDelegate.OnUIOpen();
  mOpening = false;

  StartTimers();
  // First frame now: the host's first tick may be late or never come.
  DrainEvents();
  RenderFrame(true);
  return true;
}

tresult PLUGIN_API PlugView::removed()
{
  return Guarded([&]() -> tresult {
    if (!mAttached)
      return kResultFalse;
    ScopedDispatch dispatch(*this);
    Close();
    return kResultOk;
  });
}

// Can run on a view that is half open or already closed: without graphics OnUIClose is skipped,
// and the remaining steps just reset state.
void PlugView::Close()
{
  if (mAttached && mGraphics)
    mDelegate.OnUIClose();
  // Stopped before anything is taken apart, so no tick starts on a half-closed editor.
  mWindow->StopTimers();
  // Cleared only if still ours, so that another view registered with the delegate since then keeps
  // its place.
  if (mDelegate.GetEditorHost() == this)
    mDelegate.SetEditorHost(nullptr);
  if (mDelegate.GetUI() == mGraphics.get())
    mDelegate.SetUI(nullptr);
  RetireGraphics();
  mWindow->Close();
  mAttached = false;
  mOpening = false;
  mResizePending = false;
  mCheckSizeAfterOpen = false;
  // An empty list no longer matches the parameter count, which forces a full send at the next
  // opening.
  mShownValues.clear();
}

// Detaches the graphics object, then frees it now or later. A removed() straight from the host has
// depth 1 and frees it at once; one made inside a mouse handler has depth 2, so the object is
// parked until the handler's dispatch ends.
void PlugView::RetireGraphics()
{
  if (!mGraphics)
    return;
  mGraphics->SetPlatform(nullptr);
  mGraphics->SetWindow(nullptr);
  // Inside one of our own callbacks the graphics object may still be on the stack: it goes
  // (with its controls) when that callback returns.
  if (mDispatchDepth > 1)
    mRetiredGraphics = std::move(mGraphics);
  else
    mGraphics.reset();
}

void PlugView::StartTimers()
{
  // Integer division gives 16 ms at 60 frames per second; above 1000 it gives 0, which the max
  // raises to 1. A missing or non-positive rate falls back to 60.
  const int fps = mGraphics && mGraphics->FPS() > 0 ? mGraphics->FPS() : 60;
  // The timers get the frame held at this moment; a later setFrame does not restart them.
  mWindow->StartTimers(mFrame, static_cast<uint64>(std::max(1, 1000 / fps)), kIdleIntervalMs);
}

// ---- Timer ticks ----

void PlugView::OnEventsReady()
{
  ScopedDispatch dispatch(*this);
  DrainEvents();
}

void PlugView::OnRedrawTimer()
{
  ScopedDispatch dispatch(*this);
  if (!mAttached)
    return;
  DrainEvents(); // some hosts never call the descriptor handler
  // Resizes and new values go before the drawing so that this frame shows them. An earlier step
  // may have closed the view, which is why these helpers check for graphics or attachment
  // themselves.
  FlushPendingHostResize();
  SendChangedParameterValues(false);
  UpdateKeyboardFocus();
  RenderFrame(false);
}

void PlugView::OnIdleTimer()
{
  ScopedDispatch dispatch(*this);
  // Runs before the attachment check, so it still happens on a tick that finds the editor closed.
  ReapWebOpeners();
  if (!mAttached)
    return;
  DrainEvents();
  mDelegate.OnIdle();
}

void PlugView::DrainEvents()
{
  mWindow->ProcessEvents();
}

void PlugView::RenderFrame(bool force)
{
  if (!mAttached || !mGraphics || mWindow->IsDestroyed())
    return;
  // An exposed window needs its pixels again even when no control is dirty; mPresentPending covers
  // that case.
  if (!force && !mPresentPending && !mGraphics->IsDirty())
    return;
  mGraphics->Draw();
  cairo_surface_t* surface = mGraphics->GetSurface();
  if (surface)
  {
    // Cairo requires a flush before the image data is read directly, or pending drawing could be
    // missing from it.
    cairo_surface_flush(surface);
    mWindow->Present(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
  }
  else
  {
    mWindow->Present(nullptr, 0, 0, 0);
  }
  mPresentPending = false;
}

void PlugView::SendChangedParameterValues(bool all)
{
  // Host automation and restored states change parameters without telling the editor; the
  // controls learn every change here, on the UI thread.
  if (!mGraphics)
    return;
  const int count = mDelegate.NParams();
  // A new opening or a changed parameter count makes the remembered values useless, so everything
  // is sent again.
  if (static_cast<int>(mShownValues.size()) != count)
  {
    mShownValues.assign(static_cast<size_t>(count), 0.0);
    all = true;
  }
  for (int i = 0; i < count; ++i)
  {
    const IParam* param = mDelegate.GetParam(i);
    if (!param)
      continue;
    const double value = param->GetNormalized();
    // An exact comparison is enough, as the remembered value is a copy of the last one sent, not a
    // recomputed one.
    if (all || value != mShownValues[static_cast<size_t>(i)])
    {
      mShownValues[static_cast<size_t>(i)] = value;
      mGraphics->SendParameterValueFromDelegate(i, value);
    }
  }
}

void PlugView::UpdateKeyboardFocus()
{
  if (!mGraphics || !mWindow->IsOpen())
    return;
  // Only typed input holds the keyboard focus, so the host keeps Space and its shortcuts.
  mWindow->SetKeyboardFocus(mGraphics->WantsKeyboardFocus());
}

void PlugView::FlushPendingHostResize()
{
  if (mCheckSizeAfterOpen && mGraphics)
  {
    // Cleared before the call, which can lead back into RequestHostResize, so the check runs once
    // per opening.
    mCheckSizeAfterOpen = false;
    // A content scale set before opening changes the pixel size the host was told.
    mDelegate.EditorResizeFromUI(mGraphics->WindowWidth(), mGraphics->WindowHeight(), true);
  }
  if (mResizePending)
  {
    // Cleared first because the request below may queue a new one, which must survive for the next
    // tick.
    mResizePending = false;
    RequestHostResize(mPendingWidth, mPendingHeight);
  }
}

// ---- Window events ----

void PlugView::OnWindowEvent(const WindowEvent& event)
{
  if (!mGraphics)
    return;
  // Some windows deliver their messages straight from the host's loop, outside any tick.
  ScopedDispatch dispatch(*this);
  // Events arrive in window pixels and controls work in unscaled units: at scale 2, x = 300
  // becomes 150. A scale of 0 or less is replaced by 1 to avoid a bad division.
  const float scale = mGraphics->GetTotalScale() > 0.f ? mGraphics->GetTotalScale() : 1.f;
  const float x = event.x / scale;
  const float y = event.y / scale;
  using EType = WindowEvent::EType;
  switch (event.type)
  {
    case EType::kMouseDown:
    case EType::kMouseUp:
    {
      // Button 1 is passed on as left and 3 as right; others are dropped before the stored
      // position changes.
      if (event.button != 1 && event.button != 3)
        return;
      const IMouseMod mod(event.button == 1, event.button == 3, event.shift, event.ctrl, event.alt);
      mMouseX = x;
      mMouseY = y;
      if (event.type == EType::kMouseDown)
        mGraphics->OnMouseDown(x, y, mod);
      else
        mGraphics->OnMouseUp(x, y, mod);
      UpdateKeyboardFocus();
      break;
    }
    case EType::kMouseMove:
    {
      const IMouseMod mod(event.left, event.right, event.shift, event.ctrl, event.alt);
      // Taken before the stored position is overwritten: from 100 to 104 gives dX = 4.
      const float dX = x - mMouseX;
      const float dY = y - mMouseY;
      mMouseX = x;
      mMouseY = y;
      // A held button without a captured control counts as hovering, for instance when the press
      // landed on empty space.
      if ((event.left || event.right) && mGraphics->GetCapturedControl())
        mGraphics->OnMouseDrag(x, y, dX, dY, mod);
      else
        mGraphics->OnMouseOver(x, y, mod);
      break;
    }
    case EType::kMouseLeave:
      // A drag may leave the window without ending, so the captured control gets no mouse-out.
      if (!mGraphics->GetCapturedControl())
        mGraphics->OnMouseOut();
      break;
    case EType::kWheel:
      mMouseX = x;
      mMouseY = y;
      mGraphics->OnMouseWheel(x, y, IMouseMod(false, false, event.shift, event.ctrl, event.alt), event.delta);
      break;
    case EType::kKeyDown:
    case EType::kKeyUp:
    {
      IKeyPress key(nullptr, event.virtualKey, event.shift, event.ctrl, event.alt);
      // Copies the full size of key.utf8, so the event's buffer must be at least that long; the
      // last byte is then forced to 0 to end the text.
      std::memcpy(key.utf8, event.utf8, sizeof(key.utf8));
      key.utf8[sizeof(key.utf8) - 1] = 0;
      if (event.type == EType::kKeyDown)
        mGraphics->OnKeyDown(mMouseX, mMouseY, key);
      else
        mGraphics->OnKeyUp(mMouseX, mMouseY, key);
      UpdateKeyboardFocus();
      break;
    }
    case EType::kExposed:
    case EType::kResized:
      // Only marks the frame; the next redraw tick presents it, so a burst of these events costs
      // one present.
      mPresentPending = true;
      break;
    case EType::kDestroyed:
      // The host destroyed its window first; removed() will find nothing left to destroy.
      break;
  }
}

tresult PLUGIN_API PlugView::onWheel(float distance)
{
  return Guarded([&]() -> tresult {
    // NaN and infinity are refused here, before they can reach the rounding and the controls.
    if (!mGraphics || !std::isfinite(distance))
      return kResultFalse;
    ScopedDispatch dispatch(*this);
    const bool overControl = mGraphics->GetMouseControl(mMouseX, mMouseY) != nullptr;
    // The controls step by whole notches (a stepped knob moves one choice per step, whatever its
    // size), so a host's fractions of a notch are rounded; less than half a notch moves nothing.
    const float notches = std::round(distance);
    // Rounding goes away from zero at the half: 0.5 gives 1, -1.5 gives -2 and 0.4 gives 0. The
    // result still tells the host whether the pointer was over a control.
    if (notches != 0.f)
      mGraphics->OnMouseWheel(mMouseX, mMouseY, IMouseMod(), notches);
    return overControl ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API PlugView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
  return Guarded([&]() -> tresult {
    if (!mGraphics)
      return kResultFalse;
    ScopedDispatch dispatch(*this);
    // The call has no pointer position, so the last one seen is used. A key nobody takes returns
    // kResultFalse, leaving it to the host.
    const bool taken = mGraphics->OnKeyDown(mMouseX, mMouseY, KeyPressFromVst3(key, keyCode, modifiers));
    return taken ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API PlugView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
  return Guarded([&]() -> tresult {
    if (!mGraphics)
      return kResultFalse;
    ScopedDispatch dispatch(*this);
    const bool taken = mGraphics->OnKeyUp(mMouseX, mMouseY, KeyPressFromVst3(key, keyCode, modifiers));
    return taken ? kResultTrue : kResultFalse;
  });
}

// ---- Size ----

tresult PLUGIN_API PlugView::getSize(ViewRect* size)
{
  return Guarded([&]() -> tresult {
    if (!size)
      return kInvalidArgument;
    // Valid before attached(): the delegate keeps the size even while no editor exists.
    int width = mDelegate.GetEditorWidth();
    int height = mDelegate.GetEditorHeight();
    // One unusable dimension discards both, so width and height come from the same source.
    if ((width <= 0 || height <= 0) && mGraphics)
    {
      width = mGraphics->WindowWidth();
      height = mGraphics->WindowHeight();
    }
    size->left = 0;
    size->top = 0;
    size->right = std::max(0, width);
    size->bottom = std::max(0, height);
    return kResultOk;
  });
}

tresult PLUGIN_API PlugView::onSize(ViewRect* newSize)
{
  return Guarded([&]() -> tresult {
    if (!newSize)
      return kInvalidArgument;
    // Accepted but ignored before attachment, when there is no window to size.
    if (!mAttached)
      return kResultOk;
    ScopedDispatch dispatch(*this);
    const int width = std::max(0, newSize->getWidth());
    const int height = std::max(0, newSize->getHeight());
    mWindow->Resize(width, height);
    mCheckSizeAfterOpen = false; // the host has sized the view; the plug-in answers from here
    // While this is set, RequestHostResize queues a size the plug-in asks for instead of calling
    // back into the host.
    mInOnSize = true;
    try
    {
      mDelegate.OnParentWindowResize(width, height);
    }
    catch (...)
    {
      // Left set, the flag would make every later resize request wait in the queue.
      mInOnSize = false;
      throw;
    }
    mInOnSize = false;
    mPresentPending = true;
    // Inside our own resizeView the graphics object is halfway through its resize: the next
    // tick draws it.
    if (!mRequestingResize)
      RenderFrame(true);
    return kResultOk;
  });
}

tresult PLUGIN_API PlugView::onFocus(TBool state)
{
  (void)state;
  return kResultOk;
}

tresult PLUGIN_API PlugView::setFrame(IPlugFrame* frame)
{
  // Held without adding a reference, so the frame must outlive its use here or be replaced through
  // another call.
  mFrame = frame;
  return kResultOk;
}

tresult PLUGIN_API PlugView::canResize()
{
  return kResultTrue;
}

tresult PLUGIN_API PlugView::checkSizeConstraint(ViewRect* rect)
{
  return Guarded([&]() -> tresult {
    if (!rect)
      return kInvalidArgument;
    int width = rect->getWidth();
    int height = rect->getHeight();
    mDelegate.ConstrainEditorResize(width, height);
    // The top-left corner stays put: with left 10 and a width constrained to 300, right becomes
    // 310.
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return kResultTrue;
  });
}

tresult PLUGIN_API PlugView::setContentScaleFactor(ScaleFactor factor)
{
  return Guarded([&]() -> tresult {
    if (!std::isfinite(factor) || factor <= 0.f)
      return kInvalidArgument;
    if (factor == mContentScale)
      return kResultTrue;
    // Kept even when no editor exists, so that Open can apply it to the graphics it makes.
    mContentScale = factor;
    if (mGraphics)
    {
      ScopedDispatch dispatch(*this);
      mGraphics->SetScreenScale(factor);
      // The same layout now covers a different number of pixels, so the delegate is given the new
      // window size.
      mDelegate.EditorResizeFromUI(mGraphics->WindowWidth(), mGraphics->WindowHeight(), true);
      mPresentPending = true;
    }
    return kResultTrue;
  });
}

// ---- IEditorHost, IGraphicsPlatform ----

bool PlugView::RequestHostResize(int w, int h)
{
  if (!mAttached || !mFrame || w <= 0 || h <= 0)
    return false;
  // A real request takes the place of the size check still due after opening.
  mCheckSizeAfterOpen = false;
  if (mInOnSize || mOpening)
  {
    // Never resize the host's window from inside its own resize (or while it attaches us).
    mResizePending = true;
    // Only the latest size is kept. The true returned here means queued, not yet accepted by the
    // host.
    mPendingWidth = w;
    mPendingHeight = h;
    return true;
  }
  ViewRect rect;
  rect.right = w;
  rect.bottom = h;
  // The host may call onSize before resizeView returns; this flag makes it skip drawing the
  // half-resized graphics.
  mRequestingResize = true;
  const tresult result = mFrame->resizeView(this, &rect);
  mRequestingResize = false;
  if (result != kResultOk)
    return false;
  mWindow->Resize(w, h); // hosts that do not call onSize back still get a window of that size
  mPresentPending = true;
  return true;
}

void PlugView::HideMouseCursor(bool hide)
{
  mWindow->HideCursor(hide);
}

bool PlugView::OpenURL(const char* url)
{
  return OpenWebAddress(url);
}

} // namespace iplug
