#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "IBitmap.h"
#include "IBlend.h"
#include "IColor.h"
#include "IControl.h"
#include "IFillOptions.h"
#include "IKeyPress.h"
#include "IMouseMod.h"
#include "IPattern.h"
#include "IRECT.h"
#include "IStrokeOptions.h"

namespace iplug
{

class IEditorDelegate;
class IGraphicsPlatform;
class IPopupMenu;
class ICornerResizerControl;
class PopupMenuView;
enum class EUIResizerMode;

enum class EWinding { CW, CCW };

using IKeyHandlerFunc = std::function<bool(const IKeyPress& key, bool isUp)>;

/** The editor's drawing context and control list, drawing into a Cairo image surface.
 *
 *  Coordinates: every rectangle, drawing call and event is in editor units, the unscaled base
 *  coordinates of the current view (0..Width(), 0..Height()). The surface has
 *  int(int(Width() * drawScale) * screenScale) by the same of Height() pixels; the graphics object
 *  applies drawScale * screenScale itself. A window converts its pixel positions to editor units
 *  by dividing by GetTotalScale() before calling the event operations.
 *
 *  Runs headless (no window): tests and tools call the event operations and Draw() directly.
 *  Everything here runs on the UI thread. */
class IGraphics
{
public:
  static constexpr double kDefaultDoubleClickSeconds = 0.4;
  static constexpr float kDoubleClickMaxDistance = 4.f;

  IGraphics(IEditorDelegate& dlg, int w, int h, float scale = 1.f, int fps = 60);
  virtual ~IGraphics();

  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IEditorDelegate* GetDelegate() const { return &mDelegate; }

  // ---- Size and scale ----
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  int FPS() const { return mFPS; }
  /** Surface size in pixels. */
  int WindowWidth() const { return mPixelWidth; }
  int WindowHeight() const { return mPixelHeight; }
  /** Window pixels per editor pixel at draw scale 1; values that are not finite and positive count as 1.
   *  Rebuilds the surface and calls every control's OnRescale. */
  void SetScreenScale(float scale);
  void SetScaleConstraints(float lo, float hi);
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  /** Resizes to base size (w, h) at scale: first asks the delegate's ConstrainEditorResize, clamps
   *  the scale to the constraints, does nothing when size and scale are unchanged; else closes an
   *  open popup menu, rebuilds the surface, asks the host for the window size when
   *  needsPlatformResize, and calls every control's OnResize. */
  void Resize(int w, int h, float scale, bool needsPlatformResize = true);

  /** The native window handle while a window shows this graphics object; null headless. */
  void* GetWindow() const { return mWindow; }
  void SetWindow(void* window) { mWindow = window; }
  void SetPlatform(IGraphicsPlatform* platform) { mPlatform = platform; }
  IGraphicsPlatform* GetPlatform() const { return mPlatform; }

  // ---- Controls ----
  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  /** Attaches a solid fill of the whole editor as the first control. */
  void AttachPanelBackground(const IColor& color);
  /** Takes ownership; hands the control the delegate and this graphics object, calls its OnInit,
   *  OnResize and OnRescale, appends it to the control list and calls OnAttached. */
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  /** The corner resizer, held apart from the list and above every control. layoutOnResize is
   *  recorded; the layout never runs again for a resize whatever its value. */
  void AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                           const IColor& mouseOverColor, const IColor& dragColor, float size = 20.f);
  void SetKeyHandlerFunc(IKeyHandlerFunc func) { mKeyHandlerFunc = std::move(func); }
  /** Set by whatever opens typed input (a value entry) and cleared when it closes: only while it
   *  is set does the editor window hold the keyboard focus, so the host keeps Space and its
   *  shortcuts otherwise. Removing the controls clears it. */
  void SetWantsKeyboardFocus(bool wants) { mWantsKeyboardFocus = wants; }
  bool WantsKeyboardFocus() const { return mWantsKeyboardFocus; }

  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  IControl* GetBackgroundControl() const { return mBackground; }
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  /** Deletes every control and the corner resizer; an open popup menu closes without an answer. */
  void RemoveAllControls();
  void SetAllControlsDirty();
  /** Sets the value of every control bound to paramIdx (from the host or the plug-in). */
  void SendParameterValueFromDelegate(int paramIdx, double normalized);

  // ---- Events (editor units) ----
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  /** A move with a button held; goes to the control that took the press. */
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  /** A move with no button held; returns true when a control is under the mouse. */
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  /** The mouse left the editor. */
  void OnMouseOut();
  /** d is in wheel notches: +1 for one notch away from the user. */
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  /** Offered to the control under (x, y) (not the background), then to the key handler. */
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);
  /** Seconds between two presses that make a double-click (0: never). */
  void SetDoubleClickTime(double seconds) { mDoubleClickSeconds = seconds; }

  IControl* GetCapturedControl() const { return mCapturedControl; }
  IControl* GetMouseOverControl() const { return mMouseOverControl; }
  /** The topmost visible, mouse-taking control hit at (x, y), the corner resizer first; or null. */
  IControl* GetMouseControl(float x, float y) const;

  void HideMouseCursor(bool hide = true, bool lock = true);
  /** Opens an https:// address in the browser through the window; anything else is refused.
   *  No dialog is ever shown: an opening that asks to be confirmed first is refused, and the
   *  title and failure texts are ignored. */
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr);

  // ---- Popup menus ----
  /** Shows menu at bounds (kept inside the editor), drawn above every control. The answer returns
   *  to control's OnPopupMenuSelection: the menu with its chosen item, or null when dismissed.
   *  A resize or closing the editor dismisses it; no answer reaches a removed control. */
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  bool IsPopupMenuOpen() const;
  /** Where the open menu is drawn, in editor units (empty when none is open). */
  IRECT GetPopupMenuRect() const;
  /** The rectangle of item i of the open menu (empty when none). */
  IRECT GetPopupMenuItemRect(int i) const;

  // ---- Frames ----
  /** True when any control (or the menu) wants a redraw. */
  bool IsDirty();
  /** Draws a full frame into the surface: the controls in attach order, the menu, the resizer. */
  void Draw();
  cairo_surface_t* GetSurface() const { return mSurface; }
  /** The Cairo context of the surface, with the total scale applied. */
  cairo_t* GetDrawContext() const { return mContext; }

  // ---- Bitmaps ----
  /** Looks name up through the resource lookup (SetResourceLookup); an empty handle when missing. */
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  /** Decodes the PNG bytes under name, or returns the cached bitmap of that name. */
  IBitmap LoadBitmap(const char* name, const void* pngData, int dataSize, int nStates = 1,
                     bool framesAreHorizontal = false, int targetScale = 0);

  // ---- Drawing (editor units, anti-aliased) ----
  /** Draws frame (1-based) of the bitmap into bounds, unscaled. */
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame = 1, const IBlend* blend = nullptr);
  /** Draws the part of the bitmap at (srcX, srcY) that fits bounds, unscaled. */
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* blend = nullptr);
  /** Draws the whole bitmap scaled to fill bounds. */
  void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend = nullptr);

  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* blend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* blend = nullptr,
                     float thickness = 1.f);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr, float thickness = 1.f);
  /** Angles in degrees clockwise from straight up; a1 to a2 clockwise. */
  void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr);
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr,
               float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);

  // Paths.
  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathCurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  /** Angles in degrees clockwise from straight up. */
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = EWinding::CW);
  void PathCircle(float cx, float cy, float r);
  void PathRect(const IRECT& bounds);
  void PathRoundRect(const IRECT& bounds, float cornerRadius);
  void PathClose();
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(), const IBlend* blend = nullptr);
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* blend = nullptr);
  /** As PathFill / PathStroke, blurred with a Gaussian of sigma editor units (scaled by the current
   *  transform, as the shape is). */
  void PathFillBlurred(const IPattern& pattern, float sigma, const IFillOptions& options = IFillOptions(),
                       const IBlend* blend = nullptr);
  void PathStrokeBlurred(const IPattern& pattern, float thickness, float sigma,
                         const IStrokeOptions& options = IStrokeOptions(), const IBlend* blend = nullptr);

  // Transforms (apply to paths and to the other drawing operations until restored).
  void PathTransformSave();
  void PathTransformRestore();
  void PathTransformReset();
  void PathTransformTranslate(float x, float y);
  void PathTransformScale(float sx, float sy);
  void PathTransformScale(float s) { PathTransformScale(s, s); }
  /** Degrees clockwise. */
  void PathTransformRotate(float degrees);
  /** Narrows the clip to bounds (in the current transform) until the control's drawing ends. */
  void PathClipRegion(const IRECT& bounds = IRECT());

private:
  void RebuildSurface();
  void ResetContextTransform();
  void RecoverContextAfterError();
  void SetSourceColor(const IColor& color, const IBlend* blend);
  bool ApplyPattern(const IPattern& pattern, const IBlend* blend);
  void DrawBitmapRegion(const IBitmap& bitmap, const IRECT& bounds, float srcX, float srcY, const IBlend* blend);
  void DispatchPopupAnswer(bool chosen);
  /** A key to the control under (x, y) (not the background), then to the key handler. */
  bool OfferKey(float x, float y, const IKeyPress& key, bool isUp);
  void CloseMenuWithoutAnswer();
  void ForgetControl(IControl* control);

  IEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  float mDrawScale;
  float mScreenScale = 1.f;
  float mMinScale = 0.1f;
  float mMaxScale = 10.f;
  int mFPS;
  int mPixelWidth = 0;
  int mPixelHeight = 0;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;
  void* mWindow = nullptr;
  IGraphicsPlatform* mPlatform = nullptr;

  std::vector<std::unique_ptr<IControl>> mControls;
  IControl* mBackground = nullptr;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  IKeyHandlerFunc mKeyHandlerFunc;
  bool mEnableMouseOver = false;
  bool mLayoutOnResize = false;

  IControl* mCapturedControl = nullptr;
  IControl* mMouseOverControl = nullptr;
  float mCursorX = 0.f;
  float mCursorY = 0.f;
  bool mCursorHidden = false;
  bool mWantsKeyboardFocus = false;

  // Double-click synthesis: X11 reports presses only.
  double mDoubleClickSeconds = kDefaultDoubleClickSeconds;
  IControl* mLastClickControl = nullptr;
  double mLastClickTime = -1.0;
  float mLastClickX = 0.f;
  float mLastClickY = 0.f;

  std::unique_ptr<PopupMenuView> mPopup;
  std::vector<cairo_matrix_t> mTransformStack;
};

namespace igraphics
{
using ::iplug::IBitmap;
using ::iplug::IBlend;
using ::iplug::IColor;
using ::iplug::IControl;
using ::iplug::IGraphics;
using ::iplug::IPattern;
using ::iplug::IPopupMenu;
using ::iplug::IRECT;
using ::iplug::IStrokeOptions;
using ::iplug::IFillOptions;
} // namespace igraphics

} // namespace iplug
