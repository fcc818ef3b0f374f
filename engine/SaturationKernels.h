#pragma once

#include "engine/DspMath.h"
#include "engine/SaturationFilters.h"
#include "engine/SaturationStage.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

// The kernels of SaturationStage, in a header so that callers compiled for AVX2 and FMA
// themselves can take the pair kernel inline. Audio thread only.
namespace saturation_detail
{
constexpr int kTaps = SaturationStage::kInterpolatorTaps;
constexpr int kGroups = 17;
constexpr double kInvReference = 1.0 / SaturationStage::kReferenceLevel;

// The filters rearranged for the contiguous history runs. Interpolator: row i meets the i-th
// oldest of the 13 inputs, one column per phase. Decimator: residual k samples back (at four
// times the rate) meets c(k); the newest group (k = 3..0 in lanes 0..3) comes straight from the
// registers, the 16 older groups from the ring, oldest first, lanes beyond k = 64 zero.
struct KernelTables
{
  alignas(32) double interpolator[kTaps][4];
  alignas(32) double newestGroup[4];
  alignas(32) double olderGroups[kGroups - 1][4];
};

inline KernelTables BuildTables()
{
  {
    const SaturationFilters& f = SaturationFilters::Get();
    KernelTables t{};
    for (int i = 0; i < kTaps; ++i)
      for (int p = 0; p < 4; ++p)
        t.interpolator[i][p] = f.interpolator[p][kTaps - 1 - i];
    for (int l = 0; l < 4; ++l)
      t.newestGroup[l] = f.decimator[3 - l];
    for (int i = 0; i < kGroups - 1; ++i)
      for (int l = 0; l < 4; ++l)
      {
        const int k = 4 * (kGroups - 1 - i) + 3 - l;
        t.olderGroups[i][l] = k < SaturationStage::kResidualTaps ? f.decimator[k] : 0.0;
      }
    return t;
  }
}

// Built while the library loads, so the kernels read them without a guard check every call.
inline const KernelTables kTables = BuildTables();

inline const KernelTables& Tables()
{
  return kTables;
}

// What the curve f(u; a, b) = u - a u^3 / (1 + 0.75 u^2) + b u^2 / (1 + 0.75 u^2) adds to u.
inline double CurveDeviation(double u, double cubic, double square)
{
  const double q = u * u;
  return q * (square - cubic * u) / (1.0 + 0.75 * q);
}
} // namespace saturation_detail

namespace saturation_detail
{
inline double FirstCubic(double gainReductionDb, const SaturationVoicing& voicing)
{
  const double amount = dsp::Clamp(gainReductionDb * (1.0 / 6.0), 0.0, 1.5);
  return voicing.cubic1Base + voicing.cubic1PerAmount * amount;
}
} // namespace saturation_detail

inline double SaturationStage::FilterResidual(double y)
{
  mDcState = mDcCoeff * mDcState + (1.0 - mDcCoeff) * y;
  if (std::fabs(mDcState) < 1e-18)
    mDcState = 0.0;
  double z = (1.0 - mSmoothCoeff) * (y - mDcState) + mSmoothCoeff * mSmoothState;
  if (std::fabs(z) < 1e-18)
    z = 0.0;
  mSmoothState = z;
  return z;
}

// The interpolator, both curves and the decimator of one base-rate sample, returning the
// decimated residual. The residual r f(u2) - s gm (u1 = s / r, u2 = f(u1) gm) is formed from the
// curves' deviations as r (gm d1 + d2), so the linear parts cancel exactly.
struct SaturationKernels
{
  [[gnu::always_inline]] static inline void CountZeroRun(SaturationStage& st, double x)
  {
    st.mZeroRun = x == 0.0 ? std::min(st.mZeroRun + 1, SaturationStage::kQuietAfter) : 0;
  }

  // Both stages quiet and both inputs silent: the pair gives exactly 0 and stays as it is.
  static bool PairSkips(const SaturationStage& left, const SaturationStage& right, double xL,
                        double xR)
  {
    return xL == 0.0 && xR == 0.0 && left.IsQuiet() && right.IsQuiet();
  }

  // Both stages run the AVX2 kernel (neither is held on the portable one).
  static bool BothOnAvx2(const SaturationStage& left, const SaturationStage& right)
  {
    return left.mKernel == &Avx2 && right.mKernel == &Avx2;
  }

  // Appends x to the inputs; returns the interpolator's window, oldest first, x last.
  [[gnu::always_inline]] static inline const double* AppendInput(SaturationStage& st, double x)
  {
    CountZeroRun(st, x);
    double* window = st.mInputs + st.mFill;
    window[SaturationStage::kInputKeep] = x;
    return window;
  }

  static double BaselineResidual(SaturationStage& st, double x, double gm, double cubic1,
                                 const SaturationVoicing& v)
  {
    const saturation_detail::KernelTables& t = saturation_detail::Tables();
    st.MakeRoom(1);
    const double* h = AppendInput(st, x);

    double e[4];
    for (int p = 0; p < 4; ++p)
    {
      double s = 0.0;
      for (int i = 0; i < saturation_detail::kTaps; ++i)
        s += t.interpolator[i][p] * h[i];
      const double u1 = s * saturation_detail::kInvReference;
      const double d1 = saturation_detail::CurveDeviation(u1, cubic1, v.square1);
      const double u2 = (u1 + d1) * gm;
      const double d2 = saturation_detail::CurveDeviation(u2, v.cubic2, v.square2);
      e[p] = SaturationStage::kReferenceLevel * (gm * d1 + d2);
    }

    const double(*older)[4] = st.mResiduals + st.mFill;
    double acc[4];
    for (int l = 0; l < 4; ++l)
      acc[l] = t.newestGroup[l] * e[l];
    for (int i = 0; i < saturation_detail::kGroups - 1; ++i)
      for (int l = 0; l < 4; ++l)
        acc[l] += t.olderGroups[i][l] * older[i][l];
    for (int l = 0; l < 4; ++l)
      st.mResiduals[st.mFill + SaturationStage::kResidualKeep][l] = e[l];
    ++st.mFill;
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
  }

  // One channel's output: x * gain * makeup plus the filtered residual.
  static double Baseline(SaturationStage& st, double x, double gain, double makeup, double cubic1,
                         const SaturationVoicing& v)
  {
    const double y = BaselineResidual(st, x, gain * makeup, cubic1, v);
    return x * gain * makeup + st.FilterResidual(y);
  }

  // The same in AVX2 and FMA: the four phases are one vector throughout. In steps, so that runs
  // of frames can take each step for several frames at once (below).
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m256d
  Avx2Interpolate(const double* h)
  {
    const saturation_detail::KernelTables& t = saturation_detail::Tables();
    __m256d a = _mm256_mul_pd(_mm256_broadcast_sd(h), _mm256_load_pd(t.interpolator[0]));
    __m256d b = _mm256_mul_pd(_mm256_broadcast_sd(h + 1), _mm256_load_pd(t.interpolator[1]));
    for (int i = 2; i < saturation_detail::kTaps - 1; i += 2)
    {
      a = _mm256_fmadd_pd(_mm256_broadcast_sd(h + i), _mm256_load_pd(t.interpolator[i]), a);
      b = _mm256_fmadd_pd(_mm256_broadcast_sd(h + i + 1), _mm256_load_pd(t.interpolator[i + 1]), b);
    }
    return _mm256_fmadd_pd(_mm256_broadcast_sd(h + saturation_detail::kTaps - 1),
                           _mm256_load_pd(t.interpolator[saturation_detail::kTaps - 1]),
                           _mm256_add_pd(a, b));
  }

  // Both curves on the four interpolated phases s, giving their residual.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m256d
  Avx2Curves(__m256d s, double gm, double cubic1, const SaturationVoicing& v)
  {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d threeQuarters = _mm256_set1_pd(0.75);
    const __m256d gmv = _mm256_set1_pd(gm);
    const __m256d u1 = _mm256_mul_pd(s, _mm256_set1_pd(saturation_detail::kInvReference));
    const __m256d q1 = _mm256_mul_pd(u1, u1);
    const __m256d n1 = _mm256_fnmadd_pd(_mm256_set1_pd(cubic1), u1, _mm256_set1_pd(v.square1));
    const __m256d d1 = _mm256_div_pd(_mm256_mul_pd(q1, n1), _mm256_fmadd_pd(threeQuarters, q1, one));
    const __m256d u2 = _mm256_mul_pd(_mm256_add_pd(u1, d1), gmv);
    const __m256d q2 = _mm256_mul_pd(u2, u2);
    const __m256d n2 = _mm256_fnmadd_pd(_mm256_set1_pd(v.cubic2), u2, _mm256_set1_pd(v.square2));
    const __m256d d2 = _mm256_div_pd(_mm256_mul_pd(q2, n2), _mm256_fmadd_pd(threeQuarters, q2, one));
    return _mm256_mul_pd(_mm256_set1_pd(SaturationStage::kReferenceLevel),
                         _mm256_fmadd_pd(gmv, d1, d2));
  }

  // The decimator over the residual group e and the 16 groups before it (older, oldest first),
  // its four lanes not yet summed.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m256d
  Avx2DecimateLanes(const double (*older)[4], __m256d e)
  {
    const saturation_detail::KernelTables& t = saturation_detail::Tables();
    __m256d acc0 = _mm256_mul_pd(e, _mm256_load_pd(t.newestGroup));
    __m256d acc1 = _mm256_mul_pd(_mm256_load_pd(older[0]), _mm256_load_pd(t.olderGroups[0]));
    __m256d acc2 = _mm256_mul_pd(_mm256_load_pd(older[1]), _mm256_load_pd(t.olderGroups[1]));
    __m256d acc3 = _mm256_mul_pd(_mm256_load_pd(older[2]), _mm256_load_pd(t.olderGroups[2]));
    for (int i = 3; i < saturation_detail::kGroups - 2; i += 4) // older groups 3..14
    {
      acc0 = _mm256_fmadd_pd(_mm256_load_pd(older[i]), _mm256_load_pd(t.olderGroups[i]), acc0);
      acc1 = _mm256_fmadd_pd(_mm256_load_pd(older[i + 1]), _mm256_load_pd(t.olderGroups[i + 1]), acc1);
      acc2 = _mm256_fmadd_pd(_mm256_load_pd(older[i + 2]), _mm256_load_pd(t.olderGroups[i + 2]), acc2);
      acc3 = _mm256_fmadd_pd(_mm256_load_pd(older[i + 3]), _mm256_load_pd(t.olderGroups[i + 3]), acc3);
    }
    acc0 = _mm256_fmadd_pd(_mm256_load_pd(older[saturation_detail::kGroups - 2]),
                           _mm256_load_pd(t.olderGroups[saturation_detail::kGroups - 2]), acc0);
    return _mm256_add_pd(_mm256_add_pd(acc0, acc1), _mm256_add_pd(acc2, acc3));
  }

  // Appends the residual group e and returns the decimated residual as lanes (0 + 1) + (2 + 3).
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m256d
  Avx2DecimateAndAppend(SaturationStage& st, __m256d e)
  {
    const __m256d lanes = Avx2DecimateLanes(st.mResiduals + st.mFill, e);
    _mm256_store_pd(st.mResiduals[st.mFill + SaturationStage::kResidualKeep], e);
    ++st.mFill;
    return lanes;
  }

  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline double Avx2LaneSum(__m256d v)
  {
    const __m256d h = _mm256_hadd_pd(v, v);
    return _mm_cvtsd_f64(_mm_add_sd(_mm256_castpd256_pd128(h), _mm256_extractf128_pd(h, 1)));
  }

  // Two channels' lane sums at once, in the one-channel order: {left, right}.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m128d
  Avx2LaneSums(__m256d left, __m256d right)
  {
    const __m256d h = _mm256_hadd_pd(left, right);
    return _mm_add_pd(_mm256_castpd256_pd128(h), _mm256_extractf128_pd(h, 1));
  }

  // Four frames' lane sums at once, in the one-channel order: {frame 0, 1, 2, 3}.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m256d
  Avx2LaneSums(const __m256d (&v)[4])
  {
    const __m256d a = _mm256_hadd_pd(v[0], v[1]);
    const __m256d b = _mm256_hadd_pd(v[2], v[3]);
    return _mm256_add_pd(_mm256_permute2f128_pd(a, b, 0x20), _mm256_permute2f128_pd(a, b, 0x31));
  }

  // The residual filters with their multiply-adds written out, so that one channel alone and two
  // side by side (below) round alike.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline double
  Avx2FilterResidual(SaturationStage& st, double y)
  {
    double dc = std::fma(st.mDcCoeff, st.mDcState, (1.0 - st.mDcCoeff) * y);
    dc = std::fabs(dc) < 1e-18 ? 0.0 : dc;
    double z = std::fma(1.0 - st.mSmoothCoeff, y - dc, st.mSmoothCoeff * st.mSmoothState);
    z = std::fabs(z) < 1e-18 ? 0.0 : z;
    st.mDcState = dc;
    st.mSmoothState = z;
    return z;
  }

  // The residual filters of both channels in one register pair, frame after frame.
  struct Avx2FilterPair
  {
    __m128d dcCoeff, dcGain, smoothCoeff, smoothGain, dc, smooth;

    [[gnu::target("avx2,fma"), gnu::always_inline]] inline Avx2FilterPair(
      const SaturationStage& left, const SaturationStage& right)
      : dcCoeff(_mm_setr_pd(left.mDcCoeff, right.mDcCoeff)),
        dcGain(_mm_sub_pd(_mm_set1_pd(1.0), dcCoeff)),
        smoothCoeff(_mm_setr_pd(left.mSmoothCoeff, right.mSmoothCoeff)),
        smoothGain(_mm_sub_pd(_mm_set1_pd(1.0), smoothCoeff)),
        dc(_mm_setr_pd(left.mDcState, right.mDcState)),
        smooth(_mm_setr_pd(left.mSmoothState, right.mSmoothState))
    {
    }

    [[gnu::target("avx2,fma"), gnu::always_inline]] static inline __m128d FlushTiny(__m128d v)
    {
      const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
      return _mm_andnot_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(1e-18)), v);
    }

    [[gnu::target("avx2,fma"), gnu::always_inline]] inline __m128d Step(__m128d y)
    {
      dc = FlushTiny(_mm_fmadd_pd(dcCoeff, dc, _mm_mul_pd(dcGain, y)));
      smooth = FlushTiny(_mm_fmadd_pd(smoothGain, _mm_sub_pd(y, dc), _mm_mul_pd(smoothCoeff, smooth)));
      return smooth;
    }

    [[gnu::target("avx2,fma"), gnu::always_inline]] inline void Store(SaturationStage& left,
                                                                      SaturationStage& right) const
    {
      _mm_storel_pd(&left.mDcState, dc);
      _mm_storeh_pd(&right.mDcState, dc);
      _mm_storel_pd(&left.mSmoothState, smooth);
      _mm_storeh_pd(&right.mSmoothState, smooth);
    }
  };

  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline double
  Avx2Residual(SaturationStage& st, double x, double gm, double cubic1, const SaturationVoicing& v)
  {
    st.MakeRoom(1);
    const __m256d e = Avx2Curves(Avx2Interpolate(AppendInput(st, x)), gm, cubic1, v);
    return Avx2LaneSum(Avx2DecimateAndAppend(st, e));
  }

  // Four stereo frames at once (the lane sums take four), each step for every frame before the
  // next step: one frame's steps wait on each other for over a hundred cycles, the frames' do not,
  // so laid side by side they overlap in the processor. Each frame's arithmetic is the one-frame
  // path's. Frame has the stage's inputs as members xL, xR, gain, makeup and gainReductionDb;
  // sat[c][k] receives channel c of frame k.
  static constexpr int kSideBySide = 4;
  template <class Frame>
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline void
  Avx2PairBlock(SaturationStage& left, SaturationStage& right, const Frame* frames,
                const SaturationVoicing& v, double (&sat)[2][kSideBySide])
  {
    constexpr int kBlock = kSideBySide;
    bool silent = left.IsQuiet() && right.IsQuiet();
    for (int k = 0; k < kBlock; ++k)
      silent = silent && frames[k].xL == 0.0 && frames[k].xR == 0.0;
    if (silent)
    {
      for (int k = 0; k < kBlock; ++k)
        sat[0][k] = sat[1][k] = 0.0;
      return;
    }
    left.MakeRoom(kBlock);
    right.MakeRoom(kBlock);
    double* const inL = left.mInputs + left.mFill + SaturationStage::kInputKeep;
    double* const inR = right.mInputs + right.mFill + SaturationStage::kInputKeep;
    int zeroL = left.mZeroRun;
    int zeroR = right.mZeroRun;
    for (int k = 0; k < kBlock; ++k)
    {
      inL[k] = frames[k].xL;
      inR[k] = frames[k].xR;
      zeroL = frames[k].xL == 0.0 ? zeroL + 1 : 0;
      zeroR = frames[k].xR == 0.0 ? zeroR + 1 : 0;
    }
    left.mZeroRun = std::min(zeroL, SaturationStage::kQuietAfter);
    right.mZeroRun = std::min(zeroR, SaturationStage::kQuietAfter);

    __m256d eL[kBlock];
    __m256d eR[kBlock];
    for (int k = 0; k < kBlock; ++k)
    {
      eL[k] = Avx2Interpolate(inL + k - SaturationStage::kInputKeep);
      eR[k] = Avx2Interpolate(inR + k - SaturationStage::kInputKeep);
    }
    for (int k = 0; k < kBlock; ++k)
    {
      const double gm = frames[k].gain * frames[k].makeup;
      const double cubic1 = saturation_detail::FirstCubic(frames[k].gainReductionDb, v);
      eL[k] = Avx2Curves(eL[k], gm, cubic1, v);
      eR[k] = Avx2Curves(eR[k], gm, cubic1, v);
    }
    __m256d lanesL[kBlock];
    __m256d lanesR[kBlock];
    for (int k = 0; k < kBlock; ++k)
    {
      lanesL[k] = Avx2DecimateAndAppend(left, eL[k]);
      lanesR[k] = Avx2DecimateAndAppend(right, eR[k]);
    }
    const __m256d yL = Avx2LaneSums(lanesL);
    const __m256d yR = Avx2LaneSums(lanesR);
    // Frame k's {left, right}: frames 0 and 2 in the low pair, 1 and 3 in the high pair.
    const __m256d even = _mm256_unpacklo_pd(yL, yR);
    const __m256d odd = _mm256_unpackhi_pd(yL, yR);
    const __m128d y[kBlock] = {_mm256_castpd256_pd128(even), _mm256_castpd256_pd128(odd),
                               _mm256_extractf128_pd(even, 1), _mm256_extractf128_pd(odd, 1)};
    Avx2FilterPair filters(left, right);
    for (int k = 0; k < kBlock; ++k)
    {
      const __m128d z = filters.Step(y[k]);
      const __m128d x = _mm_setr_pd(frames[k].xL, frames[k].xR);
      const __m128d out =
        _mm_fmadd_pd(_mm_mul_pd(x, _mm_set1_pd(frames[k].gain)), _mm_set1_pd(frames[k].makeup), z);
      _mm_storel_pd(&sat[0][k], out);
      _mm_storeh_pd(&sat[1][k], out);
    }
    filters.Store(left, right);
  }

  // One channel: its multiply-adds are written out, as the pair's and the block's are, so that
  // a channel gives the same bits on every path.
  [[gnu::target("avx2,fma")]] static double Avx2(SaturationStage& st, double x, double gain,
                                                 double makeup, double cubic1,
                                                 const SaturationVoicing& v)
  {
    const double y = Avx2Residual(st, x, gain * makeup, cubic1, v);
    const double z = Avx2FilterResidual(st, y);
    return std::fma(x * gain, makeup, z);
  }

  // Both channels in one call, the filters after them included: the two independent chains
  // interleave, and the call, the settings and the tables are shared. Each channel's arithmetic
  // is exactly the single-channel path's.
  [[gnu::target("avx2,fma"), gnu::always_inline]] static inline void Avx2Pair(SaturationStage& left, SaturationStage& right,
                                                   double xL, double xR, double gain, double makeup,
                                                   double cubic1, const SaturationVoicing& v,
                                                   double& outL, double& outR)
  {
    const double gm = gain * makeup;
    left.MakeRoom(1);
    right.MakeRoom(1);
    const __m256d eL = Avx2Curves(Avx2Interpolate(AppendInput(left, xL)), gm, cubic1, v);
    const __m256d eR = Avx2Curves(Avx2Interpolate(AppendInput(right, xR)), gm, cubic1, v);
    const __m128d y = Avx2LaneSums(Avx2DecimateAndAppend(left, eL), Avx2DecimateAndAppend(right, eR));
    Avx2FilterPair filters(left, right);
    const __m128d z = filters.Step(y);
    filters.Store(left, right);
    const __m128d out =
      _mm_fmadd_pd(_mm_mul_pd(_mm_setr_pd(xL, xR), _mm_set1_pd(gain)), _mm_set1_pd(makeup), z);
    outL = _mm_cvtsd_f64(out);
    outR = _mm_cvtsd_f64(_mm_unpackhi_pd(out, out));
  }

  // The pair for callers built for AVX2 and FMA themselves, which take it inline: the same
  // result as SaturationStage::ProcessPair, without its call and kernel choice.
  [[gnu::target("avx2,fma")]] static void PairForAvx2Callers(
    SaturationStage& left, SaturationStage& right, double xL, double xR, double gain,
    double makeup, double gainReductionDb, const SaturationVoicing& v, double& outL, double& outR)
  {
    if (PairSkips(left, right, xL, xR))
      outL = outR = 0.0;
    else if (BothOnAvx2(left, right))
      Avx2Pair(left, right, xL, xR, gain, makeup, saturation_detail::FirstCubic(gainReductionDb, v),
               v, outL, outR);
    else
      SaturationStage::ProcessPair(left, right, xL, xR, gain, makeup, gainReductionDb, v, outL,
                                   outR);
  }

  // The pair as a character's per-sample code takes it in each of its two builds: the FMA build
  // takes the AVX2 pair inline, the portable build goes through the stage's kernel choice.
  template <bool kFma>
  static void PairForBuild(SaturationStage& left, SaturationStage& right, double xL, double xR,
                           double gain, double makeup, double gainReductionDb,
                           const SaturationVoicing& v, double& outL, double& outR)
  {
    if constexpr (kFma)
      PairForAvx2Callers(left, right, xL, xR, gain, makeup, gainReductionDb, v, outL, outR);
    else
      SaturationStage::ProcessPair(left, right, xL, xR, gain, makeup, gainReductionDb, v, outL,
                                   outR);
  }

  static void BaselinePair(SaturationStage& left, SaturationStage& right, double xL, double xR,
                           double gain, double makeup, double cubic1, const SaturationVoicing& v,
                           double& outL, double& outR)
  {
    outL = left.mKernel(left, xL, gain, makeup, cubic1, v);
    outR = right.mKernel(right, xR, gain, makeup, cubic1, v);
  }

  static bool HasAvx2()
  {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }

  static SaturationStage::Kernel Select(bool allowAvx2)
  {
    return allowAvx2 && HasAvx2() ? &Avx2 : &Baseline;
  }
};

