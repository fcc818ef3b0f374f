/*
 * Checks the two reference-counted handlers that a VST3 host's Linux run loop calls, one for
 * timers and one for file descriptors, using a fake loop. Start() registers a handler, Stop()
 * withdraws it, and the creator's own reference is released separately. The cases centre on
 * lifetime: stopping inside the callback, a host that holds on to a handler after Stop(), and a
 * second Start() on another loop.
 */
#include <gtest/gtest.h>

#include "FakeRunLoop.h"
#include "platform/RunLoopFdWatch.h"
#include "platform/RunLoopTimer.h"

namespace
{
using iplug::RunLoopFdWatch;
using iplug::RunLoopTimer;
using tqtest::FakeRunLoop;

TEST(RunLoopTimer, StoppingFromItsOwnCallbackWaitsUntilTheCallbackReturns)
{
  FakeRunLoop loop;
  int calls = 0;
  size_t registeredDuringStop = 0;
  RunLoopTimer* timer = nullptr;
  timer = RunLoopTimer::Create([&]() {
    ++calls;
    timer->Stop();
    // Sampled right after Stop() to show that the registration is still in place. It disappears
    // once the callback has returned, by which time the owner has given up its reference as well.
    registeredDuringStop = loop.Timers().size();
    timer->release(); // the owner lets go inside the callback, too
    timer = nullptr;
  });
  ASSERT_TRUE(timer->Start(&loop, 20));
  ASSERT_EQ(loop.Timers().size(), 1u);
  EXPECT_EQ(loop.Timers()[0].milliseconds, 20u);
  loop.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(registeredDuringStop, 1u) << "no unregistration from inside the callback";
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_EQ(loop.ForeignReferences(), 0);
  loop.Pump();
  EXPECT_EQ(calls, 1);
}

TEST(RunLoopTimer, AHostHoldingTheTimerLongerCallsNothing)
{
  FakeRunLoop loop;
  int calls = 0;
  RunLoopTimer* timer = RunLoopTimer::Create([&]() { ++calls; });
  ASSERT_TRUE(timer->Start(&loop, 16));
  // Two references now exist, so the object survives the owner's release() below and is freed by
  // the last one. In between, onTimer() must not reach the callback any more.
  timer->addRef(); // the host keeps a reference of its own
  timer->Stop();
  timer->release();
  EXPECT_TRUE(loop.Timers().empty());
  timer->onTimer(); // a late call from a host that kept it
  EXPECT_EQ(calls, 0);
  timer->release();
}

TEST(RunLoopFdWatch, CallsOnlyForItsOwnDescriptorAndStopsSafely)
{
  FakeRunLoop loop;
  int calls = 0;
  RunLoopFdWatch* watch = RunLoopFdWatch::Create([&]() { ++calls; });
  // A refused descriptor leaves the watch usable: the next Start() with 7 succeeds.
  EXPECT_FALSE(watch->Start(&loop, -1));
  ASSERT_TRUE(watch->Start(&loop, 7));
  loop.Pump();
  // The pump has made the one expected call for descriptor 7; this one, for 8, must be ignored.
  watch->onFDIsSet(8);
  EXPECT_EQ(calls, 1);
  watch->Stop();
  EXPECT_TRUE(loop.Watches().empty());
  EXPECT_EQ(loop.ForeignReferences(), 0);
  watch->release();
}

TEST(RunLoopFdWatch, StoppingFromItsOwnCallbackLeavesTheLoopAfterwards)
{
  FakeRunLoop loop;
  int calls = 0;
  size_t watchedDuringStop = 0;
  RunLoopFdWatch* watch = nullptr;
  watch = RunLoopFdWatch::Create([&]() {
    ++calls;
    watch->Stop();
    watchedDuringStop = loop.Watches().size();
    // The watch counts as stopped at once, even though the loop still lists it until the callback
    // returns.
    EXPECT_FALSE(watch->IsRunning());
  });
  ASSERT_TRUE(watch->Start(&loop, 3));
  loop.Pump();
  loop.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(watchedDuringStop, 1u);
  EXPECT_TRUE(loop.Watches().empty());
  EXPECT_EQ(loop.ForeignReferences(), 0);
  watch->release();
}

// Both handlers answer their own interface and move to a new loop when started again.
TEST(RunLoopCallback, StartingAgainLeavesTheFirstLoop)
{
  FakeRunLoop first;
  FakeRunLoop second;
  int ticks = 0;
  int reads = 0;
  RunLoopTimer* timer = RunLoopTimer::Create([&]() { ++ticks; });
  RunLoopFdWatch* watch = RunLoopFdWatch::Create([&]() { ++reads; });
  ASSERT_TRUE(timer->Start(&first, 10));
  ASSERT_TRUE(watch->Start(&first, 5));
  // No Stop() in between: Start() itself has to leave the first loop, otherwise both loops would
  // go on calling the handler.
  ASSERT_TRUE(timer->Start(&second, 30));
  ASSERT_TRUE(watch->Start(&second, 6));
  EXPECT_TRUE(first.Timers().empty());
  EXPECT_TRUE(first.Watches().empty());
  EXPECT_EQ(first.ForeignReferences(), 0);
  ASSERT_EQ(second.Timers().size(), 1u);
  EXPECT_EQ(second.Timers()[0].milliseconds, 30u);
  watch->onFDIsSet(5); // the old descriptor is no longer watched
  second.Pump();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(reads, 1);

  void* found = nullptr;
  EXPECT_EQ(timer->queryInterface(Steinberg::Linux::ITimerHandler::iid.Data(), &found), Steinberg::kResultOk);
  EXPECT_EQ(found, static_cast<Steinberg::Linux::ITimerHandler*>(timer));
  // Gives back the reference that queryInterface() added; the creator's own is still held.
  timer->release();
  EXPECT_EQ(watch->queryInterface(Steinberg::Linux::IEventHandler::iid.Data(), &found), Steinberg::kResultOk);
  EXPECT_EQ(found, static_cast<Steinberg::Linux::IEventHandler*>(watch));
  watch->release();
  EXPECT_EQ(watch->queryInterface(Steinberg::Linux::ITimerHandler::iid.Data(), &found), Steinberg::kNoInterface);
  // found still held the previous pointer, so a failed query has to clear it.
  EXPECT_EQ(found, nullptr);

  timer->Stop();
  watch->Stop();
  timer->release();
  watch->release();
  EXPECT_TRUE(second.Timers().empty());
  EXPECT_TRUE(second.Watches().empty());
  EXPECT_EQ(second.ForeignReferences(), 0);
}

} // namespace
