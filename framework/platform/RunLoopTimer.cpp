/*
 * Delivers the host run loop's periodic ticks to a function: Start registers this object as the
 * timer handler, and the ticks go through the base class's Dispatch.
 */
#include "RunLoopTimer.h"

namespace iplug
{

RunLoopTimer* RunLoopTimer::Create(std::function<void()> callback)
{
  return new RunLoopTimer(std::move(callback));
}

bool RunLoopTimer::Start(Steinberg::Linux::IRunLoop* runLoop, Steinberg::uint64 milliseconds)
{
  if (!runLoop)
    return false;
  return Register(runLoop,
                  [&](Steinberg::Linux::IRunLoop* loop) { return loop->registerTimer(this, milliseconds); });
}

void PLUGIN_API RunLoopTimer::onTimer()
{
  Dispatch();
}

} // namespace iplug
