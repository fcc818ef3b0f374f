#pragma once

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

struct KernelSet
{
  const char* name;

  // Samples as the engine takes them: not finite gives 0, beyond +-1000 is limited to it.
  void (*usableSamples)(const double* x, int n, double* out);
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
  // The extremes of x times g (g may be null: 1), and the largest magnitude of x.
  Extremes (*extremes)(const double* x, const double* g, int n);
  double (*peakMagnitude)(const double* x, int n);
  // The largest value, at least 0 (NaN counts for nothing).
  double (*largest)(const double* x, int n);
};

// The build for this processor, chosen at the first call.
const KernelSet& Kernels();
// Both builds, for the tests that compare them: the AVX2 one is null where the processor lacks
// AVX2 or FMA.
const KernelSet& PortableKernels();
const KernelSet* Avx2Kernels();
// Tests only, on one thread: every later Kernels() gives this set (null: the chosen one again).
void UseKernelsForTesting(const KernelSet* set);

// For the scope of a test: the engine runs on the given build.
struct ScopedKernels
{
  explicit ScopedKernels(const KernelSet* set) { UseKernelsForTesting(set); }
  ~ScopedKernels() { UseKernelsForTesting(nullptr); }
  ScopedKernels(const ScopedKernels&) = delete;
  ScopedKernels& operator=(const ScopedKernels&) = delete;
};
} // namespace kernels
