/*
 * Runs a three-state machine, fed one value per tick, that follows a peak while it rises and then
 * holds it. Idle waits for the start threshold, rising tracks the maximum, and falling tracks the
 * minimum from which the next rise is measured. Neither falling nor returning to idle touches
 * mRecentPeak, so the last peak stays readable until another one starts or Reset is called.
 */
#include "RecentPeakTracker.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kGrMin = 0.f;
constexpr float kGrMax = 60.f;
constexpr float kGrStartAtLeast = 0.2f;
constexpr float kGrFallDistance = 0.38f;
constexpr float kGrIdleAtMost = 0.14f;
constexpr float kGrNewPeakRise = 0.45f;

constexpr float kLevelMin = -120.f;
constexpr float kLevelMax = 30.f;
constexpr float kLevelStartAbove = -110.f;
constexpr float kLevelFallDistance = 4.f;
constexpr float kLevelNewPeakRise = 5.f;
} // namespace

RecentPeakTracker::RecentPeakTracker(EKind kind)
: mKind(kind)
{
  Reset();
}

void RecentPeakTracker::Reset()
{
  const float rest = mKind == kGainReduction ? 0.f : kLevelMin;
  mState = kIdle;
  mRecentPeak = rest;
  mRunningPeak = rest;
  mTrough = rest;
}

bool RecentPeakTracker::PassesStartTest(float value) const
{
  return mKind == kGainReduction ? value >= kGrStartAtLeast : value > kLevelStartAbove;
}

bool RecentPeakTracker::PassesNewPeakTest(float value) const
{
  // A level trough of -120 dB shows why both level conditions exist: -112 has risen more than 5 dB
  // but is still refused for not exceeding -110.
  if (mKind == kGainReduction)
    return value >= mTrough + kGrNewPeakRise;
  return value >= mTrough + kLevelNewPeakRise && value > kLevelStartAbove;
}

bool RecentPeakTracker::IsBackToIdle(float value) const
{
  // The limit lies below the 0.2 dB start threshold, so a reduction hovering between the two does
  // not flip the state.
  return mKind == kGainReduction && value <= kGrIdleAtMost;
}

void RecentPeakTracker::Start(float value)
{
  mRecentPeak = value;
  mRunningPeak = value;
  mTrough = value;
  mState = kRising;
}

void RecentPeakTracker::Feed(float value)
{
  if (!std::isfinite(value))
    return;

  const bool isGr = mKind == kGainReduction;
  const float v = std::clamp(value, isGr ? kGrMin : kLevelMin, isGr ? kGrMax : kLevelMax);
  const float fallDistance = isGr ? kGrFallDistance : kLevelFallDistance;

  switch (mState)
  {
    case kIdle:
      if (PassesStartTest(v))
        Start(v);
      break;

    case kRising:
      if (v > mRunningPeak)
      {
        mRunningPeak = v;
        mRecentPeak = v;
      }
      else if (v <= mRunningPeak - fallDistance)
      {
        // After a running peak of 6 dB of reduction, 5.7 keeps the rise open, while 5.6 ends it
        // and becomes the first trough.
        mState = kFalling;
        mTrough = v;
      }
      else if (IsBackToIdle(v))
      {
        // A peak smaller than the fall distance would otherwise keep the tracker rising for ever
        // once the reduction is gone; the next small peak could then never be published.
        mState = kIdle;
        mTrough = v;
      }
      break;

    case kFalling:
      mTrough = std::min(mTrough, v);
      if (IsBackToIdle(v))
        mState = kIdle;
      else if (PassesNewPeakTest(v))
        Start(v);
      break;
  }
}
