#include "RunLoopTimer.h"

namespace iplug
{

RunLoopTimer* RunLoopTimer::Create(std::function<void()> callback)
{
  return new RunLoopTimer(std::move(callback));
}

RunLoopTimer::~RunLoopTimer()
{
  Unregister();
}

bool RunLoopTimer::Start(Steinberg::Linux::IRunLoop* runLoop, Steinberg::uint64 milliseconds)
{
  if (!runLoop)
    return false;
  if (mRunLoop)
  {
    mStopPending = false;
    Unregister();
  }
  if (runLoop->registerTimer(this, milliseconds) != Steinberg::kResultOk)
    return false;
  runLoop->addRef();
  mRunLoop = runLoop;
  return true;
}

void RunLoopTimer::Stop()
{
  mCallback = nullptr;
  if (mCallbackDepth > 0)
    mStopPending = true;
  else
    Unregister();
}

void RunLoopTimer::Unregister()
{
  if (!mRunLoop)
    return;
  Steinberg::Linux::IRunLoop* runLoop = mRunLoop;
  mRunLoop = nullptr;
  runLoop->unregisterTimer(this);
  runLoop->release();
}

void PLUGIN_API RunLoopTimer::onTimer()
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

Steinberg::tresult PLUGIN_API RunLoopTimer::queryInterface(const Steinberg::TUID iid, void** obj)
{
  if (!obj)
    return Steinberg::kInvalidArgument;
  if (Steinberg::FUnknown::iid.Matches(iid) || Steinberg::Linux::ITimerHandler::iid.Matches(iid))
  {
    addRef();
    *obj = static_cast<Steinberg::Linux::ITimerHandler*>(this);
    return Steinberg::kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API RunLoopTimer::addRef()
{
  return ++mRefCount;
}

Steinberg::uint32 PLUGIN_API RunLoopTimer::release()
{
  const Steinberg::uint32 count = --mRefCount;
  if (count == 0)
    delete this;
  return count;
}

} // namespace iplug
