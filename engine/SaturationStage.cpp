#include "engine/SaturationStage.h"

#include "engine/DspMath.h"
#include "engine/kernels/Kernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kMax = CharacterBlock::kMaxFrames;
constexpr double kFilterFlush = 1e-18;
} // namespace

void SaturationStage::Prepare(double sampleRate, double cornerHz)
{
  mDcCoeff = std::exp(-2.0 * std::numbers::pi * 5.0 / sampleRate);
  mSmoothCoeff = std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  Clear();
}

void SaturationStage::Clear()
{
  std::fill(std::begin(mInputs), std::end(mInputs), 0.0);
  for (double(&group)[4] : mResiduals)
    std::fill(std::begin(group), std::end(group), 0.0);
  mZeroRun = kQuietAfter;
  mDcState = 0.0;
  mSmoothState = 0.0;
}

bool SaturationStage::Residual(const double* x, const double* gain, const double* makeup, const double* grDb,
                               const SaturationVoicing& v, int n, double* y)
{
  int zeros = mZeroRun;
  bool silentBlock = true;
  for (int i = 0; i < n; ++i)
  {
    silentBlock = silentBlock && x[i] == 0.0;
    zeros = x[i] == 0.0 ? std::min(zeros + 1, kQuietAfter) : 0;
  }
  if (silentBlock && IsQuiet())
    return false;

  if (silentBlock && mZeroRun >= kQuietAfter)
    std::fill(y, y + n, 0.0); // both histories hold nothing but zeros
  else
  {
    double inputs[kInputsKept + kMax];
    double residuals[kGroupsKept + kMax][4];
    std::copy(std::begin(mInputs), std::end(mInputs), inputs);
    std::copy(x, x + n, inputs + kInputsKept);
    std::copy(&mResiduals[0][0], &mResiduals[0][0] + 4 * kGroupsKept, &residuals[0][0]);
    double gm[kMax];
    double cubic1[kMax];
    for (int i = 0; i < n; ++i)
    {
      gm[i] = gain[i] * makeup[i];
      // The saturation amount grows from 0 at no reduction to its greatest, 1.5, at 9 dB.
      cubic1[i] = v.cubic1Base + v.cubic1PerAmount * dsp::Clamp(grDb[i] * (1.0 / 6.0), 0.0, 1.5);
    }
    kernels::Kernels().saturationResidual(inputs, gm, cubic1, {v.square1, v.cubic2, v.square2}, n, residuals, y);
    std::copy(inputs + n, inputs + n + kInputsKept, mInputs);
    std::copy(&residuals[n][0], &residuals[n][0] + 4 * kGroupsKept, &mResiduals[0][0]);
  }
  mZeroRun = zeros;
  return true;
}

inline double SaturationStage::Filter(double y, double& dc, double& smooth) const
{
  dc = dsp::FlushBelow(mDcCoeff * dc + (1.0 - mDcCoeff) * y, kFilterFlush);
  smooth = dsp::FlushBelow((1.0 - mSmoothCoeff) * (y - dc) + mSmoothCoeff * smooth, kFilterFlush);
  return smooth;
}

void SaturationStage::Process(const double* x, const double* gain, const double* makeup, const double* grDb,
                              const SaturationVoicing& v, int n, double* out)
{
  double y[kMax];
  if (Residual(x, gain, makeup, grDb, v, n, y))
    Finish(x, gain, makeup, y, n, out);
  else
    std::fill(out, out + n, 0.0);
}

void SaturationStage::Finish(const double* x, const double* gain, const double* makeup, const double* y, int n,
                             double* out)
{
  double dc = mDcState;
  double smooth = mSmoothState;
  for (int i = 0; i < n; ++i)
    out[i] = x[i] * gain[i] * makeup[i] + Filter(y[i], dc, smooth);
  mDcState = dc;
  mSmoothState = smooth;
}

void SaturationStage::ProcessPair(SaturationStage& left, SaturationStage& right, const double* xL, const double* xR,
                                  const double* gain, const double* makeup, const double* grDb,
                                  const SaturationVoicing& v, int n, double* outL, double* outR)
{
  double yL[kMax];
  double yR[kMax];
  const bool leftWorks = left.Residual(xL, gain, makeup, grDb, v, n, yL);
  const bool rightWorks = right.Residual(xR, gain, makeup, grDb, v, n, yR);
  if (!leftWorks || !rightWorks)
  {
    // A quiet channel's block is silence; the other one goes alone.
    if (leftWorks)
      left.Finish(xL, gain, makeup, yL, n, outL);
    else
      std::fill(outL, outL + n, 0.0);
    if (rightWorks)
      right.Finish(xR, gain, makeup, yR, n, outR);
    else
      std::fill(outR, outR + n, 0.0);
    return;
  }
  // Both channels' filters side by side: two chains that overlap.
  double dcL = left.mDcState, smoothL = left.mSmoothState;
  double dcR = right.mDcState, smoothR = right.mSmoothState;
  for (int i = 0; i < n; ++i)
  {
    outL[i] = xL[i] * gain[i] * makeup[i] + left.Filter(yL[i], dcL, smoothL);
    outR[i] = xR[i] * gain[i] * makeup[i] + right.Filter(yR[i], dcR, smoothR);
  }
  left.mDcState = dcL;
  left.mSmoothState = smoothL;
  right.mDcState = dcR;
  right.mSmoothState = smoothR;
}

double SaturationStage::Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& voicing)
{
  double out;
  Process(&x, &gain, &makeup, &grDb, voicing, 1, &out);
  return out;
}
