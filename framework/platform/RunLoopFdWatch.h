#pragma once

#include <atomic>
#include <functional>

#include "IPlugView.h"

namespace iplug
{

/** A file descriptor watched by the host's IRunLoop; calls a function on the UI thread whenever
 *  the host says it is ready (some hosts call constantly, data or not: the function must not
 *  block). Reference-counted like RunLoopTimer, and just as safe to stop from its own callback. */
class RunLoopFdWatch final : public Steinberg::Linux::IEventHandler
{
public:
  /** Starts with one reference, the caller's. */
  static RunLoopFdWatch* Create(std::function<void()> callback);

  bool Start(Steinberg::Linux::IRunLoop* runLoop, int fd);
  void Stop();
  bool IsRunning() const { return mRunLoop != nullptr && !mStopPending; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

private:
  explicit RunLoopFdWatch(std::function<void()> callback) : mCallback(std::move(callback)) {}
  ~RunLoopFdWatch();

  void Unregister();

  std::atomic<Steinberg::uint32> mRefCount{1};
  std::function<void()> mCallback;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  int mFd = -1;
  int mCallbackDepth = 0;
  bool mStopPending = false;
};

} // namespace iplug
