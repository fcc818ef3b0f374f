#pragma once

// Finds the most recent peak of a value sampled once per display tick (every 10 ms) and keeps it
// through the fall and the quiet that follow, so the editor can show "the last peak" instead of a
// number that flickers with every tick. Audio thread only; the owner publishes GetRecentPeak().
class RecentPeakTracker
{
public:
  enum EKind
  {
    kGainReduction = 0, // positive dB of gain reduction, 0..60; returns to idle near 0
    kLevel              // signal level in dB, -120..30; never returns to idle
  };

  enum EState
  {
    kIdle = 0,
    kRising = 1,
    kFalling = 2
  };

  explicit RecentPeakTracker(EKind kind);

  // Back to idle with every value at the kind's rest value (0 dB of reduction, -120 dB of level).
  void Reset();

  // Feeds one tick's value. A value that is not finite leaves the tracker untouched.
  void Feed(float value);

  EState GetState() const { return mState; }
  float GetRecentPeak() const { return mRecentPeak; }
  float GetRunningPeak() const { return mRunningPeak; }
  float GetTrough() const { return mTrough; }

private:
  bool PassesStartTest(float value) const;
  bool PassesNewPeakTest(float value) const;
  bool IsBackToIdle(float value) const;
  void Start(float value);

  EKind mKind;
  EState mState = kIdle;
  float mRecentPeak = 0.f;
  float mRunningPeak = 0.f;
  float mTrough = 0.f;
};
