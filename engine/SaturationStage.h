#pragma once

#include "engine/CharacterBlock.h"

// Oversampled saturation of one channel, shared by OPTO, FET and VCA. Two soft curves in series,
// evaluated at four times the sample rate; only their residual (distorted minus linear) goes
// through the polyphase interpolator and the decimator, so the linear path has no delay and the
// stage adds no latency. The residual then passes a 5 Hz DC blocker and an output low-pass.
//
// A block runs as its stages: the interpolator, the curves and the decimator over the whole block
// (a block kernel), then the two one-pole filters frame by frame.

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

  // Sets both filter coefficients for the rate and the low-pass corner, then clears.
  void Prepare(double sampleRate, double cornerHz);
  // Empties the histories and both filter states; keeps the coefficients.
  void Clear();
  // n base-rate samples (at most CharacterBlock::kMaxFrames): x gain makeup plus the filtered
  // residual of the curves, the amount set by each frame's gain reduction in dB.
  void Process(const double* x, const double* gain, const double* makeup, const double* grDb,
               const SaturationVoicing& voicing, int n, double* out);
  // One sample.
  double Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& voicing);
  // Both channels of a block with the same gains: the same as Process on each, their filters run
  // side by side.
  static void ProcessPair(SaturationStage& left, SaturationStage& right, const double* xL, const double* xR,
                          const double* gain, const double* makeup, const double* grDb,
                          const SaturationVoicing& voicing, int n, double* outL, double* outR);

  // Silent input into a stage whose histories and filters hold nothing but zeros gives exactly 0
  // and leaves it as it is, so such blocks skip the work: digital silence costs next to nothing.
  bool IsQuiet() const { return mZeroRun >= kQuietAfter && mDcState == 0.0 && mSmoothState == 0.0; }

  double GetDcState() const { return mDcState; }
  double GetSmoothState() const { return mSmoothState; }

private:
  static constexpr int kInputsKept = kInterpolatorTaps - 1; // inputs before the newest
  static constexpr int kGroupsKept = 16; // residual groups of four (one base-rate frame each) before the newest
  // Zero inputs in a row, up to kQuietAfter: by then both histories hold only zeros (13 inputs
  // reach the interpolator, 17 residual groups the decimator).
  static constexpr int kQuietAfter = kInterpolatorTaps + kGroupsKept + 1;

  // The decimated residual of each frame of one or two stages (the same gains); works[c] false,
  // with nothing changed, for silence into a quiet stage, whose output is 0. Returns how many work.
  static int Residuals(SaturationStage* const* stages, const double* const* x, int count, const double* gain,
                       const double* makeup, const double* grDb, const SaturationVoicing& voicing, int n,
                       double* const* y, bool* works);
  // The DC blocker and the output low-pass of one residual.
  double Filter(double y, double& dc, double& smooth) const;
  void StoreFilters(double dc, double smooth);
  void Finish(const double* x, const double* gain, const double* makeup, const double* y, int n, double* out);

  double mInputs[kInputsKept] = {};
  double mResiduals[kGroupsKept][4] = {};
  int mZeroRun = kQuietAfter;
  double mDcState = 0.0;
  double mDcCoeff = 0.0;
  double mSmoothState = 0.0;
  double mSmoothCoeff = 0.0;
};
