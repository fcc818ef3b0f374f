#include "engine/SidechainFilter.h"

#include "engine/DspMath.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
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


// The same operations as the two-pair passes, in the same order on every lane, with all four
// channels {main left, main right, side-chain left, side-chain right} in one register. No FMA is
// enabled here, so no product and sum are fused and the bits match the SSE2 build.
template <int kFadeMode, bool kGliding, bool kExternal>
[[gnu::target("avx2"), gnu::always_inline]] inline bool SidechainFilter::RunWide(
  const double* mainL, const double* mainR, const double* scL, const double* scR, int n, double* detectorL,
  double* detectorR)
{
  // A missing side-chain channel reads one 0 over and over.
  static constexpr double kSilent = 0.0;
  const double* sideL = scL ? scL : &kSilent;
  const double* sideR = scR ? scR : &kSilent;
  const std::ptrdiff_t stepL = scL ? 1 : 0;
  const std::ptrdiff_t stepR = scR ? 1 : 0;

  __m256d bandGain = _mm256_set1_pd(mBandGain);
  __m256d stateGain = _mm256_set1_pd(mStateGain);
  __m256d coeff = _mm256_set1_pd(mCoeff);
  __m256d twiceCoeff = _mm256_set1_pd(mTwiceCoeff);
  const __m256d damping = _mm256_set1_pd(1.4142135623730950488);
  const __m256d signMask = _mm256_set1_pd(-0.0);
  const __m256d flushBelow = _mm256_set1_pd(1e-25);
  const __m256d largest = _mm256_set1_pd(1.7976931348623157e308);
  const __m256d zero = _mm256_setzero_pd();
  __m256d s1 = _mm256_set_pd(mChannels[3].s1, mChannels[2].s1, mChannels[1].s1, mChannels[0].s1);
  __m256d s2 = _mm256_set_pd(mChannels[3].s2, mChannels[2].s2, mChannels[1].s2, mChannels[0].s2);
  __m256d event = zero;
  for (int i = 0; i < n; ++i)
  {
    if constexpr (kFadeMode == kFadeMoving)
      StepFade();
    if constexpr (kGliding)
    {
      mCoeff = mCoeff + (mTargetCoeff - mCoeff) * mFadeStep;
      if (mCoeff != mTermsCoeff)
        UpdateTerms();
      bandGain = _mm256_set1_pd(mBandGain);
      stateGain = _mm256_set1_pd(mStateGain);
      coeff = _mm256_set1_pd(mCoeff);
      twiceCoeff = _mm256_set1_pd(mTwiceCoeff);
    }
    const __m128d mainPair = _mm_loadh_pd(_mm_load_sd(mainL + i), mainR + i);
    const __m128d sidePair = _mm_loadh_pd(_mm_load_sd(sideL), sideR);
    sideL += stepL;
    sideR += stepR;
    const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(mainPair), sidePair, 1);

    const __m256d bp = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(bandGain, x), _mm256_mul_pd(stateGain, s1)),
                                     _mm256_mul_pd(bandGain, s2));
    const __m256d n1 = _mm256_sub_pd(_mm256_add_pd(bp, bp), s1);
    const __m256d n2 = _mm256_add_pd(s2, _mm256_mul_pd(twiceCoeff, bp));
    const __m256d lp = _mm256_add_pd(s2, _mm256_mul_pd(coeff, bp));
    const __m256d y = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(damping, bp)), lp);
    const __m256d m1 = _mm256_andnot_pd(signMask, n1);
    const __m256d m2 = _mm256_andnot_pd(signMask, n2);
    const __m256d tiny = _mm256_or_pd(
      _mm256_and_pd(_mm256_cmp_pd(m1, flushBelow, _CMP_LT_OQ), _mm256_cmp_pd(m1, zero, _CMP_NEQ_UQ)),
      _mm256_and_pd(_mm256_cmp_pd(m2, flushBelow, _CMP_LT_OQ), _mm256_cmp_pd(m2, zero, _CMP_NEQ_UQ)));
    const __m256d huge =
      _mm256_or_pd(_mm256_cmp_pd(m1, largest, _CMP_NLE_UQ), _mm256_cmp_pd(m2, largest, _CMP_NLE_UQ));
    event = _mm256_or_pd(event, _mm256_or_pd(tiny, huge));
    s1 = n1;
    s2 = n2;

    // Only the detector pair is written; the other pair's states still moved above.
    const __m128d xPair = kExternal ? sidePair : mainPair;
    __m128d out;
    if constexpr (kFadeMode == kFadeUnfiltered)
      out = xPair;
    else
    {
      const __m128d yPair = kExternal ? _mm256_extractf128_pd(y, 1) : _mm256_castpd256_pd128(y);
      if constexpr (kFadeMode == kFadeFiltered)
        out = yPair;
      else if (mFade == 0.0)
        out = xPair;
      else if (mFade == 1.0)
        out = yPair;
      else
        out = _mm_add_pd(xPair, _mm_mul_pd(_mm_sub_pd(yPair, xPair), _mm_set1_pd(mFade)));
    }
    _mm_store_sd(detectorL + i, out);
    _mm_storeh_pd(detectorR + i, out);
  }
  alignas(32) double s1Out[kNumChannels];
  alignas(32) double s2Out[kNumChannels];
  _mm256_store_pd(s1Out, s1);
  _mm256_store_pd(s2Out, s2);
  for (int c = 0; c < kNumChannels; ++c)
  {
    mChannels[c].s1 = s1Out[c];
    mChannels[c].s2 = s2Out[c];
  }
  return _mm256_movemask_pd(event) != 0;
}

[[gnu::target("avx2")]] void SidechainFilter::ProcessRunAvx2(const double* mainL, const double* mainR,
                                                             const double* scL, const double* scR, bool external,
                                                             int n, double* detectorL, double* detectorR)
{
  // Unmasked first on a local copy, as in the SSE2 build; the masked pass decides after an event.
  SidechainFilter f = *this;
  const bool settled = f.mCoeff + (f.mTargetCoeff - f.mCoeff) * f.mFadeStep == f.mCoeff;
  if (settled && f.mCoeff != f.mTermsCoeff)
    f.UpdateTerms();
  const int mode = !settled ? 0 : (f.mEnabled && f.mFade == 1.0) ? 1 : (!f.mEnabled && f.mFade == 0.0) ? 2 : 3;
  bool event = false;
  switch (mode * 2 + (external ? 1 : 0))
  {
    case 0: event = f.RunWide<kFadeMoving, true, false>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 1: event = f.RunWide<kFadeMoving, true, true>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 2: event = f.RunWide<kFadeFiltered, false, false>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 3: event = f.RunWide<kFadeFiltered, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 4: event = f.RunWide<kFadeUnfiltered, false, false>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 5: event = f.RunWide<kFadeUnfiltered, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    case 6: event = f.RunWide<kFadeMoving, false, false>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
    default: event = f.RunWide<kFadeMoving, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR); break;
  }
  if (event)
    RunMasked(mainL, mainR, scL, scR, external, n, detectorL, detectorR);
  else
    *this = f;
}
