// The road of one audio block: parameters to block settings, detector source, side-chain filter,
// engine, listen and source fades, output, and the metering of every frame.
#include "TalvernQuorvel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "FloatToInt.h"
#include "MeterBallistics.h"

namespace
{
constexpr double kDefaultHpfHz = 80.0;
constexpr double kMinHpfHz = 20.0;
constexpr double kMaxHpfHz = 500.0;
constexpr double kFadeSeconds = 0.01;

inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

// One step of a linear 0..1 fade. Rounding would leave a sum of 1/480 steps a hair short of its end
// after 480 samples; snapping makes every fade exactly 10 ms long and really end at 0 or 1.
inline double StepFade(double fade, double step)
{
  constexpr double kSnap = 1e-9;
  const double next = std::clamp(fade + step, 0.0, 1.0);
  if (next < kSnap)
    return 0.0;
  if (next > 1.0 - kSnap)
    return 1.0;
  return next;
}
} // namespace

// Per frame only comparisons and multiplications; everything costly waits for the tick. Defined
// here so that it inlines into the frame loop.
inline void TalvernQuorvel::MeterFrame(double mainL, double mainR, double inputGain, double charL, double charR,
                                       bool bypass, bool external, double& blockMaxGr)
{
  const double a = mainL * inputGain;
  const double b = mainR * inputGain;

  const float sa = meter::SafeSample(a);
  const float sb = meter::SafeSample(b);
  mWaveRunMin = std::min(mWaveRunMin, std::min(sa, sb));
  mWaveRunMax = std::max(mWaveRunMax, std::max(sa, sb));
  if (++mWaveformCounter >= mWaveformPeriod)
  {
    mWaveformCounter = 0;
    const std::uint32_t count = mWaveformWriteCount.load(std::memory_order_relaxed);
    WaveformPoint& point = mWaveformHistory[count % kWaveformHistorySize];
    point.min = mWaveRunMin;
    point.max = mWaveRunMax;
    mWaveformWriteCount.store(count + 1, std::memory_order_release);
    mWaveRunMin = 0.f;
    mWaveRunMax = 0.f;
  }

  mTickInputPeak[0] = std::max(mTickInputPeak[0], meter::SafeMagnitude(a));
  mTickInputPeak[1] = std::max(mTickInputPeak[1], meter::SafeMagnitude(b));
  mTickOutputPeak[0] = std::max(mTickOutputPeak[0], meter::SafeMagnitude(charL));
  mTickOutputPeak[1] = std::max(mTickOutputPeak[1], meter::SafeMagnitude(charR));

  // std::max keeps its first argument against NaN, so a bad engine figure never enters.
  const double gr = bypass ? 0.0 : mEngine.GetGainReductionDb();
  blockMaxGr = std::max(blockMaxGr, gr);
  mTickMaxGr = std::max(mTickMaxGr, static_cast<float>(gr));

  if (++mGrHistoryCounter >= mGrHistoryPeriod)
    MeterTick(bypass, external);
}

void TalvernQuorvel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const auto value = [this](int idx) { return GetParam(idx)->Value(); };
  const auto on = [&](int idx) { return value(idx) >= 0.5; };

  CleanParams clean;
  clean.thresholdDb = value(kThreshold);
  clean.ratio = value(kRatio);
  clean.attackMs = value(kAttack);
  clean.releaseMs = value(kRelease);
  clean.makeupDb = value(kMakeup);
  clean.bypass = on(kBypass);
  clean.delta = on(kDelta);
  clean.softKnee = on(kSoftKnee);
  clean.mix = value(kDryWet) * 0.01;
  clean.autoMakeup = on(kAutoMakeup);
  clean.autoRelease = on(kAutoRelease);
  clean.inputGainDb = value(kInputGain);
  clean.outputGainDb = value(kOutputGain);

  VcaParams vca;
  vca.thresholdDb = value(kVcaThreshold);
  vca.ratio = TruncateToInt(value(kVcaRatio));
  vca.attack = TruncateToInt(value(kVcaAttack));
  vca.release = TruncateToInt(value(kVcaRelease));
  vca.autoRelease = on(kVcaAutoRelease);

  FetParams fet;
  fet.driveDb = value(kFetDrive);
  fet.ratio = TruncateToInt(value(kFetRatio));
  fet.attackUs = value(kFetAttack);
  fet.releaseMs = value(kFetRelease);
  fet.slowAttack = on(kFetSlowAttack);

  mEngine.PrepareBlock(clean, TruncateToInt(value(kCompressorType)), value(kPeakReduction), fet, vca);

  const bool bypass = clean.bypass;
  // A parameter flush brings no buffers, so nothing is reported connected: the bus layout stands
  // for the connection then, and an empty block keeps the host value as it is.
  const int n = nFrames > 0 ? NOutChansConnected() : GetOutputChannels();
  if (n < 1 || nFrames <= 0)
  {
    if (bypass || n < 1)
      mHostGrDb = 0.f;
    return;
  }
  const bool stereo = n > 1;

  const bool c2 = IsInChannelConnected(2);
  const bool c3 = IsInChannelConnected(3);
  mSidechainConnected = c2 || c3;

  const bool external = on(kExternalSidechain);

  mSidechainFilter.mEnabled = on(kSidechainHpf);
  double hpfHz = value(kSidechainHpfFreq);
  if (!std::isfinite(hpfHz))
    hpfHz = kDefaultHpfHz;
  hpfHz = std::clamp(hpfHz, kMinHpfHz, kMaxHpfHz);
  mSidechainFilter.mTargetCoeff = std::tan(std::numbers::pi * hpfHz / mSidechainFilter.mSampleRate);

  if (bypass)
    mSidechainListen.exchange(false);
  const bool listenTarget = mSidechainListen.load(std::memory_order_relaxed) && !bypass;

  const double fs = GetSampleRate();
  double fadeStep = 1.0 / std::max(fs * kFadeSeconds, 1.0);
  if (!std::isfinite(fadeStep))
    fadeStep = 1.0;
  const double listenStep = listenTarget ? fadeStep : -fadeStep;
  const double externalStep = external ? fadeStep : -fadeStep;

  // A single connected side-chain channel feeds both detector sides.
  const double* mainL = inputs[0];
  const double* mainR = stereo ? inputs[1] : inputs[0];
  const double* scL = c2 ? inputs[2] : (c3 ? inputs[3] : nullptr);
  const double* scR = c3 ? inputs[3] : (c2 ? inputs[2] : nullptr);
  double* outL = outputs[0];
  double* outR = stereo ? outputs[1] : nullptr;

  const bool externalLink = c2 && c3;
  double blockMaxGr = 0.0;

  for (int k = 0; k < nFrames; ++k)
  {
    const double inL = mainL[k];
    const double inR = mainR[k];
    const double sideL = scL ? FiniteOrZero(scL[k]) : 0.0;
    const double sideR = scR ? FiniteOrZero(scR[k]) : 0.0;

    double detL, detR;
    double filtered[SidechainFilter::kNumChannels];
    mSidechainFilter.Process(inL, inR, sideL, sideR, external, detL, detR, filtered);

    double charL, charR;
    bool linked;
    if (external)
    {
      linked = externalLink;
      mEngine.ProcessSampleWithDetector(inL, inR, stereo, detL, detR, linked, false, charL, charR);
    }
    else if (mSidechainFilter.mEnabled || mSidechainFilter.mFade > 0.0)
    {
      linked = stereo;
      mEngine.ProcessSampleWithDetector(inL, inR, stereo, detL, detR, linked, true, charL, charR);
    }
    else
    {
      linked = stereo;
      mEngine.ProcessSample(inL, inR, stereo, charL, charR);
    }

    const double inputGain = mEngine.GetInputGain();
    double detectorMagnitude = linked ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
    if (!external)
      detectorMagnitude *= inputGain;
    mSidechainPeak = std::max(mSidechainPeak, meter::SafeMagnitude(detectorMagnitude));

    mListenFade = StepFade(mListenFade, listenStep);
    mExternalFade = StepFade(mExternalFade, externalStep);

    double yL = charL;
    double yR = charR;
    if (mListenFade > 0.0)
    {
      const double internalWeight = (1.0 - mExternalFade) * inputGain;
      const double sideFilteredL = filtered[SidechainFilter::kSidechainLeft];
      const double sideFilteredR = filtered[SidechainFilter::kSidechainRight];
      const double externalL = stereo ? sideFilteredL : 0.5 * (sideFilteredL + sideFilteredR);
      const double listenL = internalWeight * filtered[SidechainFilter::kMainLeft] + mExternalFade * externalL;
      const double listenR = internalWeight * filtered[SidechainFilter::kMainRight] + mExternalFade * sideFilteredR;
      yL = charL + (listenL - charL) * mListenFade;
      yR = charR + (listenR - charR) * mListenFade;
    }
    outL[k] = yL;
    if (outR)
      outR[k] = yR;

    MeterFrame(inL, inR, inputGain, charL, charR, bypass, external, blockMaxGr);
  }

  // Output channels beyond the main pair would line up with the side-chain inputs: keep them silent
  // rather than leak the side-chain into the output.
  for (int c = 2; c < n && c < NOutChannels(); ++c)
    std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));

  MeterEndOfBlock(nFrames, bypass, on(kAutoRelease), blockMaxGr);
}
