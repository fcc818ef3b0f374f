#pragma once

#include <atomic>
#include <functional>

#include "IPlugView.h"

namespace iplug
{

/** A handler of the host's IRunLoop that calls a function on the UI thread: what RunLoopTimer and
 *  RunLoopFdWatch share. Reference-counted: the host may hold it longer than its owner. Stopping
 *  it from inside its own callback is safe: the callback is cut off at once and the
 *  unregistration waits until the callback has returned. THandler is the interface registered
 *  with the loop (ITimerHandler or IEventHandler). */
template <class THandler>
class RunLoopCallback : public THandler
{
public:
  RunLoopCallback(const RunLoopCallback&) = delete;
  RunLoopCallback& operator=(const RunLoopCallback&) = delete;

  void Stop()
  {
    mCallback = nullptr;
    if (mCallbackDepth > 0)
      mStopPending = true;
    else
      Unregister();
  }

  bool IsRunning() const { return mRunLoop != nullptr && !mStopPending; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) final
  {
    if (!obj)
      return Steinberg::kInvalidArgument;
    if (Steinberg::FUnknown::iid.Matches(iid) || THandler::iid.Matches(iid))
    {
      addRef();
      *obj = static_cast<THandler*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }

  Steinberg::uint32 PLUGIN_API addRef() final { return ++mRefCount; }

  Steinberg::uint32 PLUGIN_API release() final
  {
    const Steinberg::uint32 count = --mRefCount;
    if (count == 0)
      delete this;
    return count;
  }

protected:
  /** Starts with one reference, the caller's. */
  explicit RunLoopCallback(std::function<void()> callback) : mCallback(std::move(callback)) {}
  virtual ~RunLoopCallback() { Unregister(); }

  /** Leaves the loop it is registered with, if any, then registers through
   *  registerWith(runLoop), which returns the loop's tresult. */
  template <class TRegisterWith>
  bool Register(Steinberg::Linux::IRunLoop* runLoop, TRegisterWith registerWith)
  {
    if (mRunLoop)
    {
      mStopPending = false;
      Unregister();
    }
    if (registerWith(runLoop) != Steinberg::kResultOk)
      return false;
    runLoop->addRef();
    mRunLoop = runLoop;
    return true;
  }

  /** Runs the callback for one call of the host; nothing it throws reaches the host. */
  void Dispatch()
  {
    if (!mCallback || mStopPending)
      return;
    addRef(); // the callback may drop the owner's reference
    ++mCallbackDepth;
    try
    {
      std::function<void()> callback = mCallback; // may be cleared by the call itself
      callback();
    }
    catch (...)
    {
      // Nothing may cross into the host.
    }
    --mCallbackDepth;
    if (mCallbackDepth == 0 && mStopPending)
    {
      mStopPending = false;
      Unregister();
    }
    release();
  }

private:
  static void UnregisterFrom(Steinberg::Linux::IRunLoop* runLoop, Steinberg::Linux::ITimerHandler* handler)
  {
    runLoop->unregisterTimer(handler);
  }
  static void UnregisterFrom(Steinberg::Linux::IRunLoop* runLoop, Steinberg::Linux::IEventHandler* handler)
  {
    runLoop->unregisterEventHandler(handler);
  }

  void Unregister()
  {
    if (!mRunLoop)
      return;
    Steinberg::Linux::IRunLoop* runLoop = mRunLoop;
    mRunLoop = nullptr;
    UnregisterFrom(runLoop, static_cast<THandler*>(this));
    runLoop->release();
  }

  std::atomic<Steinberg::uint32> mRefCount{1};
  std::function<void()> mCallback;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  int mCallbackDepth = 0;
  bool mStopPending = false;
};

} // namespace iplug
