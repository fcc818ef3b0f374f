#pragma once

#include <functional>

#include "RunLoopCallback.h"

namespace iplug
{

/** A timer of the host's IRunLoop that calls a function on the UI thread (see RunLoopCallback for
 *  its lifetime and for stopping it from its own callback). */
class RunLoopTimer final : public RunLoopCallback<Steinberg::Linux::ITimerHandler>
{
public:
  /** Starts with one reference, the caller's. */
  static RunLoopTimer* Create(std::function<void()> callback);

  bool Start(Steinberg::Linux::IRunLoop* runLoop, Steinberg::uint64 milliseconds);

  void PLUGIN_API onTimer() override;

private:
  explicit RunLoopTimer(std::function<void()> callback) : RunLoopCallback(std::move(callback)) {}
};

} // namespace iplug
