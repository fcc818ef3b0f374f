#include "engine/SidechainFilter.h"

#include "engine/DspMath.h"

#include <cmath>
#include <numbers>

void SidechainFilter::Reset(double sampleRate)
{
  const double fs = dsp::UsableSampleRate(sampleRate);
  mSampleRate = fs;
  for (ChannelState& channel : mChannels)
    channel = ChannelState{};
  mCoeff = mTargetCoeff = CoeffForFrequency(80.0);
  mFade = 0.0;
  mEnabled = false;
  mFadeStep = 1.0 / (fs * 0.01);
  UpdateTerms();
}

double SidechainFilter::CoeffForFrequency(double hz) const
{
  return std::tan(std::numbers::pi * hz / mSampleRate);
}

double SidechainFilter::ProcessChannel(ChannelState& state, double x, double g)
{
  if (!std::isfinite(x))
  {
    state = ChannelState{};
    return 0.0;
  }
  constexpr double kDamping = std::numbers::sqrt2;
  const double bp = (g * (x - state.s2) + state.s1) / (1.0 + g * (g + kDamping));
  const double lp = state.s2 + g * bp;
  const double s1 = 2.0 * bp - state.s1;
  const double s2 = 2.0 * lp - state.s2;
  // A huge but finite input can overflow the integrators; start again from rest rather than
  // carry infinity or NaN into every later sample.
  if (!std::isfinite(s1) || !std::isfinite(s2))
  {
    state = ChannelState{};
    return 0.0;
  }
  state.s1 = dsp::FlushBelow(s1, 1e-25);
  state.s2 = dsp::FlushBelow(s2, 1e-25);
  return x - kDamping * bp - lp;
}

