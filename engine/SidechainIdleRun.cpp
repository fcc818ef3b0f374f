#include "engine/SidechainIdleRun.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
// Below this a state is close enough to the filter's 1e-25 flush that the frame-by-frame path
// must decide when it turns 0.
constexpr double kNearFlush = 1e-20;

inline double HorizontalSum(__m128d v)
{
  return _mm_cvtsd_f64(_mm_add_sd(v, _mm_unpackhi_pd(v, v)));
}
} // namespace

void SidechainIdleRun::Reset()
{
  mGridPosition = 0;
  mCount = 0;
  mIntact = true;
  mSidechainSilent = true;
}

void SidechainIdleRun::EndSidechainSilence()
{
  std::fill(mPending[2], mPending[2] + mCount, 0.0);
  std::fill(mPending[3], mPending[3] + mCount, 0.0);
  mSidechainSilent = false;
}

void SidechainIdleRun::FeedRange(SidechainFilter& filter, const double* mainL, const double* mainR,
                                 const double* scL, const double* scR, int frames)
{
  const auto finiteOrZero = [](double x) { return x - x == 0.0 ? x : 0.0; };
  for (int done = 0; done < frames;)
  {
    const int len = std::min(frames - done, kChunk - mGridPosition);
    double* const l = mPending[0] + mCount;
    double* const r = mPending[1] + mCount;
    double* const sl = mPending[2] + mCount;
    double* const sr = mPending[3] + mCount;
    for (int j = 0; j < len; ++j)
    {
      l[j] = mainL[done + j];
      r[j] = mainR[done + j];
    }
    if (mSidechainSilent && (scL || scR))
      EndSidechainSilence();
    if (!mSidechainSilent)
    {
      for (int j = 0; j < len; ++j)
      {
        sl[j] = scL ? finiteOrZero(scL[done + j]) : 0.0;
        sr[j] = scR ? finiteOrZero(scR[done + j]) : 0.0;
      }
    }
    mCount += len;
    mGridPosition += len;
    done += len;
    if (mGridPosition == kChunk)
      CompleteChunk(filter);
  }
}

void SidechainIdleRun::CatchUp(SidechainFilter& filter)
{
  for (int j = 0; j < mCount; ++j)
    filter.AdvanceIdle(mPending[0][j], mPending[1][j], mSidechainSilent ? 0.0 : mPending[2][j],
                       mSidechainSilent ? 0.0 : mPending[3][j]);
  mCount = 0;
  mIntact = mGridPosition == 0;
  mSidechainSilent = true;
}

void SidechainIdleRun::Skip(int frames)
{
  mGridPosition = (mGridPosition + frames) % kChunk;
  mIntact = mGridPosition == 0;
}

void SidechainIdleRun::CompleteChunk(SidechainFilter& filter)
{
  if (!(mIntact && mCount == kChunk && StepChunk(filter)))
    CatchUp(filter);
  mCount = 0;
  mGridPosition = 0;
  mIntact = true;
  mSidechainSilent = true;
}

void SidechainIdleRun::BuildTables(const SidechainFilter& filter)
{
  // One frame of the idle filter, as AdvanceIdle computes it:
  //   s1' = (2r - 1) s1 - 2 g r s2 + 2 g r x
  //   s2' = 2 g r s1 + (1 - 2 g (g r)) s2 + 2 g (g r) x      with r = 1 / (1 + g (g + sqrt 2)).
  const double r = filter.mStateGain;
  const double gr = filter.mBandGain;
  const double twoG = filter.mTwiceCoeff;
  const double a11 = 2.0 * r - 1.0;
  const double a12 = -2.0 * gr;
  const double a21 = twoG * r;
  const double a22 = 1.0 - twoG * gr;

  // The last frame of a chunk is weighted by B, the one before by A B, and so on.
  double b1 = 2.0 * gr;
  double b2 = twoG * gr;
  for (int j = kChunk - 1; j >= 0; --j)
  {
    mWeights[0][j] = b1;
    mWeights[1][j] = b2;
    const double n1 = a11 * b1 + a12 * b2;
    const double n2 = a21 * b1 + a22 * b2;
    b1 = n1;
    b2 = n2;
  }

  double p[4] = {1.0, 0.0, 0.0, 1.0};
  for (int n = 0; n < kChunk; ++n)
  {
    const double q[4] = {a11 * p[0] + a12 * p[2], a11 * p[1] + a12 * p[3], a21 * p[0] + a22 * p[2],
                         a21 * p[1] + a22 * p[3]};
    for (int i = 0; i < 4; ++i)
      p[i] = q[i];
  }
  for (int i = 0; i < 4; ++i)
    mPower[i] = p[i];
  mTableCoeff = filter.mCoeff;
}

bool SidechainIdleRun::StepChunk(SidechainFilter& filter)
{
  if (filter.mEnabled || filter.mFade != 0.0)
    return false;
  // The glide must have settled: then every frame leaves g exactly where it is.
  if (filter.mCoeff + (filter.mTargetCoeff - filter.mCoeff) * filter.mFadeStep != filter.mCoeff)
    return false;
  if (filter.mTermsCoeff != filter.mCoeff)
    filter.UpdateTerms();
  if (mTableCoeff != filter.mCoeff)
    BuildTables(filter);

  // Eight weighted sums (four channels, two states) in one pass, two frames at a time; a silent
  // side-chain adds nothing.
  const int channels = mSidechainSilent ? 2 : SidechainFilter::kNumChannels;
  __m128d acc[SidechainFilter::kNumChannels][2];
  for (auto& channel : acc)
    channel[0] = channel[1] = _mm_setzero_pd();
  for (int j = 0; j < kChunk; j += 2)
  {
    const __m128d v1 = _mm_load_pd(mWeights[0] + j);
    const __m128d v2 = _mm_load_pd(mWeights[1] + j);
    for (int c = 0; c < channels; ++c)
    {
      const __m128d x = _mm_load_pd(mPending[c] + j);
      acc[c][0] = _mm_add_pd(acc[c][0], _mm_mul_pd(v1, x));
      acc[c][1] = _mm_add_pd(acc[c][1], _mm_mul_pd(v2, x));
    }
  }

  const double* p = mPower;
  SidechainFilter::ChannelState next[SidechainFilter::kNumChannels];
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
  {
    const SidechainFilter::ChannelState& s = filter.mChannels[c];
    next[c].s1 = p[0] * s.s1 + p[1] * s.s2 + HorizontalSum(acc[c][0]);
    next[c].s2 = p[2] * s.s1 + p[3] * s.s2 + HorizontalSum(acc[c][1]);
    // A sample that was not finite (or overflowed) shows here as a state that is not finite.
    for (const double v : {next[c].s1, next[c].s2})
    {
      const double m = std::fabs(v);
      if (!(m <= std::numeric_limits<double>::max()) || (m < kNearFlush && v != 0.0))
        return false;
    }
  }
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    filter.mChannels[c] = next[c];
  return true;
}
