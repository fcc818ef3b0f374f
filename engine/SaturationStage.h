#pragma once

#include "engine/CharacterBlock.h"
#include "engine/DspMath.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>
#include <cstring>

// Oversampled saturation of one channel, shared by OPTO, FET and VCA. Two soft curves in series,
// evaluated at four times the sample rate; only their residual (distorted minus linear) goes
// through the polyphase interpolator and the decimator, so the linear path has no delay and the
// stage adds no latency. The residual then passes a 5 Hz DC blocker and an output low-pass.
//
// A block runs as its stages: the interpolator, the curves and the decimator over the whole block
// (a block kernel reading the histories where they lie), then the two one-pole filters frame by
// frame. Inline, so that a character's block of one frame reduces to straight code around the
// kernel.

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
  [[gnu::always_inline]] void Process(const double* x, const double* gain, const double* makeup, const double* grDb,
               const SaturationVoicing& voicing, int n, double* out)
  {
    SaturationStage* const stages[1] = {this};
    const double* const in[1] = {x};
    double* const outs[1] = {out};
    Run(stages, in, gain, makeup, grDb, voicing, n, outs);
  }
  // One sample.
  double Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& voicing);
  // Both channels of a block with the same gains: the same as Process on each, their kernel in
  // one call and their filters side by side.
  [[gnu::always_inline]] static void ProcessPair(SaturationStage& left, SaturationStage& right, const double* xL,
                                                 const double* xR, const double* gain, const double* makeup,
                                                 const double* grDb, const SaturationVoicing& voicing, int n,
                                                 double* outL, double* outR)
  {
    SaturationStage* const stages[2] = {&left, &right};
    const double* const in[2] = {xL, xR};
    double* const outs[2] = {outL, outR};
    Run(stages, in, gain, makeup, grDb, voicing, n, outs);
  }

  // Silent input into a stage whose histories and filters hold nothing but zeros gives exactly 0
  // and leaves it as it is, so such blocks skip the work: digital silence costs next to nothing.
  bool IsQuiet() const { return mZeroRun >= kQuietAfter && mDcState == 0.0 && mSmoothState == 0.0; }

  double GetDcState() const { return mDcState; }
  double GetSmoothState() const { return mSmoothState; }

private:
  static constexpr int kMax = CharacterBlock::kMaxFrames;
  static constexpr int kInputsKept = kInterpolatorTaps - 1; // inputs before the newest
  static constexpr int kGroupsKept = 16; // residual groups of four (one base-rate frame each) before the newest
  // Zero inputs in a row, up to kQuietAfter: by then both histories hold only zeros (13 inputs
  // reach the interpolator, 17 residual groups the decimator).
  static constexpr int kQuietAfter = kInterpolatorTaps + kGroupsKept + 1;
  // The histories run on through room for this many frames before their kept ends move back.
  static constexpr int kRoom = 2 * kMax;
  static constexpr double kFilterFlush = 1e-18;

  template <int kChannels>
  [[gnu::always_inline]] static void Run(SaturationStage* const (&stages)[kChannels],
                                         const double* const (&x)[kChannels], const double* gain,
                                         const double* makeup, const double* grDb, const SaturationVoicing& v,
                                         int n, double* const (&out)[kChannels]);

  // The block's n inputs appended to the history (moving its kept end back first if there is no
  // room), and where the kernel reads and writes this channel.
  kernels::SaturationChannel Append(const double* x, int n, double* y);

  // The DC blocker and the output low-pass of one residual. Their states below 1e-18 become 0, so
  // that silence leaves nothing subnormal: once a block, off their chains from frame to frame
  // (below that level a state changes the output by less than 1e-18).
  double Filter(double y, double& dc, double& smooth) const
  {
    dc = mDcCoeff * dc + (1.0 - mDcCoeff) * y;
    smooth = (1.0 - mSmoothCoeff) * (y - dc) + mSmoothCoeff * smooth;
    return smooth;
  }

  // The oldest frame the kernel reads: the histories' kept ends start here.
  int mStart = 0;
  int mZeroRun = kQuietAfter;
  double mDcState = 0.0;
  double mDcCoeff = 0.0;
  double mSmoothState = 0.0;
  double mSmoothCoeff = 0.0;
  double mInputs[kInputsKept + kRoom] = {};
  double mResiduals[kGroupsKept + kRoom][4] = {};
};

inline kernels::SaturationChannel SaturationStage::Append(const double* x, int n, double* y)
{
  if (mStart + n > kRoom)
  {
    // The kept ends lie beyond a block's length from the front: they never overlap it.
    std::memcpy(mInputs, mInputs + mStart, sizeof(mInputs[0]) * kInputsKept);
    std::memcpy(mResiduals, mResiduals + mStart, sizeof(mResiduals[0]) * kGroupsKept);
    mStart = 0;
  }
  std::copy(x, x + n, mInputs + mStart + kInputsKept);
  const kernels::SaturationChannel channel{mInputs + mStart, mResiduals + mStart, y};
  mStart += n;
  return channel;
}

template <int kChannels>
inline void SaturationStage::Run(SaturationStage* const (&stages)[kChannels], const double* const (&x)[kChannels],
                                 const double* gain, const double* makeup, const double* grDb,
                                 const SaturationVoicing& v, int n, double* const (&out)[kChannels])
{
  // The decimated residual of each working channel: silence into a quiet stage gives 0 and
  // changes nothing; silence after histories of zeros gives a residual of 0.
  double y[kChannels][kMax];
  kernels::SaturationChannel computed[kChannels];
  int computing = 0;
  bool works[kChannels];
  for (int c = 0; c < kChannels; ++c)
  {
    SaturationStage& st = *stages[c];
    int trailingZeros = 0; // counted from the block's end
    while (trailingZeros < n && x[c][n - 1 - trailingZeros] == 0.0)
      ++trailingZeros;
    const bool silent = trailingZeros == n;
    works[c] = !(silent && st.IsQuiet());
    if (works[c] && silent && st.mZeroRun >= kQuietAfter)
      std::fill(y[c], y[c] + n, 0.0);
    else if (works[c])
      computed[computing++] = st.Append(x[c], n, y[c]);
    st.mZeroRun = std::min(silent ? st.mZeroRun + n : trailingZeros, kQuietAfter);
  }
  if (computing > 0)
  {
    double gm[kMax];
    double cubic1[kMax];
    for (int i = 0; i < n; ++i)
    {
      gm[i] = gain[i] * makeup[i];
      // The saturation amount grows from 0 at no reduction to its greatest, 1.5, at 9 dB.
      cubic1[i] = v.cubic1Base + v.cubic1PerAmount * dsp::Clamp(grDb[i] * (1.0 / 6.0), 0.0, 1.5);
    }
    if (n == 1) // the per-sample road: known when the stage is built into it
      kernels::Kernels().saturationResidualFrame(computed, computing, gm, cubic1, {v.square1, v.cubic2, v.square2});
    else
      kernels::Kernels().saturationResidual(computed, computing, gm, cubic1, {v.square1, v.cubic2, v.square2}, n);
  }

  // The linear part and the filtered residual; working channels side by side, their chains overlap.
  double dc[kChannels];
  double smooth[kChannels];
  bool allWork = true;
  for (int c = 0; c < kChannels; ++c)
  {
    dc[c] = stages[c]->mDcState;
    smooth[c] = stages[c]->mSmoothState;
    allWork = allWork && works[c];
  }
  if (allWork)
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < kChannels; ++c)
        out[c][i] = x[c][i] * gain[i] * makeup[i] + stages[c]->Filter(y[c][i], dc[c], smooth[c]);
  else
    for (int c = 0; c < kChannels; ++c)
      if (works[c])
        for (int i = 0; i < n; ++i)
          out[c][i] = x[c][i] * gain[i] * makeup[i] + stages[c]->Filter(y[c][i], dc[c], smooth[c]);
      else
        std::fill(out[c], out[c] + n, 0.0);
  for (int c = 0; c < kChannels; ++c)
  {
    stages[c]->mDcState = dsp::FlushBelow(dc[c], kFilterFlush);
    stages[c]->mSmoothState = dsp::FlushBelow(smooth[c], kFilterFlush);
  }
}
