#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HostIdentifier.h"
#include "IParam.h"

namespace iplug
{

class IGraphics;
class IEditorHost;

/** The editor's side of a plug-in: the parameters, the gesture calls that inform the host, the
 *  editor size reported to the host and the hooks around opening and closing the editor.
 *  Usable on its own (no host attached): gestures then only change the parameter values.
 *  Every call here is made on the UI thread. */
class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();

  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return mNParams; }
  /** The parameter at idx, or null when idx is out of range. */
  IParam* GetParam(int idx);
  const IParam* GetParam(int idx) const;

  // Edit gestures from the editor. The host hears begin, one or more values, end, and never an
  // empty gesture: a begin only opens the gesture here, the host's begin goes out with its first
  // value, and the end reaches the host only when a begin did. A second begin for a parameter whose
  // gesture is open is ignored, as is an end with no open gesture.
  void BeginInformHostOfParamChangeFromUI(int idx);
  /** Sets the value and tells the host; outside a gesture the call is a whole gesture itself. */
  void SendParameterValueFromUI(int idx, double normalized);
  void EndInformHostOfParamChangeFromUI(int idx);
  /** Opened by a begin and not yet ended, whether or not a value has gone out. */
  bool IsGestureOpen(int idx) const;

  // Hooks with empty defaults.
  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}
  virtual void OnParentWindowResize(int width, int height) { (void)width; (void)height; }
  virtual bool ConstrainEditorResize(int& width, int& height) const { (void)width; (void)height; return true; }
  virtual void OnIdle() {}

  // Editor size in pixels as reported to the host.
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  void SetEditorSize(int width, int height);
  /** Asks the attached editor host for (width, height) when it differs from the recorded size,
   *  then records it. Returns true when the host agreed to a resize. */
  bool EditorResizeFromUI(int width, int height, bool needsPlatformResize);

  void SetEditorHost(IEditorHost* host) { mEditorHost = host; }
  IEditorHost* GetEditorHost() const { return mEditorHost; }

  /** The open editor's graphics, set by the view while the editor is open; null otherwise. */
  IGraphics* GetUI() const { return mUI; }
  void SetUI(IGraphics* ui) { mUI = ui; }

  EHost GetHost() const { return mHost; }
  void SetHost(EHost host) { mHost = host; }

  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;

protected:
  // Where the gesture calls reach the host; the plug-in wrapper forwards them to its component handler.
  virtual void HostBeginEdit(int idx) { (void)idx; }
  virtual void HostPerformEdit(int idx, double normalized) { (void)idx; (void)normalized; }
  virtual void HostEndEdit(int idx) { (void)idx; }

private:
  int mNParams = 0;
  std::unique_ptr<IParam[]> mParams;
  enum class EGesture : std::uint8_t
  {
    kClosed,
    kOpen,  // begun here, nothing sent yet
    kBegun, // the host has heard begin
  };
  std::vector<EGesture> mGestures;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
  IEditorHost* mEditorHost = nullptr;
  IGraphics* mUI = nullptr;
  EHost mHost = kHostUninit;
};

} // namespace iplug
