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

int SaturationStage::Residuals(SaturationStage* const* stages, const double* const* x, int count, const double* gain,
                               const double* makeup, const double* grDb, const SaturationVoicing& v, int n,
                               double* const* y, bool* works)
{
  double inputs[2][kInputsKept + kMax];
  double residuals[2][kGroupsKept + kMax][4];
  kernels::SaturationChannel channels[2];
  SaturationStage* computing[2];
  int computed = 0;
  int working = 0;
  for (int c = 0; c < count; ++c)
  {
    SaturationStage& st = *stages[c];
    // The zeros at the block's end, counted from there back.
    int trailing = 0;
    while (trailing < n && x[c][n - 1 - trailing] == 0.0)
      ++trailing;
    const bool silentBlock = trailing == n;
    const int zeros = std::min(silentBlock ? st.mZeroRun + n : trailing, kQuietAfter);
    works[c] = !(silentBlock && st.IsQuiet());
    working += works[c];
    if (!works[c])
      continue;
    if (silentBlock && st.mZeroRun >= kQuietAfter)
      std::fill(y[c], y[c] + n, 0.0); // both histories hold nothing but zeros
    else
    {
      std::copy(std::begin(st.mInputs), std::end(st.mInputs), inputs[computed]);
      std::copy(x[c], x[c] + n, inputs[computed] + kInputsKept);
      std::copy(&st.mResiduals[0][0], &st.mResiduals[0][0] + 4 * kGroupsKept, &residuals[computed][0][0]);
      channels[computed] = {inputs[computed], residuals[computed], y[c]};
      computing[computed++] = &st;
    }
    st.mZeroRun = zeros;
  }
  if (computed > 0)
  {
    double gm[kMax];
    double cubic1[kMax];
    for (int i = 0; i < n; ++i)
    {
      gm[i] = gain[i] * makeup[i];
      // The saturation amount grows from 0 at no reduction to its greatest, 1.5, at 9 dB.
      cubic1[i] = v.cubic1Base + v.cubic1PerAmount * dsp::Clamp(grDb[i] * (1.0 / 6.0), 0.0, 1.5);
    }
    kernels::Kernels().saturationResidual(channels, computed, gm, cubic1, {v.square1, v.cubic2, v.square2}, n);
    for (int k = 0; k < computed; ++k)
    {
      std::copy(inputs[k] + n, inputs[k] + n + kInputsKept, computing[k]->mInputs);
      std::copy(&residuals[k][n][0], &residuals[k][n][0] + 4 * kGroupsKept, &computing[k]->mResiduals[0][0]);
    }
  }
  return working;
}

inline double SaturationStage::Filter(double y, double& dc, double& smooth) const
{
  // States below 1e-18 become 0, so that silence leaves nothing subnormal.
  dc = dsp::FlushBelow(mDcCoeff * dc + (1.0 - mDcCoeff) * y, kFilterFlush);
  smooth = dsp::FlushBelow((1.0 - mSmoothCoeff) * (y - dc) + mSmoothCoeff * smooth, kFilterFlush);
  return smooth;
}

inline void SaturationStage::StoreFilters(double dc, double smooth)
{
  mDcState = dc;
  mSmoothState = smooth;
}

void SaturationStage::Process(const double* x, const double* gain, const double* makeup, const double* grDb,
                              const SaturationVoicing& v, int n, double* out)
{
  double y[kMax];
  SaturationStage* const stages[1] = {this};
  double* const ys[1] = {y};
  bool works;
  if (Residuals(stages, &x, 1, gain, makeup, grDb, v, n, ys, &works) > 0)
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
  StoreFilters(dc, smooth);
}

void SaturationStage::ProcessPair(SaturationStage& left, SaturationStage& right, const double* xL, const double* xR,
                                  const double* gain, const double* makeup, const double* grDb,
                                  const SaturationVoicing& v, int n, double* outL, double* outR)
{
  double yL[kMax];
  double yR[kMax];
  SaturationStage* const stages[2] = {&left, &right};
  const double* const x[2] = {xL, xR};
  double* const y[2] = {yL, yR};
  bool works[2];
  Residuals(stages, x, 2, gain, makeup, grDb, v, n, y, works);
  const bool leftWorks = works[0];
  const bool rightWorks = works[1];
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
  left.StoreFilters(dcL, smoothL);
  right.StoreFilters(dcR, smoothR);
}

double SaturationStage::Process(double x, double gain, double makeup, double grDb, const SaturationVoicing& voicing)
{
  double out;
  Process(&x, &gain, &makeup, &grDb, voicing, 1, &out);
  return out;
}
