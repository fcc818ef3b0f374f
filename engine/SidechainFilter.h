#pragma once

#include "engine/kernels/Kernels.h"

#include <immintrin.h>

#include <initializer_list>
#include <limits>

namespace sidechain_filter_detail
{
// The register of 2 or 4 lanes that a pass keeps its channels in.
template <int kLanes>
struct LaneVector;
template <>
struct LaneVector<2>
{
  using Type = __m128d;
};
template <>
struct LaneVector<4>
{
  using Type = __m256d;
};

// The filter's terms in the lanes of a register (see SidechainFilter's terms).
template <int kLanes>
struct StepTerms
{
  using V = typename LaneVector<kLanes>::Type;
  V toS1, keepS1, toS2, keepS2, outGain, outS1;
};

// One frame's new states, in the same order of operations on every lane and in every build, so
// that all of the filter's passes agree to the last bit.
template <int kLanes, class V = typename LaneVector<kLanes>::Type>
[[gnu::always_inline]] inline void Advance(const StepTerms<kLanes>& t, V x, V& s1, V& s2)
{
  const V n1 = t.toS1 * (x - s2) + t.keepS1 * s1;
  const V n2 = (t.toS2 * x + t.keepS2 * s2) + t.toS1 * s1;
  s1 = n1;
  s2 = n2;
}

// The high-pass value of a frame from its input and the states before it.
template <int kLanes, class V = typename LaneVector<kLanes>::Type>
[[gnu::always_inline]] inline V HighPass(const StepTerms<kLanes>& t, V x, V s1, V s2)
{
  return t.outGain * ((x - s2) - t.outS1 * s1);
}
} // namespace sidechain_filter_detail

// High-pass filter in front of the detector (20..500 Hz): four channels (main left, main right,
// side-chain left, side-chain right) share one cutoff, so either pair can feed the detector and
// the listen signal without warm-up. All four run on every frame, whether the filter is on or
// off, so their states are always warm. Switching on or off cross-fades filtered and unfiltered
// signals over 10 ms; a new cutoff glides (a one-pole of about 10 ms on the coefficient).
// Audio thread only.
class SidechainFilter
{
public:
  struct ChannelState
  {
    double s1 = 0.0;
    double s2 = 0.0;
  };

  enum EChannel
  {
    kMainLeft = 0,
    kMainRight,
    kSidechainLeft,
    kSidechainRight,
    kNumChannels
  };

  // Off, faded out, 80 Hz, cleared; a rate of 1000 Hz or less, or not finite, counts as 48000.
  void Reset(double sampleRate);

  // One frame. The detector pair is the blended side-chain pair when external, else the blended
  // main pair; blendedOut (optional, four values in EChannel order) receives all four blends.
  // Inline: it runs once per frame inside the block loop, whose locals it then shares.
  inline void Process(double mainL, double mainR, double scL, double scR, bool external,
                      double& detectorL, double& detectorR, double* blendedOut = nullptr);

  // Second-order Butterworth high-pass (trapezoidal state-variable form) of one sample. A
  // non-finite input, or a state that is no longer finite, clears the state and yields 0. The
  // plain one-channel form; Process computes the same four at once.
  static double ProcessChannel(ChannelState& state, double x, double g);

  // Warped cutoff coefficient tan(pi f / fs) for the rate of the last reset.
  double CoeffForFrequency(double hz) const;

  ChannelState mChannels[kNumChannels];
  double mSampleRate = 48000.0;
  double mCoeff = 0.0;       // current g
  double mTargetCoeff = 0.0; // set by the block processing every block
  double mFade = 0.0;        // 0 unfiltered .. 1 filtered
  double mFadeStep = 1.0 / 480.0;
  bool mEnabled = false;     // set by the block processing every block

  // One frame while the filter is known to be switched off and faded out: only the glide and
  // the states move (the output would be the input itself). Same states as Process.
  inline void AdvanceIdle(double mainL, double mainR, double scL, double scR);

  // n frames of Process with the detector pair written to detectorL/R: the same results to the
  // last bit, with the states held in registers throughout. Side-chain pointers may be null
  // (silence). peaks (optional, two values) receives the largest magnitude written to each
  // detector side; a NaN counts for nothing, and an empty run gives 0.
  inline void ProcessRun(const double* mainL, const double* mainR, const double* scL, const double* scR,
                         bool external, int n, double* detectorL, double* detectorR, double* peaks = nullptr);

  // ProcessRun's fast pass alone: true, with ProcessRun's results, states and peaks; false where
  // only the masked pass is sure to be right, with the states, cutoff and fade untouched and the
  // outputs undefined. That is whenever a sample or a state was not finite or a state fell below
  // the flush level without being 0 (and in the AVX2 build also for a channel that leaves exact
  // rest within the run). So true also says that every sample of the run was finite.
  inline bool TryProcessRun(const double* mainL, const double* mainR, const double* scL, const double* scR,
                            bool external, int n, double* detectorL, double* detectorR, double* peaks = nullptr);

  // The two builds ProcessRun picks between: all four channels in one AVX2 register (only on a
  // processor that has it), or two SSE2 lane pairs. Bit for bit the same results and states.
  void ProcessRunAvx2(const double* mainL, const double* mainR, const double* scL, const double* scR,
                      bool external, int n, double* detectorL, double* detectorR, double* peaks = nullptr);
  inline void ProcessRunSse2(const double* mainL, const double* mainR, const double* scL, const double* scR,
                             bool external, int n, double* detectorL, double* detectorR,
                             double* peaks = nullptr);
  bool TryRunAvx2(const double* mainL, const double* mainR, const double* scL, const double* scR, bool external,
                  int n, double* detectorL, double* detectorR, double* peaks);
  inline bool TryRunSse2(const double* mainL, const double* mainR, const double* scL, const double* scR,
                         bool external, int n, double* detectorL, double* detectorR, double* peaks);

  // The largest magnitudes of two runs of n values, as ProcessRun reports them.
  static void DetectorPeaks(const double* detectorL, const double* detectorR, int n, double* peaks);

private:
  friend class SidechainIdleRun; // steps many idle frames at once with the same terms

  // The states as lane pairs: s1[0] = {s1 main left, s1 main right}, s1[1] the side-chain's.
  struct Lanes
  {
    __m128d s1[2];
    __m128d s2[2];
  };
  inline Lanes LoadLanes() const;
  inline void StoreLanes(const Lanes& lanes);
  // Glide, then the four channels' new states; y receives the high-pass values.
  inline void StepStates(const __m128d (&x)[2], Lanes& lanes, __m128d (&y)[2]);
  // The switch fade, then the blend of input and high-pass.
  inline void StepFade();
  inline void Blend(const __m128d (&x)[2], const __m128d (&y)[2], __m128d (&out)[2]) const;

  // The unmasked passes of ProcessRun, on its local copy; true when a state left the finite range
  // or fell below the flush level without being 0, so that the masked pass must decide. With the
  // cutoff settled the terms stay in registers, and a fade resting at either end needs no blend.
  //
  // Both conditions are watched off the chain from state to state, and cheaply. A state that is
  // not finite stays so for the rest of the run (NaN and infinity spread through every term, and
  // g is never 0), so the final states tell. For the flush the SSE2 passes keep the smallest
  // "flush key" of the new states: the magnitude's bits less one, read as a double. The key keeps
  // the order of nonzero magnitudes and turns 0 into a NaN, which minpd, given the key first,
  // drops. The AVX2 pass keeps the smallest magnitude itself, a step less per frame, and looks
  // closer only at a lane where that is 0: one that rested at 0 with silence coming in is fine.
  enum EFadeMode
  {
    kFadeMoving,
    kFadeFiltered,
    kFadeUnfiltered
  };
  template <int kFadeMode>
  [[gnu::always_inline]] inline bool RunSettled(const double* mainL, const double* mainR, const double* scL,
                                                const double* scR, bool external, int n, double* detectorL,
                                                double* detectorR, Lanes& lanes);
  [[gnu::always_inline]] inline bool RunGliding(const double* mainL, const double* mainR, const double* scL,
                                                const double* scR, bool external, int n, double* detectorL,
                                                double* detectorR, Lanes& lanes);
  // The masked pass, frame by frame, on this filter's saved states.
  [[gnu::always_inline]] inline void RunMasked(const double* mainL, const double* mainR, const double* scL,
                                               const double* scR, bool external, int n, double* detectorL,
                                               double* detectorR);
  // The unmasked pass of the AVX2 build, on this filter (its states written back); true as above.
  // Both side-chain pointers must be set; with kPeaks, peaks (two values) receives the detector
  // peaks.
  template <int kFadeMode, bool kGliding, bool kExternal, bool kPeaks>
  bool RunWide(const double* mainL, const double* mainR, const double* scL, const double* scR, int n,
               double* detectorL, double* detectorR, double* peaks);
  // RunWide of the mode this filter is in; peaks may be null.
  bool RunWideOfMode(int mode, bool external, const double* mainL, const double* mainR, const double* scL,
                     const double* scR, int n, double* detectorL, double* detectorR, double* peaks);

  // Terms of the current g, recomputed only when g moved (the glide settles on a fixed value).
  // Inline, so that a filter kept in a local stays in registers.
  void UpdateTerms()
  {
    mTermsCoeff = mCoeff;
    const double r = 1.0 / (1.0 + mCoeff * (mCoeff + 1.4142135623730950488));
    const double gr = mCoeff * r;
    mToS1 = 2.0 * gr;
    mKeepS1 = 2.0 * r - 1.0;
    mToS2 = 2.0 * mCoeff * gr;
    mKeepS2 = 1.0 - mToS2;
    mOutGain = r;
    mOutS1 = 1.4142135623730950488 + mCoeff;
  }

  // The terms in each lane of a register of kLanes.
  template <int kLanes>
  sidechain_filter_detail::StepTerms<kLanes> TermsIn() const
  {
    using V = typename sidechain_filter_detail::StepTerms<kLanes>::V;
    return {V{} + mToS1, V{} + mKeepS1, V{} + mToS2, V{} + mKeepS2, V{} + mOutGain, V{} + mOutS1};
  }

  // One frame of a channel, with r = 1 / (1 + g (g + sqrt 2)), as the plain form's band-pass,
  // low-pass and new states come to when written out in the states themselves:
  //   s1' = 2 g r (x - s2) + (2 r - 1) s1
  //   s2' = (2 g g r x + (1 - 2 g g r) s2) + 2 g r s1
  //   y   = r ((x - s2) - (sqrt 2 + g) s1)
  // Each new state waits on the old ones through one product and a sum or two, a chain about a
  // third shorter than through the band-pass value.
  double mTermsCoeff = -1.0; // the g the terms below belong to
  double mToS1 = 0.0;        // 2 g r: the input's share in s1, and s1's in s2
  double mKeepS1 = 0.0;      // 2 r - 1
  double mToS2 = 0.0;        // 2 g g r: the input's share in s2
  double mKeepS2 = 0.0;      // 1 - 2 g g r
  double mOutGain = 0.0;     // r
  double mOutS1 = 0.0;       // sqrt 2 + g
};

namespace sidechain_filter_detail
{
// The flush key of a lane pair of states (see the unmasked passes).
inline __m128d FlushKey(__m128d state)
{
  const __m128i magnitude = _mm_castpd_si128(_mm_andnot_pd(_mm_set1_pd(-0.0), state));
  return _mm_castsi128_pd(_mm_add_epi64(magnitude, _mm_set1_epi64x(-1)));
}

// The smallest flush keys of the SSE2 passes' new states: one watch for each state of each lane
// pair, so that none waits on more than one minimum a frame. No watch ever holds a NaN: minpd,
// given the key first, drops it.
struct FlushWatch
{
  __m128d keys[2][2] = {{_mm_set1_pd(std::numeric_limits<double>::infinity()),
                         _mm_set1_pd(std::numeric_limits<double>::infinity())},
                        {_mm_set1_pd(std::numeric_limits<double>::infinity()),
                         _mm_set1_pd(std::numeric_limits<double>::infinity())}};

  void Take(int pair, __m128d s1, __m128d s2)
  {
    keys[pair][0] = _mm_min_pd(FlushKey(s1), keys[pair][0]);
    keys[pair][1] = _mm_min_pd(FlushKey(s2), keys[pair][1]);
  }

  // True when a watched key shows a magnitude below the flush level.
  bool Below() const
  {
    const __m128d smallest = _mm_min_pd(_mm_min_pd(keys[0][0], keys[0][1]), _mm_min_pd(keys[1][0], keys[1][1]));
    return _mm_movemask_pd(_mm_cmplt_pd(smallest, _mm_set1_pd(1e-25))) != 0;
  }
};

inline bool NotFinite(__m128d state)
{
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), state);
  return _mm_movemask_pd(_mm_cmpnle_pd(magnitude, _mm_set1_pd(1.7976931348623157e308))) != 0;
}
} // namespace sidechain_filter_detail

inline SidechainFilter::Lanes SidechainFilter::LoadLanes() const
{
  Lanes lanes;
  for (int pair = 0; pair < 2; ++pair)
  {
    const __m128d a = _mm_loadu_pd(&mChannels[2 * pair].s1);
    const __m128d b = _mm_loadu_pd(&mChannels[2 * pair + 1].s1);
    lanes.s1[pair] = _mm_unpacklo_pd(a, b);
    lanes.s2[pair] = _mm_unpackhi_pd(a, b);
  }
  return lanes;
}

inline void SidechainFilter::StoreLanes(const Lanes& lanes)
{
  for (int pair = 0; pair < 2; ++pair)
  {
    _mm_storeu_pd(&mChannels[2 * pair].s1, _mm_unpacklo_pd(lanes.s1[pair], lanes.s2[pair]));
    _mm_storeu_pd(&mChannels[2 * pair + 1].s1, _mm_unpackhi_pd(lanes.s1[pair], lanes.s2[pair]));
  }
}

inline void SidechainFilter::StepStates(const __m128d (&x)[2], Lanes& lanes, __m128d (&y)[2])
{
  mCoeff = mCoeff + (mTargetCoeff - mCoeff) * mFadeStep;
  if (mCoeff != mTermsCoeff)
    UpdateTerms();

  // Lane pairs: {main left, main right} and {side-chain left, side-chain right}.
  const sidechain_filter_detail::StepTerms<2> terms = TermsIn<2>();
  const __m128d signMask = _mm_set1_pd(-0.0);
  const __m128d flushBelow = _mm_set1_pd(1e-25);
  const __m128d largest = _mm_set1_pd(1.7976931348623157e308);
  for (int pair = 0; pair < 2; ++pair)
  {
    const __m128d s1 = lanes.s1[pair];
    const __m128d s2 = lanes.s2[pair];
    const __m128d in = x[pair];
    __m128d n1 = s1;
    __m128d n2 = s2;
    sidechain_filter_detail::Advance(terms, in, n1, n2);

    // A non-finite input makes both new states non-finite too (every share of the input is
    // positive); so do states that overflowed. Either way (NaN fails every comparison) the
    // channel is cleared and gives 0. States below 1e-25 become 0 so that silence leaves no
    // subnormals behind.
    const __m128d m1 = _mm_andnot_pd(signMask, n1);
    const __m128d m2 = _mm_andnot_pd(signMask, n2);
    const __m128d finite = _mm_and_pd(_mm_cmple_pd(m1, largest), _mm_cmple_pd(m2, largest));
    y[pair] = _mm_and_pd(sidechain_filter_detail::HighPass(terms, in, s1, s2), finite);
    lanes.s1[pair] = _mm_and_pd(n1, _mm_and_pd(finite, _mm_cmpge_pd(m1, flushBelow)));
    lanes.s2[pair] = _mm_and_pd(n2, _mm_and_pd(finite, _mm_cmpge_pd(m2, flushBelow)));
  }
}

inline void SidechainFilter::StepFade()
{
  const double fade = mEnabled ? mFade + mFadeStep : mFade - mFadeStep;
  mFade = fade < 0.0 ? 0.0 : (fade > 1.0 ? 1.0 : fade);
}

inline void SidechainFilter::Blend(const __m128d (&x)[2], const __m128d (&y)[2], __m128d (&out)[2]) const
{
  // Faded out: the input exactly; faded in: the filtered signal exactly.
  if (mFade == 0.0)
  {
    out[0] = x[0];
    out[1] = x[1];
  }
  else if (mFade == 1.0)
  {
    out[0] = y[0];
    out[1] = y[1];
  }
  else
  {
    const __m128d f = _mm_set1_pd(mFade);
    out[0] = _mm_add_pd(x[0], _mm_mul_pd(_mm_sub_pd(y[0], x[0]), f));
    out[1] = _mm_add_pd(x[1], _mm_mul_pd(_mm_sub_pd(y[1], x[1]), f));
  }
}

inline void SidechainFilter::AdvanceIdle(double mainL, double mainR, double scL, double scR)
{
  const __m128d x[2] = {_mm_set_pd(mainR, mainL), _mm_set_pd(scR, scL)};
  __m128d unused[2];
  Lanes lanes = LoadLanes();
  StepStates(x, lanes, unused);
  StoreLanes(lanes);
}

inline void SidechainFilter::Process(double mainL, double mainR, double scL, double scR, bool external,
                                     double& detectorL, double& detectorR, double* blendedOut)
{
  StepFade();
  const __m128d x[2] = {_mm_set_pd(mainR, mainL), _mm_set_pd(scR, scL)};
  __m128d y[2];
  Lanes lanes = LoadLanes();
  StepStates(x, lanes, y);
  StoreLanes(lanes);
  __m128d out[2];
  Blend(x, y, out);

  const __m128d detector = external ? out[1] : out[0];
  detectorL = _mm_cvtsd_f64(detector);
  detectorR = _mm_cvtsd_f64(_mm_unpackhi_pd(detector, detector));
  if (blendedOut != nullptr)
  {
    _mm_storeu_pd(blendedOut, out[0]);
    _mm_storeu_pd(blendedOut + 2, out[1]);
  }
}

inline void SidechainFilter::ProcessRun(const double* mainL, const double* mainR, const double* scL,
                                        const double* scR, bool external, int n, double* detectorL,
                                        double* detectorR, double* peaks)
{
  if ((kernels::Avx2Kernels() != nullptr))
    ProcessRunAvx2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks);
  else
    ProcessRunSse2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks);
}

inline bool SidechainFilter::TryProcessRun(const double* mainL, const double* mainR, const double* scL,
                                           const double* scR, bool external, int n, double* detectorL,
                                           double* detectorR, double* peaks)
{
  if ((kernels::Avx2Kernels() != nullptr))
    return TryRunAvx2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks);
  return TryRunSse2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks);
}

inline void SidechainFilter::DetectorPeaks(const double* detectorL, const double* detectorR, int n, double* peaks)
{
  double left = 0.0;
  double right = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const double l = detectorL[i] < 0.0 ? -detectorL[i] : detectorL[i];
    const double r = detectorR[i] < 0.0 ? -detectorR[i] : detectorR[i];
    left = l > left ? l : left;
    right = r > right ? r : right;
  }
  peaks[0] = left;
  peaks[1] = right;
}

inline void SidechainFilter::ProcessRunSse2(const double* mainL, const double* mainR, const double* scL,
                                            const double* scR, bool external, int n, double* detectorL,
                                            double* detectorR, double* peaks)
{
  if (TryRunSse2(mainL, mainR, scL, scR, external, n, detectorL, detectorR, peaks))
    return;
  RunMasked(mainL, mainR, scL, scR, external, n, detectorL, detectorR);
  if (peaks != nullptr)
    DetectorPeaks(detectorL, detectorR, n, peaks);
}

inline bool SidechainFilter::TryRunSse2(const double* mainL, const double* mainR, const double* scL,
                                        const double* scR, bool external, int n, double* detectorL,
                                        double* detectorR, double* peaks)
{
  // A local copy whose address never escapes, so that nothing of it is stored per frame.
  SidechainFilter f = *this;
  Lanes lanes = f.LoadLanes();

  // Without the clearing and flushing masks, which lengthen the chain from one frame's states to
  // the next: they change nothing unless a state leaves the finite range or falls below the
  // flush level without being 0. Both are watched off the chain; if either happened, the masked
  // pass must run from the saved filter, frame by frame.
  bool event = false;
  if (f.mCoeff + (f.mTargetCoeff - f.mCoeff) * f.mFadeStep == f.mCoeff)
  {
    // The cutoff has settled: every frame leaves g where it is, so its terms hold for the run.
    if (f.mCoeff != f.mTermsCoeff)
      f.UpdateTerms();
    if (f.mEnabled && f.mFade == 1.0)
      event = f.RunSettled<kFadeFiltered>(mainL, mainR, scL, scR, external, n, detectorL, detectorR, lanes);
    else if (!f.mEnabled && f.mFade == 0.0)
      event = f.RunSettled<kFadeUnfiltered>(mainL, mainR, scL, scR, external, n, detectorL, detectorR, lanes);
    else
      event = f.RunSettled<kFadeMoving>(mainL, mainR, scL, scR, external, n, detectorL, detectorR, lanes);
  }
  else
    event = f.RunGliding(mainL, mainR, scL, scR, external, n, detectorL, detectorR, lanes);
  if (event)
    return false;
  f.StoreLanes(lanes);
  *this = f;
  if (peaks != nullptr)
    DetectorPeaks(detectorL, detectorR, n, peaks);
  return true;
}

inline void SidechainFilter::RunMasked(const double* mainL, const double* mainR, const double* scL,
                                       const double* scR, bool external, int n, double* detectorL,
                                       double* detectorR)
{
  SidechainFilter f = *this;
  Lanes lanes = f.LoadLanes();
  for (int i = 0; i < n; ++i)
  {
    f.StepFade();
    const __m128d x[2] = {_mm_set_pd(mainR[i], mainL[i]), _mm_set_pd(scR ? scR[i] : 0.0, scL ? scL[i] : 0.0)};
    __m128d y[2];
    f.StepStates(x, lanes, y);
    __m128d out[2];
    f.Blend(x, y, out);
    const __m128d detector = external ? out[1] : out[0];
    detectorL[i] = _mm_cvtsd_f64(detector);
    detectorR[i] = _mm_cvtsd_f64(_mm_unpackhi_pd(detector, detector));
  }
  f.StoreLanes(lanes);
  *this = f;
}

template <int kFadeMode>
inline bool SidechainFilter::RunSettled(const double* mainL, const double* mainR, const double* scL,
                                        const double* scR, bool external, int n, double* detectorL,
                                        double* detectorR, Lanes& lanes)
{
  const sidechain_filter_detail::StepTerms<2> terms = TermsIn<2>();
  __m128d s1[2] = {lanes.s1[0], lanes.s1[1]};
  __m128d s2[2] = {lanes.s2[0], lanes.s2[1]};
  sidechain_filter_detail::FlushWatch watch;
  for (int i = 0; i < n; ++i)
  {
    if constexpr (kFadeMode == kFadeMoving)
      StepFade();
    const __m128d x[2] = {_mm_set_pd(mainR[i], mainL[i]), _mm_set_pd(scR ? scR[i] : 0.0, scL ? scL[i] : 0.0)};
    __m128d y[2];
    for (int pair = 0; pair < 2; ++pair)
    {
      y[pair] = sidechain_filter_detail::HighPass(terms, x[pair], s1[pair], s2[pair]);
      sidechain_filter_detail::Advance(terms, x[pair], s1[pair], s2[pair]);
      watch.Take(pair, s1[pair], s2[pair]);
    }
    __m128d out[2];
    if constexpr (kFadeMode == kFadeFiltered)
    {
      out[0] = y[0];
      out[1] = y[1];
    }
    else if constexpr (kFadeMode == kFadeUnfiltered)
    {
      out[0] = x[0];
      out[1] = x[1];
    }
    else
      Blend(x, y, out);
    const __m128d detector = external ? out[1] : out[0];
    detectorL[i] = _mm_cvtsd_f64(detector);
    detectorR[i] = _mm_cvtsd_f64(_mm_unpackhi_pd(detector, detector));
  }
  bool notFinite = false;
  for (int pair = 0; pair < 2; ++pair)
  {
    lanes.s1[pair] = s1[pair];
    lanes.s2[pair] = s2[pair];
    notFinite =
      notFinite || sidechain_filter_detail::NotFinite(s1[pair]) || sidechain_filter_detail::NotFinite(s2[pair]);
  }
  return notFinite || watch.Below();
}

inline bool SidechainFilter::RunGliding(const double* mainL, const double* mainR, const double* scL,
                                        const double* scR, bool external, int n, double* detectorL,
                                        double* detectorR, Lanes& lanes)
{
  SidechainFilter& f = *this;
  sidechain_filter_detail::FlushWatch watch;
  for (int i = 0; i < n; ++i)
  {
    f.StepFade();
    f.mCoeff = f.mCoeff + (f.mTargetCoeff - f.mCoeff) * f.mFadeStep;
    if (f.mCoeff != f.mTermsCoeff)
      f.UpdateTerms();
    const sidechain_filter_detail::StepTerms<2> terms = f.TermsIn<2>();
    const __m128d x[2] = {_mm_set_pd(mainR[i], mainL[i]), _mm_set_pd(scR ? scR[i] : 0.0, scL ? scL[i] : 0.0)};
    __m128d y[2];
    for (int pair = 0; pair < 2; ++pair)
    {
      y[pair] = sidechain_filter_detail::HighPass(terms, x[pair], lanes.s1[pair], lanes.s2[pair]);
      sidechain_filter_detail::Advance(terms, x[pair], lanes.s1[pair], lanes.s2[pair]);
      watch.Take(pair, lanes.s1[pair], lanes.s2[pair]);
    }
    __m128d out[2];
    f.Blend(x, y, out);
    const __m128d detector = external ? out[1] : out[0];
    detectorL[i] = _mm_cvtsd_f64(detector);
    detectorR[i] = _mm_cvtsd_f64(_mm_unpackhi_pd(detector, detector));
  }
  bool notFinite = false;
  for (int pair = 0; pair < 2; ++pair)
    notFinite = notFinite || sidechain_filter_detail::NotFinite(lanes.s1[pair]) ||
                sidechain_filter_detail::NotFinite(lanes.s2[pair]);
  return notFinite || watch.Below();
}
