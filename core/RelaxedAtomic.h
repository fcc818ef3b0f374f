#pragma once

#include <atomic>

// A display value written by the audio thread and read by the editor while it draws. Every access
// is a relaxed atomic: free on x86-64, and it keeps ThreadSanitizer quiet without ordering anything
// (a reader may see a value of the previous tick, which is all a meter needs). Reads and writes look
// like those of a plain value, and copies load, so ring points can be copied out whole.
template <typename T>
class RelaxedAtomic
{
public:
  static_assert(std::atomic<T>::is_always_lock_free, "display values must be lock-free");

  constexpr RelaxedAtomic(T value = T{}) noexcept : mValue(value) {}
  RelaxedAtomic(const RelaxedAtomic& other) noexcept : mValue(other.load()) {}
  RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept
  {
    store(other.load());
    return *this;
  }
  RelaxedAtomic& operator=(T value) noexcept
  {
    store(value);
    return *this;
  }

  operator T() const noexcept { return load(); }

  T load(std::memory_order order = std::memory_order_relaxed) const noexcept { return mValue.load(order); }
  void store(T value, std::memory_order order = std::memory_order_relaxed) noexcept { mValue.store(value, order); }
  T exchange(T value, std::memory_order order = std::memory_order_relaxed) noexcept
  {
    return mValue.exchange(value, order);
  }

private:
  std::atomic<T> mValue;
};
