// The block kernels' one source, included once by each build (KernelsPortable.cpp,
// KernelsAvx2.cpp) inside a namespace of its own. Each kernel runs four frames at a time as one
// simd::Vec and the frames left over one at a time, through the same function template of
// CurveMath.h or ExpLog.h, so the two can differ by rounding alone.
#include "engine/SaturationFilters.h"
#include "engine/SaturationStage.h"
#include "engine/kernels/Formulas.h"
#include "engine/kernels/Kernels.h"

#include <type_traits>

namespace
{
using simd::Vec;

// f(T x) on every value of a block: four at a time, then one at a time. Every f is inlined, for
// the portable build passes a Vec to a call, and back, through memory (a lambda takes
// always_inline only as a GNU attribute after its parameters).
template <class F>
[[gnu::always_inline]] inline void EachValue(const double* in, int n, double* out, F f)
{
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
    simd::Store(out + i, f(simd::Load(in + i)));
  for (; i < n; ++i)
    out[i] = f(in[i]);
}

void UsableSamples(const double* x, int n, double* out)
{
  EachValue(x, n, out, [](auto v) __attribute__((always_inline)) { return simd::Usable(v); });
}

void FiniteSamples(const double* x, int n, double* out)
{
  EachValue(x, n, out, [](auto v) __attribute__((always_inline)) { return simd::Counted(v); });
}

void DbToGain(const double* db, double sign, int n, double* gain)
{
  EachValue(db, n, gain, [sign](auto v) __attribute__((always_inline)) { return simd::DbToGain(v, sign); });
}

void GainToDb(const double* gain, double floor, int n, double* db)
{
  EachValue(gain, n, db, [floor](auto v) __attribute__((always_inline)) { return simd::GainToDb(v, floor); });
}

void OnePoleCoeffs(const double* seconds, double fs, int n, double* coeff)
{
  EachValue(seconds, n, coeff, [fs](auto t) __attribute__((always_inline)) { return simd::OnePoleCoeff(t, fs); });
}

void CleanCurve(const double* levelDb, double thresholdDb, double slope, bool softKnee, int n, double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) __attribute__((always_inline)) {
    return simd::CleanCurve(v, thresholdDb, slope, softKnee);
  });
}

void OptoCurve(const double* levelDb, double peakReduction, int n, double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) __attribute__((always_inline)) { return simd::OptoCurve(v, peakReduction); });
}

void VcaCurve(const double* levelDb, double thresholdDb, double kneeDb, double kneeScale, double slope, int n,
              double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) __attribute__((always_inline)) {
    return simd::VcaCurve(v, thresholdDb, kneeDb, kneeScale, slope);
  });
}

void MixFactors(const double* inputGain, const double* g, const kernels::MixTerms& t, int n, double* inputFactor,
                double* compressedFactor)
{
  int i = 0;
  using simd::Load;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
  {
    Vec a, b;
    simd::MixFactors(Load(inputGain + i), Load(g + i), Load(t.outputGain + i), Load(t.mix + i), Load(t.delta + i),
            Load(t.bypass + i), a, b);
    simd::Store(inputFactor + i, a);
    simd::Store(compressedFactor + i, b);
  }
  for (; i < n; ++i)
    simd::MixFactors(inputGain[i], g[i], t.outputGain[i], t.mix[i], t.delta[i], t.bypass[i], inputFactor[i],
            compressedFactor[i]);
}

// What the curve f(u; a, b) = u - a u^3 / (1 + 0.75 u^2) + b u^2 / (1 + 0.75 u^2) adds to u.
[[gnu::always_inline]] inline Vec CurveDeviation(Vec u, Vec cubic, double square)
{
  const Vec q = u * u;
  return q * (square - cubic * u) / (1.0 + 0.75 * q);
}

// The four phases of a frame are the four lanes throughout: the interpolator's 13 taps meet the
// inputs, both curves turn the interpolated phases into the residual r (gm d1 + d2) (u1 = s / r,
// u2 = (u1 + d1) gm, d the curves' deviations, so the linear parts cancel exactly), and the
// decimator's 17 groups of taps meet the residual groups, newest last. K frames of C channels go
// together: each tap is loaded once for all of them, and their chains (the curves' divisions
// above all) overlap.
template <int K, int C>
[[gnu::always_inline]] inline void ResidualFrames(const kernels::SaturationChannel* channels, int i, const double* gm,
                                                  const double* cubic1, const kernels::SaturationCurves& curves)
{
  constexpr double kReference = 0.12589254117941673; // -18 dBFS meets the curves at 1
  const SaturationFilters& f = SaturationFilters::Get();
  // Partial sums per frame: enough that few wait on each other, and all of them in registers.
  constexpr int P = K == 1 ? 4 : 2;
  // Frame i + k of channel c meets the 13 inputs from channels[c].inputs + i + k, oldest first.
  Vec part[C][K][P] = {};
#pragma GCC unroll 13 // the sums' places must be known to stay in registers
  for (int j = 0; j < SaturationStage::kInterpolatorTaps; ++j)
  {
    const Vec taps = simd::Load(f.interpolatorRows[j]);
    for (int c = 0; c < C; ++c)
      for (int k = 0; k < K; ++k)
        part[c][k][j % P] += taps * channels[c].inputs[i + k + j];
  }
  Vec residual[C][K];
  for (int k = 0; k < K; ++k)
  {
    const double frameGm = gm[i + k];
    const Vec frameCubic = simd::Broadcast(cubic1[i + k]);
    for (int c = 0; c < C; ++c)
    {
      Vec sum = part[c][k][0];
      for (int p = 1; p < P; ++p)
        sum += part[c][k][p];
      const Vec u1 = sum * (1.0 / kReference);
      const Vec d1 = CurveDeviation(u1, frameCubic, curves.square1);
      const Vec u2 = (u1 + d1) * frameGm;
      const Vec d2 = CurveDeviation(u2, simd::Broadcast(curves.cubic2), curves.square2);
      residual[c][k] = kReference * (frameGm * d1 + d2);
      simd::Store(channels[c].residuals[16 + i + k], residual[c][k]);
    }
  }
  // Frame i + k's 17 groups end with its own. The older ones come first, so that their sums wait
  // on nothing of this call's curves (one frame at a time, its own group meets the last step
  // alone), and this call's groups come from the registers.
  Vec part2[C][K][P] = {};
#pragma GCC unroll 17
  for (int g = 16; g >= 0; --g)
  {
    const Vec taps = simd::Load(f.decimatorGroups[g]);
    for (int c = 0; c < C; ++c)
      for (int k = 0; k < K; ++k)
        part2[c][k][g % P] +=
          (g <= k ? residual[c][k - g] : simd::Load(channels[c].residuals[i + k + 16 - g])) * taps;
  }
  for (int c = 0; c < C; ++c)
  {
    Vec y[K];
    for (int k = 0; k < K; ++k)
    {
      // The partial sum with the newest group last.
      y[k] = part2[c][k][P - 1];
      for (int p = P - 2; p >= 0; --p)
        y[k] += part2[c][k][p];
    }
    if constexpr (K == 4)
      simd::Store(channels[c].y + i, simd::LaneSums(y[0], y[1], y[2], y[3]));
    else
      for (int k = 0; k < K; ++k)
        channels[c].y[i + k] = simd::LaneSum(y[k]);
  }
}

// Four frames of a channel at a time; the frames left over, and a block of a frame or two, with
// the channels side by side.
template <int kChannels>
[[gnu::always_inline]] inline void Residuals(const kernels::SaturationChannel* channels, const double* gm,
                                             const double* cubic1, const kernels::SaturationCurves& curves, int n)
{
  const int groups = n / 4 * 4;
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < groups; i += 4)
      ResidualFrames<4, 1>(channels + c, i, gm, cubic1, curves);
  for (int i = groups; i < n; ++i)
    ResidualFrames<1, kChannels>(channels, i, gm, cubic1, curves);
}

void SaturationResidual(const kernels::SaturationChannel* channels, int channelCount, const double* gm,
                        const double* cubic1, const kernels::SaturationCurves& curves, int n)
{
  if (channelCount == 2)
    Residuals<2>(channels, gm, cubic1, curves, n);
  else
    Residuals<1>(channels, gm, cubic1, curves, n);
}

// One frame (the engine's per-sample road): the frame's own code, without the block's loops and
// their set-up, which would cost as much as the frame.
void SaturationResidualFrame(const kernels::SaturationChannel* channels, int channelCount, const double* gm,
                             const double* cubic1, const kernels::SaturationCurves& curves)
{
  if (channelCount == 2)
    ResidualFrames<1, 2>(channels, 0, gm, cubic1, curves);
  else
    ResidualFrames<1, 1>(channels, 0, gm, cubic1, curves);
}

// The side-chain filter's four channels are the four lanes. The usual pass leaves out the masks
// that clear a channel and flush its states, which lengthen the chain from one frame's states to
// the next: they change nothing unless a state leaves the finite range, which it never comes back
// from, or decays toward the flush level. Where the block ends with a state not finite or nearing
// the flush level, it runs again from its first frame with the masks. (A state passing close to 0
// at a zero crossing changes the signal by less than the flush level, 1e-25, unflushed.)
struct SidechainLanes
{
  Vec s1;
  Vec s2;
};

// How the switch's fade stands over a block: it moves one way or rests at either end.
enum EFade
{
  kFadeMoving,
  kFadeIn,  // 1 throughout: the high-pass exactly
  kFadeOut, // 0 throughout: the input exactly
};

template <bool kMasked, int kFade>
[[gnu::always_inline]] inline Vec SidechainStep(const kernels::SidechainTerms& t, Vec x, double fade,
                                               SidechainLanes& l)
{
  const Vec d = x - l.s2;
  // Each new state waits on the old ones through one product and a sum or two; the barriers keep
  // a product that only waits on one state out of the fused steps on the chain.
  Vec n1 = t.toS1 * d + simd::Unfused(t.keepS1 * l.s1);
  Vec n2 = (t.keepS2 * l.s2 + simd::Unfused(t.toS2 * x)) + simd::Unfused(t.toS1 * l.s1);
  Vec y = t.outGain * (d - t.outS1 * l.s1);
  if constexpr (kMasked)
  {
    // A sample that is not finite makes both new states so (every share of the input is
    // positive), and NaN fails every comparison.
    constexpr double kLargest = 1.7976931348623157e308;
    const Vec m1 = simd::Abs(n1);
    const Vec m2 = simd::Abs(n2);
    const simd::Mask finite = (m1 <= kLargest) & (m2 <= kLargest);
    y = simd::Select(finite, y, Vec{});
    n1 = simd::Select(finite & (m1 >= 1e-25), n1, Vec{});
    n2 = simd::Select(finite & (m2 >= 1e-25), n2, Vec{});
  }
  l.s1 = n1;
  l.s2 = n2;
  if constexpr (kFade == kFadeIn)
    return y;
  else if constexpr (kFade == kFadeOut)
    return x;
  else // faded out the input exactly, faded in the high-pass exactly
    return fade == 0.0 ? x : (fade == 1.0 ? y : x + (y - x) * fade);
}

template <bool kMasked, bool kGliding, int kFade>
[[gnu::always_inline]] inline void SidechainPass(const kernels::SidechainBlock& b, int n, SidechainLanes& l)
{
  const kernels::SidechainTerms* t = b.terms;
  const kernels::SidechainTerms settled = t[0]; // in registers, not read again per frame
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    Vec v[4];
    for (int c = 0; c < 4; ++c)
      v[c] = simd::Load(b.in[c] + i);
    simd::Transpose(v); // v[k]: the four channels of frame i + k
    for (int k = 0; k < 4; ++k)
      v[k] = SidechainStep<kMasked, kFade>(kGliding ? t[i + k] : settled, v[k], b.fade[i + k], l);
    simd::Transpose(v);
    for (int c = 0; c < 4; ++c)
      simd::Store(b.out[c] + i, v[c]);
  }
  for (; i < n; ++i)
  {
    const Vec out = SidechainStep<kMasked, kFade>(kGliding ? t[i] : settled,
                                                  Vec{b.in[0][i], b.in[1][i], b.in[2][i], b.in[3][i]}, b.fade[i], l);
    for (int c = 0; c < 4; ++c)
      b.out[c][i] = out[c];
  }
}

template <bool kGliding, int kFade>
[[gnu::always_inline]] inline void SidechainFrames(const kernels::SidechainBlock& b, int n)
{
  const SidechainLanes start{simd::Load(b.s1), simd::Load(b.s2)};
  SidechainLanes l = start;
  SidechainPass<false, kGliding, kFade>(b, n, l);
  const auto unusable = [](Vec s) {
    const Vec m = simd::Abs(s);
    const simd::Mask finite = m <= 1.7976931348623157e308; // NaN fails it
    return !simd::AllOf(finite) || simd::AnyOf((m < 1e-20) & (m != 0.0));
  };
  const bool masked = unusable(l.s1) || unusable(l.s2);
  if (masked)
  {
    l = start;
    SidechainPass<true, kGliding, kFade>(b, n, l);
  }
  simd::Store(b.s1, l.s1);
  simd::Store(b.s2, l.s2);
}

void SidechainFilter(const kernels::SidechainBlock& b, int n)
{
  if (n <= 0)
    return;
  // Within a block the fade moves one way only: equal ends mean it rests.
  const bool rests = b.fade[0] == b.fade[n - 1];
  const int fade = rests && b.fade[0] == 1.0 ? kFadeIn : (rests && b.fade[0] == 0.0 ? kFadeOut : kFadeMoving);
  if (b.gliding)
    fade == kFadeIn    ? SidechainFrames<true, kFadeIn>(b, n)
    : fade == kFadeOut ? SidechainFrames<true, kFadeOut>(b, n)
                       : SidechainFrames<true, kFadeMoving>(b, n);
  else
    fade == kFadeIn    ? SidechainFrames<false, kFadeIn>(b, n)
    : fade == kFadeOut ? SidechainFrames<false, kFadeOut>(b, n)
                       : SidechainFrames<false, kFadeMoving>(b, n);
}

// Every channel's two sums advance together, frame by frame: independent chains.
template <int kChannels>
[[gnu::always_inline]] inline void SumsOf(const double* const* x, const double* w1, const double* w2, int n,
                                          double (*sums)[2])
{
  Vec a1[kChannels] = {};
  Vec a2[kChannels] = {};
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
  {
    const Vec v1 = simd::Load(w1 + i);
    const Vec v2 = simd::Load(w2 + i);
    for (int c = 0; c < kChannels; ++c)
    {
      const Vec v = simd::Load(x[c] + i);
      a1[c] += v1 * v;
      a2[c] += v2 * v;
    }
  }
  for (int c = 0; c < kChannels; ++c)
  {
    double t1 = simd::LaneSum(a1[c]);
    double t2 = simd::LaneSum(a2[c]);
    for (int j = i; j < n; ++j)
    {
      t1 += w1[j] * x[c][j];
      t2 += w2[j] * x[c][j];
    }
    sums[c][0] = t1;
    sums[c][1] = t2;
  }
}

void WeightedSums(const double* const* x, int channels, const double* w1, const double* w2, int n, double (*sums)[2])
{
  if (channels == 4)
    SumsOf<4>(x, w1, w2, n, sums);
  else
    SumsOf<2>(x, w1, w2, n, sums);
}

using simd::Counted;

kernels::Extremes ExtremesOf(const double* x, const double* g, int n)
{
  Vec low{};
  Vec high{};
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
  {
    const Vec v = Counted(g ? simd::Load(x + i) * simd::Load(g + i) : simd::Load(x + i));
    low = simd::Min(v, low);
    high = simd::Max(v, high);
  }
  double lowest = simd::SmallestLane(low);
  double highest = simd::LargestLane(high);
  for (; i < n; ++i)
  {
    const double v = Counted(g ? x[i] * g[i] : x[i]);
    lowest = simd::Min(v, lowest);
    highest = simd::Max(v, highest);
  }
  return {lowest, highest};
}

double PeakMagnitude(const double* x, int n)
{
  Vec peak{};
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
    peak = simd::Max(simd::CountedMagnitude(simd::Load(x + i)), peak);
  double largest = simd::LargestLane(peak);
  for (; i < n; ++i)
    largest = simd::Max(simd::CountedMagnitude(x[i]), largest);
  return largest;
}

double Largest(const double* x, int n)
{
  Vec high{};
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
    high = simd::Max(simd::Load(x + i), high);
  double largest = simd::LargestLane(high);
  for (; i < n; ++i)
    largest = simd::Max(x[i], largest);
  return largest;
}
// kDetector: 0 none, 1 the left side, 2 both; times the input gain or not. kCounted: every value
// tested for being finite; without, NaN still counts for nothing (a running extreme is given
// second, simd::Max), and an infinite value shows in a figure that is not finite.
template <int kDetector, bool kGained, bool kCounted>
[[gnu::always_inline]] inline kernels::FrameMeters MetersPass(const kernels::MeteredFrames& f, int n)
{
  enum
  {
    kLowL,
    kHighL,
    kLowR,
    kHighR,
    kOutL,
    kOutR,
    kReduction,
    kDetectorPeak,
    kFigures
  };
  const auto frame = [&f](auto at, auto (&acc)[kFigures]) {
    using T = std::remove_reference_t<decltype(acc[0])>;
    const auto counted = [](T x) { return kCounted ? Counted(x) : x; };
    const auto magnitude = [](T x) { return kCounted ? simd::CountedMagnitude(x) : simd::Abs(x); };
    const auto load = [at](const double* p) {
      if constexpr (std::is_same_v<T, double>)
        return p[at];
      else
        return simd::Load(p + at);
    };
    const T g = load(f.gain);
    const T a = counted(load(f.mainL) * g);
    const T b = counted(load(f.mainR) * g);
    acc[kLowL] = simd::Min(a, acc[kLowL]);
    acc[kHighL] = simd::Max(a, acc[kHighL]);
    acc[kLowR] = simd::Min(b, acc[kLowR]);
    acc[kHighR] = simd::Max(b, acc[kHighR]);
    acc[kOutL] = simd::Max(magnitude(load(f.outL)), acc[kOutL]);
    acc[kOutR] = simd::Max(magnitude(load(f.outR)), acc[kOutR]);
    acc[kReduction] = simd::Max(load(f.reductions), acc[kReduction]);
    if constexpr (kDetector > 0)
    {
      const T dL = kGained ? load(f.detectorL) * g : load(f.detectorL);
      acc[kDetectorPeak] = simd::Max(magnitude(dL), acc[kDetectorPeak]);
    }
    if constexpr (kDetector > 1)
    {
      const T dR = kGained ? load(f.detectorR) * g : load(f.detectorR);
      acc[kDetectorPeak] = simd::Max(magnitude(dR), acc[kDetectorPeak]);
    }
  };
  Vec lanes[kFigures] = {};
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
    frame(i, lanes);
  double rest[kFigures];
  for (int k = 0; k < kFigures; ++k)
    rest[k] = k == kLowL || k == kLowR ? simd::SmallestLane(lanes[k]) : simd::LargestLane(lanes[k]);
  for (; i < n; ++i)
    frame(i, rest);
  kernels::FrameMeters m;
  m.input[0] = {rest[kLowL], rest[kHighL]};
  m.input[1] = {rest[kLowR], rest[kHighR]};
  m.output[0] = rest[kOutL];
  m.output[1] = rest[kOutR];
  m.reduction = rest[kReduction];
  m.detector = rest[kDetectorPeak];
  return m;
}

// The pass without the tests, and where a figure is not finite (an infinite sample: rare) the
// pass with them.
template <int kDetector, bool kGained>
kernels::FrameMeters MetersOf(const kernels::MeteredFrames& f, int n)
{
  const kernels::FrameMeters m = MetersPass<kDetector, kGained, false>(f, n);
  const auto finite = [](double x) { return std::fabs(x) <= 1.7976931348623157e308; };
  if (finite(m.input[0].lowest) && finite(m.input[0].highest) && finite(m.input[1].lowest) &&
      finite(m.input[1].highest) && finite(m.output[0]) && finite(m.output[1]) && finite(m.detector))
    [[likely]] return m;
  return MetersPass<kDetector, kGained, true>(f, n);
}

kernels::FrameMeters MeterFrames(const kernels::MeteredFrames& f, int n)
{
  if (f.detectorL == nullptr)
    return MetersOf<0, false>(f, n);
  if (f.detectorR == nullptr)
    return f.detectorGained ? MetersOf<1, true>(f, n) : MetersOf<1, false>(f, n);
  return f.detectorGained ? MetersOf<2, true>(f, n) : MetersOf<2, false>(f, n);
}
} // namespace

extern const kernels::KernelSet TQ_KERNEL_SET;
const kernels::KernelSet TQ_KERNEL_SET = {
  TQ_KERNEL_NAME, UsableSamples, FiniteSamples, DbToGain, GainToDb, OnePoleCoeffs, CleanCurve, OptoCurve, VcaCurve,
  MixFactors, SaturationResidual, SaturationResidualFrame, SidechainFilter, WeightedSums, ExtremesOf, PeakMagnitude,
  Largest, MeterFrames,
};
