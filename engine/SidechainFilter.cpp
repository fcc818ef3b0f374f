#include "engine/SidechainFilter.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr double kRoot2 = std::numbers::sqrt2;
// Below this a state is close enough to the 1e-25 flush that the frames must decide when it turns 0.
constexpr double kNearFlush = 1e-20;
constexpr double kSilence[SidechainFilter::kPiece] = {};
} // namespace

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
  const double bp = (g * (x - state.s2) + state.s1) / (1.0 + g * (g + kRoot2));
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
  return x - kRoot2 * bp - lp;
}

kernels::SidechainTerms SidechainFilter::TermsOf(double g)
{
  const double r = 1.0 / (1.0 + g * (g + kRoot2));
  const double gr = g * r;
  return {2.0 * gr, 2.0 * r - 1.0, 2.0 * g * gr, 1.0 - 2.0 * g * gr, r, kRoot2 + g};
}

void SidechainFilter::Process(const double* const (&in)[kNumChannels], int n, double* const (&out)[kNumChannels])
{
  for (int done = 0; done < n; done += kPiece)
  {
    const int len = std::min(kPiece, n - done);
    const double* piece[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c)
      piece[c] = in[c] ? in[c] + done : nullptr;
    if (PassesInput() && Settled() && Rest(piece, len))
    {
      for (int c = 0; c < kNumChannels; ++c)
        if (out[c])
          std::memcpy(out[c] + done, piece[c] ? piece[c] : kSilence, sizeof(double) * static_cast<size_t>(len));
      continue;
    }
    double scratch[kPiece];
    double* const pieceOut[kNumChannels] = {out[0] ? out[0] + done : scratch, out[1] ? out[1] + done : scratch,
                                            out[2] ? out[2] + done : scratch, out[3] ? out[3] + done : scratch};
    Filter(piece, len, pieceOut);
  }
}

void SidechainFilter::Filter(const double* const (&in)[kNumChannels], int n, double* const (&out)[kNumChannels])
{
  // Per frame, as the model reads: the glide of g, the switch's fade, then the channels with the
  // new g.
  double fade[kPiece];
  kernels::SidechainTerms terms[kPiece];
  const bool gliding = !Settled();
  double g = mCoeff;
  if (gliding)
    for (int i = 0; i < n; ++i)
    {
      g = g + (mTargetCoeff - g) * mFadeStep;
      terms[i] = TermsOf(g);
    }
  else
    terms[0] = TermsOf(g);
  mCoeff = g;
  // A fade resting at the end it heads for stays there.
  double f = mFade;
  if (f == (mEnabled ? 1.0 : 0.0))
    std::fill(fade, fade + n, f);
  else
    for (int i = 0; i < n; ++i)
      fade[i] = f = dsp::Clamp(mEnabled ? f + mFadeStep : f - mFadeStep, 0.0, 1.0);
  mFade = f;

  kernels::SidechainBlock block{{}, {}, nullptr, nullptr, terms, gliding, fade};
  double s1[kNumChannels];
  double s2[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    block.in[c] = in[c] ? in[c] : kSilence;
    block.out[c] = out[c];
    s1[c] = mChannels[c].s1;
    s2[c] = mChannels[c].s2;
  }
  block.s1 = s1;
  block.s2 = s2;
  kernels::Kernels().sidechainFilter(block, n);
  for (int c = 0; c < kNumChannels; ++c)
    mChannels[c] = {s1[c], s2[c]};
}

void SidechainFilter::BuildRestTables()
{
  // One frame on (s1, s2): s' = A s + B x, with
  //   A = {{2r - 1, -2gr}, {2gr, 1 - 2ggr}},  B = {2gr, 2ggr}.
  const kernels::SidechainTerms t = TermsOf(mCoeff);
  mStep[0] = t.keepS1;
  mStep[1] = -t.toS1;
  mStep[2] = t.toS1;
  mStep[3] = t.keepS2;
  // The last frame of a piece is weighted by B, the one before by A B, and so on.
  double b1 = t.toS1;
  double b2 = t.toS2;
  for (int j = kPiece - 1; j >= 0; --j)
  {
    mWeights[0][j] = b1;
    mWeights[1][j] = b2;
    const double n1 = mStep[0] * b1 + mStep[1] * b2;
    const double n2 = mStep[2] * b1 + mStep[3] * b2;
    b1 = n1;
    b2 = n2;
  }
  mTablesCoeff = mCoeff;
}

bool SidechainFilter::Rest(const double* const (&in)[kNumChannels], int n)
{
  if (mTablesCoeff != mCoeff)
    BuildRestTables();
  // A^n by squaring.
  double power[4] = {1.0, 0.0, 0.0, 1.0};
  double square[4] = {mStep[0], mStep[1], mStep[2], mStep[3]};
  const auto times = [](const double (&a)[4], const double (&b)[4], double (&to)[4]) {
    const double m[4] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                         a[2] * b[1] + a[3] * b[3]};
    std::copy(m, m + 4, to);
  };
  for (int k = n; k > 0; k >>= 1)
  {
    if (k & 1)
      times(power, square, power);
    times(square, square, square);
  }

  // The inputs' shares: a missing side-chain adds nothing.
  const double* signals[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
    signals[c] = in[c] ? in[c] : kSilence;
  const int channels = in[kSidechainLeft] || in[kSidechainRight] ? kNumChannels : 2;
  double sums[kNumChannels][2] = {};
  kernels::Kernels().weightedSums(signals, channels, mWeights[0] + kPiece - n, mWeights[1] + kPiece - n, n, sums);

  ChannelState next[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    const ChannelState& s = mChannels[c];
    next[c] = {power[0] * s.s1 + power[1] * s.s2 + sums[c][0], power[2] * s.s1 + power[3] * s.s2 + sums[c][1]};
    // A sample that was not finite (or overflowed) shows here as a state that is not finite.
    for (const double v : {next[c].s1, next[c].s2})
      if (!(std::fabs(v) <= 1.7976931348623157e308) || (v != 0.0 && std::fabs(v) < kNearFlush))
        return false;
  }
  for (int c = 0; c < kNumChannels; ++c)
    mChannels[c] = next[c];
  return true;
}

void SidechainFilter::Process(double mainL, double mainR, double scL, double scR, bool external, double& detectorL,
                              double& detectorR, double* blendedOut)
{
  double x[kNumChannels] = {mainL, mainR, scL, scR};
  double y[kNumChannels];
  Process({&x[0], &x[1], &x[2], &x[3]}, 1, {&y[0], &y[1], &y[2], &y[3]});
  detectorL = external ? y[kSidechainLeft] : y[kMainLeft];
  detectorR = external ? y[kSidechainRight] : y[kMainRight];
  if (blendedOut != nullptr)
    std::copy(y, y + kNumChannels, blendedOut);
}
