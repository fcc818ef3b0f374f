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
  EXPECT_FALSE(watch->Start(&loop, -1));
  ASSERT_TRUE(watch->Start(&loop, 7));
  loop.Pump();
  watch->onFDIsSet(8);
  EXPECT_EQ(calls, 1);
  watch->Stop();
  EXPECT_TRUE(loop.Watches().empty());
  EXPECT_EQ(loop.ForeignReferences(), 0);
  watch->release();
}

} // namespace
