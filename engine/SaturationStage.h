#pragma once

// Oversampled saturation of one channel, shared by OPTO, FET and VCA. Two soft curves in series,
// evaluated at four times the sample rate; only their residual (distorted minus linear) goes
// through the polyphase interpolator and the decimator, so the linear path has no delay and the
// stage adds no latency. The residual then passes a 5 Hz DC blocker and an output low-pass.

// Coefficients of the two curves; the first cubic grows with the saturation amount d.
struct SaturationVoicing
{
  double cubic1Base;
  double cubic1PerAmount;
  double square1;
  double cubic2;
  double square2;
};

inline constexpr SaturationVoicing kVoicingOpto{0.003, 0.018, 0.001, 0.004, 0.002};
inline constexpr SaturationVoicing kVoicingFet{0.005, 0.009, 0.003, 0.004, 0.002};
inline constexpr SaturationVoicing kVoicingFetAll{0.018, 0.04, 0.012, 0.009, 0.005};
inline constexpr SaturationVoicing kVoicingVca{0.0015, 0.002, 0.0007, 0.001, 0.0008};

class SaturationStage
{
public:
  static constexpr int kInterpolatorTaps = 13;
  static constexpr int kResidualTaps = 65;
  // -18 dBFS: a sample of this amplitude meets the curves at 1.
  static constexpr double kReferenceLevel = 0.12589254117941673;

  SaturationStage();

  // Sets both filter coefficients for the rate and the low-pass corner, then clears.
  void Prepare(double sampleRate, double cornerHz);
  // Empties both rings and both filter states; keeps the coefficients.
  void Clear();
  // One base-rate sample: x * gain * makeup plus the filtered residual of the curves.
  double Process(double x, double gain, double makeup, double gainReductionDb,
                 const SaturationVoicing& voicing);
  // Two channels with the same settings at once (the same result as Process on each, bit for
  // bit, at a lower cost).
  static void ProcessPair(SaturationStage& left, SaturationStage& right, double xL, double xR,
                          double gain, double makeup, double gainReductionDb,
                          const SaturationVoicing& voicing, double& outL, double& outR);

  // The stage picks its AVX2 kernel where the processor has it; this keeps it on the portable
  // one (tests compare both, benchmarks measure both).
  void UseBaselineKernel();

  // Silent input into a stage whose filters hold nothing but zeros gives exactly 0 and leaves it
  // as it is, so such frames skip the work: digital silence costs next to nothing.
  bool IsQuiet() const { return mZeroRun >= kQuietAfter && mDcState == 0.0 && mSmoothState == 0.0; }

  double GetDcState() const { return mDcState; }
  double GetSmoothState() const { return mSmoothState; }

private:
  friend struct SaturationKernels;

  // Inputs and residuals (in groups of four: one group per base-rate sample, phases 0..3) are
  // kept in linear runs that slide: each frame appends to the end, and when a run is full its most
  // recent entries move back to its start. The filters thus read one contiguous window without
  // wrap-around, and a group of frames needs one check for room.
  static constexpr int kResidualGroups = 17;              // the 65 residuals the decimator reads
  static constexpr int kInputKeep = kInterpolatorTaps - 1; // inputs kept before the newest
  static constexpr int kResidualKeep = kResidualGroups - 1;
  static constexpr int kSlide = 64; // frames appended between two moves
  alignas(32) double mInputs[kInputKeep + kSlide] = {};
  alignas(32) double mResiduals[kResidualKeep + kSlide][4] = {};
  // Frames appended since the last move: the newest frame's inputs are mInputs[mFill ..
  // mFill + 12], the groups before it mResiduals[mFill .. mFill + 15].
  int mFill = 0;
  // Zero inputs in a row, up to kQuietAfter: by then both windows hold only zeros (13 inputs reach
  // the interpolator, 17 residual groups the decimator).
  static constexpr int kQuietAfter = kInterpolatorTaps + kResidualGroups;
  int mZeroRun = kQuietAfter;
  double mDcState = 0.0;
  double mDcCoeff = 0.0;
  double mSmoothState = 0.0;
  double mSmoothCoeff = 0.0;
  using Kernel = double (*)(SaturationStage&, double x, double gain, double makeup,
                            double cubic1, const SaturationVoicing&);
  Kernel mKernel = nullptr;
  using PairKernel = void (*)(SaturationStage&, SaturationStage&, double xL, double xR,
                              double gain, double makeup, double cubic1, const SaturationVoicing&,
                              double& outL, double& outR);

  // Room for n more frames (n <= kSlide) in both runs, moving their recent entries back if need be.
  void MakeRoom(int n)
  {
    if (mFill + n > kSlide)
      Slide();
  }
  void Slide();

  // The DC blocker and the output low-pass of one decimated residual.
  double FilterResidual(double y);
};

// Fills a residual history with one value.
void FillDelayLine(double* history, int length, double value);
