// The block kernels' one source, included once by each build (KernelsPortable.cpp,
// KernelsAvx2.cpp) inside a namespace of its own. Each kernel runs four frames at a time as one
// simd::Vec and the frames left over one at a time, through the same function template of
// CurveMath.h or ExpLog.h, so the two can differ by rounding alone.
#include "engine/SaturationFilters.h"
#include "engine/kernels/CurveMath.h"
#include "engine/kernels/Kernels.h"

namespace
{
using simd::Vec;

// f(T x) on every value of a block: four at a time, then one at a time.
template <class F>
[[gnu::always_inline]] inline void EachValue(const double* in, int n, double* out, F f)
{
  int i = 0;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
    simd::Store(out + i, f(simd::Load(in + i)));
  for (; i < n; ++i)
    out[i] = f(in[i]);
}

template <class T>
[[gnu::always_inline]] inline T Usable(T x)
{
  const T limited = x > 1000.0 ? simd::Splat<T>(1000.0) : (x < -1000.0 ? simd::Splat<T>(-1000.0) : x);
  return x - x == 0.0 ? limited : simd::Splat<T>(0.0); // x - x is NaN exactly when x is not finite
}

void UsableSamples(const double* x, int n, double* out)
{
  EachValue(x, n, out, [](auto v) { return Usable(v); });
}

constexpr double kDbToLn = 2.302585092994045684 / 20.0;
constexpr double kLnToDb = 20.0 / 2.302585092994045684;

void DbToGain(const double* db, double sign, int n, double* gain)
{
  EachValue(db, n, gain, [sign](auto v) { return simd::Exp((sign * v) * kDbToLn); });
}

void GainToDb(const double* gain, double floor, int n, double* db)
{
  EachValue(gain, n, db, [floor](auto v) { return simd::Log(v > floor ? v : decltype(v){} + floor) * kLnToDb; });
}

void OnePoleCoeffs(const double* seconds, double fs, int n, double* coeff)
{
  EachValue(seconds, n, coeff, [fs](auto t) { return simd::Exp(-1.0 / (t * fs)); });
}

void CleanCurve(const double* levelDb, double thresholdDb, double slope, bool softKnee, int n, double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) { return simd::CleanCurve(v, thresholdDb, slope, softKnee); });
}

void OptoCurve(const double* levelDb, double peakReduction, int n, double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) { return simd::OptoCurve(v, peakReduction); });
}

void VcaCurve(const double* levelDb, double thresholdDb, double kneeDb, double kneeScale, double slope, int n,
              double* grDb)
{
  EachValue(levelDb, n, grDb, [=](auto v) { return simd::VcaCurve(v, thresholdDb, kneeDb, kneeScale, slope); });
}

void MixFactors(const double* inputGain, const double* g, const kernels::MixTerms& t, int n, double* inputFactor,
                double* compressedFactor)
{
  const auto factors = [](auto gi, auto gain, auto go, auto mix, auto delta, auto bypass, auto& a, auto& b) {
    const auto through = go * (1.0 - bypass);
    a = gi * through * (delta * (1.0 - gain) + (1.0 - delta) * (1.0 - mix)) + bypass;
    b = through * (1.0 - delta) * mix;
  };
  int i = 0;
  using simd::Load;
  for (; i + simd::kLanes <= n; i += simd::kLanes)
  {
    Vec a, b;
    factors(Load(inputGain + i), Load(g + i), Load(t.outputGain + i), Load(t.mix + i), Load(t.delta + i),
            Load(t.bypass + i), a, b);
    simd::Store(inputFactor + i, a);
    simd::Store(compressedFactor + i, b);
  }
  for (; i < n; ++i)
    factors(inputGain[i], g[i], t.outputGain[i], t.mix[i], t.delta[i], t.bypass[i], inputFactor[i],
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
// decimator's 17 groups of taps meet the residual groups, newest last. The channels of a frame go
// side by side: their long chains of the curves' divisions overlap.
template <int kChannels>
[[gnu::always_inline]] inline void Residuals(const kernels::SaturationChannel* channels, const double* gm,
                                             const double* cubic1, const kernels::SaturationCurves& curves, int n)
{
  constexpr double kReference = 0.12589254117941673; // -18 dBFS meets the curves at 1
  const SaturationFilters& f = SaturationFilters::Get();
  for (int i = 0; i < n; ++i)
  {
    const double frameGm = gm[i];
    const Vec frameCubic = simd::Broadcast(cubic1[i]);
    for (int c = 0; c < kChannels; ++c)
    {
      const double* window = channels[c].inputs + i; // the 13 inputs up to frame i, oldest first
      // Four partial sums, so that no sum waits on more than three others.
      Vec part[4];
      for (int l = 0; l < 4; ++l)
        part[l] = simd::Load(f.interpolatorRows[l]) * window[l];
      for (int j = 4; j < 12; j += 4)
        for (int l = 0; l < 4; ++l)
          part[l] += simd::Load(f.interpolatorRows[j + l]) * window[j + l];
      const Vec s = ((part[0] + part[1]) + (part[2] + part[3])) + simd::Load(f.interpolatorRows[12]) * window[12];
      const Vec u1 = s * (1.0 / kReference);
      const Vec d1 = CurveDeviation(u1, frameCubic, curves.square1);
      const Vec u2 = (u1 + d1) * frameGm;
      const Vec d2 = CurveDeviation(u2, simd::Broadcast(curves.cubic2), curves.square2);
      simd::Store(channels[c].residuals[16 + i], kReference * (frameGm * d1 + d2));
    }
  }
  // Each frame's 17 groups, oldest first, meet the taps in four partial sums.
  const auto decimate = [&f](const double(*groups)[4]) {
    Vec part[4];
    for (int l = 0; l < 4; ++l)
      part[l] = simd::Load(groups[16 - l]) * simd::Load(f.decimatorGroups[l]);
    for (int g = 4; g < 16; g += 4)
      for (int l = 0; l < 4; ++l)
        part[l] += simd::Load(groups[16 - g - l]) * simd::Load(f.decimatorGroups[g + l]);
    return ((part[0] + part[1]) + (part[2] + part[3])) + simd::Load(groups[0]) * simd::Load(f.decimatorGroups[16]);
  };
  for (int c = 0; c < kChannels; ++c)
  {
    const double(*residuals)[4] = channels[c].residuals;
    double* y = channels[c].y;
    int i = 0;
    for (; i + 4 <= n; i += 4)
      simd::Store(y + i, simd::LaneSums(decimate(residuals + i), decimate(residuals + i + 1),
                                        decimate(residuals + i + 2), decimate(residuals + i + 3)));
    for (; i < n; ++i)
      y[i] = simd::LaneSum(decimate(residuals + i));
  }
}

void SaturationResidual(const kernels::SaturationChannel* channels, int channelCount, const double* gm,
                        const double* cubic1, const kernels::SaturationCurves& curves, int n)
{
  if (channelCount == 2)
    Residuals<2>(channels, gm, cubic1, curves, n);
  else
    Residuals<1>(channels, gm, cubic1, curves, n);
}

// x counts where it is finite: elsewhere as 0, which leaves every extreme as it is.
template <class T>
[[gnu::always_inline]] inline T Counted(T x)
{
  return x - x == 0.0 ? x : simd::Splat<T>(0.0);
}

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
    peak = simd::Max(Counted(simd::Abs(simd::Load(x + i))), peak);
  double largest = simd::LargestLane(peak);
  for (; i < n; ++i)
    largest = simd::Max(Counted(simd::Abs(x[i])), largest);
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
} // namespace

extern const kernels::KernelSet TQ_KERNEL_SET;
const kernels::KernelSet TQ_KERNEL_SET = {
  TQ_KERNEL_NAME, UsableSamples, DbToGain, GainToDb, OnePoleCoeffs, CleanCurve, OptoCurve, VcaCurve, MixFactors,
  SaturationResidual, ExtremesOf, PeakMagnitude, Largest,
};
