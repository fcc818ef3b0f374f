#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "FakePlugFrame.h"
#include "FakeRunLoop.h"

// X11 last: its macros (Bool, None, ...) clash with ordinary names.
#include "X11TestDisplay.h"

namespace tqtest
{

/** A host window on a test X connection, with the run loop and the frame a host hands an editor
 *  view; the test pumps the loop by hand. */
class HostWindowFixture : public ::testing::Test
{
protected:
  explicit HostWindowFixture(int hostWidth = 1280, int hostHeight = 1000) : mHost(hostWidth, hostHeight) {}

  void SetUp() override { ASSERT_TRUE(mHost.Ok()) << "needs an X server (run under xvfb-run)"; }

  /** Each round lets the X server catch up, runs the loop's handlers and timers, and waits 5 ms. */
  void Pump(int rounds)
  {
    for (int i = 0; i < rounds; ++i)
    {
      XSync(mHost.Get(), False);
      mLoop.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  /** The editor's window: the host window's only child, else 0. */
  Window Child() const
  {
    const std::vector<Window> children = mHost.Children(mHost.Parent());
    return children.size() == 1 ? children[0] : 0;
  }

  X11TestDisplay mHost;
  FakeRunLoop mLoop;
  FakePlugFrame mFrame{mLoop};
};

} // namespace tqtest
