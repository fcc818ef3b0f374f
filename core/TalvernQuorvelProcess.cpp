// The road of one audio block: parameters to block settings, detector source, side-chain filter,
// engine, listen and source fades, output, and the metering of every frame.
#include "TalvernQuorvel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

#include <immintrin.h>

#include "FloatToInt.h"
#include "MeterBallistics.h"

namespace
{
constexpr double kDefaultHpfHz = 80.0;
constexpr double kMinHpfHz = 20.0;
constexpr double kMaxHpfHz = 500.0;
constexpr double kFadeSeconds = 0.01;

inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

// One step of a linear 0..1 fade. Rounding would leave a sum of 1/480 steps a hair short of its end
// after 480 samples; snapping makes every fade exactly 10 ms long and really end at 0 or 1.
inline double StepFade(double fade, double step)
{
  constexpr double kSnap = 1e-9;
  const double next = std::clamp(fade + step, 0.0, 1.0);
  if (next < kSnap)
    return 0.0;
  if (next > 1.0 - kSnap)
    return 1.0;
  return next;
}

// What stays fixed for a whole block, worked out once before the frame loop.
struct BlockRoute
{
  const double* mainL;
  const double* mainR;
  const double* scL; // null: not connected
  const double* scR;
  double* outL;
  double* outR; // null in mono
  bool stereo;
  bool bypass;
  bool external;
  bool externalLink;
  bool filterIdle;
  bool fadesMoving;
  double listenStep;
  double externalStep;
  const double* steadyInputGain; // null while the engine cross-fades
  const double* steadyGr;
};

// Peaks and extremes of a run of frames that contains no display tick; all start at 0.
struct SegmentMeters
{
  float runMin = 0.f;
  float runMax = 0.f;
  float in[2] = {0.f, 0.f};
  float out[2] = {0.f, 0.f};
  float maxGr = 0.f;
  float detector = 0.f;
  double blockMaxGr = 0.0;
};

// Per frame only multiplications and comparisons, everything kept in locals; logarithms and
// exponentials wait for the tick.
inline void MeterFrame(SegmentMeters& m, double inL, double inR, double inputGain, double charL, double charR,
                       double gr)
{
  const double a = inL * inputGain;
  const double b = inR * inputGain;
  const float sa = meter::SafeSample(a);
  const float sb = meter::SafeSample(b);
  m.runMin = std::min(m.runMin, std::min(sa, sb));
  m.runMax = std::max(m.runMax, std::max(sa, sb));
  m.in[0] = std::max(m.in[0], meter::SafeMagnitude(a));
  m.in[1] = std::max(m.in[1], meter::SafeMagnitude(b));
  m.out[0] = std::max(m.out[0], meter::SafeMagnitude(charL));
  m.out[1] = std::max(m.out[1], meter::SafeMagnitude(charR));
  // std::max keeps its first argument against NaN, so a bad engine figure never enters.
  m.blockMaxGr = std::max(m.blockMaxGr, gr);
  m.maxGr = std::max(m.maxGr, static_cast<float>(gr));
}

// A sample for the meters: clamped to the meter range, 0 when not finite. Branch-free, so that the
// metering pass below compiles to straight (vector) code.
inline double MeterSample(double x)
{
  double y = x > meter::kMaxMagnitude ? meter::kMaxMagnitude : x;
  y = y < -meter::kMaxMagnitude ? -meter::kMaxMagnitude : y;
  return x - x == 0.0 ? y : 0.0;
}

// Extremes of a run of frames for the meters, all taken against 0: each input side's minimum and
// maximum after the input gain (its peak magnitude follows exactly as max(hi, -lo), so the inputs
// need no absolute values), the outputs' peak magnitudes and the largest gain reduction.
struct ChunkExtremes
{
  double minL = 0.0, maxL = 0.0, minR = 0.0, maxR = 0.0, out0 = 0.0, out1 = 0.0, gr = 0.0;
};

// minpd and maxpd keep their second operand against NaN, exactly as the comparisons of the scalar
// tail do; the accumulators therefore never hold NaN, and min and max are exact in any order, so
// two or four lanes give the same figures. Both return how many frames they measured.
int MeasurePairs(const double* mainL, const double* mainR, const double* gains, const double* outL,
                 const double* outR, const double* reductions, int len, ChunkExtremes& e)
{
  const __m128d signMask = _mm_set1_pd(-0.0);
  __m128d minL = _mm_setzero_pd(), maxL = minL, minR = minL, maxR = minL, out0 = minL, out1 = minL, gr = minL;
  int i = 0;
  for (; i + 2 <= len; i += 2)
  {
    const __m128d g = _mm_loadu_pd(gains + i);
    const __m128d a = _mm_mul_pd(_mm_loadu_pd(mainL + i), g);
    const __m128d b = _mm_mul_pd(_mm_loadu_pd(mainR + i), g);
    minL = _mm_min_pd(a, minL);
    maxL = _mm_max_pd(a, maxL);
    minR = _mm_min_pd(b, minR);
    maxR = _mm_max_pd(b, maxR);
    out0 = _mm_max_pd(_mm_andnot_pd(signMask, _mm_loadu_pd(outL + i)), out0);
    out1 = _mm_max_pd(_mm_andnot_pd(signMask, _mm_loadu_pd(outR + i)), out1);
    gr = _mm_max_pd(_mm_loadu_pd(reductions + i), gr);
  }
  const auto lanesMin = [](__m128d v) { return _mm_cvtsd_f64(_mm_min_sd(v, _mm_unpackhi_pd(v, v))); };
  const auto lanesMax = [](__m128d v) { return _mm_cvtsd_f64(_mm_max_sd(v, _mm_unpackhi_pd(v, v))); };
  e.minL = lanesMin(minL);
  e.maxL = lanesMax(maxL);
  e.minR = lanesMin(minR);
  e.maxR = lanesMax(maxR);
  e.out0 = lanesMax(out0);
  e.out1 = lanesMax(out1);
  e.gr = lanesMax(gr);
  return i;
}

[[gnu::target("avx")]] inline double LanesMin(__m256d v)
{
  const __m128d m = _mm_min_pd(_mm256_extractf128_pd(v, 1), _mm256_castpd256_pd128(v));
  return _mm_cvtsd_f64(_mm_min_sd(m, _mm_unpackhi_pd(m, m)));
}

[[gnu::target("avx")]] inline double LanesMax(__m256d v)
{
  const __m128d m = _mm_max_pd(_mm256_extractf128_pd(v, 1), _mm256_castpd256_pd128(v));
  return _mm_cvtsd_f64(_mm_max_sd(m, _mm_unpackhi_pd(m, m)));
}

// Calls quad(at) for every whole quad of frames of a run of len, two at a time (half the loop's
// own steps); returns how many frames that took.
template <class Quad>
[[gnu::target("avx"), gnu::always_inline]] inline int ForEachQuad(int len, Quad&& quad)
{
  int i = 0;
  for (; i + 8 <= len; i += 8)
  {
    quad(i);
    quad(i + 4);
  }
  for (; i + 4 <= len; i += 4)
    quad(i);
  return i;
}

// The accumulators of the quad passes below: four frames a step, where the processor has AVX (no
// FMA: the products stay exact copies of the scalar ones).
struct QuadAccumulators
{
  __m256d minL, maxL, minR, maxR, out0, out1, gr;

  [[gnu::target("avx"), gnu::always_inline]] inline QuadAccumulators()
    : minL(_mm256_setzero_pd()), maxL(minL), minR(minL), maxR(minL), out0(minL), out1(minL), gr(minL)
  {
  }

  [[gnu::target("avx"), gnu::always_inline]] inline void Add(const double* mainL, const double* mainR,
                                                             const double* gains, const double* outL,
                                                             const double* outR, const double* reductions,
                                                             int at)
  {
    const __m256d signMask = _mm256_set1_pd(-0.0);
    const __m256d g = _mm256_loadu_pd(gains + at);
    const __m256d a = _mm256_mul_pd(g, _mm256_loadu_pd(mainL + at));
    const __m256d b = _mm256_mul_pd(g, _mm256_loadu_pd(mainR + at));
    minL = _mm256_min_pd(a, minL);
    maxL = _mm256_max_pd(a, maxL);
    minR = _mm256_min_pd(b, minR);
    maxR = _mm256_max_pd(b, maxR);
    out0 = _mm256_max_pd(_mm256_andnot_pd(signMask, _mm256_loadu_pd(outL + at)), out0);
    out1 = _mm256_max_pd(_mm256_andnot_pd(signMask, _mm256_loadu_pd(outR + at)), out1);
    gr = _mm256_max_pd(_mm256_loadu_pd(reductions + at), gr);
  }
};

// The same four frames at a time, where the processor has AVX.
[[gnu::target("avx")]] int MeasureQuads(const double* mainL, const double* mainR, const double* gains,
                                        const double* outL, const double* outR, const double* reductions, int len,
                                        ChunkExtremes& e)
{
  QuadAccumulators q;
  const auto quad = [&](int at) __attribute__((target("avx"), always_inline)) {
    q.Add(mainL, mainR, gains, outL, outR, reductions, at);
  };
  int i = ForEachQuad(len, quad);
  e.minL = LanesMin(q.minL);
  e.maxL = LanesMax(q.maxL);
  e.minR = LanesMin(q.minR);
  e.maxR = LanesMax(q.maxR);
  e.out0 = LanesMax(q.out0);
  e.out1 = LanesMax(q.out1);
  e.gr = LanesMax(q.gr);
  return i;
}

// The largest lane of each of four registers, as one register {a, b, c, d}.
[[gnu::target("avx")]] inline __m256d LanesMax4(__m256d a, __m256d b, __m256d c, __m256d d)
{
  const __m256d ab = _mm256_max_pd(_mm256_unpacklo_pd(a, b), _mm256_unpackhi_pd(a, b));
  const __m256d cd = _mm256_max_pd(_mm256_unpacklo_pd(c, d), _mm256_unpackhi_pd(c, d));
  return _mm256_max_pd(_mm256_permute2f128_pd(ab, cd, 0x20), _mm256_permute2f128_pd(ab, cd, 0x31));
}

const bool kMeterAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();

// Side-chain channels as the filter takes them: a sample that is not finite becomes 0. Usually
// every sample is finite and the host's buffers serve as they are; one pass tells through the sum
// of all the samples, which stays finite only if every sample is (a sum that overflows merely
// sends finite samples the careful way). Both scans return how many frames they took.
template <int kChannels>
int ScanSidePairs(const double* const (&x)[kChannels], int len, __m128d& sum)
{
  __m128d lanes = _mm_setzero_pd();
  int i = 0;
  for (; i + 2 <= len; i += 2)
    for (int c = 0; c < kChannels; ++c)
      lanes = _mm_add_pd(lanes, _mm_loadu_pd(x[c] + i));
  sum = lanes;
  return i;
}

template <int kChannels>
[[gnu::target("avx")]] int ScanSideQuads(const double* const (&x)[kChannels], int len, __m128d& sum)
{
  __m256d lanes = _mm256_setzero_pd();
  const auto quad = [&](int at) __attribute__((target("avx"), always_inline)) {
    for (int c = 0; c < kChannels; ++c)
      lanes = _mm256_add_pd(lanes, _mm256_loadu_pd(x[c] + at));
  };
  int i = ForEachQuad(len, quad);
  sum = _mm_add_pd(_mm256_extractf128_pd(lanes, 1), _mm256_castpd256_pd128(lanes));
  return i;
}

// True when every sample of the channels was finite.
template <int kChannels>
bool AllFinite(const double* const (&x)[kChannels], int len)
{
  __m128d lanes;
  int i = kMeterAvx ? ScanSideQuads<kChannels>(x, len, lanes) : ScanSidePairs<kChannels>(x, len, lanes);
  double sum = _mm_cvtsd_f64(_mm_add_sd(lanes, _mm_unpackhi_pd(lanes, lanes)));
  for (; i < len; ++i)
    for (int c = 0; c < kChannels; ++c)
      sum += x[c][i];
  return sum - sum == 0.0;
}

const double* CleanSide(const double* x, int len, double* scratch)
{
  const double* const channel[1] = {x};
  if (AllFinite<1>(channel, len))
    return x;
  for (int i = 0; i < len; ++i)
    scratch[i] = FiniteOrZero(x[i]);
  return scratch;
}

// The largest magnitude among the finite samples of the channels, as the detector meter counts
// them: maxpd keeps its second operand against NaN, and an infinite peak sends the frames through
// the per-sample rule.
template <int kChannels>
int PeakPairs(const double* const (&x)[kChannels], int len, double& peak)
{
  const __m128d signMask = _mm_set1_pd(-0.0);
  __m128d lanes = _mm_setzero_pd();
  int i = 0;
  for (; i + 2 <= len; i += 2)
    for (int c = 0; c < kChannels; ++c)
      lanes = _mm_max_pd(_mm_andnot_pd(signMask, _mm_loadu_pd(x[c] + i)), lanes);
  peak = _mm_cvtsd_f64(_mm_max_sd(lanes, _mm_unpackhi_pd(lanes, lanes)));
  return i;
}

template <int kChannels>
[[gnu::target("avx")]] int PeakQuads(const double* const (&x)[kChannels], int len, double& peak)
{
  const __m256d signMask = _mm256_set1_pd(-0.0);
  __m256d lanes = _mm256_setzero_pd();
  const auto quad = [&](int at) __attribute__((target("avx"), always_inline)) {
    for (int c = 0; c < kChannels; ++c)
      lanes = _mm256_max_pd(_mm256_andnot_pd(signMask, _mm256_loadu_pd(x[c] + at)), lanes);
  };
  int i = ForEachQuad(len, quad);
  peak = LanesMax(lanes);
  return i;
}

template <int kChannels>
double FinitePeak(const double* const (&x)[kChannels], int len)
{
  double peak;
  int i = kMeterAvx ? PeakQuads<kChannels>(x, len, peak) : PeakPairs<kChannels>(x, len, peak);
  for (; i < len; ++i)
    for (int c = 0; c < kChannels; ++c)
    {
      const double m = std::fabs(x[c][i]);
      peak = m > peak ? m : peak;
    }
  if (!(peak <= std::numeric_limits<double>::max()))
  {
    peak = 0.0;
    for (i = 0; i < len; ++i)
      for (int c = 0; c < kChannels; ++c)
      {
        const double m = std::fabs(x[c][i]);
        if (m - m == 0.0)
          peak = std::max(peak, m);
      }
  }
  return peak;
}

// Frames per engine call of the steady road: a whole display tick at the usual rates, so that a
// block takes as few calls as the ticks allow.
constexpr int kPlainChunk = 512;
constexpr double kSilence[kPlainChunk] = {};

// The side-chain of a pass as the filter takes it: finite samples, silence for nothing
// connected, and one connected channel feeding both sides.
struct CleanSidechain
{
  const double* left = kSilence;
  const double* right = kSilence;
};

CleanSidechain CleanSides(const BlockRoute& r, int start, int len, double (&scratch)[2][kPlainChunk])
{
  CleanSidechain side;
  if (r.scL && r.scR && r.scL != r.scR)
  {
    // Two channels in one pass, as long as all their samples are finite.
    const double* const both[2] = {r.scL + start, r.scR + start};
    if (AllFinite<2>(both, len))
    {
      side.left = both[0];
      side.right = both[1];
      return side;
    }
  }
  if (r.scL)
    side.left = CleanSide(r.scL + start, len, scratch[0]);
  if (r.scR == r.scL)
    side.right = side.left;
  else if (r.scR)
    side.right = CleanSide(r.scR + start, len, scratch[1]);
  return side;
}

// The meters' extremes of a run of frames so far, in double precision and clamped to the meter
// range; all start at 0.
struct RunExtremes
{
  double runMin = 0.0, runMax = 0.0, in0 = 0.0, in1 = 0.0, out0 = 0.0, out1 = 0.0, maxGr = 0.0;
};

// MeasureQuads for a whole number of quads, finished in registers and taken into the extremes;
// false, with the extremes untouched, when a result is not finite. The same figures as the scalar
// finish below: min and max are exact in any order, the accumulators hold no NaN, and no tie
// between zeros of either sign changes what ends in the extremes (the minima are +0 or negative
// and their negations compared with the maxima give way to the maxima). With kSides side-chain
// channels (sideL, then sideR) the same pass takes their largest magnitude into sidePeak, as
// FinitePeak does; an infinite one gives false as well.
template <int kSides>
[[gnu::target("avx")]] bool MeasureQuadsInto(const double* mainL, const double* mainR, const double* gains,
                                             const double* outL, const double* outR, const double* reductions,
                                             int len, RunExtremes& x, const double* sideL = nullptr,
                                             const double* sideR = nullptr, double* sidePeak = nullptr)
{
  const __m256d signMask = _mm256_set1_pd(-0.0);
  QuadAccumulators q;
  __m256d side = _mm256_setzero_pd();
  const auto quad = [&](int at) __attribute__((target("avx"), always_inline)) {
    if constexpr (kSides > 0)
      side = _mm256_max_pd(_mm256_andnot_pd(signMask, _mm256_loadu_pd(sideL + at)), side);
    if constexpr (kSides > 1)
      side = _mm256_max_pd(_mm256_andnot_pd(signMask, _mm256_loadu_pd(sideR + at)), side);
    q.Add(mainL, mainR, gains, outL, outR, reductions, at);
  };
  ForEachQuad(len, quad); // a whole number of quads
  const __m256d negMinL = _mm256_xor_pd(q.minL, signMask);
  const __m256d negMinR = _mm256_xor_pd(q.minR, signMask);
  // {-smallest input, largest input, left input peak, right input peak}, then the output peaks and
  // the largest reduction.
  const __m256d inputs = LanesMax4(_mm256_max_pd(negMinL, negMinR), _mm256_max_pd(q.maxL, q.maxR),
                                   _mm256_max_pd(negMinL, q.maxL), _mm256_max_pd(negMinR, q.maxR));
  const __m256d outputs = LanesMax4(q.out0, q.out1, q.gr, side);
  const __m256d largest = _mm256_set1_pd(std::numeric_limits<double>::max());
  constexpr int kWatched = kSides > 0 ? 0b1011 : 0b0011; // the output peaks, and the side-chain's
  const int notFinite = _mm256_movemask_pd(_mm256_cmp_pd(inputs, largest, _CMP_NLE_UQ)) |
                        (_mm256_movemask_pd(_mm256_cmp_pd(outputs, largest, _CMP_NLE_UQ)) & kWatched);
  if (notFinite != 0)
    return false;
  const __m256d limit = _mm256_set1_pd(meter::kMaxMagnitude);
  alignas(32) double in[4];
  alignas(32) double out[4];
  _mm256_store_pd(in, _mm256_min_pd(inputs, limit));
  _mm256_store_pd(out, outputs);
  x.maxGr = std::max(x.maxGr, out[2]);
  x.runMin = std::min(x.runMin, -in[0]);
  x.runMax = std::max(x.runMax, in[1]);
  x.in0 = std::max(x.in0, in[2]);
  x.in1 = std::max(x.in1, in[3]);
  x.out0 = std::max(x.out0, std::min(out[0], meter::kMaxMagnitude));
  x.out1 = std::max(x.out1, std::min(out[1], meter::kMaxMagnitude));
  if constexpr (kSides > 0)
    *sidePeak = out[3];
  return true;
}

// Takes len frames into the extremes. The comparisons keep the running value against NaN, so a NaN
// sample counts for nothing, as it does in the meters. Only an infinite sample makes a result
// infinite: then the frames are measured again sample by sample. Clamping the results equals
// clamping every sample.
void MeasureFrames(const double* mainL, const double* mainR, const double* gains, const double* outL,
                   const double* outR, const double* reductions, int len, RunExtremes& x)
{
  ChunkExtremes e;
  int i = kMeterAvx ? MeasureQuads(mainL, mainR, gains, outL, outR, reductions, len, e)
                    : MeasurePairs(mainL, mainR, gains, outL, outR, reductions, len, e);
  double minL = e.minL, maxL = e.maxL, minR = e.minR, maxR = e.maxR, cOut0 = e.out0, cOut1 = e.out1;
  double maxGr = std::max(x.maxGr, e.gr);
  for (; i < len; ++i)
  {
    const double a = mainL[i] * gains[i];
    const double b = mainR[i] * gains[i];
    minL = a < minL ? a : minL;
    maxL = a > maxL ? a : maxL;
    minR = b < minR ? b : minR;
    maxR = b > maxR ? b : maxR;
    const double fl = std::fabs(outL[i]), fr = std::fabs(outR[i]);
    cOut0 = fl > cOut0 ? fl : cOut0;
    cOut1 = fr > cOut1 ? fr : cOut1;
    maxGr = reductions[i] > maxGr ? reductions[i] : maxGr;
  }
  x.maxGr = maxGr;
  double cMin = std::min(minL, minR), cMax = std::max(maxL, maxR), cIn0 = std::max(maxL, -minL),
         cIn1 = std::max(maxR, -minR);
  if (!std::isfinite(cMin) || !std::isfinite(cMax) || !std::isfinite(cIn0) || !std::isfinite(cIn1) ||
      !std::isfinite(cOut0) || !std::isfinite(cOut1))
  {
    cMin = cMax = cIn0 = cIn1 = cOut0 = cOut1 = 0.0;
    for (int k = 0; k < len; ++k)
    {
      const double a = MeterSample(mainL[k] * gains[k]);
      const double b = MeterSample(mainR[k] * gains[k]);
      cMin = std::min(cMin, std::min(a, b));
      cMax = std::max(cMax, std::max(a, b));
      cIn0 = std::max(cIn0, std::fabs(a));
      cIn1 = std::max(cIn1, std::fabs(b));
      cOut0 = std::max(cOut0, std::fabs(MeterSample(outL[k])));
      cOut1 = std::max(cOut1, std::fabs(MeterSample(outR[k])));
    }
  }
  x.runMin = std::min(x.runMin, std::max(cMin, -meter::kMaxMagnitude));
  x.runMax = std::max(x.runMax, std::min(cMax, meter::kMaxMagnitude));
  x.in0 = std::max(x.in0, std::min(cIn0, meter::kMaxMagnitude));
  x.in1 = std::max(x.in1, std::min(cIn1, meter::kMaxMagnitude));
  x.out0 = std::max(x.out0, std::min(cOut0, meter::kMaxMagnitude));
  x.out1 = std::max(x.out1, std::min(cOut1, meter::kMaxMagnitude));
}

// The meters of a stretch of frames as the display takes them.
SegmentMeters MetersOf(const RunExtremes& x, bool bypass)
{
  SegmentMeters m;
  const double maxGr = bypass ? 0.0 : x.maxGr;
  m.runMin = static_cast<float>(x.runMin);
  m.runMax = static_cast<float>(x.runMax);
  m.in[0] = static_cast<float>(x.in0);
  m.in[1] = static_cast<float>(x.in1);
  m.out[0] = static_cast<float>(x.out0);
  m.out[1] = static_cast<float>(x.out1);
  m.maxGr = static_cast<float>(maxGr);
  m.blockMaxGr = maxGr;
  m.detector = std::max(m.in[0], m.in[1]);
  return m;
}

// The usual cases: the main input or the side-chain as the detector, nothing to fade, no
// cross-fade, and the filter either idle (the block processing feeds its idle run) or switched
// on. A pass of frames that ends at a display tick at the latest: the engine runs over as many
// frames at once as it can, then the meters take them in one tight pass, handing the frames up to
// each waveform point, and the rest at the end, to stretchDone(meters, frames). With the main
// input unfiltered as detector its magnitude is the input peak itself; otherwise the pass's
// detector peak comes with its last stretch.
template <bool kExternal, bool kFiltered, typename StretchDone>
void RunPlainFrames(CompressorEngine& engine, SidechainFilter& filter, const BlockRoute& r, int begin, int end,
                    int toPoint, int pointPeriod, StretchDone&& stretchDone)
{
  // The filter's passes are calls of their own, which keep its states in registers themselves.
  constexpr bool kDetectorPass = kExternal || kFiltered; // the detector is not the input itself
  double detector = 0.0;
  double gains[kPlainChunk];
  double reductions[kPlainChunk];
  double detectors[kPlainChunk];
  double sides[2][kPlainChunk];
  RunExtremes stretch;
  int stretchFrames = 0;
  for (int start = begin; start < end; start += kPlainChunk)
  {
    const int len = std::min(kPlainChunk, end - start);
    // What the external detector reads: the host's side-chain, or the filter's output of it.
    CleanSidechain side;
    if constexpr (kExternal && !kFiltered)
    {
      // Every character mends each detector sample itself (dsp::UsableSample: what is not finite
      // becomes 0, as cleaning it here would make it, and the rest is limited), so the engine takes
      // the host's side-chain as it is; the meters take its peak with theirs.
      side.left = r.scL ? r.scL + start : kSilence;
      side.right = r.scR ? r.scR + start : kSilence;
    }

    // Locals, which the engine calls cannot be assumed to change, so nothing is read again per frame.
    const double* const chunkL = r.mainL + start;
    const double* const chunkR = r.mainR + start;
    // The engine writes straight into the outputs; in mono its right half lands in a scratch.
    double monoRight[kPlainChunk];
    double* const chunkOutL = r.outL + start;
    double* const chunkOutR = r.outR ? r.outR + start : monoRight;
    const bool stereo = r.stereo;
    const bool externalLink = r.externalLink;
    double filteredL[kPlainChunk];
    double filteredR[kPlainChunk];
    if constexpr (kFiltered)
    {
      // The filter in a pass of its own, with no call inside, so its states stay in registers.
      // It takes the host's side-chain as it is first: if that pass succeeds, every sample was
      // finite, as the cleaned ones would be. External, the filtered side-chain is the detector,
      // whose peak the meters' pass takes.
      if (!filter.TryProcessRun(chunkL, chunkR, r.scL ? r.scL + start : kSilence, r.scR ? r.scR + start : kSilence,
                                kExternal, len, filteredL, filteredR))
      {
        side = CleanSides(r, start, len, sides);
        filter.ProcessRun(chunkL, chunkR, side.left, side.right, kExternal, len, filteredL, filteredR);
      }
      if constexpr (kExternal)
      {
        side.left = filteredL;
        side.right = filteredR;
      }
    }
    // The engine runs the chunk in a loop of its own and hands back each frame's input gain and
    // gain reduction.
    if constexpr (kFiltered)
    {
      const bool linked = kExternal ? externalLink : stereo;
      engine.ProcessBlock(chunkL, chunkR, stereo, filteredL, filteredR, linked, !kExternal, chunkOutL, chunkOutR,
                          gains, reductions, len);
      if constexpr (!kExternal)
      {
        for (int i = 0; i < len; ++i)
        {
          const double magnitude =
            linked ? std::max(std::fabs(filteredL[i]), std::fabs(filteredR[i])) : std::fabs(filteredL[i]);
          detectors[i] = magnitude * gains[i];
        }
      }
    }
    else if constexpr (kExternal)
      engine.ProcessBlock(chunkL, chunkR, stereo, side.left, side.right, externalLink, false, chunkOutL, chunkOutR,
                          gains, reductions, len);
    else
      engine.ProcessBlock(chunkL, chunkR, stereo, nullptr, nullptr, stereo, true, chunkOutL, chunkOutR, gains,
                          reductions, len);

    if constexpr (kFiltered && !kExternal)
    {
      // maxpd keeps the running value against NaN; an infinite magnitude, which the meters count
      // as silence, sends the chunk through the per-sample rule.
      __m128d v = _mm_setzero_pd();
      int i = 0;
      for (; i + 2 <= len; i += 2)
        v = _mm_max_pd(_mm_loadu_pd(detectors + i), v);
      double chunkMax = _mm_cvtsd_f64(_mm_max_sd(v, _mm_unpackhi_pd(v, v)));
      for (; i < len; ++i)
        chunkMax = detectors[i] > chunkMax ? detectors[i] : chunkMax;
      if (!std::isfinite(chunkMax))
      {
        chunkMax = 0.0;
        for (i = 0; i < len; ++i)
          chunkMax = std::max(chunkMax, static_cast<double>(meter::SafeMagnitude(detectors[i])));
      }
      detector = std::max(detector, std::min(chunkMax, meter::kMaxMagnitude));
    }

    const double* const outR = (r.outR ? r.outR : r.outL) + start; // in mono the right output is the left
    for (int at = 0; at < len;)
    {
      const int n = std::min(len - at, toPoint - stretchFrames);
      // Whole quads of frames usually, finished in registers; anything else the general way. The
      // external detector's peak is the side-chain's, filtered or not (one channel unless linked).
      const auto quads = [&](auto sides, double* sidePeak) {
        return kMeterAvx && n % 4 == 0 &&
               MeasureQuadsInto<decltype(sides)::value>(chunkL + at, chunkR + at, gains + at, chunkOutL + at,
                                                        outR + at, reductions + at, n, stretch, side.left + at,
                                                        side.right + at, sidePeak);
      };
      if constexpr (kExternal)
      {
        double peak = 0.0;
        const bool measured = r.externalLink ? quads(std::integral_constant<int, 2>{}, &peak)
                                             : quads(std::integral_constant<int, 1>{}, &peak);
        if (!measured)
        {
          MeasureFrames(chunkL + at, chunkR + at, gains + at, chunkOutL + at, outR + at, reductions + at, n,
                        stretch);
          const double* const both[2] = {side.left + at, side.right + at};
          const double* const one[1] = {side.left + at};
          peak = r.externalLink ? FinitePeak<2>(both, n) : FinitePeak<1>(one, n);
        }
        detector = std::max(detector, std::min(peak, meter::kMaxMagnitude));
      }
      else if (!quads(std::integral_constant<int, 0>{}, nullptr))
        MeasureFrames(chunkL + at, chunkR + at, gains + at, chunkOutL + at, outR + at, reductions + at, n, stretch);
      at += n;
      stretchFrames += n;
      if (stretchFrames == toPoint)
      {
        SegmentMeters m = MetersOf(stretch, r.bypass);
        if constexpr (kDetectorPass)
          m.detector = 0.f;
        stretchDone(m, stretchFrames);
        stretch = RunExtremes{};
        stretchFrames = 0;
        toPoint = pointPeriod;
      }
    }
  }
  SegmentMeters m = MetersOf(stretch, r.bypass);
  if constexpr (kDetectorPass)
    m.detector = static_cast<float>(detector);
  stretchDone(m, stretchFrames);
}

// Every other case: side-chain, filter, listen or source fades, or the engine cross-fading.
void RunFullFrames(TalvernQuorvel& p, const BlockRoute& r, int begin, int end, SegmentMeters& m)
{
  CompressorEngine& engine = p.mEngine;
  SidechainIdleRun& idleRun = p.mSidechainIdleRun;
  // A local copy, so that the filter's states stay in registers across the frames.
  SidechainFilter filter = p.mSidechainFilter;
  for (int k = begin; k < end; ++k)
  {
    const double inL = r.mainL[k];
    const double inR = r.mainR[k];
    const double sideL = r.scL ? FiniteOrZero(r.scL[k]) : 0.0;
    const double sideR = r.scR ? FiniteOrZero(r.scR[k]) : 0.0;

    double detL, detR;
    double filtered[SidechainFilter::kNumChannels];
    if (!filter.mEnabled && filter.mFade <= 0.0)
    {
      // Off and faded out (it stays so for the rest of the block): the filter passes everything.
      idleRun.Feed(filter, inL, inR, sideL, sideR);
      detL = r.external ? sideL : inL;
      detR = r.external ? sideR : inR;
      filtered[SidechainFilter::kMainLeft] = inL;
      filtered[SidechainFilter::kMainRight] = inR;
      filtered[SidechainFilter::kSidechainLeft] = sideL;
      filtered[SidechainFilter::kSidechainRight] = sideR;
    }
    else
    {
      filter.Process(inL, inR, sideL, sideR, r.external, detL, detR, filtered);
      idleRun.Skip(1);
    }

    double charL, charR;
    bool linked;
    if (r.external)
    {
      linked = r.externalLink;
      engine.ProcessSampleWithDetector(inL, inR, r.stereo, detL, detR, linked, false, charL, charR);
    }
    else if (filter.mEnabled || filter.mFade > 0.0)
    {
      linked = r.stereo;
      engine.ProcessSampleWithDetector(inL, inR, r.stereo, detL, detR, linked, true, charL, charR);
    }
    else
    {
      linked = r.stereo;
      engine.ProcessSample(inL, inR, r.stereo, charL, charR);
    }

    const double inputGain = r.steadyInputGain ? *r.steadyInputGain : engine.GetInputGain();
    double detectorMagnitude = linked ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
    if (!r.external)
      detectorMagnitude *= inputGain;
    m.detector = std::max(m.detector, meter::SafeMagnitude(detectorMagnitude));

    if (r.fadesMoving)
    {
      p.mListenFade = StepFade(p.mListenFade, r.listenStep);
      p.mExternalFade = StepFade(p.mExternalFade, r.externalStep);
    }

    double yL = charL;
    double yR = charR;
    const double listenFade = p.mListenFade;
    if (listenFade > 0.0)
    {
      const double externalFade = p.mExternalFade;
      const double internalWeight = (1.0 - externalFade) * inputGain;
      const double sideFilteredL = filtered[SidechainFilter::kSidechainLeft];
      const double sideFilteredR = filtered[SidechainFilter::kSidechainRight];
      const double externalL = r.stereo ? sideFilteredL : 0.5 * (sideFilteredL + sideFilteredR);
      const double listenL = internalWeight * filtered[SidechainFilter::kMainLeft] + externalFade * externalL;
      const double listenR = internalWeight * filtered[SidechainFilter::kMainRight] + externalFade * sideFilteredR;
      yL = charL + (listenL - charL) * listenFade;
      yR = charR + (listenR - charR) * listenFade;
    }
    r.outL[k] = yL;
    if (r.outR)
      r.outR[k] = yR;

    const double gr = r.bypass ? 0.0 : (r.steadyGr ? *r.steadyGr : engine.GetGainReductionDb());
    MeterFrame(m, inL, inR, inputGain, charL, charR, gr);
  }
  p.mSidechainFilter = filter;
}
} // namespace

void TalvernQuorvel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  if (mBlockParams[0] == nullptr)
    for (int i = 0; i < kNumParams; ++i)
      mBlockParams[i] = GetParam(i);
  // The characters take their settings from these values alone, so the same values, to the last
  // bit, as the block they were last prepared with leave nothing to prepare.
  double values[kNumParams];
  std::uint64_t changed = mPreparedValid ? 0 : 1;
  for (int i = 0; i < kNumParams; ++i)
  {
    values[i] = mBlockParams[i]->Value();
    changed |= std::bit_cast<std::uint64_t>(values[i]) ^ std::bit_cast<std::uint64_t>(mPreparedValues[i]);
  }
  const auto value = [&](int idx) { return values[idx]; };
  const auto on = [&](int idx) { return value(idx) >= 0.5; };

  if (changed != 0)
  {
    CleanParams clean;
    clean.thresholdDb = value(kThreshold);
    clean.ratio = value(kRatio);
    clean.attackMs = value(kAttack);
    clean.releaseMs = value(kRelease);
    clean.makeupDb = value(kMakeup);
    clean.bypass = on(kBypass);
    clean.delta = on(kDelta);
    clean.softKnee = on(kSoftKnee);
    clean.mix = value(kDryWet) * 0.01;
    clean.autoMakeup = on(kAutoMakeup);
    clean.autoRelease = on(kAutoRelease);
    clean.inputGainDb = value(kInputGain);
    clean.outputGainDb = value(kOutputGain);

    VcaParams vca;
    vca.thresholdDb = value(kVcaThreshold);
    vca.ratio = TruncateToInt(value(kVcaRatio));
    vca.attack = TruncateToInt(value(kVcaAttack));
    vca.release = TruncateToInt(value(kVcaRelease));
    vca.autoRelease = on(kVcaAutoRelease);

    FetParams fet;
    fet.driveDb = value(kFetDrive);
    fet.ratio = TruncateToInt(value(kFetRatio));
    fet.attackUs = value(kFetAttack);
    fet.releaseMs = value(kFetRelease);
    fet.slowAttack = on(kFetSlowAttack);

    mEngine.PrepareBlock(clean, TruncateToInt(value(kCompressorType)), value(kPeakReduction), fet, vca);
    std::memcpy(mPreparedValues, values, sizeof(values));
    mPreparedValid = true;
  }

  const bool bypass = on(kBypass);
  // A parameter flush brings no buffers, so nothing is reported connected: the bus layout stands
  // for the connection then, and an empty block keeps the host value as it is.
  const int n = nFrames > 0 ? NOutChansConnected() : GetOutputChannels();
  if (n < 1 || nFrames <= 0)
  {
    if (bypass || n < 1)
      mHostGrDb = 0.f;
    return;
  }
  const bool stereo = n > 1;

  const bool c2 = IsInChannelConnected(2);
  const bool c3 = IsInChannelConnected(3);
  mSidechainConnected = c2 || c3;

  const bool external = on(kExternalSidechain);

  const bool hpfEnabled = on(kSidechainHpf);
  double hpfHz = value(kSidechainHpfFreq);
  if (!std::isfinite(hpfHz))
    hpfHz = kDefaultHpfHz;
  hpfHz = std::clamp(hpfHz, kMinHpfHz, kMaxHpfHz);
  if (hpfHz != mHpfCoeffHz || mSidechainFilter.mSampleRate != mHpfCoeffRate)
  {
    mHpfCoeffHz = hpfHz;
    mHpfCoeffRate = mSidechainFilter.mSampleRate;
    mHpfCoeff = std::tan(std::numbers::pi * hpfHz / mSidechainFilter.mSampleRate);
  }
  const double hpfTarget = mHpfCoeff;
  // Frames still waiting for the idle filter ran under the settings before this block.
  if (hpfEnabled != mSidechainFilter.mEnabled || hpfTarget != mSidechainFilter.mTargetCoeff)
    mSidechainIdleRun.CatchUp(mSidechainFilter);
  mSidechainFilter.mEnabled = hpfEnabled;
  mSidechainFilter.mTargetCoeff = hpfTarget;

  if (bypass)
    mSidechainListen.exchange(false);
  const bool listenTarget = mSidechainListen.load(std::memory_order_relaxed) && !bypass;

  const double fs = GetSampleRate();
  double fadeStep = 1.0 / std::max(fs * kFadeSeconds, 1.0);
  if (!std::isfinite(fadeStep))
    fadeStep = 1.0;
  const double listenStep = listenTarget ? fadeStep : -fadeStep;
  const double externalStep = external ? fadeStep : -fadeStep;

  BlockRoute route{};
  route.stereo = stereo;
  route.bypass = bypass;
  route.external = external;
  route.externalLink = c2 && c3;
  route.listenStep = listenStep;
  route.externalStep = externalStep;

  // A single connected side-chain channel feeds both detector sides.
  route.mainL = inputs[0];
  route.mainR = stereo ? inputs[1] : inputs[0];
  route.scL = c2 ? inputs[2] : (c3 ? inputs[3] : nullptr);
  route.scR = c3 ? inputs[3] : (c2 ? inputs[2] : nullptr);
  route.outL = outputs[0];
  route.outR = stereo ? outputs[1] : nullptr;

  // Switched off and faded out, the filter passes everything unchanged for the whole block. It
  // still runs on every frame, so that its states are warm whenever it is switched on.
  route.filterIdle = !mSidechainFilter.mEnabled && mSidechainFilter.mFade <= 0.0;
  if (!route.filterIdle)
    mSidechainIdleRun.CatchUp(mSidechainFilter);

  // A fade sitting at the end it is heading for stays there for the whole block.
  const auto fadeAtRest = [](double fade, double step) {
    return (step < 0.0 && fade <= 0.0) || (step > 0.0 && fade >= 1.0);
  };
  const bool listenAtRest = fadeAtRest(mListenFade, listenStep);
  const bool sourceAtRest = fadeAtRest(mExternalFade, externalStep);
  route.fadesMoving = !listenAtRest || !sourceAtRest;

  // Outside a cross-fade the shown character cannot change within the block: read its input gain
  // and gain reduction straight from it instead of asking the engine every frame.
  if (!mEngine.IsFading())
  {
    switch (mEngine.GetCurrentModel())
    {
      case kCompressorClean:
        route.steadyInputGain = &mEngine.GetClean().mControls.mInputGain.state;
        route.steadyGr = &mEngine.GetClean().mGainReductionDb;
        break;
      case kCompressorOpto:
        route.steadyInputGain = &mEngine.GetOpto().mControls.mInputGain.state;
        route.steadyGr = &mEngine.GetOpto().mGainReductionDb;
        break;
      case kCompressorFet:
        route.steadyInputGain = &mEngine.GetFet().mControls.mInputGain.state;
        route.steadyGr = &mEngine.GetFet().mGainReductionDb;
        break;
      default:
        route.steadyInputGain = &mEngine.GetVca().mControls.mInputGain.state;
        route.steadyGr = &mEngine.GetVca().mGainReductionDb;
        break;
    }
  }
  // The plain path reads the input again after writing the output, so it needs separate buffers.
  const bool inPlace = route.outL == route.mainL || route.outL == route.mainR ||
                       (route.outR && (route.outR == route.mainL || route.outR == route.mainR));
  // Switched on, the filter stays in use for the whole block. The source fade weighs nothing but
  // the listen signal, so while listening rests at 0 the source may still be fading.
  const bool steady = listenAtRest && mListenFade <= 0.0 && route.steadyInputGain != nullptr && !inPlace;
  const bool plain = steady && route.filterIdle;
  const bool filtered = steady && mSidechainFilter.mEnabled;

  double blockMaxGr = 0.0;
  // What a run of frames adds to the display: its peaks, and the waveform point it completes.
  const auto stretchDone = [&](const SegmentMeters& m, int frames) {
    mWaveRunMin = std::min(mWaveRunMin, m.runMin);
    mWaveRunMax = std::max(mWaveRunMax, m.runMax);
    for (int c = 0; c < 2; ++c)
    {
      mTickInputPeak[c] = std::max(mTickInputPeak[c], m.in[c]);
      mTickOutputPeak[c] = std::max(mTickOutputPeak[c], m.out[c]);
    }
    mTickMaxGr = std::max(mTickMaxGr, m.maxGr);
    mSidechainPeak = std::max(mSidechainPeak, m.detector);
    blockMaxGr = std::max(blockMaxGr, m.blockMaxGr);

    mWaveformCounter += frames;
    if (mWaveformCounter >= mWaveformPeriod)
    {
      mWaveformCounter = 0;
      const std::uint32_t count = mWaveformWriteCount.load(std::memory_order_relaxed);
      WaveformPoint& point = mWaveformHistory[count % kWaveformHistorySize];
      point.min = mWaveRunMin;
      point.max = mWaveRunMax;
      mWaveformWriteCount.store(count + 1, std::memory_order_release);
      mWaveRunMin = 0.f;
      mWaveRunMax = 0.f;
    }
  };

  if (plain || filtered)
  {
    // The idle filter's states move a whole grid chunk at a time, for the block at once.
    if (plain)
      mSidechainIdleRun.FeedRange(mSidechainFilter, route.mainL, route.mainR, route.scL, route.scR, nFrames);
    else
      mSidechainIdleRun.Skip(nFrames);
    // Passes that end at the next display tick, which reads the engine as it is there; the
    // waveform points fall inside them.
    for (int k = 0; k < nFrames;)
    {
      const int toPoint = std::max(1, mWaveformPeriod - mWaveformCounter);
      const int toTick = std::max(1, mGrHistoryPeriod - mGrHistoryCounter);
      const int end = k + std::min(nFrames - k, toTick);
      const int frames = end - k;
      if (plain && external)
        RunPlainFrames<true, false>(mEngine, mSidechainFilter, route, k, end, toPoint, mWaveformPeriod, stretchDone);
      else if (plain)
        RunPlainFrames<false, false>(mEngine, mSidechainFilter, route, k, end, toPoint, mWaveformPeriod, stretchDone);
      else if (external)
        RunPlainFrames<true, true>(mEngine, mSidechainFilter, route, k, end, toPoint, mWaveformPeriod, stretchDone);
      else
        RunPlainFrames<false, true>(mEngine, mSidechainFilter, route, k, end, toPoint, mWaveformPeriod, stretchDone);
      if (!sourceAtRest) // a step per frame, as the frame loop takes it
        for (int i = 0; i < frames; ++i)
          mExternalFade = StepFade(mExternalFade, externalStep);
      k = end;
      mGrHistoryCounter += frames;
      if (mGrHistoryCounter >= mGrHistoryPeriod)
        MeterTick(bypass, external);
    }
  }
  else
  {
    // Segments that end at the next waveform point or display tick, so that the frame loop keeps
    // its peaks in locals and the tick phase runs on across blocks.
    for (int k = 0; k < nFrames;)
    {
      const int toPoint = std::max(1, mWaveformPeriod - mWaveformCounter);
      const int toTick = std::max(1, mGrHistoryPeriod - mGrHistoryCounter);
      const int end = k + std::min(nFrames - k, std::min(toPoint, toTick));
      SegmentMeters m;
      RunFullFrames(*this, route, k, end, m);
      stretchDone(m, end - k);
      mGrHistoryCounter += end - k;
      k = end;
      if (mGrHistoryCounter >= mGrHistoryPeriod)
        MeterTick(bypass, external);
    }
  }

  // Output channels beyond the main pair would line up with the side-chain inputs: keep them silent
  // rather than leak the side-chain into the output.
  for (int c = 2; c < n && c < NOutChannels(); ++c)
    std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));

  MeterEndOfBlock(nFrames, bypass, on(kAutoRelease), blockMaxGr);
}
