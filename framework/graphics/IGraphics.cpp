/*
 * Runs one editor window on top of Cairo: it owns the pixel surface and its context, the control
 * list, the open popup menu and the drawing calls that controls make. Mouse and key events go to
 * the popup first if one is open, otherwise to the topmost control hit, with parameter changes
 * wrapped in host gestures. A frame is repainted whole: background, controls in attach order,
 * menu, then corner handle. Controls draw in editor units, and the context's base transform turns
 * those into pixels, so a change of size or scale rebuilds surface and context before controls are
 * told. Bitmaps come from the process-wide cache, which this object holds open from constructor to
 * destructor.
 */
#include "IGraphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "APIBitmap.h"
#include "BitmapCache.h"
#include "CairoPathExtents.h"
#include "GaussianBlur.h"
#include "ICornerResizerControl.h"
#include "IEditorDelegate.h"
#include "IGraphicsPlatform.h"
#include "IPanelControl.h"
#include "IPopupMenu.h"
#include "PopupMenuView.h"
#include "ResourceLookup.h"
#include "SweepGradient.h"

namespace iplug
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
// PixelSize cuts both sides of the drawing surface to this many pixels.
constexpr int kMaxPixelDimension = 16384;

// The steady clock does not jump when the system time is changed, so the gap between two presses
// stays meaningful. The value is good for differences only.
double NowSeconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Degrees clockwise from straight up to Cairo's radians (clockwise from +x on a y-down surface).
double ToCairoAngle(float degrees)
{
  // For example 0 degrees gives -pi/2, which is straight up in Cairo, and 90 degrees gives 0,
  // which points right.
  return (static_cast<double>(degrees) - 90.0) * kPi / 180.0;
}

// 0..1, with a value that is not a number as 0.
double UnitOrZero(double v)
{
  // A comparison with a value that is not a number is false, so such a value falls through to 0.
  // With std::clamp it would come out unchanged.
  return v > 0.0 ? std::min(v, 1.0) : 0.0;
}

// Holds a gesture open around one event of a bound control, unless one is open already (a wheel
// step in the middle of a drag belongs to the drag's gesture).
class GestureScope
{
public:
  GestureScope(IEditorDelegate& delegate, int paramIdx)
    : mDelegate(delegate), mParamIdx(paramIdx > kNoParameter && !delegate.IsGestureOpen(paramIdx) ? paramIdx
                                                                                                  : kNoParameter)
  {
    // The index was set to kNoParameter for an unbound control or a gesture already open, so the
    // destructor ends exactly what was begun here and leaves an outer gesture alone.
    if (mParamIdx > kNoParameter)
      mDelegate.BeginInformHostOfParamChangeFromUI(mParamIdx);
  }
  ~GestureScope()
  {
    if (mParamIdx > kNoParameter)
      mDelegate.EndInformHostOfParamChangeFromUI(mParamIdx);
  }
  // A copy would end the same gesture a second time when it is destroyed.
  GestureScope(const GestureScope&) = delete;
  GestureScope& operator=(const GestureScope&) = delete;

private:
  IEditorDelegate& mDelegate;
  int mParamIdx;
};

float SanitizeScale(float scale)
{
  // Infinite, zero, negative and not-a-number scales all become 1, so the size and transform
  // calculations have a usable factor to work with.
  return (std::isfinite(scale) && scale > 0.f) ? scale : 1.f;
}

// Surface pixels along one side, rounded down after the draw scale and again after the screen
// scale. With base 101, draw scale 1.5 and screen scale 1.25, 151.5 becomes 151 and 188.75 becomes
// 188, where a single rounding would give 189. Resize rounds the size it reports to the host in
// the same two steps, so keep them alike. The result is at least 1, since an image with no pixels
// cannot be drawn on.
int PixelSize(int base, float drawScale, float screenScale)
{
  const double pixels = std::floor(std::floor(static_cast<double>(base) * drawScale) * screenScale);
  return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(kMaxPixelDimension)));
}

// Converts the stops to 0..1 channels, putting the blend weight into alpha alone because the
// colours are not premultiplied.
std::vector<SweepColorStop> ToSweepStops(const IPattern& pattern, float weight)
{
  std::vector<SweepColorStop> stops;
  stops.reserve(pattern.GetStops().size());
  for (const IColorStop& s : pattern.GetStops())
    stops.push_back({static_cast<double>(s.mOffset), s.mColor.R / 255.0, s.mColor.G / 255.0, s.mColor.B / 255.0,
                     s.mColor.A / 255.0 * weight});
  // Stability matters: two stops at the same offset form a hard colour edge, and swapping them
  // would reverse its sides.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const SweepColorStop& a, const SweepColorStop& b) { return a.mOffset < b.mOffset; });
  return stops;
}

// A transform that maps editor units to device pixels without rotation, shear or mirroring.
bool IsUpright(const cairo_matrix_t& m)
{
  // The test against zero is exact, so a full turn that leaves a tiny rounding residue in the
  // matrix counts as rotated and takes the general drawing route.
  return m.xy == 0.0 && m.yx == 0.0 && m.xx > 0.0 && m.yy > 0.0;
}

// Paints with alpha what setSource(matrix, upright) sets up as source and clip, starting from the
// context's current matrix and leaving the context's state as it was.
template <class TSetSource>
void PaintBitmapSource(cairo_t* cr, double alpha, TSetSource setSource)
{
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_save(cr);
  setSource(m, IsUpright(m));
  // A paint covers the entire clip, so the clip made by setSource is what keeps the image inside
  // its rectangle.
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// In device pixels: clips to (l, t, w, h) and shows surface from whole pixel (ox, oy) on, scaled by
// (kx, ky); an exact copy is sampled nearest so it stays crisp.
void SetDevicePixelSource(cairo_t* cr, cairo_surface_t* surface, double l, double t, double w, double h, double ox,
                          double oy, double kx, double ky, bool exact)
{
  // The order matters here. The clip is set while units are plain device pixels. The translate and
  // scale come after it and affect the image alone, because Cairo fixes a source to the transform
  // in force when it is set.
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, l, t, w, h);
  cairo_clip(cr);
  cairo_translate(cr, ox, oy);
  cairo_scale(cr, kx, ky);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
}
} // namespace

IGraphics::IGraphics(IEditorDelegate& dlg, int w, int h, float scale, int fps)
  : mDelegate(dlg), mWidth(std::max(1, w)), mHeight(std::max(1, h)), mDrawScale(SanitizeScale(scale)), mFPS(fps)
{
  // Counts this editor before a control can load an image; the matching release is the last step
  // of the destructor.
  BitmapCache::Get().RetainEditor();
  RebuildSurface();
}

IGraphics::~IGraphics()
{
  // Controls go first, while the context and the cached bitmaps their handles point to still
  // exist.
  RemoveAllControls();
  if (mContext)
    cairo_destroy(mContext);
  if (mSurface)
    cairo_surface_destroy(mSurface);
  // If this is the last open editor the release empties the cache and leaves remaining IBitmap
  // handles dangling, so it must come after the controls are gone.
  BitmapCache::Get().ReleaseEditor();
}

// ---------------------------------------------------------------------------------------------
// Size and scale

void IGraphics::RebuildSurface()
{
  // Everything drawn so far is lost with the old surface, and the context pointer changes. Callers
  // therefore mark the controls dirty afterwards and do not keep the old context across this call.
  mPixelWidth = PixelSize(mWidth, mDrawScale, mScreenScale);
  mPixelHeight = PixelSize(mHeight, mDrawScale, mScreenScale);
  if (mContext)
    cairo_destroy(mContext);
  if (mSurface)
    cairo_surface_destroy(mSurface);
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mPixelWidth, mPixelHeight);
  mContext = cairo_create(mSurface);
  ResetContextTransform();
}

void IGraphics::RecoverContextAfterError()
{
  // A Cairo context stays in error for good (a transform by a value that is not a number, for
  // one); one bad drawing call must not blank the editor for the rest of its life.
  if (cairo_status(mContext) == CAIRO_STATUS_SUCCESS)
    return;
  // The surface and the pixels already on it are kept, but the path, clip and saved states go with
  // the old context. Draw therefore calls this only outside its save and restore pairs.
  cairo_destroy(mContext);
  mContext = cairo_create(mSurface);
  ResetContextTransform();
}

void IGraphics::ResetContextTransform()
{
  // Starting from identity keeps repeated calls from multiplying the scale. Afterwards one unit is
  // one editor unit, which is the state that controls and the popup expect.
  cairo_identity_matrix(mContext);
  const double s = GetTotalScale();
  cairo_scale(mContext, s, s);
}

void IGraphics::SetScreenScale(float scale)
{
  const float ss = SanitizeScale(scale);
  if (ss == mScreenScale)
    return;
  // The menu view was built against the context that is about to be destroyed. Unlike in Resize,
  // the control that opened it is not told.
  CloseMenuWithoutAnswer();
  mScreenScale = ss;
  RebuildSurface();
  // Controls hear of the change after the rebuild, so what they compute in OnRescale sees the new
  // scale. OnResize is not called, because sizes in editor units are unchanged.
  for (auto& control : mControls)
    control->OnRescale();
  if (mCornerResizer)
    mCornerResizer->OnRescale();
  SetAllControlsDirty();
}

void IGraphics::SetScaleConstraints(float lo, float hi)
{
  // A bad range is ignored as a whole and the previous limits stay. Equal limits are accepted and
  // pin the scale. The current scale is not adjusted here; the new limits take effect at the next
  // Resize.
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo <= 0.f || hi < lo)
    return;
  mMinScale = lo;
  mMaxScale = hi;
}

void IGraphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  // The delegate comes before the checks, so whatever it does to the size is validated too.
  mDelegate.ConstrainEditorResize(w, h);
  // A scale that is not a number, or a non-positive size, cannot be drawn: keep the current one.
  if (!std::isfinite(scale) || w <= 0 || h <= 0)
    return;
  scale = std::clamp(scale, mMinScale, mMaxScale);
  // This test follows the clamp, so dragging the corner past the largest scale causes no rebuild,
  // no host call and no closing of an open menu.
  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;

  // The menu was placed for the old size; the control that opened it hears that nothing was chosen.
  if (mPopup)
    DispatchPopupAnswer(false);

  // Must be taken before mDrawScale is overwritten below.
  const bool rescaled = scale != mDrawScale;
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  RebuildSurface();

  if (needsPlatformResize)
  {
    // The host works in physical pixels, so the size is cut to whole numbers after each scale, as
    // PixelSize does for the surface.
    const int hostW = static_cast<int>(static_cast<int>(w * scale) * mScreenScale);
    const int hostH = static_cast<int>(static_cast<int>(h * scale) * mScreenScale);
    mDelegate.EditorResizeFromUI(hostW, hostH, true);
  }

  // OnRescale comes before OnResize here, the reverse of the order in AttachControl, and is
  // skipped for the listed controls when only the base size changed.
  if (rescaled)
  {
    for (auto& control : mControls)
      control->OnRescale();
  }
  for (auto& control : mControls)
    control->OnResize();
  if (mCornerResizer)
  {
    mCornerResizer->OnRescale();
    mCornerResizer->OnResize();
  }
  SetAllControlsDirty();
}

// ---------------------------------------------------------------------------------------------
// Controls

void IGraphics::AttachPanelBackground(const IColor& color)
{
  IControl* panel = AttachControl(new IPanelControl(GetBounds(), color));
  // The first panel stays the background even if more are attached. OfferKey compares against this
  // pointer so that the panel does not take keys.
  if (!mBackground)
    mBackground = panel;
}

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group)
{
  if (!control)
    return nullptr;
  // Ownership is taken before any callback, so the control is freed even if one of them throws.
  // The raw pointer stays valid after the move into the list, because only the owner moves.
  std::unique_ptr<IControl> owned(control);
  // Delegate, graphics and tag are set before OnInit, so a control can already reach its parameter
  // and the editor there.
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->SetTagAndGroup(tag, group);
  control->OnInit();
  control->OnResize();
  control->OnRescale();
  // The control enters the list after its first three callbacks. During those it is not found by
  // GetControl or by hit tests, and a control that it attaches from them ends up underneath it.
  // OnAttached runs with the list complete up to this control.
  mControls.push_back(std::move(owned));
  control->OnAttached();
  return control;
}

void IGraphics::AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  (void)mode; // only scale mode exists: the base size belongs to the plug-in
  mLayoutOnResize = layoutOnResize;
  // The assignment below destroys an earlier handle, so the capture and hover pointers to it have
  // to be dropped first.
  if (mCapturedControl == mCornerResizer.get())
    mCapturedControl = nullptr;
  if (mMouseOverControl == mCornerResizer.get())
    mMouseOverControl = nullptr;
  mCornerResizer = std::make_unique<ICornerResizerControl>(GetBounds(), size, color, mouseOverColor, dragColor);
  mCornerResizer->SetDelegate(mDelegate);
  mCornerResizer->SetGraphics(this);
  mCornerResizer->OnInit();
  mCornerResizer->OnResize();
}

IControl* IGraphics::GetControl(int idx) const
{
  // An index outside the list, negative ones included, gives null.
  return (idx >= 0 && idx < NControls()) ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

void IGraphics::RemoveAllControls()
{
  // The menu view refers to the control that opened it, so it has to go before the controls do. No
  // answer is sent to a control that is about to be destroyed.
  CloseMenuWithoutAnswer();
  // An editor closed in the middle of a drag still ends the gesture the host has heard begin.
  if (mCapturedControl && mCapturedControl->GetParamIdx() > kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(mCapturedControl->GetParamIdx());
  // These are plain pointers into the list, so they are cleared before the controls they point to
  // are destroyed.
  mCapturedControl = nullptr;
  mMouseOverControl = nullptr;
  mLastClickControl = nullptr;
  mBackground = nullptr;
  mKeyHandlerFunc = nullptr;
  mWantsKeyboardFocus = false; // whatever asked for it is gone
  mCornerResizer.reset();
  // Destroy in reverse attach order, so a control never outlives one attached before it.
  while (!mControls.empty())
    mControls.pop_back();
}

void IGraphics::SetAllControlsDirty()
{
  // Passing false asks for a redraw only. The default of true would send the bound parameters'
  // values to the host.
  for (auto& control : mControls)
    control->SetDirty(false);
  if (mCornerResizer)
    mCornerResizer->SetDirty(false);
}

void IGraphics::SendParameterValueFromDelegate(int paramIdx, double normalized)
{
  if (paramIdx <= kNoParameter)
    return;
  // Several controls may show the same parameter, so the loop does not stop at the first match.
  // SetValueFromDelegate makes no host call, which keeps automation from being echoed back.
  for (auto& control : mControls)
    if (control->GetParamIdx() == paramIdx)
      control->SetValueFromDelegate(normalized);
}

// Finds the topmost control that accepts the mouse at a point, or null. The flags are tested
// before IsHit, so a hidden, disabled or mouse-ignoring control lets the search go on to whatever
// lies below it.
IControl* IGraphics::GetMouseControl(float x, float y) const
{
  const auto takes = [x, y](const IControl* c) {
    return c && !c->IsHidden() && !c->GetIgnoreMouse() && !c->IsDisabled() && c->IsHit(x, y);
  };
  if (takes(mCornerResizer.get()))
    return mCornerResizer.get();
  // Later controls are painted over earlier ones, so the search runs backwards to agree with what
  // is seen.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
    if (takes(it->get()))
      return it->get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // The position is recorded even when a menu takes the event, because CreatePopupMenu uses it to
  // highlight the item under the cursor as the menu opens.
  mCursorX = x;
  mCursorY = y;
  if (mPopup)
  {
    // A result of kNone leaves the menu open; any other one closes it and answers its control.
    const PopupMenuView::EResult result = mPopup->OnMouseDown(x, y);
    if (result != PopupMenuView::EResult::kNone)
      DispatchPopupAnswer(result == PopupMenuView::EResult::kChosen);
    mLastClickControl = nullptr; // nor is it the first half of a double-click
    return; // a click that closes a menu goes no further
  }

  IControl* control = GetMouseControl(x, y);
  if (!control)
  {
    mLastClickControl = nullptr;
    return;
  }

  const double now = NowSeconds();
  // The second press must be a left click on the same control, soon enough, and near the first on
  // both axes. An interval of zero or less turns double-clicks off.
  const bool doubleClick = mod.L && control == mLastClickControl && mDoubleClickSeconds > 0.0
                           && now - mLastClickTime < mDoubleClickSeconds
                           && std::fabs(x - mLastClickX) <= kDoubleClickMaxDistance
                           && std::fabs(y - mLastClickY) <= kDoubleClickMaxDistance;
  // Of three quick presses the first is single, the second completes a double-click and clears the
  // memory, and the third is single again.
  if (doubleClick || !mod.L)
  {
    // The press that completes a double-click does not start another one.
    mLastClickControl = nullptr;
  }
  else
  {
    mLastClickControl = control;
    mLastClickTime = now;
    mLastClickX = x;
    mLastClickY = y;
  }

  // From here on drags and the release go to this control, even when the cursor leaves its
  // rectangle.
  mCapturedControl = control;
  // The press holds one gesture open until the release; the host hears of it only once a value is
  // sent, so a press that changes nothing (a locked control, a right-click, a press that opens a
  // menu) sends nothing at all.
  const int paramIdx = control->GetParamIdx();
  if (paramIdx > kNoParameter)
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
  // The double-click handler replaces the mouse-down handler for this press. A control that asked
  // for double-clicks as single ones gets a second OnMouseDown instead.
  if (doubleClick && !control->GetMouseDblAsSingleClick())
    control->OnMouseDblClick(x, y, mod);
  else
    control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mCursorX = x;
  mCursorY = y;
  // The release is not held back by an open menu. A press that opened one still gets its release
  // here, and the gesture begun in OnMouseDown is closed.
  IControl* control = mCapturedControl;
  mCapturedControl = nullptr;
  if (control)
  {
    // The control goes first, so a value it sends on release still belongs to the open gesture.
    control->OnMouseUp(x, y, mod);
    const int paramIdx = control->GetParamIdx();
    if (paramIdx > kNoParameter)
      mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
  }
  // A cursor hidden for a drag comes back at the release whether or not the control shows it again
  // itself.
  if (mCursorHidden)
    HideMouseCursor(false);
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  mCursorX = x;
  mCursorY = y;
  if (mPopup)
  {
    // While a menu is open, moving with the button held moves its highlight, and the captured
    // control gets no drag.
    mPopup->OnMouseOver(x, y);
    return;
  }
  if (mCapturedControl)
    mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

// Tells the caller whether something under the cursor takes the mouse. When that control changes,
// the old one gets OnMouseOut before the new one gets OnMouseOver.
bool IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  mCursorX = x;
  mCursorY = y;
  if (mPopup)
  {
    mPopup->OnMouseOver(x, y);
    return true;
  }
  // With hover switched off the caller still gets a correct answer, but no control is notified.
  if (!mEnableMouseOver)
    return GetMouseControl(x, y) != nullptr;

  IControl* control = GetMouseControl(x, y);
  if (control != mMouseOverControl)
  {
    IControl* previous = mMouseOverControl;
    // The pointer is updated before the callback, so code run from OnMouseOut already sees the new
    // state.
    mMouseOverControl = control;
    if (previous)
      previous->OnMouseOut();
  }
  if (control)
    control->OnMouseOver(x, y, mod);
  return control != nullptr;
}

void IGraphics::OnMouseOut()
{
  if (mPopup)
    mPopup->OnMouseOut();
  IControl* previous = mMouseOverControl;
  mMouseOverControl = nullptr;
  if (previous)
    previous->OnMouseOut();
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  mCursorX = x;
  mCursorY = y;
  // An open menu swallows the wheel, and an infinite or not-a-number step is dropped before it can
  // reach a value.
  if (mPopup || !std::isfinite(d))
    return;
  if (IControl* control = GetMouseControl(x, y))
  {
    // One wheel step is one whole gesture, however many values the control sends for it.
    GestureScope gesture(mDelegate, control->GetParamIdx());
    control->OnMouseWheel(x, y, mod, d);
  }
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  if (mPopup)
  {
    const PopupMenuView::EResult result = mPopup->OnKeyDown(key);
    if (result != PopupMenuView::EResult::kNone)
      DispatchPopupAnswer(result == PopupMenuView::EResult::kChosen);
    return true; // an open menu takes every key
  }
  return OfferKey(x, y, key, false);
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  if (mPopup)
    return true;
  return OfferKey(x, y, key, true);
}

bool IGraphics::OfferKey(float x, float y, const IKeyPress& key, bool isUp)
{
  bool handled = false;
  IControl* control = GetMouseControl(x, y);
  // The background panel usually lies under the whole editor. Skipping it lets a key over an empty
  // area go straight to the editor's key handler, which is otherwise asked when the control
  // declines.
  if (control && control != mBackground)
    handled = isUp ? control->OnKeyUp(x, y, key) : control->OnKeyDown(x, y, key);
  if (!handled && mKeyHandlerFunc)
    handled = mKeyHandlerFunc(key, isUp);
  return handled;
}

void IGraphics::HideMouseCursor(bool hide, bool lock)
{
  (void)lock; // the window puts a hidden cursor back where it was hidden
  // The platform hears of changes only, so hides and shows reach it in strict alternation however
  // often controls repeat a request.
  if (hide == mCursorHidden)
    return;
  mCursorHidden = hide;
  if (mPlatform)
    mPlatform->HideMouseCursor(hide);
}

bool IGraphics::OpenURL(const char* url, const char* msgWindowTitle, const char* confirmMsg,
                        const char* errMsgOnFailure)
{
  (void)msgWindowTitle;
  (void)errMsgOnFailure;
  // Opening without the confirmation the caller asked for would go against its wish.
  if (confirmMsg && *confirmMsg)
    return false;
  if (!url || std::strncmp(url, "https://", 8) != 0 || url[8] == '\0')
    return false;
  // Spaces, control characters and DEL are refused. The cast matters where char is signed: bytes
  // from 0x80 up would be negative there and be refused as well.
  for (const char* c = url; *c; ++c)
    if (static_cast<unsigned char>(*c) <= 0x20 || *c == 0x7F)
      return false;
  return mPlatform ? mPlatform->OpenURL(url) : false;
}

// ---------------------------------------------------------------------------------------------
// Popup menus

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  // One menu at a time: a new one answers the old one with nothing.
  if (mPopup)
    DispatchPopupAnswer(false);
  // Clears a choice left from an earlier showing. It comes after the old menu is answered, since
  // that could be the same menu object.
  menu.SetChosenItemIdx(-1);
  // A menu without items is never shown, but the control still gets its one answer, with null.
  if (menu.NItems() == 0)
  {
    control.OnPopupMenuSelection(nullptr, valIdx);
    return;
  }
  // A control may call this with its own transform in force; the view should get the context in
  // plain editor units.
  ResetContextTransform();
  mPopup = std::make_unique<PopupMenuView>(control, menu, bounds, valIdx, GetBounds(), mContext);
  // The controls under the menu are no longer under the mouse.
  IControl* previous = mMouseOverControl;
  mMouseOverControl = nullptr;
  if (previous)
    previous->OnMouseOut();
  // Highlights the item under the cursor at once, without waiting for the next mouse move.
  mPopup->OnMouseOver(mCursorX, mCursorY);
}

bool IGraphics::IsPopupMenuOpen() const
{
  return mPopup != nullptr;
}

IRECT IGraphics::GetPopupMenuRect() const
{
  return mPopup ? mPopup->GetRECT() : IRECT();
}

IRECT IGraphics::GetPopupMenuItemRect(int i) const
{
  return mPopup ? mPopup->GetItemRECT(i) : IRECT();
}

void IGraphics::DispatchPopupAnswer(bool chosen)
{
  // Take the menu down before answering, so the answer may open another one.
  std::unique_ptr<PopupMenuView> popup = std::move(mPopup);
  // The view is destroyed before the answer is sent, so everything needed from it is read first.
  // Receiver and menu are references to objects outside the view, and the two indices are copies.
  // Callers make sure that a menu is open.
  IControl& receiver = popup->GetReceiver();
  IPopupMenu& menu = popup->GetMenu();
  const int valIdx = popup->GetValIdx();
  const int chosenIdx = chosen ? popup->GetChosenIdx() : -1;
  popup.reset();
  menu.SetChosenItemIdx(chosenIdx);
  // With the menu gone IsDirty has no popup to report, so without this its picture could stay on
  // screen.
  SetAllControlsDirty();
  // One choice is one whole gesture.
  GestureScope gesture(mDelegate, receiver.GetParamIdx());
  // The index is already stored in the menu, so the control can read the choice from it. A
  // dismissed menu arrives as null. The gesture ends when this function returns.
  receiver.OnPopupMenuSelection(chosenIdx >= 0 ? &menu : nullptr, valIdx);
}

void IGraphics::CloseMenuWithoutAnswer()
{
  mPopup.reset();
}

// ---------------------------------------------------------------------------------------------
// Frames

bool IGraphics::IsDirty()
{
  // An open menu keeps asking for frames, so changes of its highlight need no dirty flag of their
  // own.
  bool dirty = mPopup != nullptr;
  for (auto& control : mControls)
    if (!control->IsHidden() && control->IsDirty())
      dirty = true; // ask every control: some keep animation state in IsDirty
  if (mCornerResizer && mCornerResizer->IsDirty())
    dirty = true;
  return dirty;
}

void IGraphics::Draw()
{
  RecoverContextAfterError();
  cairo_t* cr = mContext;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // The source operator replaces the old pixels instead of blending with them, so each frame
  // starts from opaque black and controls may draw with transparency.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  cairo_restore(cr);

  const double s = GetTotalScale();
  const auto drawControl = [this, s](IControl& control) {
    if (control.IsHidden())
    {
      // Hidden controls are cleaned too, and Hide is left to decide about a redraw when one is
      // shown again.
      control.SetClean();
      return;
    }
    // As in iPlug2, a control draws inside its own rectangle, widened to whole pixels.
    const IRECT& r = control.GetRECT();
    // Left and top round down, right and bottom round up. At scale 1.5 a control from 1 to 3
    // covers 1.5 to 4.5, so its clip runs from pixel 1 to pixel 5 and its soft edges are not cut
    // off.
    const double l = std::floor(r.L * s);
    const double t = std::floor(r.T * s);
    const double rr = std::ceil(r.R * s);
    const double b = std::ceil(r.B * s);
    // A rectangle without area skips Draw, yet the control is still cleaned below and does not
    // request frames forever.
    if (rr > l && b > t)
    {
      cairo_t* cr = mContext;
      cairo_save(cr);
      // The clip is laid out in whole device pixels first; then the transform returns to editor
      // units for the control.
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, l, t, rr - l, b - t);
      cairo_clip(cr);
      ResetContextTransform();
      cairo_new_path(cr);
      // A save left without its restore by one control must not be popped by the next.
      mTransformStack.clear();
      control.Draw(*this);
      cairo_new_path(cr);
      cairo_restore(cr);
      RecoverContextAfterError();
    }
    // This runs after Draw, so a dirty flag that a control sets while drawing is cleared again. A
    // running animation has to ask for its next frame through IsDirty.
    control.SetClean();
  };

  for (auto& control : mControls)
    drawControl(*control);
  if (mPopup)
  {
    cairo_save(mContext);
    ResetContextTransform();
    mPopup->Draw(mContext);
    cairo_restore(mContext);
    RecoverContextAfterError();
  }
  if (mCornerResizer)
    drawControl(*mCornerResizer);

  // Leaves the context in editor units for calls made between frames. The flush then completes
  // pending drawing, so the surface memory can be read directly.
  ResetContextTransform();
  cairo_surface_flush(mSurface);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale)
{
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (!name)
    return IBitmap();
  // The cache is asked first, so the resource lookup is skipped for an image that is already
  // decoded. Width and height are the image's own pixels, taken as editor units.
  if (APIBitmap* cached = BitmapCache::Get().Find(name))
    return IBitmap(cached, cached->Width(), cached->Height(), nStates, framesAreHorizontal, name);
  const ResourceLookupFn lookup = GetResourceLookup();
  // Without a lookup function, a known name or any data the result is an empty handle, which the
  // drawing calls ignore.
  if (!lookup || !lookup(name, &data, &size) || !data)
    return IBitmap();
  (void)targetScale;
  APIBitmap* bitmap = BitmapCache::Get().FindOrDecode(name, data, size);
  if (!bitmap)
    return IBitmap();
  return IBitmap(bitmap, bitmap->Width(), bitmap->Height(), nStates, framesAreHorizontal, name);
}

IBitmap IGraphics::LoadBitmap(const char* name, const void* pngData, int dataSize, int nStates,
                              bool framesAreHorizontal, int targetScale)
{
  (void)targetScale; // the images exist at one resolution; drawing resamples them once per size
  // A negative size would turn into a huge one in the cast below.
  if (!name || dataSize < 0)
    return IBitmap();
  // The name alone is the cache key: if it is already stored, the bytes passed here are not
  // decoded.
  APIBitmap* bitmap =
    BitmapCache::Get().FindOrDecode(name, static_cast<const unsigned char*>(pngData), static_cast<size_t>(dataSize));
  if (!bitmap)
    return IBitmap();
  return IBitmap(bitmap, bitmap->Width(), bitmap->Height(), nStates, framesAreHorizontal, name);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void IGraphics::SetSourceColor(const IColor& color, const IBlend* blend)
{
  // Alpha is the colour's own times the blend weight, so 128 at weight 0.5 gives about 0.25.
  // Out-of-range channels are cut to 0..1.
  cairo_set_source_rgba(mContext, UnitOrZero(color.R / 255.0), UnitOrZero(color.G / 255.0),
                        UnitOrZero(color.B / 255.0), UnitOrZero(color.A / 255.0 * BlendWeight(blend)));
}

// Shows the part of the image that starts at (srcX, srcY), without stretching it to the bounds.
// The resampled copy is of the whole image, so all frames of a strip share one copy per size.
void IGraphics::DrawBitmapRegion(const IBitmap& bitmap, const IRECT& bounds, float srcX, float srcY,
                                 const IBlend* blend)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api || bounds.Empty())
    return;
  // The image's own pixels are editor units; bounds.W() x bounds.H() of them show.
  PaintBitmapSource(mContext, UnitOrZero(BlendWeight(blend)), [&](const cairo_matrix_t& m, bool upright) {
    cairo_t* cr = mContext;
    if (upright)
    {
      // Draw a copy resampled once to this size at whole device pixels.
      const int pw = static_cast<int>(std::lround(api->Width() * m.xx));
      // At scale 1.5 an image 100 wide gets a copy 150 wide, which fits exactly. At 1.25 one of
      // 101 would need 126.25 pixels and gets 126, so the copy is stretched by about 0.2 percent
      // when drawn and counts as inexact.
      const int ph = static_cast<int>(std::lround(api->Height() * m.yy));
      cairo_surface_t* surface = api->GetScaledSurface(pw, ph);
      // The ratio is taken from the surface actually returned, because GetScaledSurface may hand
      // back the original. The remaining scale, m.xx / sx, is then right in both cases.
      const double sx = static_cast<double>(cairo_image_surface_get_width(surface)) / api->Width();
      const double sy = static_cast<double>(cairo_image_surface_get_height(surface)) / api->Height();
      const bool exact = std::fabs(m.xx / sx - 1.0) < 1e-9 && std::fabs(m.yy / sy - 1.0) < 1e-9;
      // The clip keeps its fractional edges while the image origin is rounded to a whole pixel, so
      // an exact copy lands pixel on pixel and stays sharp.
      SetDevicePixelSource(cr, surface, m.xx * bounds.L + m.x0, m.yy * bounds.T + m.y0, m.xx * bounds.W(),
                           m.yy * bounds.H(), std::round(m.xx * (bounds.L - srcX) + m.x0),
                           std::round(m.yy * (bounds.T - srcY) + m.y0), m.xx / sx, m.yy / sy, exact);
    }
    else
    {
      cairo_rectangle(cr, bounds.L, bounds.T, bounds.W(), bounds.H());
      cairo_clip(cr);
      // Under rotation, shear or mirroring no ready-made copy fits, so the original is filtered on
      // each draw.
      cairo_set_source_surface(cr, api->GetSurface(), bounds.L - srcX, bounds.T - srcY);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    }
  });
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend)
{
  const int n = bitmap.N();
  // Frames count from 1, and numbers outside the range take the nearest end. With 4 horizontal
  // frames of 32 units, frame 3 becomes index 2 and starts at x = 64. IBitmap keeps N at 1 or
  // more, so the range is valid.
  const int f = std::clamp(frame, 1, n) - 1;
  const float srcX = bitmap.GetFramesAreHorizontal() ? static_cast<float>(f * bitmap.FW()) : 0.f;
  const float srcY = bitmap.GetFramesAreHorizontal() ? 0.f : static_cast<float>(f * bitmap.FH());
  DrawBitmapRegion(bitmap, bounds, srcX, srcY, blend);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* blend)
{
  DrawBitmapRegion(bitmap, bounds, static_cast<float>(srcX), static_cast<float>(srcY), blend);
}

// Stretches the whole image to the bounds, each axis on its own, so proportions change unless the
// bounds match the image.
void IGraphics::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api || bounds.Empty())
    return;
  PaintBitmapSource(mContext, UnitOrZero(BlendWeight(blend)), [&](const cairo_matrix_t& m, bool upright) {
    cairo_t* cr = mContext;
    if (upright)
    {
      const double dl = m.xx * bounds.L + m.x0;
      const double dt = m.yy * bounds.T + m.y0;
      const double dw = m.xx * bounds.W();
      const double dh = m.yy * bounds.H();
      // Bounds thinner than half a pixel would round to 0, so at least one pixel is requested.
      // Each new size makes a resampled copy, of which the bitmap keeps a few, so bounds that
      // change every frame resample every frame.
      const int pw = std::max(1, static_cast<int>(std::lround(dw)));
      const int ph = std::max(1, static_cast<int>(std::lround(dh)));
      cairo_surface_t* surface = api->GetScaledSurface(pw, ph);
      const double sw = cairo_image_surface_get_width(surface);
      const double sh = cairo_image_surface_get_height(surface);
      // With a copy of the requested size both factors are 1 and sampling is exact. If the
      // original came back instead, they stretch it to the size wanted.
      SetDevicePixelSource(cr, surface, dl, dt, dw, dh, std::round(dl), std::round(dt), pw / sw, ph / sh,
                           sw == pw && sh == ph);
    }
    else
    {
      cairo_rectangle(cr, bounds.L, bounds.T, bounds.W(), bounds.H());
      cairo_clip(cr);
      cairo_translate(cr, bounds.L, bounds.T);
      cairo_scale(cr, bounds.W() / api->Width(), bounds.H() / api->Height());
      cairo_set_source_surface(cr, api->GetSurface(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    }
  });
}

// Like the other one-call shapes below, this discards any path being built and leaves an empty
// one.
void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  cairo_new_path(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

// The line is centred on the rectangle's edge, so half the thickness falls outside the bounds. For
// bounds equal to the control's rectangle, the control's clip cuts that half off.
void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  cairo_new_path(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  SetSourceColor(color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::PathRoundRect(const IRECT& bounds, float cornerRadius)
{
  // The radius is held to half the shorter side, so the corner arcs cannot overlap. A 40 by 20
  // rectangle asked for radius 15 gets 10 and has round ends.
  const double r = std::clamp(static_cast<double>(cornerRadius), 0.0, 0.5 * std::min(bounds.W(), bounds.H()));
  // Written as a negation so that a radius that is not a number also gives a plain rectangle.
  if (!(r > 0.0))
  {
    PathRect(bounds);
    return;
  }
  cairo_t* cr = mContext;
  // A new sub-path prevents a line from the current point to the first corner. The arcs then run
  // clockwise from the top right, and Cairo draws the straight sides by joining each arc to the
  // last.
  cairo_new_sub_path(cr);
  cairo_arc(cr, bounds.R - r, bounds.T + r, r, -kPi / 2, 0);
  cairo_arc(cr, bounds.R - r, bounds.B - r, r, 0, kPi / 2);
  cairo_arc(cr, bounds.L + r, bounds.B - r, r, kPi / 2, kPi);
  cairo_arc(cr, bounds.L + r, bounds.T + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend)
{
  if (bounds.Empty())
    return;
  cairo_new_path(mContext);
  PathRoundRect(bounds, cornerRadius);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend,
                              float thickness)
{
  if (bounds.Empty())
    return;
  cairo_new_path(mContext);
  PathRoundRect(bounds, cornerRadius);
  SetSourceColor(color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                         float thickness)
{
  cairo_new_path(mContext);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  SetSourceColor(color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
  if (!(r > 0.f))
    return;
  cairo_new_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend, float thickness)
{
  if (!(r > 0.f))
    return;
  cairo_new_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  SetSourceColor(color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend)
{
  if (!(r > 0.f))
    return;
  cairo_new_path(mContext);
  // Starting at the centre makes a pie slice: Cairo joins the centre to the start of the arc, and
  // closing the path draws the other edge.
  cairo_move_to(mContext, cx, cy);
  cairo_arc(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  cairo_close_path(mContext);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend,
                        float thickness)
{
  if (!(r > 0.f))
    return;
  cairo_new_path(mContext);
  // Cairo raises the end angle by full turns until it is not below the start, so 270 to 90 degrees
  // runs clockwise over the top. Without a centre point this is an open curve.
  cairo_arc(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  SetSourceColor(color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  if (bounds.Empty())
    return;
  cairo_t* cr = mContext;
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, bounds.MW(), bounds.MH());
  cairo_scale(cr, 0.5 * bounds.W(), 0.5 * bounds.H());
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // The transform is undone before filling. The path keeps its elliptical shape because its points
  // were already transformed when added, and the source is set in normal editor units.
  cairo_restore(cr);
  SetSourceColor(color, blend);
  cairo_fill(cr);
}

// Paths.

void IGraphics::PathClear() { cairo_new_path(mContext); }
void IGraphics::PathMoveTo(float x, float y) { cairo_move_to(mContext, x, y); }
void IGraphics::PathLineTo(float x, float y)
{
  // The first line of an empty path just sets its start, so callers can add points in a loop
  // without treating the first one differently.
  if (cairo_has_current_point(mContext))
    cairo_line_to(mContext, x, y);
  else
    cairo_move_to(mContext, x, y);
}
void IGraphics::PathCurveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
  cairo_curve_to(mContext, x1, y1, x2, y2, x3, y3);
}
void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  // Clockwise runs from a1 up to a2, the other way from a1 down to a2. If the path already has a
  // point, a line joins it to the start of the arc.
  if (winding == EWinding::CW)
    cairo_arc(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  else
    cairo_arc_negative(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
}
void IGraphics::PathCircle(float cx, float cy, float r)
{
  // The circle is a closed sub-path of its own with no line leading to it, so two of them filled
  // with the even-odd rule make a ring.
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(mContext);
}
void IGraphics::PathRect(const IRECT& bounds) { cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H()); }
void IGraphics::PathClose() { cairo_close_path(mContext); }

// Sets the source for the pattern types Cairo can draw itself. False means a sweep, whose colours
// are computed per pixel and need the path's extents, so the caller goes on to SetSweepSource.
bool IGraphics::ApplyPattern(const IPattern& pattern, const IBlend* blend)
{
  const float weight = static_cast<float>(UnitOrZero(BlendWeight(blend)));
  const float* c = pattern.GetCoords();
  cairo_pattern_t* p = nullptr;
  switch (pattern.GetType())
  {
    case EPatternType::Solid:
      // A solid pattern takes its first stop, and one without stops draws nothing visible.
      SetSourceColor(pattern.NStops() > 0 ? pattern.GetStop(0).mColor : COLOR_TRANSPARENT, blend);
      return true;
    case EPatternType::Linear:
      p = cairo_pattern_create_linear(c[0], c[1], c[2], c[3]);
      break;
    case EPatternType::Radial:
      p = cairo_pattern_create_radial(c[0], c[1], 0.0, c[0], c[1], c[2]);
      break;
    case EPatternType::Sweep:
      return false;
  }
  for (const IColorStop& s : pattern.GetStops())
    cairo_pattern_add_color_stop_rgba(p, std::clamp(s.mOffset, 0.f, 1.f), s.mColor.R / 255.0, s.mColor.G / 255.0,
                                      s.mColor.B / 255.0, s.mColor.A / 255.0 * weight);
  switch (pattern.GetExtend())
  {
    case EPatternExtend::NoExtend: cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE); break;
    case EPatternExtend::Pad: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
    case EPatternExtend::Reflect: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
    case EPatternExtend::Repeat: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
  }
  cairo_set_source(mContext, p);
  // The context holds its own reference to the pattern, so this one can be given up.
  cairo_pattern_destroy(p);
  return true;
}

// Sets the source for pattern; a sweep is computed over the pixels the path will cover.
static bool SetSweepSource(cairo_t* cr, const IPattern& pattern, const IBlend* blend, bool stroke, double pad)
{
  int x0, y0, w, h;
  // False also when the path would cover no pixels. The callers then skip painting and just drop
  // the path unless it is to be kept.
  if (!GetCurrentPathDeviceExtents(cr, stroke, pad, x0, y0, w, h))
    return false;
  const std::vector<SweepColorStop> stops = ToSweepStops(pattern, static_cast<float>(UnitOrZero(BlendWeight(blend))));
  const float* c = pattern.GetCoords();
  cairo_pattern_t* p = CreateSweepPattern(cr, c[0], c[1], c[2], stops.data(), static_cast<int>(stops.size()), x0, y0, w, h);
  if (!p)
    return false;
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return true;
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend)
{
  cairo_t* cr = mContext;
  cairo_set_fill_rule(cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The sweep branch measures the current path, so the path has to be complete before this call.
  // The padding of one pixel leaves room for soft edges.
  const bool ok = ApplyPattern(pattern, blend) || SetSweepSource(cr, pattern, blend, false, 1.0);
  if (ok)
    options.mPreserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
  else if (!options.mPreserve)
    cairo_new_path(cr);
}

static void ApplyStrokeOptions(cairo_t* cr, float thickness, const IStrokeOptions& options)
{
  cairo_set_line_width(cr, thickness);
  switch (options.mCapOption)
  {
    case ELineCap::Butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    case ELineCap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
    case ELineCap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
  }
  switch (options.mJoinOption)
  {
    case ELineJoin::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    case ELineJoin::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    case ELineJoin::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
  }
  cairo_set_miter_limit(cr, options.mMiterLimit);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* blend)
{
  cairo_t* cr = mContext;
  // This has to come before the source is chosen: the extents of a stroked sweep depend on the
  // width, caps and joins set here.
  ApplyStrokeOptions(cr, thickness, options);
  const bool ok = ApplyPattern(pattern, blend) || SetSweepSource(cr, pattern, blend, true, 1.0);
  if (ok)
    options.mPreserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
  else if (!options.mPreserve)
    cairo_new_path(cr);
}

void IGraphics::PathFillBlurred(const IPattern& pattern, float sigma, const IFillOptions& options, const IBlend* blend)
{
  cairo_t* cr = mContext;
  cairo_set_fill_rule(cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The sweep has to colour the blur's spread too, so it is padded by three sigma in device pixels
  // plus one. Sigma 2 at scale 1.5 gives 9 + 1 = 10, the padding that PaintCurrentPathBlurred uses
  // for its mask.
  const double pad = std::ceil(3.0 * std::fabs(sigma) * GetTransformScale(cr)) + 1.0;
  const bool ok = ApplyPattern(pattern, blend) || SetSweepSource(cr, pattern, blend, false, pad);
  if (ok)
    PaintCurrentPathBlurred(cr, false, sigma, options.mPreserve);
  else if (!options.mPreserve)
    cairo_new_path(cr);
}

void IGraphics::PathStrokeBlurred(const IPattern& pattern, float thickness, float sigma, const IStrokeOptions& options,
                                  const IBlend* blend)
{
  cairo_t* cr = mContext;
  ApplyStrokeOptions(cr, thickness, options);
  const double pad = std::ceil(3.0 * std::fabs(sigma) * GetTransformScale(cr)) + 1.0;
  const bool ok = ApplyPattern(pattern, blend) || SetSweepSource(cr, pattern, blend, true, pad);
  if (ok)
    PaintCurrentPathBlurred(cr, true, sigma, options.mPreserve);
  else if (!options.mPreserve)
    cairo_new_path(cr);
}

// Transforms.

void IGraphics::PathTransformSave()
{
  // Only the matrix is kept; clip, source and line settings are not restored by
  // PathTransformRestore.
  cairo_matrix_t m;
  cairo_get_matrix(mContext, &m);
  mTransformStack.push_back(m);
}

void IGraphics::PathTransformRestore()
{
  // A restore without a matching save does nothing.
  if (mTransformStack.empty())
    return;
  cairo_set_matrix(mContext, &mTransformStack.back());
  mTransformStack.pop_back();
}

void IGraphics::PathTransformReset()
{
  // Returns to editor units, not to raw pixels, and leaves the saved matrices in place.
  ResetContextTransform();
}

void IGraphics::PathTransformTranslate(float x, float y) { cairo_translate(mContext, x, y); }

void IGraphics::PathTransformScale(float sx, float sy)
{
  // A zero factor would make the matrix impossible to invert and put the context in error, and the
  // rest of the control's drawing would be lost. Such a call is ignored; negative factors pass and
  // mirror.
  if (sx != 0.f && sy != 0.f && std::isfinite(sx) && std::isfinite(sy))
    cairo_scale(mContext, sx, sy);
}

void IGraphics::PathTransformRotate(float degrees)
{
  if (std::isfinite(degrees))
    cairo_rotate(mContext, degrees * kPi / 180.0);
}

void IGraphics::PathClipRegion(const IRECT& bounds)
{
  if (bounds.Empty())
    return;
  cairo_t* cr = mContext;
  // Clipping uses up the current path, so a path under construction is set aside and put back
  // afterwards. The transform does not change in between, so it returns to the same place.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, bounds.L, bounds.T, bounds.W(), bounds.H());
  // A clip can only shrink the current one. It lasts until Draw restores the context after the
  // control.
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

} // namespace iplug
