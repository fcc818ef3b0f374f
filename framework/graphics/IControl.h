#pragma once

#include <string>

#include "IKeyPress.h"
#include "IMouseMod.h"
#include "IRECT.h"

namespace iplug
{

class IEditorDelegate;
class IGraphics;
class IParam;
class IPopupMenu;

inline constexpr int kNoParameter = -1;
inline constexpr int kNoValIdx = -1;
inline constexpr int kNoTag = -1;

/** The base of every control of the editor: a drawing rectangle and a (hit) target rectangle in
 *  editor units, flags, an optional parameter binding with a normalised value, and the mouse, key,
 *  resize and draw operations that the graphics object calls on the UI thread.
 *
 *  The graphics object owns every attached control and deletes it when the editor closes. */
class IControl
{
public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter);
  virtual ~IControl() = default;

  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Mouse. Coordinates are editor units; the defaults do what iPlug2's controls do.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  /** Default: resets a bound parameter to its default and informs the host. */
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  /** Called on every move over the control. Default: sets the hover flag, redraws when it changes. */
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  /** Called once when the mouse leaves the control. Default: clears the hover flag. */
  virtual void OnMouseOut();

  // Keys, offered to the control under the mouse; true when taken.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);

  // Lifecycle, in the order the graphics object calls them at attach: OnInit, OnResize, OnRescale,
  // then (in the control list) OnAttached. OnResize runs again after every editor resize,
  // OnRescale after every scale change.
  virtual void OnInit();
  virtual void OnResize() {}
  virtual void OnRescale() {}
  virtual void OnAttached() {}

  /** The answer to a popup menu that this control opened; menu is null when nothing was chosen. */
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);

  virtual void Draw(IGraphics& g) = 0;

  /** Default: the target rectangle contains (x, y). */
  virtual bool IsHit(float x, float y) const;
  /** Default: the dirty flag. The graphics object redraws a frame when any control is dirty. */
  virtual bool IsDirty();

  /** Marks the control for redrawing; with triggerAction a bound parameter's value is sent to the
   *  host (SendParameterValueFromUI, which makes a whole gesture of it when none is open). */
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  void SetClean() { mDirty = false; }

  // Value, normalised 0..1.
  double GetValue(int valIdx = 0) const { (void)valIdx; return mValue; }
  void SetValue(double value, int valIdx = 0);
  /** Sets the value and informs the host, only when the value differs. */
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  /** Sets the value coming from the plug-in (host automation, editor opening); no host call. */
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  virtual void SetValueToDefault(int valIdx = kNoValIdx);

  int GetParamIdx(int valIdx = 0) const { (void)valIdx; return mParamIdx; }
  void SetParamIdx(int paramIdx) { mParamIdx = paramIdx; }
  /** The bound parameter, or null when unbound or not attached. */
  IParam* GetParam(int valIdx = 0) const;

  // Rectangles.
  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& bounds) { mRECT = bounds; SetDirty(false); }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& bounds) { mTargetRECT = bounds; SetDirty(false); }
  void SetTargetAndDrawRECTs(const IRECT& bounds) { mRECT = mTargetRECT = bounds; SetDirty(false); }

  // Flags.
  virtual void Hide(bool hide);
  bool IsHidden() const { return mHide; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  virtual void SetDisabled(bool disable) { mDisabled = disable; SetDirty(false); }
  bool IsDisabled() const { return mDisabled; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  /** With true, a double-click arrives as a second mouse-down. */
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  /** The framework opens no value prompt of its own (typed entry is the editor's), so the flag is
   *  only recorded; it starts disabled, and controls that switch it off keep compiling as written. */
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetPromptDisabled() const { return mDisablePrompt; }

  int GetTag() const { return mTag; }
  const char* GetGroup() const { return mGroup.c_str(); }

  IEditorDelegate* GetDelegate() const { return mDelegate; }
  IGraphics* GetUI() const { return mGraphics; }

  /** Called by the graphics object when attaching. */
  void SetDelegate(IEditorDelegate& dlg) { mDelegate = &dlg; }
  void SetGraphics(IGraphics* graphics) { mGraphics = graphics; }
  void SetTagAndGroup(int tag, const char* group) { mTag = tag; mGroup = group ? group : ""; }

protected:
  IRECT mRECT;
  IRECT mTargetRECT;
  int mParamIdx = kNoParameter;
  double mValue = 0.0;
  bool mHide = false;
  bool mIgnoreMouse = false;
  bool mDisabled = false;
  bool mMouseIsOver = false;
  bool mDirty = true;
  bool mDblAsSingleClick = false;
  bool mDisablePrompt = true;

private:
  int mTag = kNoTag;
  std::string mGroup;
  IEditorDelegate* mDelegate = nullptr;
  IGraphics* mGraphics = nullptr;
};

// The editor's controls name these iplug::igraphics::..., as the framework they were written for does.
namespace igraphics
{
using ::iplug::IControl;
using ::iplug::IKeyPress;
using ::iplug::IMouseMod;
using ::iplug::IRECT;
} // namespace igraphics

} // namespace iplug
