#include "NativePlugViewWindow.h"

#include "platform/RunLoopFdWatch.h"
#include "platform/RunLoopTimer.h"
#include "platform/X11EditorWindow.h"

namespace iplug
{
using namespace Steinberg;

namespace
{
/** The editor view's window on Linux: an X11 child window of the host's window
 *  ("X11EmbedWindowID"), whose timers and X connection run on the host's UI thread through the
 *  IRunLoop of the host's IPlugFrame; there is no thread of our own. */
class X11PlugViewWindow final : public NativePlugViewWindow<X11EditorWindow>
{
public:
  ~X11PlugViewWindow() override
  {
    Close();
    for (RunLoopTimer* timer : {mRedrawTimer, mIdleTimer})
    {
      if (timer)
        timer->release();
    }
    if (mConnectionWatch)
      mConnectionWatch->release();
  }

  bool Open(void* parent, int width, int height, IPlugViewWindowClient& client) override
  {
    if (!mWindow.Open(reinterpret_cast<unsigned long>(parent), width, height))
      return false;
    mClient = &client;
    return true;
  }

  void Close() override
  {
    StopTimers();
    mWindow.Close();
    mClient = nullptr;
  }

  bool IsDestroyed() const override { return mWindow.IsDestroyed(); }
  // The native handle that the platform queries (WindowRects) understand.
  void* NativeHandle() override { return &mWindow; }

  void StartTimers(IPlugFrame* frame, uint64 redrawMs, uint64 idleMs) override
  {
    if (!frame || mRunLoop || !mClient)
      return;
    void* runLoop = nullptr;
    if (frame->queryInterface(Linux::IRunLoop::iid.Data(), &runLoop) != kResultOk || !runLoop)
      return;
    mRunLoop = static_cast<Linux::IRunLoop*>(runLoop);

    IPlugViewWindowClient* client = mClient;
    if (!mConnectionWatch)
      mConnectionWatch = RunLoopFdWatch::Create([client]() { client->OnEventsReady(); });
    if (!mRedrawTimer)
      mRedrawTimer = RunLoopTimer::Create([client]() { client->OnRedrawTimer(); });
    if (!mIdleTimer)
      mIdleTimer = RunLoopTimer::Create([client]() { client->OnIdleTimer(); });

    // Some hosts select() on the registered descriptors only: without one, no timer ever fires.
    mConnectionWatch->Start(mRunLoop, mWindow.ConnectionFd());
    mRedrawTimer->Start(mRunLoop, redrawMs);
    mIdleTimer->Start(mRunLoop, idleMs);
  }

  void StopTimers() override
  {
    // A stop from inside a callback takes effect when that callback returns.
    if (mConnectionWatch)
      mConnectionWatch->Stop();
    if (mRedrawTimer)
      mRedrawTimer->Stop();
    if (mIdleTimer)
      mIdleTimer->Stop();
    if (mRunLoop)
    {
      mRunLoop->release();
      mRunLoop = nullptr;
    }
    // New handler objects at the next opening: the old ones may still be held by the host.
    for (RunLoopTimer** timer : {&mRedrawTimer, &mIdleTimer})
    {
      if (*timer)
      {
        (*timer)->release();
        *timer = nullptr;
      }
    }
    if (mConnectionWatch)
    {
      mConnectionWatch->release();
      mConnectionWatch = nullptr;
    }
  }

  void ProcessEvents() override
  {
    if (mWindow.IsOpen() && mClient)
      mWindow.ProcessEvents(*mClient);
  }

private:
  IPlugViewWindowClient* mClient = nullptr;
  Linux::IRunLoop* mRunLoop = nullptr;
  RunLoopTimer* mRedrawTimer = nullptr;
  RunLoopTimer* mIdleTimer = nullptr;
  RunLoopFdWatch* mConnectionWatch = nullptr;
};
} // namespace

FIDString PlugViewPlatformType()
{
  return kPlatformTypeX11EmbedWindowID;
}

std::unique_ptr<IPlugViewWindow> CreatePlugViewWindow()
{
  return std::make_unique<X11PlugViewWindow>();
}

} // namespace iplug
