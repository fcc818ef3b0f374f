#include "engine/SaturationStage.h"

#include "engine/DspMath.h"
#include "engine/SaturationFilters.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int kTaps = SaturationStage::kInterpolatorTaps;
constexpr int kResidual = SaturationStage::kResidualTaps;
constexpr double kInvReference = 1.0 / SaturationStage::kReferenceLevel;

// The filters rearranged for the contiguous history runs: the interpolator transposed so the four
// phases form one vector per history sample, both reversed so the oldest sample meets index 0.
struct KernelTables
{
  alignas(32) double interpolator[kTaps][4];
  alignas(32) double decimator[kResidual];
};

const KernelTables& Tables()
{
  static const KernelTables tables = [] {
    const SaturationFilters& f = SaturationFilters::Get();
    KernelTables t{};
    for (int i = 0; i < kTaps; ++i)
      for (int p = 0; p < 4; ++p)
        t.interpolator[i][p] = f.interpolator[p][kTaps - 1 - i];
    for (int i = 0; i < kResidual; ++i)
      t.decimator[i] = f.decimator[kResidual - 1 - i];
    return t;
  }();
  return tables;
}

// What the curve f(u; a, b) = u - a u^3 / (1 + 0.75 u^2) + b u^2 / (1 + 0.75 u^2) adds to u.
inline double CurveDeviation(double u, double cubic, double square)
{
  const double q = u * u;
  return q * (square - cubic * u) / (1.0 + 0.75 * q);
}
} // namespace

// The interpolator, both curves and the decimator, written so the compiler can keep the four
// phases in one vector. Compiled twice: for the baseline and, where the processor has them, AVX2 and FMA.
struct SaturationKernels
{
  [[gnu::always_inline]] static inline double Body(SaturationStage& st, double x, double gm,
                                                   double cubic1, const SaturationVoicing& v)
  {
    const KernelTables& t = Tables();

    const int w = st.mInputWrite;
    st.mInputHistory[w] = x;
    st.mInputHistory[w + kTaps] = x;
    const double* h = st.mInputHistory + w + 1; // oldest .. newest

    double a[4];
    double b[4];
    for (int p = 0; p < 4; ++p)
    {
      a[p] = t.interpolator[0][p] * h[0];
      b[p] = t.interpolator[1][p] * h[1];
    }
    for (int i = 2; i < kTaps - 1; i += 2)
      for (int p = 0; p < 4; ++p)
      {
        a[p] += t.interpolator[i][p] * h[i];
        b[p] += t.interpolator[i + 1][p] * h[i + 1];
      }

    // Residual of both curves, r f(u2) - s gm, formed from the deviations so that the linear
    // parts cancel exactly: with u1 = s / r and u2 = f(u1) gm it equals r (gm d1 + d2).
    double e[4];
    for (int p = 0; p < 4; ++p)
    {
      const double s = a[p] + b[p] + t.interpolator[kTaps - 1][p] * h[kTaps - 1];
      const double u1 = s * kInvReference;
      const double d1 = CurveDeviation(u1, cubic1, v.square1);
      const double u2 = (u1 + d1) * gm;
      const double d2 = CurveDeviation(u2, v.cubic2, v.square2);
      e[p] = SaturationStage::kReferenceLevel * (gm * d1 + d2);
    }

    st.mInputWrite = w == kTaps - 1 ? 0 : w + 1;

    int rw = st.mResidualWrite;
    for (int p = 0; p < 4; ++p)
    {
      st.mResidualHistory[rw] = e[p];
      st.mResidualHistory[rw + kResidual] = e[p];
      rw = rw == kResidual - 1 ? 0 : rw + 1;
    }
    st.mResidualWrite = rw;

    const double* r = st.mResidualHistory + rw; // oldest .. newest
    double acc[8];
    for (int l = 0; l < 8; ++l)
      acc[l] = t.decimator[l] * r[l];
    for (int i = 8; i < kResidual - 1; i += 8)
      for (int l = 0; l < 8; ++l)
        acc[l] += t.decimator[i + l] * r[i + l];
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7])) +
           t.decimator[kResidual - 1] * r[kResidual - 1];
  }

  static double Baseline(SaturationStage& st, double x, double gm, double cubic1,
                         const SaturationVoicing& v)
  {
    return Body(st, x, gm, cubic1, v);
  }

  [[gnu::target("avx2,fma")]] static double Avx2(SaturationStage& st, double x, double gm,
                                                 double cubic1, const SaturationVoicing& v)
  {
    return Body(st, x, gm, cubic1, v);
  }

  static SaturationStage::Kernel Select()
  {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      return &Avx2;
    return &Baseline;
  }
};

SaturationStage::SaturationStage() : mKernel(SaturationKernels::Select()) {}

void SaturationStage::Prepare(double sampleRate, double cornerHz)
{
  mDcCoeff = std::exp(-2.0 * std::numbers::pi * 5.0 / sampleRate);
  mSmoothCoeff = std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  Clear();
}

void SaturationStage::Clear()
{
  for (double& v : mInputHistory)
    v = 0.0;
  FillDelayLine(mResidualHistory, 2 * kResidualTaps, 0.0);
  mInputWrite = 0;
  mResidualWrite = 0;
  mDcState = 0.0;
  mSmoothState = 0.0;
}

double SaturationStage::Process(double x, double gain, double makeup, double gainReductionDb,
                                const SaturationVoicing& voicing)
{
  const double amount = dsp::Clamp(gainReductionDb / 6.0, 0.0, 1.5);
  const double cubic1 = voicing.cubic1Base + voicing.cubic1PerAmount * amount;
  const double gm = gain * makeup;
  const double y = mKernel(*this, x, gm, cubic1, voicing);

  mDcState = mDcCoeff * mDcState + (1.0 - mDcCoeff) * y;
  if (std::fabs(mDcState) < 1e-18)
    mDcState = 0.0;
  double z = (1.0 - mSmoothCoeff) * (y - mDcState) + mSmoothCoeff * mSmoothState;
  if (std::fabs(z) < 1e-18)
    z = 0.0;
  mSmoothState = z;
  return x * gain * makeup + z;
}

void FillDelayLine(double* history, int length, double value)
{
  for (int i = 0; i < length; ++i)
    history[i] = value;
}
