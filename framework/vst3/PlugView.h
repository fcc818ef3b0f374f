#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "IPlugView.h"
#include "PlugViewWindow.h"
#include "graphics/IGraphicsPlatform.h"
#include "plugin/IEditorHost.h"

namespace iplug
{

class IEditorDelegate;
class IGraphics;

/** The editor view of the module: a child window of the host's window (the platform's own kind,
 *  see IPlugViewWindow) that shows the graphics object the plug-in's graphics factory makes.
 *
 *  Opening runs the graphics factory, creates the window, runs the layout once, sends every
 *  parameter's value to the controls and then calls the plug-in's OnUIOpen; closing calls OnUIClose
 *  first and then destroys the controls, the graphics object and the window. Timers (20 ms idle,
 *  the redraw at the graphics' frame rate) and the window's events run on the host's UI thread;
 *  there is no thread of our own. While attached the view is the delegate's IEditorHost, so size
 *  requests from the editor become IPlugFrame::resizeView calls (never from inside onSize: those
 *  wait for the next tick). No exception leaves any of the interface methods. */
class PlugView final : public Steinberg::IPlugView,
                       public Steinberg::IPlugViewContentScaleSupport,
                       private IEditorHost,
                       private IGraphicsPlatform,
                       private IPlugViewWindowClient
{
public:
  static constexpr Steinberg::uint64 kIdleIntervalMs = 20;

  /** Starts with one reference, the caller's. */
  explicit PlugView(IEditorDelegate& delegate);

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPlugView
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float distance) override;
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult PLUGIN_API canResize() override;
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // IPlugViewContentScaleSupport
  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

private:
  ~PlugView();

  bool Open(void* parent);
  void Close();
  void StartTimers();

  void DrainEvents();
  void RenderFrame(bool force);
  void SendChangedParameterValues(bool all);
  void UpdateKeyboardFocus();
  void FlushPendingHostResize();
  void RetireGraphics();

  // IEditorHost
  bool RequestHostResize(int w, int h) override;
  // IGraphicsPlatform
  void HideMouseCursor(bool hide) override;
  bool OpenURL(const char* url) override;
  void RequestRedraw() override { mPresentPending = true; }
  // IPlugViewWindowClient
  void OnWindowEvent(const WindowEvent& event) override;
  void OnEventsReady() override;
  void OnRedrawTimer() override;
  void OnIdleTimer() override;

  /** Counts the view's callbacks in progress: what they use is destroyed only after they return. */
  class ScopedDispatch;

  std::atomic<Steinberg::uint32> mRefCount{1};
  IEditorDelegate& mDelegate;
  Steinberg::IPlugFrame* mFrame = nullptr;
  std::unique_ptr<IGraphics> mGraphics;
  std::unique_ptr<IGraphics> mRetiredGraphics;
  std::unique_ptr<IPlugViewWindow> mWindow;
  std::vector<double> mShownValues;
  float mContentScale = 1.f;
  float mMouseX = 0.f;
  float mMouseY = 0.f;
  int mDispatchDepth = 0;
  int mPendingWidth = 0;
  int mPendingHeight = 0;
  bool mAttached = false;
  bool mOpening = false;
  bool mInOnSize = false;
  bool mRequestingResize = false;
  bool mResizePending = false;
  bool mCheckSizeAfterOpen = false;
  bool mPresentPending = false;
};

} // namespace iplug
