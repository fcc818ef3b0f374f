#pragma once

#include <functional>

#include "RunLoopCallback.h"

namespace iplug
{

/** A file descriptor watched by the host's IRunLoop; calls a function on the UI thread whenever
 *  the host says it is ready (some hosts call constantly, data or not: the function must not
 *  block). Lifetime and stopping as for every RunLoopCallback. */
class RunLoopFdWatch final : public RunLoopCallback<Steinberg::Linux::IEventHandler>
{
public:
  /** Starts with one reference, the caller's. */
  static RunLoopFdWatch* Create(std::function<void()> callback);

  bool Start(Steinberg::Linux::IRunLoop* runLoop, int fd);

  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

private:
  explicit RunLoopFdWatch(std::function<void()> callback) : RunLoopCallback(std::move(callback)) {}

  int mFd = -1;
};

} // namespace iplug
