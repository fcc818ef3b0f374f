/*
 * Stands in for the host's run loop in tests, with no thread, clock or polling of its own. Views
 * register descriptor and timer handlers, and the test calls Pump to run them all on its own
 * thread. The loop holds one reference per registration, given back on unregistering or in the
 * destructor. Its own reference count is bookkeeping that lets a test see whether somebody still
 * holds the loop.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "IPlugView.h"

namespace tqtest
{

/** A host run loop that the test pumps by hand. Like some real hosts it calls every descriptor
 *  handler on each pump whether or not its descriptor has data. */
class FakeRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
  struct Timer
  {
    Steinberg::Linux::ITimerHandler* handler;
    // Recorded for tests to inspect; Pump ignores it and fires every timer once per call.
    Steinberg::uint64 milliseconds;
  };
  struct Watch
  {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };

  // Gives back the references of handlers that were never unregistered.
  ~FakeRunLoop()
  {
    for (Timer& timer : mTimers)
      timer.handler->release();
    for (Watch& watch : mWatches)
      watch.handler->release();
  }

  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler, int fd) override
  {
    if (!handler)
      return Steinberg::kInvalidArgument;
    handler->addRef();
    mWatches.push_back({handler, fd});
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
  {
    // Matches on the handler alone and removes the first entry found. A handler registered for two
    // descriptors therefore takes two calls to remove.
    auto it = std::find_if(mWatches.begin(), mWatches.end(), [&](const Watch& w) { return w.handler == handler; });
    if (it == mWatches.end())
      return Steinberg::kInvalidArgument;
    // Erased before the release, which may destroy the handler, so the list never holds a dangling
    // pointer.
    mWatches.erase(it);
    handler->release();
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::uint64 milliseconds) override
  {
    if (!handler)
      return Steinberg::kInvalidArgument;
    handler->addRef();
    mTimers.push_back({handler, milliseconds});
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    auto it = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
    if (it == mTimers.end())
      return Steinberg::kInvalidArgument;
    mTimers.erase(it);
    handler->release();
    return Steinberg::kResultOk;
  }

  /** Calls every registered handler once; handlers may unregister (themselves or others) meanwhile. */
  void Pump()
  {
    // Iterates over a copy, since a callback may change mWatches and invalidate its iterators. The
    // extra references keep handlers alive until the round is over, even if one is unregistered
    // midway.
    std::vector<Watch> watches = mWatches;
    for (Watch& watch : watches)
      watch.handler->addRef();
    for (Watch& watch : watches)
    {
      // A handler removed by an earlier callback in this round must not be called any more.
      if (IsWatched(watch.handler))
        watch.handler->onFDIsSet(watch.fd);
    }
    for (Watch& watch : watches)
      watch.handler->release();

    // Copied after the descriptor handlers have run, so a timer they register fires in this same
    // pump. A timer registered by another timer's callback waits for the next one.
    std::vector<Timer> timers = mTimers;
    for (Timer& timer : timers)
      timer.handler->addRef();
    for (Timer& timer : timers)
    {
      if (IsTimed(timer.handler))
        timer.handler->onTimer();
    }
    for (Timer& timer : timers)
      timer.handler->release();
  }

  const std::vector<Timer>& Timers() const { return mTimers; }
  const std::vector<Watch>& Watches() const { return mWatches; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknown::iid.Matches(iid) || Steinberg::Linux::IRunLoop::iid.Matches(iid))
    {
      // The caller receives a reference of its own and must release it.
      addRef();
      *obj = this;
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
  // Reaching zero deletes nothing, because the test owns the object.
  Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
  /** References held by others than the test's own object. */
  int ForeignReferences() const { return static_cast<int>(mRefs) - 1; }

private:
  bool IsWatched(Steinberg::Linux::IEventHandler* handler) const
  {
    return std::any_of(mWatches.begin(), mWatches.end(), [&](const Watch& w) { return w.handler == handler; });
  }
  bool IsTimed(Steinberg::Linux::ITimerHandler* handler) const
  {
    return std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
  }

  std::vector<Timer> mTimers;
  std::vector<Watch> mWatches;
  // Starts at 1 for the test's own object, which ForeignReferences subtracts again.
  Steinberg::uint32 mRefs = 1;
};

} // namespace tqtest
