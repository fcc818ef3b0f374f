/*
 * Calls a function from the host's run loop when one watched file descriptor becomes ready.
 */
#include "RunLoopFdWatch.h"

namespace iplug
{

RunLoopFdWatch* RunLoopFdWatch::Create(std::function<void()> callback)
{
  return new RunLoopFdWatch(std::move(callback));
}

bool RunLoopFdWatch::Start(Steinberg::Linux::IRunLoop* runLoop, int fd)
{
  if (!runLoop || fd < 0)
    return false;
  mFd = -1; // a failed restart watches nothing
  if (!Register(runLoop, [&](Steinberg::Linux::IRunLoop* loop) { return loop->registerEventHandler(this, fd); }))
    return false;
  mFd = fd;
  return true;
}

void PLUGIN_API RunLoopFdWatch::onFDIsSet(Steinberg::Linux::FileDescriptor fd)
{
  // Events for another descriptor, including any that arrive after a failed restart, are dropped.
  if (fd == mFd)
    Dispatch();
}

} // namespace iplug
