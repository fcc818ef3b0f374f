#include "NativePlugViewWindow.h"

#include <algorithm>

#include "platform/EditorWindowWin32.h"

namespace iplug
{
using namespace Steinberg;

namespace
{
/** The editor view's window on Windows: a Win32 child window of the host's window ("HWND").
 *  Hosts on Windows offer no run loop: the timers are the window's own (SetTimer), and its
 *  messages, input among them, arrive through the host's message loop on the UI thread. */
class Win32PlugViewWindow final : public NativePlugViewWindow<Win32EditorWindow>
{
public:
  ~Win32PlugViewWindow() override { Close(); }

  bool Open(void* parent, int width, int height, IPlugViewWindowClient& client) override
  {
    mClient = &client;
    if (!mWindow.Open(static_cast<HWND>(parent), width, height, client, [this](unsigned id) { OnTimer(id); }))
    {
      mClient = nullptr;
      return false;
    }
    mOpened = true;
    return true;
  }

  void Close() override
  {
    StopTimers();
    mWindow.Close();
    mOpened = false;
    mClient = nullptr;
  }

  bool IsDestroyed() const override { return mOpened && !mWindow.IsOpen(); }
  // The handle that the platform queries (WindowRects) understand.
  void* NativeHandle() override { return mWindow.Handle(); }

  void StartTimers(IPlugFrame* frame, uint64 redrawMs, uint64 idleMs) override
  {
    (void)frame;
    if (mTimersRunning || !mWindow.IsOpen())
      return;
    const bool redraw = mWindow.StartTimer(kRedrawTimer, Milliseconds(redrawMs));
    const bool idle = mWindow.StartTimer(kIdleTimer, Milliseconds(idleMs));
    mTimersRunning = redraw || idle;
  }

  void StopTimers() override
  {
    // KillTimer inside a WM_TIMER is safe, and no tick of a killed timer is delivered after it.
    mTimersRunning = false;
    mWindow.StopTimer(kRedrawTimer);
    mWindow.StopTimer(kIdleTimer);
  }

  // Messages reach the window procedure through the host's message loop.
  void ProcessEvents() override {}

private:
  static constexpr unsigned kRedrawTimer = 1;
  static constexpr unsigned kIdleTimer = 2;

  static unsigned Milliseconds(uint64 ms) { return static_cast<unsigned>(std::clamp<uint64>(ms, 1, 0x7FFFFFFF)); }

  void OnTimer(unsigned id)
  {
    if (!mTimersRunning || !mClient)
      return;
    if (id == kRedrawTimer)
      mClient->OnRedrawTimer();
    else if (id == kIdleTimer)
      mClient->OnIdleTimer();
  }

  IPlugViewWindowClient* mClient = nullptr;
  bool mOpened = false;
  bool mTimersRunning = false;
};
} // namespace

FIDString PlugViewPlatformType()
{
  return kPlatformTypeHWND;
}

std::unique_ptr<IPlugViewWindow> CreatePlugViewWindow()
{
  return std::make_unique<Win32PlugViewWindow>();
}

} // namespace iplug
