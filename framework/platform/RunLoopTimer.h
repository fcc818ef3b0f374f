#pragma once

#include <atomic>
#include <functional>

#include "IPlugView.h"

namespace iplug
{

/** A timer of the host's IRunLoop that calls a function on the UI thread. Reference-counted: the
 *  host may hold it longer than its owner. Stopping it from inside its own callback is safe: the
 *  callback is cut off at once and the unregistration waits until the callback has returned. */
class RunLoopTimer final : public Steinberg::Linux::ITimerHandler
{
public:
  /** Starts with one reference, the caller's. */
  static RunLoopTimer* Create(std::function<void()> callback);

  bool Start(Steinberg::Linux::IRunLoop* runLoop, Steinberg::uint64 milliseconds);
  void Stop();
  bool IsRunning() const { return mRunLoop != nullptr && !mStopPending; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;
  void PLUGIN_API onTimer() override;

private:
  explicit RunLoopTimer(std::function<void()> callback) : mCallback(std::move(callback)) {}
  ~RunLoopTimer();

  void Unregister();

  std::atomic<Steinberg::uint32> mRefCount{1};
  std::function<void()> mCallback;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  int mCallbackDepth = 0;
  bool mStopPending = false;
};

} // namespace iplug
