#include "engine/SidechainIdleRun.h"
#include "engine/kernels/Kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace
{
// Below this a state is close enough to the filter's 1e-25 flush that the frame-by-frame path
// must decide when it turns 0.
constexpr double kNearFlush = 1e-20;

// Lanes {0 + 2, 1 + 3} of a four-lane sum, then their sum.
inline double FourLaneSum(__m128d low, __m128d high)
{
  const __m128d pairs = _mm_add_pd(low, high);
  return _mm_cvtsd_f64(_mm_add_sd(pairs, _mm_unpackhi_pd(pairs, pairs)));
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
  alignas(32) static constexpr double kSilence[kChunk] = {};
  const auto copy = [](double* to, const double* from, int n) {
    std::memcpy(to, from, sizeof(double) * static_cast<size_t>(n));
  };
  const auto clean = [](double* to, const double* from, int n) {
    if (!from)
      std::fill(to, to + n, 0.0);
    else
      for (int j = 0; j < n; ++j)
        to[j] = from[j] - from[j] == 0.0 ? from[j] : 0.0;
  };
  for (int done = 0; done < frames;)
  {
    if (mGridPosition == 0 && frames - done >= kChunk)
    {
      // A whole chunk where it lies: the same sums as from the pending copy. A side-chain sample
      // that is not finite makes a state so, and the chunk goes the usual way, cleaned.
      const ChunkFrames chunk = {mainL + done, mainR + done, scL ? scL + done : kSilence,
                                 scR ? scR + done : kSilence};
      if (StepChunk(filter, chunk, scL || scR ? SidechainFilter::kNumChannels : 2))
      {
        done += kChunk;
        continue;
      }
    }
    const int len = std::min(frames - done, kChunk - mGridPosition);
    copy(mPending[0] + mCount, mainL + done, len);
    copy(mPending[1] + mCount, mainR + done, len);
    if (mSidechainSilent && (scL || scR))
      EndSidechainSilence();
    if (!mSidechainSilent)
    {
      clean(mPending[2] + mCount, scL ? scL + done : nullptr, len);
      clean(mPending[3] + mCount, scR ? scR + done : nullptr, len);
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
  const ChunkFrames pending = {mPending[0], mPending[1], mPending[2], mPending[3]};
  if (!(mIntact && mCount == kChunk &&
        StepChunk(filter, pending, mSidechainSilent ? 2 : SidechainFilter::kNumChannels)))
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
  const double a11 = filter.mKeepS1;
  const double a12 = -filter.mToS1;
  const double a21 = filter.mToS1;
  const double a22 = filter.mKeepS2;

  // The last frame of a chunk is weighted by B, the one before by A B, and so on.
  double b1 = filter.mToS1;
  double b2 = filter.mToS2;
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

bool SidechainIdleRun::StepChunk(SidechainFilter& filter, const ChunkFrames& frames, int channels)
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

  // Eight weighted sums (four channels, two states); a silent side-chain adds nothing.
  ChunkSums sums;
  if ((kernels::Avx2Kernels() != nullptr))
    WeightedSumsFma(frames, channels, sums);
  else
    WeightedSumsSse2(frames, channels, sums);
  for (int c = channels; c < SidechainFilter::kNumChannels; ++c)
    sums[c][0] = sums[c][1] = 0.0;

  // Per channel, with the states as the pair {s1, s2}:
  //   s1' = a11 s1 + a12 s2 + sum1,  s2' = a22 s2 + a21 s1 + sum2
  // (the two products of a sum may be added in either order; the bits are the same).
  const __m128d direct = _mm_set_pd(mPower[3], mPower[0]);
  const __m128d crossed = _mm_set_pd(mPower[2], mPower[1]);
  const __m128d signMask = _mm_set1_pd(-0.0);
  const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
  const __m128d nearFlush = _mm_set1_pd(kNearFlush);
  __m128d next[SidechainFilter::kNumChannels];
  __m128d bad = _mm_setzero_pd();
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
  {
    const __m128d s = _mm_loadu_pd(&filter.mChannels[c].s1);
    const __m128d swapped = _mm_shuffle_pd(s, s, 1);
    const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(direct, s), _mm_mul_pd(crossed, swapped)),
                                 _mm_loadu_pd(sums[c]));
    // A sample that was not finite (or overflowed) shows here as a state that is not finite.
    const __m128d m = _mm_andnot_pd(signMask, v);
    bad = _mm_or_pd(bad, _mm_cmpnle_pd(m, largest));
    bad = _mm_or_pd(bad, _mm_and_pd(_mm_cmplt_pd(m, nearFlush), _mm_cmpneq_pd(v, _mm_setzero_pd())));
    next[c] = v;
  }
  if (_mm_movemask_pd(bad) != 0)
    return false;
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    _mm_storeu_pd(&filter.mChannels[c].s1, next[c]);
  return true;
}

void SidechainIdleRun::WeightedSumsSse2(const ChunkFrames& frames, int channels, ChunkSums& sums) const
{
  // Lanes 0 and 1 in `low`, 2 and 3 in `high`, as the AVX2 build holds them in one register.
  __m128d low[SidechainFilter::kNumChannels][2];
  __m128d high[SidechainFilter::kNumChannels][2];
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    for (int s = 0; s < 2; ++s)
      low[c][s] = high[c][s] = _mm_setzero_pd();
  for (int j = 0; j < kChunk; j += 4)
  {
    const __m128d w1Low = _mm_load_pd(mWeights[0] + j);
    const __m128d w1High = _mm_load_pd(mWeights[0] + j + 2);
    const __m128d w2Low = _mm_load_pd(mWeights[1] + j);
    const __m128d w2High = _mm_load_pd(mWeights[1] + j + 2);
    for (int c = 0; c < channels; ++c)
    {
      const __m128d xLow = _mm_loadu_pd(frames[c] + j);
      const __m128d xHigh = _mm_loadu_pd(frames[c] + j + 2);
      low[c][0] = _mm_add_pd(low[c][0], _mm_mul_pd(w1Low, xLow));
      high[c][0] = _mm_add_pd(high[c][0], _mm_mul_pd(w1High, xHigh));
      low[c][1] = _mm_add_pd(low[c][1], _mm_mul_pd(w2Low, xLow));
      high[c][1] = _mm_add_pd(high[c][1], _mm_mul_pd(w2High, xHigh));
    }
  }
  for (int c = 0; c < channels; ++c)
    for (int s = 0; s < 2; ++s)
      sums[c][s] = FourLaneSum(low[c][s], high[c][s]);
}

[[gnu::target("avx2,fma")]] void SidechainIdleRun::WeightedSumsFma(const ChunkFrames& frames, int channels,
                                                                  ChunkSums& sums) const
{
  const auto run = [&](auto channelCount) __attribute__((target("avx2,fma"), always_inline)) {
    constexpr int kChannels = decltype(channelCount)::value;
    __m256d acc[kChannels][2];
    for (int c = 0; c < kChannels; ++c)
      acc[c][0] = acc[c][1] = _mm256_setzero_pd();
    const auto quad = [&](int j) __attribute__((target("avx2,fma"), always_inline)) {
      const __m256d w1 = _mm256_load_pd(mWeights[0] + j);
      const __m256d w2 = _mm256_load_pd(mWeights[1] + j);
      for (int c = 0; c < kChannels; ++c)
      {
        const __m256d x = _mm256_loadu_pd(frames[c] + j);
        acc[c][0] = _mm256_fmadd_pd(w1, x, acc[c][0]);
        acc[c][1] = _mm256_fmadd_pd(w2, x, acc[c][1]);
      }
    };
    static_assert(kChunk % 8 == 0);
    for (int j = 0; j < kChunk; j += 8) // two at a time: half the loop's own steps
    {
      quad(j);
      quad(j + 4);
    }
    for (int c = 0; c < kChannels; ++c)
      for (int s = 0; s < 2; ++s)
        sums[c][s] = FourLaneSum(_mm256_castpd256_pd128(acc[c][s]), _mm256_extractf128_pd(acc[c][s], 1));
  };
  if (channels == 2)
    run(std::integral_constant<int, 2>{});
  else
    run(std::integral_constant<int, SidechainFilter::kNumChannels>{});
}
