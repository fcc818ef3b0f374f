#pragma once

#include <atomic>

namespace iplug
{

/** Counts the uses of one pair of module entry points: a host (or several) may enter more than
 *  once, and only the first entry and the last exit set up and tear down. */
class EntryCount
{
public:
  /** Counts one use; true when it is the first. */
  bool Enter() { return mCount.fetch_add(1) == 0; }

  /** Ends one use: the number of uses left, or -1 when there was none to end. */
  int Leave()
  {
    int count = mCount.load();
    while (count > 0 && !mCount.compare_exchange_weak(count, count - 1))
    {
    }
    return count - 1;
  }

private:
  std::atomic<int> mCount{0};
};

} // namespace iplug
