#pragma once

#include "engine/kernels/Formulas.h"

#include <atomic>
#include <cstdint>

// The engine's block kernels: the stages that take every frame of a block on its own, with no
// state carried from frame to frame, so that they run four frames (or four phases) at a time. One
// source (KernelBodies.h) is built twice, portable and for AVX2 with FMA; the processor is asked
// once which to use (Kernels()). The builds agree within rounding, not bit for bit.
//
// Arrays may be unaligned; n may be 0. Audio thread; nothing allocates.
namespace kernels
{
// What the output stage takes per frame besides the signal: the smoothed output gain, wet share,
// delta and bypass switches.
struct MixTerms
{
  const double* outputGain;
  const double* mix;
  const double* delta;
  const double* bypass;
};

// The saturation voicing's fixed coefficients (the first cubic changes with the reduction).
struct SaturationCurves
{
  double square1;
  double cubic2;
  double square2;
};

// One channel of the saturation's block: inputs holds the 12 inputs before the block and then its
// n; residuals the 16 residual groups of four before it, and receives the block's n after them;
// y receives the decimated residual of each frame.
struct SaturationChannel
{
  const double* inputs;
  double (*residuals)[4];
  double* y;
};

// Largest values and magnitudes of a block, all starting at 0, for the meters: samples that are
// not finite count for nothing.
struct Extremes
{
  double lowest = 0.0;  // the smallest sample (never above 0)
  double highest = 0.0; // the largest (never below 0)
};

// The side-chain filter's terms for one cutoff g, with r = 1 / (1 + g (g + sqrt 2)): a channel's
// step, its band-pass and low-pass written out in the states themselves (SidechainFilter),
//   s1' = toS1 (x - s2) + keepS1 s1,  s2' = (toS2 x + keepS2 s2) + toS1 s1,
//   y   = outGain ((x - s2) - outS1 s1).
struct SidechainTerms
{
  double toS1;    // 2 g r
  double keepS1;  // 2 r - 1
  double toS2;    // 2 g g r
  double keepS2;  // 1 - 2 g g r
  double outGain; // r
  double outS1;   // sqrt 2 + g
};

// n frames of the side-chain filter's four channels side by side, each frame's high-pass blended
// with its input by the switch's fade. Every array holds the block's n frames.
struct SidechainBlock
{
  const double* in[4];
  double* out[4];
  double* s1; // the four channels' states, updated
  double* s2;
  const SidechainTerms* terms; // one per frame while the cutoff glides, else one for all
  bool gliding;
  const double* fade; // per frame
};

// The signals of a run of frames that the block processing meters (frameMeters).
struct MeteredFrames
{
  const double* mainL;
  const double* mainR;
  const double* gain; // each frame's input gain
  const double* outL;
  const double* outR;
  const double* reductions;
  const double* detectorL; // null: none
  const double* detectorR; // null: the left one alone
  bool detectorGained;     // the detector's samples are taken times the frame's input gain
};

// What the meters take from them.
struct FrameMeters
{
  Extremes input[2];      // each main channel's samples times the frame's input gain
  double output[2] = {};  // each output channel's largest magnitude
  double reduction = 0.0; // the largest gain reduction
  double detector = 0.0;  // the detector's largest magnitude
};

struct KernelSet
{
  const char* name;

  // Samples as the engine takes them: not finite gives 0, beyond +-1000 is limited to it.
  void (*usableSamples)(const double* x, int n, double* out);
  // Samples that are not finite give 0, the rest pass as they are.
  void (*finiteSamples)(const double* x, int n, double* out);
  // gain = 10^(sign db / 20).
  void (*dbToGain)(const double* db, double sign, int n, double* gain);
  // db = 20 log10(max(gain, floor)).
  void (*gainToDb)(const double* gain, double floor, int n, double* db);
  // The one-pole coefficient exp(-1 / (seconds fs)) of each time.
  void (*onePoleCoeffs)(const double* seconds, double fs, int n, double* coeff);
  // The static curves (CurveMath.h) over a block of levels.
  void (*cleanCurve)(const double* levelDb, double thresholdDb, double slope, bool softKnee, int n, double* grDb);
  void (*optoCurve)(const double* levelDb, double peakReduction, int n, double* grDb);
  void (*vcaCurve)(const double* levelDb, double thresholdDb, double kneeDb, double kneeScale, double slope, int n,
                   double* grDb);
  // The characters' common last step. With x = gi dry the gained input, s the compressed signal
  // and g the gain factor, the Part's output y go (1 - bypass) + bypass dry, where
  //   y = delta (1 - g) x + (1 - delta) ((1 - mix) x + mix s),
  // is dry A + s B for every channel alike, with
  //   A = gi go (1 - bypass) (delta (1 - g) + (1 - delta) (1 - mix)) + bypass,
  //   B = go (1 - bypass) (1 - delta) mix.
  // Every term is non-negative (s has the sign of dry), so the factored form cancels nothing.
  void (*mixFactors)(const double* inputGain, const double* g, const MixTerms& terms, int n, double* inputFactor,
                     double* compressedFactor);
  // The saturation's interpolator, curves and decimator for n base-rate frames of one or two
  // channels with the same gm and first cubic per frame (SaturationStage).
  void (*saturationResidual)(const SaturationChannel* channels, int channelCount, const double* gm,
                             const double* cubic1, const SaturationCurves& curves, int n);
  // The same for one frame (the engine's per-sample road).
  void (*saturationResidualFrame)(const SaturationChannel* channels, int channelCount, const double* gm,
                                  const double* cubic1, const SaturationCurves& curves);
  // The side-chain filter over a block (SidechainBlock): a sample that is not finite, or states that
  // leave the finite range, clear the channel's states and give a high-pass value of 0; states
  // below 1e-25 in magnitude become 0.
  void (*sidechainFilter)(const SidechainBlock& block, int n);
  // For the first `channels` (2 or 4) signals x[c]: sums[c] = {sum of w1[j] x[c][j], sum of w2[j] x[c][j]}
  // over the n frames.
  void (*weightedSums)(const double* const* x, int channels, const double* w1, const double* w2, int n,
                       double (*sums)[2]);
  // The extremes of x times g (g may be null: 1), and the largest magnitude of x.
  Extremes (*extremes)(const double* x, const double* g, int n);
  double (*peakMagnitude)(const double* x, int n);
  // The largest value, at least 0 (NaN counts for nothing).
  double (*largest)(const double* x, int n);
  // The three above for the frames of the block processing in one pass.
  FrameMeters (*frameMeters)(const MeteredFrames& frames, int n);
};

namespace detail
{
// The build in use, null until the first call asks the processor.
extern std::atomic<const KernelSet*> gChosenKernels;
const KernelSet& ChooseKernels();
} // namespace detail

// The build for this processor, chosen at the first call. Inline: the engine's per-sample
// operations call it every frame.
inline const KernelSet& Kernels()
{
  const KernelSet* chosen = detail::gChosenKernels.load(std::memory_order_relaxed);
  return chosen != nullptr ? *chosen : detail::ChooseKernels();
}
// Both builds, for the tests that compare them: the AVX2 one is null where the processor lacks
// AVX2 or FMA.
const KernelSet& PortableKernels();
const KernelSet* Avx2Kernels();
// Tests only, on one thread: every later Kernels() gives this set (null: the chosen one again).
void UseKernelsForTesting(const KernelSet* set);

// The kernels as the engine calls them. Blocks shorter than a vector (the engine's per-sample
// operations hand over one frame) are worked out here in place with the same formulas: a call
// through the table would cost more than the work. So is a block whose values all hold still
// (silence, a settled setting): once, for all of them.
namespace detail
{
template <class F>
[[gnu::always_inline]] inline bool InPlace(const double* in, int n, double* out, F f)
{
  if (n < simd::kLanes)
  {
    for (int i = 0; i < n; ++i)
      out[i] = f(in[i]);
    return true;
  }
  // Signal tells at its first and last values; a block that passes them is scanned in one pass.
  if (in[1] != in[0] || in[n - 1] != in[0])
    return false;
  std::uint64_t differ = 0; // bits in which some value differs from the first (in one vector pass)
  const std::uint64_t first = simd::BitsOf(in[0]);
  for (int i = 2; i < n - 1; ++i)
    differ |= simd::BitsOf(in[i]) ^ first;
  if (differ != 0)
    return false;
  const double value = f(in[0]);
  for (int i = 0; i < n; ++i)
    out[i] = value;
  return true;
}
} // namespace detail

inline void UsableSamples(const double* x, int n, double* out)
{
  if (!detail::InPlace(x, n, out, [](double v) { return simd::Usable(v); }))
    Kernels().usableSamples(x, n, out);
}

inline void FiniteSamples(const double* x, int n, double* out)
{
  if (!detail::InPlace(x, n, out, [](double v) { return simd::Counted(v); }))
    Kernels().finiteSamples(x, n, out);
}

// A frame without reduction (below the threshold, the usual case a frame at a time) is unity
// without the exponential, which gives it exactly.
inline void DbToGain(const double* db, double sign, int n, double* gain)
{
  if (!detail::InPlace(db, n, gain, [sign](double v) { return v == 0.0 ? 1.0 : simd::DbToGain(v, sign); }))
    Kernels().dbToGain(db, sign, n, gain);
}

inline void GainToDb(const double* gain, double floor, int n, double* db)
{
  if (!detail::InPlace(gain, n, db, [floor](double v) { return simd::GainToDb(v, floor); }))
    Kernels().gainToDb(gain, floor, n, db);
}

inline void OnePoleCoeffs(const double* seconds, double fs, int n, double* coeff)
{
  if (!detail::InPlace(seconds, n, coeff, [fs](double v) { return simd::OnePoleCoeff(v, fs); }))
    Kernels().onePoleCoeffs(seconds, fs, n, coeff);
}

inline void CleanCurve(const double* levelDb, double thresholdDb, double slope, bool softKnee, int n, double* grDb)
{
  if (!detail::InPlace(levelDb, n, grDb,
                       [=](double v) { return simd::CleanCurve(v, thresholdDb, slope, softKnee); }))
    Kernels().cleanCurve(levelDb, thresholdDb, slope, softKnee, n, grDb);
}

inline void OptoCurve(const double* levelDb, double peakReduction, int n, double* grDb)
{
  if (!detail::InPlace(levelDb, n, grDb, [=](double v) { return simd::OptoCurve(v, peakReduction); }))
    Kernels().optoCurve(levelDb, peakReduction, n, grDb);
}

inline void VcaCurve(const double* levelDb, double thresholdDb, double kneeDb, double kneeScale, double slope, int n,
                     double* grDb)
{
  if (!detail::InPlace(levelDb, n, grDb,
                       [=](double v) { return simd::VcaCurve(v, thresholdDb, kneeDb, kneeScale, slope); }))
    Kernels().vcaCurve(levelDb, thresholdDb, kneeDb, kneeScale, slope, n, grDb);
}

inline void MixFactors(const double* inputGain, const double* g, const MixTerms& t, int n, double* inputFactor,
                       double* compressedFactor)
{
  if (n >= simd::kLanes)
    return Kernels().mixFactors(inputGain, g, t, n, inputFactor, compressedFactor);
  for (int i = 0; i < n; ++i)
    simd::MixFactors(inputGain[i], g[i], t.outputGain[i], t.mix[i], t.delta[i], t.bypass[i], inputFactor[i],
                     compressedFactor[i]);
}

inline Extremes ExtremesOf(const double* x, const double* g, int n)
{
  return Kernels().extremes(x, g, n);
}

inline double PeakMagnitude(const double* x, int n)
{
  return Kernels().peakMagnitude(x, n);
}

inline double Largest(const double* x, int n)
{
  return Kernels().largest(x, n);
}

inline FrameMeters MeterFrames(const MeteredFrames& frames, int n)
{
  return Kernels().frameMeters(frames, n);
}

// For the scope of a test: the engine runs on the given build.
struct ScopedKernels
{
  explicit ScopedKernels(const KernelSet* set) { UseKernelsForTesting(set); }
  ~ScopedKernels() { UseKernelsForTesting(nullptr); }
  ScopedKernels(const ScopedKernels&) = delete;
  ScopedKernels& operator=(const ScopedKernels&) = delete;
};
} // namespace kernels
