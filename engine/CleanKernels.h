#pragma once

#include "engine/DspMath.h"
#include "engine/FastMath.h"
#include "engine/StaticCurveKernels.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

// CLEAN's arithmetic, for one frame and for a group of four (lane arrays aligned to 32 bytes;
// Load, Multiply and Copy take the run's buffers unaligned): the two serial followers (peak
// envelope, programme follower of the gain reduction), the gain computer (level in dB, static
// curve, gain factor) and the output factor.
//
// CleanKernels<false> is the portable build: its groups are its frames lane by lane, with the
// scalar inline exp and log. CleanKernels<true> needs AVX2 and FMA: one vector for the four
// frames' log and exp (the algorithms and tables of dsp::Log and dsp::Exp), fused multiply-adds
// throughout, and a scalar copy of every vector step for single frames, operation for operation,
// so that a frame has the same bits whether it goes alone or in a group: the fused multiply-adds
// are spelt out in both, in the same places.

struct CleanCurve
{
  double thresholdDb;
  double slope; // 1 - 1 / ratio
  bool softKnee;
};

// The output factor's terms: output = factor times input, with
// factor = inputGain (((g makeupWet + dry) notDelta + (1 - g) delta) outputWet) + bypass.
// Every term is non-negative, so nothing cancels.
struct CleanFrameTerms
{
  double makeupWet; // makeup factor times wet share
  double dry;       // 1 - wet share
  double notDelta;  // 1 - delta fade
  double delta;
  double outputWet; // output gain times (1 - bypass fade)
  double inputGain;
  double bypass;
};

// The same terms for each frame of a group.
struct CleanMixTerms
{
  alignas(32) double makeupWet[4];
  alignas(32) double dry[4];
  alignas(32) double notDelta[4];
  alignas(32) double delta[4];
  alignas(32) double outputWet[4];
  alignas(32) double inputGain[4];
  alignas(32) double bypass[4];
};

// A one-pole follower with one coefficient while its input lies above the state and another
// while not: the state becomes c state + (1 - c) input, with (1 - c) input multiplied beforehand
// (risen for the rising coefficient, fallen for the other).
struct CleanFollower
{
  double riseCoeff;
  double fallCoeff;
};

namespace clean_detail
{
constexpr bool LogTableFitsTheGathers()
{
  // The vector log reads the table's first three fields with gathers and finds the exponent
  // shift by the interval index.
  for (int j = 0; j < 128; ++j)
    if (dsp::fastmath::kLogTable[j].exponentShift != (j >= 53 ? 1 : 0))
      return false;
  return sizeof(dsp::fastmath::LogTableEntry) == 4 * sizeof(double) &&
         offsetof(dsp::fastmath::LogTableEntry, inverse) == sizeof(double) &&
         offsetof(dsp::fastmath::LogTableEntry, logCentre) == 2 * sizeof(double);
}
static_assert(LogTableFitsTheGathers());

// The exponent counts one more from interval 53 on, where the centre lies above sqrt 2: adding
// this to the interval index carries into bit 7 there.
inline constexpr long long kShiftCarry = 128 - 53;
// 2^52 plus the exponent bias: the biased exponent, or-ed into 2^52, less this is the exponent.
inline constexpr double kUnbias = 4503599627370496.0 + 1023.0;
inline constexpr uint64_t kExponentOfTwoTo52 = 0x4330000000000000ULL;
inline constexpr uint64_t kMantissa = 0x000fffffffffffffULL;
inline constexpr uint64_t kOne = 0x3ff0000000000000ULL;
inline constexpr uint64_t kExponentField = 0xfff0000000000000ULL;
} // namespace clean_detail

template <bool kFma>
struct CleanKernels;

template <>
struct CleanKernels<false>
{
  // One exact step of a follower: below flush the state becomes 0.
  static double Step(const CleanFollower& f, double state, double input, double risen,
                     double fallen, double flush)
  {
    const double next = input > state ? f.riseCoeff * state + risen : f.fallCoeff * state + fallen;
    return next < flush ? 0.0 : next;
  }

  static double GainReduction(double envelope, const CleanCurve& c, double& reductionDb)
  {
    reductionDb = curves::CleanGainReductionDb(dsp::GainToDb(envelope > 1e-12 ? envelope : 1e-12),
                                               c.thresholdDb, c.slope, c.softKnee);
    return reductionDb > 0.0 ? dsp::DbToGain(-reductionDb) : 1.0;
  }

  static double Factor(double g, const CleanFrameTerms& t)
  {
    return t.inputGain * (((g * t.makeupWet + t.dry) * t.notDelta + (1.0 - g) * t.delta) * t.outputWet) +
           t.bypass;
  }

  // Four steps of state toward input[k]; the states go to out. The flush is left out of the
  // loop, which then carries one multiply-add and a select: true when a state lies in
  // (0, flush), where the exact steps must be taken again.
  static bool Follow(double& state, const CleanFollower& f, const double* input,
                     const double* risen, const double* fallen, double flush, double* out)
  {
    const __m128d rise = _mm_set1_pd(f.riseCoeff);
    const __m128d fall = _mm_set1_pd(f.fallCoeff);
    __m128d s = _mm_set1_pd(state);
    for (int k = 0; k < 4; ++k)
    {
      const __m128d up = _mm_add_sd(_mm_mul_sd(rise, s), _mm_load1_pd(risen + k));
      const __m128d down = _mm_add_sd(_mm_mul_sd(fall, s), _mm_load1_pd(fallen + k));
      const __m128d rising = _mm_cmpgt_sd(_mm_load1_pd(input + k), s);
      s = _mm_or_pd(_mm_and_pd(rising, up), _mm_andnot_pd(rising, down));
      _mm_store_sd(out + k, s);
    }
    state = _mm_cvtsd_f64(s);
    const __m128d limit = _mm_set1_pd(flush);
    const __m128d zero = _mm_setzero_pd();
    int below = 0;
    for (int k = 0; k < 4; k += 2)
    {
      const __m128d v = _mm_load_pd(out + k);
      below |= _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(v, limit), _mm_cmpneq_pd(v, zero)));
    }
    return below != 0;
  }

  // Four samples into lanes; false when one of them is beyond dsp::kMaxInputMagnitude or not a
  // number, for dsp::UsableSample to mend.
  static bool Load(const double* x, double* lanes)
  {
    bool usable = true;
    for (int k = 0; k < 4; ++k)
    {
      lanes[k] = x[k];
      usable &= std::fabs(x[k]) <= dsp::kMaxInputMagnitude;
    }
    return usable;
  }

  // |x g|, or the larger of |x g| and |y g|.
  static void Level(const double* x, const double* g, double* level)
  {
    for (int k = 0; k < 4; ++k)
      level[k] = std::fabs(x[k] * g[k]);
  }

  static void Level(const double* x, const double* y, const double* g, double* level)
  {
    for (int k = 0; k < 4; ++k)
    {
      const double a = std::fabs(x[k] * g[k]);
      const double b = std::fabs(y[k] * g[k]);
      level[k] = a < b ? b : a;
    }
  }

  // The shares (1 - c) x of both coefficients of a follower.
  static void Shares(const double* x, double riseShare, double fallShare, double* risen,
                     double* fallen)
  {
    for (int k = 0; k < 4; ++k)
    {
      risen[k] = x[k] * riseShare;
      fallen[k] = x[k] * fallShare;
    }
  }

  // What each frame's programme step follows: the reduction of the frame before.
  static void Previous(double first, const double* reductionDb, double* previous)
  {
    previous[0] = first;
    for (int k = 1; k < 4; ++k)
      previous[k] = reductionDb[k - 1];
  }

  static void Multiply(const double* a, const double* b, double* out)
  {
    for (int k = 0; k < 4; ++k)
      out[k] = a[k] * b[k];
  }

  static void Copy(const double* lanes, double* out)
  {
    for (int k = 0; k < 4; ++k)
      out[k] = lanes[k];
  }

  static bool AllZero(const double* lanes)
  {
    return lanes[0] == 0.0 && lanes[1] == 0.0 && lanes[2] == 0.0 && lanes[3] == 0.0;
  }

  static void GainReduction(const double* envelope, const CleanCurve& c, double* reductionDb,
                            double* gain)
  {
    for (int k = 0; k < 4; ++k)
      gain[k] = GainReduction(envelope[k], c, reductionDb[k]);
  }

  static void Factor(const double* gain, const CleanMixTerms& t, double* factor)
  {
    for (int k = 0; k < 4; ++k)
      factor[k] = Factor(gain[k], {t.makeupWet[k], t.dry[k], t.notDelta[k], t.delta[k],
                                   t.outputWet[k], t.inputGain[k], t.bypass[k]});
  }
};

template <>
struct CleanKernels<true>
{
  // A single frame's step may branch: the direction holds for runs of frames, and a predicted
  // branch keeps the compare off the path from one frame's state to the next.
  [[gnu::target("avx2,fma")]] static double Step(const CleanFollower& f, double state,
                                                  double input, double risen, double fallen,
                                                  double flush)
  {
    const double next = input > state ? __builtin_fma(f.riseCoeff, state, risen)
                                      : __builtin_fma(f.fallCoeff, state, fallen);
    if (next < flush) [[unlikely]]
      return 0.0;
    return next;
  }

  // ln x for a positive normal x.
  [[gnu::target("avx2,fma")]] static double Log(double x)
  {
    using namespace dsp::fastmath;
    using namespace clean_detail;
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const uint64_t j = (bits >> 45) & 127;
    const LogTableEntry& entry = kLogTable[j];
    const double e =
      std::bit_cast<double>(((bits >> 52) + ((j + kShiftCarry) >> 7)) | kExponentOfTwoTo52) -
      kUnbias;
    const double mantissa = std::bit_cast<double>((bits & kMantissa) | kOne);
    const double t = (mantissa - entry.centre) * entry.inverse;
    const double t2 = t * t;
    const double t6 = (t2 * t2) * t2;
    const double low = __builtin_fma(t2, __builtin_fma(t, 0.2, -0.25), __builtin_fma(t, 1.0 / 3.0, -0.5));
    const double high = __builtin_fma(t2, -0.125, __builtin_fma(t, 1.0 / 7.0, -1.0 / 6.0));
    const double poly = __builtin_fma(t2, low, t6 * high);
    const double head = __builtin_fma(e, kLn2Hi, entry.logCentre);
    const double tail = t + __builtin_fma(e, kLn2Lo, poly);
    return head + tail;
  }

  [[gnu::target("avx2,fma")]] static __m256d Log(__m256d x)
  {
    using namespace dsp::fastmath;
    using namespace clean_detail;
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256i j = _mm256_and_si256(_mm256_srli_epi64(bits, 45), _mm256_set1_epi64x(127));
    const __m256i entry = _mm256_slli_epi64(j, 2);
    const double* table = &kLogTable[0].centre;
    const __m256d centre = _mm256_i64gather_pd(table, entry, 8);
    const __m256d inverse = _mm256_i64gather_pd(table + 1, entry, 8);
    const __m256d logCentre = _mm256_i64gather_pd(table + 2, entry, 8);
    const __m256i exponent = _mm256_add_epi64(
      _mm256_srli_epi64(bits, 52),
      _mm256_srli_epi64(_mm256_add_epi64(j, _mm256_set1_epi64x(kShiftCarry)), 7));
    const __m256d e = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(
        exponent, _mm256_set1_epi64x(static_cast<long long>(kExponentOfTwoTo52)))),
      _mm256_set1_pd(kUnbias));
    const __m256d mantissa = _mm256_castsi256_pd(_mm256_or_si256(
      _mm256_and_si256(bits, _mm256_set1_epi64x(static_cast<long long>(kMantissa))),
      _mm256_set1_epi64x(static_cast<long long>(kOne))));
    const __m256d t = _mm256_mul_pd(_mm256_sub_pd(mantissa, centre), inverse);
    const __m256d t2 = _mm256_mul_pd(t, t);
    const __m256d t6 = _mm256_mul_pd(_mm256_mul_pd(t2, t2), t2);
    const __m256d low =
      _mm256_fmadd_pd(t2, _mm256_fmadd_pd(t, _mm256_set1_pd(0.2), _mm256_set1_pd(-0.25)),
                      _mm256_fmadd_pd(t, _mm256_set1_pd(1.0 / 3.0), _mm256_set1_pd(-0.5)));
    const __m256d high =
      _mm256_fmadd_pd(t2, _mm256_set1_pd(-0.125),
                      _mm256_fmadd_pd(t, _mm256_set1_pd(1.0 / 7.0), _mm256_set1_pd(-1.0 / 6.0)));
    const __m256d poly = _mm256_fmadd_pd(t2, low, _mm256_mul_pd(t6, high));
    const __m256d head = _mm256_fmadd_pd(e, _mm256_set1_pd(kLn2Hi), logCentre);
    const __m256d tail = _mm256_add_pd(t, _mm256_fmadd_pd(e, _mm256_set1_pd(kLn2Lo), poly));
    return _mm256_add_pd(head, tail);
  }

  // e^x for x in [-700, 0].
  [[gnu::target("avx2,fma")]] static double Exp(double x)
  {
    using namespace dsp::fastmath;
    using namespace clean_detail;
    const double shifted = __builtin_fma(x, kInvLn2Times32, kRoundShift);
    const double k = shifted - kRoundShift;
    const double r = __builtin_fma(-k, kLn2By32Lo, __builtin_fma(-k, kLn2By32Hi, x));
    const double r2 = r * r;
    const double inner = __builtin_fma(r2, __builtin_fma(r, 1.0 / 720.0, 1.0 / 120.0),
                                       __builtin_fma(r, 1.0 / 24.0, 1.0 / 6.0));
    const double q = __builtin_fma(r2 * r, inner, __builtin_fma(r2, 0.5, r));
    const uint64_t n = std::bit_cast<uint64_t>(shifted);
    const double scale = std::bit_cast<double>(std::bit_cast<uint64_t>(kExp2Table[n & 31]) +
                                               ((n << 47) & kExponentField));
    return __builtin_fma(scale, q, scale);
  }

  [[gnu::target("avx2,fma")]] static __m256d Exp(__m256d x)
  {
    using namespace dsp::fastmath;
    using namespace clean_detail;
    const __m256d shifted =
      _mm256_fmadd_pd(x, _mm256_set1_pd(kInvLn2Times32), _mm256_set1_pd(kRoundShift));
    const __m256d k = _mm256_sub_pd(shifted, _mm256_set1_pd(kRoundShift));
    const __m256d r = _mm256_fnmadd_pd(k, _mm256_set1_pd(kLn2By32Lo),
                                       _mm256_fnmadd_pd(k, _mm256_set1_pd(kLn2By32Hi), x));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d inner = _mm256_fmadd_pd(
      r2, _mm256_fmadd_pd(r, _mm256_set1_pd(1.0 / 720.0), _mm256_set1_pd(1.0 / 120.0)),
      _mm256_fmadd_pd(r, _mm256_set1_pd(1.0 / 24.0), _mm256_set1_pd(1.0 / 6.0)));
    const __m256d q = _mm256_fmadd_pd(_mm256_mul_pd(r2, r), inner,
                                      _mm256_fmadd_pd(r2, _mm256_set1_pd(0.5), r));
    // The rounded multiple n of ln 2 / 32 sits in the low bits of shifted: n mod 32 picks the
    // table entry, and n shifted up by 47 leaves floor(n / 32) in the exponent field.
    const __m256i n = _mm256_castpd_si256(shifted);
    const __m256d entry =
      _mm256_i64gather_pd(kExp2Table, _mm256_and_si256(n, _mm256_set1_epi64x(31)), 8);
    const __m256i power = _mm256_and_si256(
      _mm256_slli_epi64(n, 47), _mm256_set1_epi64x(static_cast<long long>(kExponentField)));
    const __m256d scale =
      _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(entry), power));
    return _mm256_fmadd_pd(scale, q, scale);
  }

  // The gain reduction in dB of an envelope value, and the gain factor that applies it (no
  // reduction gives e^0, which is exactly 1).
  [[gnu::target("avx2,fma")]] static double GainReduction(double envelope, const CleanCurve& c,
                                                           double& reductionDb)
  {
    // a > b ? a : b is the vector maximum's own rule (and the scalar one's).
    const double over = __builtin_fma(Log(envelope > 1e-12 ? envelope : 1e-12), dsp::kLnToDb,
                                      -c.thresholdDb);
    double r;
    if (!c.softKnee)
      r = (over > 0.0 ? over : 0.0) * c.slope;
    else if (!(over > -3.0))
      r = 0.0;
    else if (over >= 3.0)
      r = over * c.slope;
    else
    {
      const double q = over + 3.0;
      r = (q * q) * c.slope / 12.0;
    }
    reductionDb = r;
    return Exp(r * -dsp::kDbToLn);
  }

  [[gnu::target("avx2,fma")]] static void GainReduction(const double* envelope,
                                                          const CleanCurve& c,
                                                          double* reductionDb, double* gain)
  {
    const __m256d level = _mm256_max_pd(_mm256_load_pd(envelope), _mm256_set1_pd(1e-12));
    const __m256d over = _mm256_fmadd_pd(Log(level), _mm256_set1_pd(dsp::kLnToDb),
                                         _mm256_set1_pd(-c.thresholdDb));
    const __m256d slope = _mm256_set1_pd(c.slope);
    __m256d r;
    if (!c.softKnee)
      r = _mm256_mul_pd(_mm256_max_pd(over, _mm256_setzero_pd()), slope);
    else
    {
      const __m256d q = _mm256_add_pd(over, _mm256_set1_pd(3.0));
      const __m256d knee =
        _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(q, q), slope), _mm256_set1_pd(12.0));
      const __m256d above = _mm256_cmp_pd(over, _mm256_set1_pd(3.0), _CMP_GE_OQ);
      const __m256d inside = _mm256_cmp_pd(over, _mm256_set1_pd(-3.0), _CMP_GT_OQ);
      r = _mm256_and_pd(_mm256_blendv_pd(knee, _mm256_mul_pd(over, slope), above), inside);
    }
    _mm256_store_pd(reductionDb, r);
    _mm256_store_pd(gain, Exp(_mm256_mul_pd(r, _mm256_set1_pd(-dsp::kDbToLn))));
  }

  [[gnu::target("avx2,fma")]] static double Factor(double g, const CleanFrameTerms& t)
  {
    const double compressed = __builtin_fma(g, t.makeupWet, t.dry) * t.notDelta;
    const double wet = __builtin_fma(1.0 - g, t.delta, compressed) * t.outputWet;
    return __builtin_fma(t.inputGain, wet, t.bypass);
  }

  [[gnu::target("avx2,fma")]] static void Factor(const double* gain, const CleanMixTerms& t,
                                                   double* factor)
  {
    const __m256d g = _mm256_load_pd(gain);
    const __m256d compressed =
      _mm256_mul_pd(_mm256_fmadd_pd(g, _mm256_load_pd(t.makeupWet), _mm256_load_pd(t.dry)),
                    _mm256_load_pd(t.notDelta));
    const __m256d wet = _mm256_mul_pd(
      _mm256_fmadd_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), g), _mm256_load_pd(t.delta), compressed),
      _mm256_load_pd(t.outputWet));
    _mm256_store_pd(factor,
                    _mm256_fmadd_pd(_mm256_load_pd(t.inputGain), wet, _mm256_load_pd(t.bypass)));
  }

  [[gnu::target("avx2,fma")]] static bool Follow(double& state, const CleanFollower& f,
                                                  const double* input, const double* risen,
                                                  const double* fallen, double flush,
                                                  double* out)
  {
    const __m128d rise = _mm_set1_pd(f.riseCoeff);
    const __m128d fall = _mm_set1_pd(f.fallCoeff);
    __m128d s = _mm_set1_pd(state);
    for (int k = 0; k < 4; ++k)
    {
      // Both candidates are ready with the comparison: the loop carries one fused multiply-add
      // and a blend.
      const __m128d up = _mm_fmadd_sd(rise, s, _mm_loaddup_pd(risen + k));
      const __m128d down = _mm_fmadd_sd(fall, s, _mm_loaddup_pd(fallen + k));
      s = _mm_blendv_pd(down, up, _mm_cmp_sd(_mm_loaddup_pd(input + k), s, _CMP_GT_OQ));
      _mm_store_sd(out + k, s);
    }
    state = _mm_cvtsd_f64(s);
    const __m256d v = _mm256_load_pd(out);
    const __m256d below = _mm256_and_pd(_mm256_cmp_pd(v, _mm256_set1_pd(flush), _CMP_LT_OQ),
                                        _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_NEQ_OQ));
    return _mm256_movemask_pd(below) != 0;
  }

  [[gnu::target("avx2,fma")]] static bool Load(const double* x, double* lanes)
  {
    const __m256d v = _mm256_loadu_pd(x);
    _mm256_store_pd(lanes, v);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
    const __m256d usable =
      _mm256_cmp_pd(magnitude, _mm256_set1_pd(dsp::kMaxInputMagnitude), _CMP_LE_OQ);
    return _mm256_movemask_pd(usable) == 15;
  }

  [[gnu::target("avx2,fma")]] static void Level(const double* x, const double* g, double* level)
  {
    const __m256d a = _mm256_mul_pd(_mm256_load_pd(x), _mm256_load_pd(g));
    _mm256_store_pd(level, _mm256_andnot_pd(_mm256_set1_pd(-0.0), a));
  }

  [[gnu::target("avx2,fma")]] static void Level(const double* x, const double* y, const double* g,
                                                  double* level)
  {
    const __m256d gain = _mm256_load_pd(g);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d a = _mm256_andnot_pd(sign, _mm256_mul_pd(_mm256_load_pd(x), gain));
    const __m256d b = _mm256_andnot_pd(sign, _mm256_mul_pd(_mm256_load_pd(y), gain));
    // b where a < b, as std::max(a, b) picks.
    _mm256_store_pd(level, _mm256_blendv_pd(a, b, _mm256_cmp_pd(a, b, _CMP_LT_OQ)));
  }

  [[gnu::target("avx2,fma")]] static void Shares(const double* x, double riseShare,
                                                   double fallShare, double* risen,
                                                   double* fallen)
  {
    const __m256d v = _mm256_load_pd(x);
    _mm256_store_pd(risen, _mm256_mul_pd(v, _mm256_set1_pd(riseShare)));
    _mm256_store_pd(fallen, _mm256_mul_pd(v, _mm256_set1_pd(fallShare)));
  }

  [[gnu::target("avx2,fma")]] static void Previous(double first, const double* reductionDb,
                                                     double* previous)
  {
    const __m256d shifted = _mm256_permute4x64_pd(_mm256_load_pd(reductionDb), 0x90);
    _mm256_store_pd(previous, _mm256_blend_pd(shifted, _mm256_set1_pd(first), 1));
  }

  [[gnu::target("avx2,fma")]] static void Multiply(const double* a, const double* b, double* out)
  {
    _mm256_storeu_pd(out, _mm256_mul_pd(_mm256_load_pd(a), _mm256_load_pd(b)));
  }

  [[gnu::target("avx2,fma")]] static void Copy(const double* lanes, double* out)
  {
    _mm256_storeu_pd(out, _mm256_load_pd(lanes));
  }

  [[gnu::target("avx2,fma")]] static bool AllZero(const double* lanes)
  {
    const __m256d zero = _mm256_cmp_pd(_mm256_load_pd(lanes), _mm256_setzero_pd(), _CMP_EQ_OQ);
    return _mm256_movemask_pd(zero) == 15;
  }
};
