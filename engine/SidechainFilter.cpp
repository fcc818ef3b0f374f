#include "engine/SidechainFilter.h"

#include "engine/DspMath.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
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


namespace
{
// Everything the AVX2 build keeps in registers across frames: the terms of the current g and the
// four channels' states, {main left, main right, side-chain left, side-chain right} per register.
struct WideChain
{
  sidechain_filter_detail::StepTerms<4> terms;
  __m256d s1, s2;
  __m256d watch; // smallest state magnitude so far
};

// One frame of the four channels' states without masks, the same operations in the same order
// on every lane as the two-pair passes; the caller takes the high-pass values where it needs them.
[[gnu::target("avx2"), gnu::always_inline]] inline void WideAdvance(WideChain& c, __m256d x)
{
  sidechain_filter_detail::Advance(c.terms, x, c.s1, c.s2);
  // minpd keeps its second operand against NaN. The two states meet first, so that the watch
  // waits on one minimum a frame: a NaN there may hide the other state, but a state that is not
  // finite sends the run to the masked pass anyway.
  const __m256d signMask = _mm256_set1_pd(-0.0);
  const __m256d smaller = _mm256_min_pd(_mm256_andnot_pd(signMask, c.s1), _mm256_andnot_pd(signMask, c.s2));
  c.watch = _mm256_min_pd(smaller, c.watch);
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool AnyNotFinite(__m256d v)
{
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(1.7976931348623157e308), _CMP_NLE_UQ)) != 0;
}

// Every value 0 (of either sign).
[[gnu::target("avx2")]] bool AllZero(const double* x, int n)
{
  const __m256d signMask = _mm256_set1_pd(-0.0);
  __m256d bits = _mm256_setzero_pd();
  int i = 0;
  for (; i + 4 <= n; i += 4)
    bits = _mm256_or_pd(bits, _mm256_andnot_pd(signMask, _mm256_loadu_pd(x + i)));
  bool zero = _mm256_testz_si256(_mm256_castpd_si256(bits), _mm256_castpd_si256(bits)) != 0;
  for (; i < n; ++i)
    zero = zero && x[i] == 0.0;
  return zero;
}
} // namespace

// The two-pair passes with all four channels in one register. No FMA is enabled here, so no
// product and sum are fused and the bits match the SSE2 build. Four frames at a time the inputs
// come in as four loads and a transpose. Resting on the filtered signal, only the detector pair's
// high-pass values are worked out, two frames to a register, which is also the order they go
// out in; resting on the input, the detector pair is the input.
template <int kFadeMode, bool kGliding, bool kExternal, bool kPeaks>
[[gnu::target("avx2"), gnu::always_inline]] inline bool SidechainFilter::RunWide(
  const double* mainL, const double* mainR, const double* scL, const double* scR, int n, double* detectorL,
  double* detectorR, double* peaks)
{
  const __m256d signMask = _mm256_set1_pd(-0.0);
  WideChain c;
  c.terms = TermsIn<4>();
  c.s1 = _mm256_set_pd(mChannels[3].s1, mChannels[2].s1, mChannels[1].s1, mChannels[0].s1);
  c.s2 = _mm256_set_pd(mChannels[3].s2, mChannels[2].s2, mChannels[1].s2, mChannels[0].s2);
  c.watch = _mm256_set1_pd(std::numeric_limits<double>::infinity());

  // Per frame: the fade and the glide, then the states.
  const auto advance = [&](__m256d x) __attribute__((target("avx2"), always_inline)) {
    if constexpr (kFadeMode == kFadeMoving)
      StepFade();
    if constexpr (kGliding)
    {
      mCoeff = mCoeff + (mTargetCoeff - mCoeff) * mFadeStep;
      if (mCoeff != mTermsCoeff)
        UpdateTerms();
      c.terms = TermsIn<4>();
    }
    WideAdvance(c, x);
  };
  // The high-pass value from the input and the states before the frame.
  const auto highPass = [&](__m256d x, __m256d s1, __m256d s2) __attribute__((target("avx2"), always_inline)) {
    return sidechain_filter_detail::HighPass(c.terms, x, s1, s2);
  };
  // The signal for the detector, all four lanes, while the fade moves.
  const auto blended = [&](__m256d x) __attribute__((target("avx2"), always_inline)) {
    const __m256d s1 = c.s1;
    const __m256d s2 = c.s2;
    advance(x);
    const __m256d y = highPass(x, s1, s2);
    if (mFade == 0.0)
      return x;
    if (mFade == 1.0)
      return y;
    return _mm256_add_pd(x, _mm256_mul_pd(_mm256_sub_pd(y, x), _mm256_set1_pd(mFade)));
  };

  constexpr int kPair = kExternal ? 0x31 : 0x20; // the detector pair's half of a register
  // Lanes {left, right, left, right}: maxpd keeps its second operand against NaN.
  __m256d peak = _mm256_setzero_pd();
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    const __m256d mL = _mm256_loadu_pd(mainL + i);
    const __m256d mR = _mm256_loadu_pd(mainR + i);
    const __m256d sL = _mm256_loadu_pd(scL + i);
    const __m256d sR = _mm256_loadu_pd(scR + i);
    const __m256d mainEven = _mm256_unpacklo_pd(mL, mR); // main pairs of frames 0 and 2
    const __m256d mainOdd = _mm256_unpackhi_pd(mL, mR);  // of frames 1 and 3
    const __m256d sideEven = _mm256_unpacklo_pd(sL, sR);
    const __m256d sideOdd = _mm256_unpackhi_pd(sL, sR);
    const __m256d x[4] = {_mm256_permute2f128_pd(mainEven, sideEven, 0x20),
                          _mm256_permute2f128_pd(mainOdd, sideOdd, 0x20),
                          _mm256_permute2f128_pd(mainEven, sideEven, 0x31),
                          _mm256_permute2f128_pd(mainOdd, sideOdd, 0x31)};
    // The detector pair of frames 0 and 2, and of frames 1 and 3.
    __m256d even, odd;
    if constexpr (kFadeMode == kFadeUnfiltered)
    {
      for (const __m256d frame : x)
        advance(frame);
      even = kExternal ? sideEven : mainEven;
      odd = kExternal ? sideOdd : mainOdd;
    }
    else if constexpr (kFadeMode == kFadeFiltered)
    {
      // The states before each frame.
      __m256d s1[4], s2[4];
      for (int k = 0; k < 4; ++k)
      {
        s1[k] = c.s1;
        s2[k] = c.s2;
        advance(x[k]);
      }
      even = highPass(kExternal ? sideEven : mainEven, _mm256_permute2f128_pd(s1[0], s1[2], kPair),
                      _mm256_permute2f128_pd(s2[0], s2[2], kPair));
      odd = highPass(kExternal ? sideOdd : mainOdd, _mm256_permute2f128_pd(s1[1], s1[3], kPair),
                     _mm256_permute2f128_pd(s2[1], s2[3], kPair));
    }
    else
    {
      const __m256d o0 = blended(x[0]);
      const __m256d o1 = blended(x[1]);
      const __m256d o2 = blended(x[2]);
      const __m256d o3 = blended(x[3]);
      even = _mm256_permute2f128_pd(o0, o2, kPair);
      odd = _mm256_permute2f128_pd(o1, o3, kPair);
    }
    if constexpr (kFadeMode == kFadeUnfiltered)
    {
      _mm256_storeu_pd(detectorL + i, kExternal ? sL : mL);
      _mm256_storeu_pd(detectorR + i, kExternal ? sR : mR);
    }
    else
    {
      _mm256_storeu_pd(detectorL + i, _mm256_unpacklo_pd(even, odd));
      _mm256_storeu_pd(detectorR + i, _mm256_unpackhi_pd(even, odd));
    }
    if constexpr (kPeaks)
    {
      peak = _mm256_max_pd(_mm256_andnot_pd(signMask, even), peak);
      peak = _mm256_max_pd(_mm256_andnot_pd(signMask, odd), peak);
    }
  }
  const int wide = i;
  for (; i < n; ++i)
  {
    const __m128d mainPair = _mm_loadh_pd(_mm_load_sd(mainL + i), mainR + i);
    const __m128d sidePair = _mm_loadh_pd(_mm_load_sd(scL + i), scR + i);
    const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(mainPair), sidePair, 1);
    __m256d out;
    if constexpr (kFadeMode == kFadeUnfiltered)
    {
      advance(x);
      out = x;
    }
    else if constexpr (kFadeMode == kFadeFiltered)
    {
      const __m256d s1 = c.s1;
      const __m256d s2 = c.s2;
      advance(x);
      out = highPass(x, s1, s2);
    }
    else
      out = blended(x);
    const __m128d pair = kExternal ? _mm256_extractf128_pd(out, 1) : _mm256_castpd256_pd128(out);
    _mm_store_sd(detectorL + i, pair);
    _mm_storeh_pd(detectorR + i, pair);
  }
  if constexpr (kPeaks)
  {
    DetectorPeaks(detectorL + wide, detectorR + wide, n - wide, peaks);
    const __m128d pairs = _mm_max_pd(_mm256_extractf128_pd(peak, 1), _mm256_castpd256_pd128(peak));
    const double wideL = _mm_cvtsd_f64(pairs);
    const double wideR = _mm_cvtsd_f64(_mm_unpackhi_pd(pairs, pairs));
    peaks[0] = peaks[0] > wideL ? peaks[0] : wideL;
    peaks[1] = peaks[1] > wideR ? peaks[1] : wideR;
  }

  if (AnyNotFinite(c.s1) || AnyNotFinite(c.s2))
    return true;
  // A lane whose smallest state shows 0 or less than the flush level needs the masked pass,
  // unless it rested at 0 with silence coming in, which leaves every state exactly 0.
  const int near = _mm256_movemask_pd(_mm256_cmp_pd(c.watch, _mm256_set1_pd(1e-25), _CMP_LT_OQ));
  if (near != 0)
  {
    const double* const inputs[kNumChannels] = {mainL, mainR, scL, scR};
    for (int ch = 0; ch < kNumChannels; ++ch)
      if ((near >> ch & 1) != 0 &&
          !(mChannels[ch].s1 == 0.0 && mChannels[ch].s2 == 0.0 && AllZero(inputs[ch], n)))
        return true;
  }
  alignas(32) double s1Out[kNumChannels];
  alignas(32) double s2Out[kNumChannels];
  _mm256_store_pd(s1Out, c.s1);
  _mm256_store_pd(s2Out, c.s2);
  for (int ch = 0; ch < kNumChannels; ++ch)
  {
    mChannels[ch].s1 = s1Out[ch];
    mChannels[ch].s2 = s2Out[ch];
  }
  return false;
}

[[gnu::target("avx2")]] bool SidechainFilter::RunWideOfMode(int mode, bool external, const double* mainL,
                                                            const double* mainR, const double* scL,
                                                            const double* scR, int n, double* detectorL,
                                                            double* detectorR, double* peaks)
{
  // Resting on the filtered signal, the pass that usually runs on every frame, it can leave the
  // peaks to whoever asked for none.
  if (peaks == nullptr && mode == 1)
    return external ? RunWide<kFadeFiltered, false, true, false>(mainL, mainR, scL, scR, n, detectorL, detectorR,
                                                                  nullptr)
                    : RunWide<kFadeFiltered, false, false, false>(mainL, mainR, scL, scR, n, detectorL, detectorR,
                                                                   nullptr);
  double unused[2];
  if (peaks == nullptr)
    peaks = unused;
  switch (mode * 2 + (external ? 1 : 0))
  {
    case 0: return RunWide<kFadeMoving, true, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 1: return RunWide<kFadeMoving, true, true, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 2: return RunWide<kFadeFiltered, false, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 3: return RunWide<kFadeFiltered, false, true, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 4:
      return RunWide<kFadeUnfiltered, false, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 5:
      return RunWide<kFadeUnfiltered, false, true, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    case 6: return RunWide<kFadeMoving, false, false, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
    default: return RunWide<kFadeMoving, false, true, true>(mainL, mainR, scL, scR, n, detectorL, detectorR, peaks);
  }
}

[[gnu::target("avx2")]] bool SidechainFilter::TryRunAvx2(const double* mainL, const double* mainR,
                                                         const double* scL, const double* scR, bool external,
                                                         int n, double* detectorL, double* detectorR,
                                                         double* peaks)
{
  const bool settled = mCoeff + (mTargetCoeff - mCoeff) * mFadeStep == mCoeff;
  if (settled && mCoeff != mTermsCoeff)
    UpdateTerms(); // the same terms the masked pass would compute
  const int mode = !settled ? 0 : (mEnabled && mFade == 1.0) ? 1 : (!mEnabled && mFade == 0.0) ? 2 : 3;
  double runPeaks[2];
  // Resting at either end, a single pass changes nothing but the states, which it writes only
  // when it succeeds: it runs on this filter. Otherwise on a local copy, as in the SSE2 build.
  if (scL && scR && (mode == 1 || mode == 2))
  {
    if (RunWideOfMode(mode, external, mainL, mainR, scL, scR, n, detectorL, detectorR,
                      peaks != nullptr ? runPeaks : nullptr))
      return false;
    if (peaks != nullptr)
    {
      peaks[0] = runPeaks[0];
      peaks[1] = runPeaks[1];
    }
    return true;
  }
  SidechainFilter f = *this;
  if (scL && scR)
  {
    if (f.RunWideOfMode(mode, external, mainL, mainR, scL, scR, n, detectorL, detectorR, runPeaks))
      return false;
  }
  else
  {
    // A missing side-chain channel reads zeros, a slice at a time.
    alignas(32) static constexpr double kSilence[64] = {};
    runPeaks[0] = runPeaks[1] = 0.0;
    for (int done = 0; done < n; done += 64)
    {
      const int len = std::min(64, n - done);
      double slicePeaks[2];
      if (f.RunWideOfMode(mode, external, mainL + done, mainR + done, scL ? scL + done : kSilence,
                          scR ? scR + done : kSilence, len, detectorL + done, detectorR + done, slicePeaks))
        return false;
      runPeaks[0] = std::max(runPeaks[0], slicePeaks[0]);
      runPeaks[1] = std::max(runPeaks[1], slicePeaks[1]);
    }
  }
  *this = f;
  if (peaks != nullptr)
  {
    peaks[0] = runPeaks[0];
    peaks[1] = runPeaks[1];
  }
  return true;
}

void SidechainFilter::ProcessRunAvx2(const double* mainL, const double* mainR, const double* scL, const double* scR,
                                     bool external, int n, double* detectorL, double* detectorR, double* peaks)
{
  if (TryRunAvx2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks))
    return;
  RunMasked(mainL, mainR, scL, scR, external, n, detectorL, detectorR);
  if (peaks != nullptr)
    DetectorPeaks(detectorL, detectorR, n, peaks);
}
