#include "RunLoopFdWatch.h"

namespace iplug
{

RunLoopFdWatch* RunLoopFdWatch::Create(std::function<void()> callback)
{
  return new RunLoopFdWatch(std::move(callback));
}

RunLoopFdWatch::~RunLoopFdWatch()
{
  Unregister();
}

bool RunLoopFdWatch::Start(Steinberg::Linux::IRunLoop* runLoop, int fd)
{
  if (!runLoop || fd < 0)
    return false;
  if (mRunLoop)
  {
    mStopPending = false;
    Unregister();
  }
  if (runLoop->registerEventHandler(this, fd) != Steinberg::kResultOk)
    return false;
  runLoop->addRef();
  mRunLoop = runLoop;
  mFd = fd;
  return true;
}

void RunLoopFdWatch::Stop()
{
  mCallback = nullptr;
  if (mCallbackDepth > 0)
    mStopPending = true;
  else
    Unregister();
}

void RunLoopFdWatch::Unregister()
{
  if (!mRunLoop)
    return;
  Steinberg::Linux::IRunLoop* runLoop = mRunLoop;
  mRunLoop = nullptr;
  mFd = -1;
  runLoop->unregisterEventHandler(this);
  runLoop->release();
}

void PLUGIN_API RunLoopFdWatch::onFDIsSet(Steinberg::Linux::FileDescriptor fd)
{
  if (!mCallback || mStopPending || fd != mFd)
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

Steinberg::tresult PLUGIN_API RunLoopFdWatch::queryInterface(const Steinberg::TUID iid, void** obj)
{
  if (!obj)
    return Steinberg::kInvalidArgument;
  if (Steinberg::FUnknown::iid.Matches(iid) || Steinberg::Linux::IEventHandler::iid.Matches(iid))
  {
    addRef();
    *obj = static_cast<Steinberg::Linux::IEventHandler*>(this);
    return Steinberg::kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API RunLoopFdWatch::addRef()
{
  return ++mRefCount;
}

Steinberg::uint32 PLUGIN_API RunLoopFdWatch::release()
{
  const Steinberg::uint32 count = --mRefCount;
  if (count == 0)
    delete this;
  return count;
}

} // namespace iplug
