// The road of one audio block: parameters to block settings, detector source, side-chain filter,
// engine, listen and source fades, output, and the metering of every frame. The block runs as
// pieces that end at the display ticks (each tick reads the engine as it is there); a piece runs
// as its stages: the side-chain samples, the side-chain filter, the engine, the meters, then the
// fades and the output.
#include "TalvernQuorvel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "FloatToInt.h"
#include "MeterBallistics.h"
#include "engine/kernels/Kernels.h"

namespace
{
constexpr double kDefaultHpfHz = 80.0;
constexpr double kMinHpfHz = 20.0;
constexpr double kMaxHpfHz = 500.0;
constexpr double kFadeSeconds = 0.01;
// Frames of a piece at most: a display tick at the usual rates is 441 to 960 frames.
constexpr int kPiece = 512;
constexpr double kSilence[kPiece] = {};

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

// What stays fixed for a whole block, worked out once before the pieces.
struct BlockRoute
{
  const double* mainL;
  const double* mainR; // in mono the left input again
  const double* scL;   // null: not connected; one connected channel feeds both sides
  const double* scR;
  double* outL;
  double* outR; // null in mono
  bool stereo;
  bool bypass;
  bool external;
  bool externalLink;
  bool listenAtRest; // the listen fade sits at the end it heads for
  bool sourceAtRest;
  double listenStep;
  double externalStep;
};

// A side-chain channel as the filter takes it: a sample that is not finite becomes 0.
const double* FiniteSamples(const double* x, int n, double* to)
{
  kernels::FiniteSamples(x, n, to);
  return to;
}

// The meters' figure of a peak magnitude: at most kMaxMagnitude.
inline float MeterPeak(double peak)
{
  return static_cast<float>(std::min(peak, meter::kMaxMagnitude));
}

// The meters of the frames of a piece: the waveform, handing every completed point to the
// history, and the tick's peaks, the levels after each frame's input gain. Returns the largest
// gain reduction.
double MeterFrames(TalvernQuorvel& p, const kernels::MeteredFrames& frames, int n)
{
  double inPeak[2] = {0.0, 0.0};
  double maxGr = 0.0;
  double detector = 0.0;
  for (int at = 0; at < n;)
  {
    const int len = std::min(n - at, std::max(1, p.mWaveformPeriod - p.mWaveformCounter));
    kernels::MeteredFrames part = frames;
    for (const double** signal : {&part.mainL, &part.mainR, &part.gain, &part.outL, &part.outR, &part.reductions,
                                  &part.detectorL, &part.detectorR})
      if (*signal)
        *signal += at;
    const kernels::FrameMeters m = kernels::MeterFrames(part, len);
    const double lowest = std::max(std::min(m.input[0].lowest, m.input[1].lowest), -meter::kMaxMagnitude);
    const double highest = std::min(std::max(m.input[0].highest, m.input[1].highest), meter::kMaxMagnitude);
    p.mWaveRunMin = std::min(p.mWaveRunMin, static_cast<float>(lowest));
    p.mWaveRunMax = std::max(p.mWaveRunMax, static_cast<float>(highest));
    for (int c = 0; c < 2; ++c)
    {
      inPeak[c] = std::max({inPeak[c], m.input[c].highest, -m.input[c].lowest});
      p.mTickOutputPeak[c] = std::max(p.mTickOutputPeak[c], MeterPeak(m.output[c]));
    }
    maxGr = std::max(maxGr, m.reduction);
    detector = std::max(detector, m.detector);
    at += len;
    p.mWaveformCounter += len;
    if (p.mWaveformCounter >= p.mWaveformPeriod)
    {
      p.mWaveformCounter = 0;
      const std::uint32_t count = p.mWaveformWriteCount.load(std::memory_order_relaxed);
      WaveformPoint& point = p.mWaveformHistory[count % kWaveformHistorySize];
      point.min = p.mWaveRunMin;
      point.max = p.mWaveRunMax;
      p.mWaveformWriteCount.store(count + 1, std::memory_order_release);
      p.mWaveRunMin = 0.f;
      p.mWaveRunMax = 0.f;
    }
  }
  for (int c = 0; c < 2; ++c)
    p.mTickInputPeak[c] = std::max(p.mTickInputPeak[c], MeterPeak(inPeak[c]));
  // The main input as its own detector (linked in stereo; in mono both sides are the left): its
  // level is the input's peak.
  if (frames.detectorL == nullptr)
    detector = std::max(inPeak[0], inPeak[1]);
  p.mSidechainPeak = std::max(p.mSidechainPeak, MeterPeak(detector));
  return maxGr;
}

// n frames from `start` of the block, within one display tick; returns their largest gain reduction.
double ProcessPiece(TalvernQuorvel& p, const BlockRoute& r, int start, int n)
{
  const double* const mainL = r.mainL + start;
  const double* const mainR = r.mainR + start;

  // The side-chain filter runs on every frame. Switched off and faded out its output is its input;
  // otherwise the pairs this piece uses come from it: the detector's, and both while listening.
  // At rest and not heard, the side-chain goes on as it came: the engine and the meters take a
  // sample that is not finite as 0 themselves, and the filter at rest finds one and declines.
  SidechainFilter& filter = p.mSidechainFilter;
  const bool passes = filter.PassesInput();
  const bool listening = !r.listenAtRest || p.mListenFade > 0.0;
  const double* scL = r.scL ? r.scL + start : nullptr;
  const double* scR = r.scR ? r.scR + start : nullptr;
  double sides[2][kPiece];
  double filtered[SidechainFilter::kNumChannels][kPiece];
  double* wanted[SidechainFilter::kNumChannels] = {};
  if (listening || !filter.ProcessAtRest({mainL, mainR, scL, scR}, n))
  {
    const bool same = scR == scL;
    scL = scL ? FiniteSamples(scL, n, sides[0]) : nullptr;
    scR = same ? scL : FiniteSamples(scR, n, sides[1]);
    for (int c = 0; c < SidechainFilter::kNumChannels && !passes; ++c)
      if (listening || r.external == (c >= SidechainFilter::kSidechainLeft))
        wanted[c] = filtered[c];
    filter.Process({mainL, mainR, scL, scR}, n, wanted);
  }
  const double* signal[SidechainFilter::kNumChannels] = {mainL, mainR, scL ? scL : kSilence, scR ? scR : kSilence};
  for (int c = 0; c < SidechainFilter::kNumChannels; ++c)
    if (wanted[c])
      signal[c] = wanted[c];

  // The engine, from the detector the route gives: the side-chain, the main input through the
  // filter, or the main input as its own.
  CompressorEngine& engine = p.mEngine;
  double charL[kPiece], charR[kPiece], gains[kPiece], reductions[kPiece];
  // Not listening, the engine writes straight into the outputs, unless they are inputs too (a host's
  // in-place buffers) or one buffer, which the meters read after it.
  double* const outL = r.outL + start;
  double* const outR = r.outR ? r.outR + start : nullptr;
  const double* const hostL = r.scL ? r.scL + start : nullptr;
  const double* const hostR = r.scR ? r.scR + start : nullptr;
  const auto isInput = [&](const double* out) {
    return out == mainL || out == mainR || (hostL && out == hostL) || (hostR && out == hostR);
  };
  const bool direct = !listening && !isInput(outL) && !(outR && (isInput(outR) || outR == outL));
  double* const engineL = direct ? outL : charL;
  double* const engineR = direct && outR ? outR : charR;
  const bool linked = r.external ? r.externalLink : r.stereo;
  const double* const detL = r.external ? signal[SidechainFilter::kSidechainLeft] : signal[SidechainFilter::kMainLeft];
  const double* const detR =
      r.external ? signal[SidechainFilter::kSidechainRight] : signal[SidechainFilter::kMainRight];
  if (!r.external && passes)
    engine.ProcessBlock(mainL, mainR, r.stereo, nullptr, nullptr, r.stereo, true, engineL, engineR, gains, reductions,
                        n);
  else
    engine.ProcessBlock(mainL, mainR, r.stereo, detL, detR, linked, !r.external, engineL, engineR, gains, reductions,
                        n);

  // The meters: per frame only comparisons, every figure from 0 and what is not finite counting
  // for nothing; the levels after each frame's input gain, the detector's as the route gives it.
  const bool ownDetector = !r.external && passes;
  const double pieceGr = MeterFrames(p,
                                     {mainL, mainR, gains, engineL, engineR, reductions, ownDetector ? nullptr : detL,
                                      ownDetector || !linked ? nullptr : detR, !r.external},
                                     n);
  const double maxGr = r.bypass ? 0.0 : pieceGr;
  p.mTickMaxGr = std::max(p.mTickMaxGr, static_cast<float>(maxGr));

  // The fades step before each frame uses them; while listening the output moves toward the
  // listen signal: the detector's source as the user hears it.
  if (!listening)
  {
    if (!direct)
    {
      std::memcpy(outL, charL, sizeof(double) * static_cast<size_t>(n));
      if (outR)
        std::memcpy(outR, charR, sizeof(double) * static_cast<size_t>(n));
    }
    return maxGr;
  }
  const double* const side[2] = {signal[SidechainFilter::kSidechainLeft], signal[SidechainFilter::kSidechainRight]};
  for (int i = 0; i < n; ++i)
  {
    if (!r.listenAtRest || !r.sourceAtRest)
    {
      p.mListenFade = StepFade(p.mListenFade, r.listenStep);
      p.mExternalFade = StepFade(p.mExternalFade, r.externalStep);
    }
    double yL = charL[i];
    double yR = charR[i];
    const double listenFade = p.mListenFade;
    if (listenFade > 0.0)
    {
      const double externalFade = p.mExternalFade;
      const double internalWeight = (1.0 - externalFade) * gains[i];
      const double externalL = r.stereo ? side[0][i] : 0.5 * (side[0][i] + side[1][i]);
      const double listenL = internalWeight * signal[SidechainFilter::kMainLeft][i] + externalFade * externalL;
      const double listenR = internalWeight * signal[SidechainFilter::kMainRight][i] + externalFade * side[1][i];
      yL = charL[i] + (listenL - charL[i]) * listenFade;
      yR = charR[i] + (listenR - charR[i]) * listenFade;
    }
    outL[i] = yL;
    if (outR)
      outR[i] = yR;
  }
  return maxGr;
}
} // namespace

void TalvernQuorvel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  if (mBlockParams[0] == nullptr)
    for (int i = 0; i < kNumParams; ++i)
      mBlockParams[i] = GetParam(i);
  // The characters take their settings from these values alone, so the same values, to the last
  // bit, as the block they were last prepared with leave nothing to prepare.
  double values[kNumParams];
  std::uint64_t changed = mPreparedValid ? 0 : 1;
  for (int i = 0; i < kNumParams; ++i)
  {
    values[i] = mBlockParams[i]->Value();
    changed |= std::bit_cast<std::uint64_t>(values[i]) ^ std::bit_cast<std::uint64_t>(mPreparedValues[i]);
  }
  const auto value = [&](int idx) { return values[idx]; };
  const auto on = [&](int idx) { return value(idx) >= 0.5; };

  if (changed != 0)
  {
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
    std::memcpy(mPreparedValues, values, sizeof(values));
    mPreparedValid = true;
  }

  const bool bypass = on(kBypass);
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

  const bool hpfEnabled = on(kSidechainHpf);
  double hpfHz = value(kSidechainHpfFreq);
  if (!std::isfinite(hpfHz))
    hpfHz = kDefaultHpfHz;
  hpfHz = std::clamp(hpfHz, kMinHpfHz, kMaxHpfHz);
  if (hpfHz != mHpfCoeffHz || mSidechainFilter.mSampleRate != mHpfCoeffRate)
  {
    mHpfCoeffHz = hpfHz;
    mHpfCoeffRate = mSidechainFilter.mSampleRate;
    mHpfCoeff = std::tan(std::numbers::pi * hpfHz / mSidechainFilter.mSampleRate);
  }
  mSidechainFilter.SetParameters(hpfEnabled, mHpfCoeff);

  if (bypass)
    mSidechainListen.exchange(false);
  const bool listenTarget = mSidechainListen.load(std::memory_order_relaxed) && !bypass;

  const double fs = GetSampleRate();
  double fadeStep = 1.0 / std::max(fs * kFadeSeconds, 1.0);
  if (!std::isfinite(fadeStep))
    fadeStep = 1.0;
  const double listenStep = listenTarget ? fadeStep : -fadeStep;
  const double externalStep = external ? fadeStep : -fadeStep;

  BlockRoute route{};
  route.stereo = stereo;
  route.bypass = bypass;
  route.external = external;
  route.externalLink = c2 && c3;
  route.listenStep = listenStep;
  route.externalStep = externalStep;
  route.mainL = inputs[0];
  route.mainR = stereo ? inputs[1] : inputs[0];
  route.scL = c2 ? inputs[2] : (c3 ? inputs[3] : nullptr);
  route.scR = c3 ? inputs[3] : (c2 ? inputs[2] : nullptr);
  route.outL = outputs[0];
  route.outR = stereo ? outputs[1] : nullptr;
  // A fade sitting at the end it is heading for stays there for the whole block.
  const auto fadeAtRest = [](double fade, double step) {
    return (step < 0.0 && fade <= 0.0) || (step > 0.0 && fade >= 1.0);
  };
  route.listenAtRest = fadeAtRest(mListenFade, listenStep);
  route.sourceAtRest = fadeAtRest(mExternalFade, externalStep);

  double blockMaxGr = 0.0;
  for (int k = 0; k < nFrames;)
  {
    const int len = std::min({nFrames - k, std::max(1, mGrHistoryPeriod - mGrHistoryCounter), kPiece});
    const bool listening = !route.listenAtRest || mListenFade > 0.0;
    blockMaxGr = std::max(blockMaxGr, ProcessPiece(*this, route, k, len));
    // The source fade weighs nothing but the listen signal: while listening rests at 0 it still
    // moves, a step per frame.
    if (!listening && !route.sourceAtRest)
      for (int i = 0; i < len; ++i)
        mExternalFade = StepFade(mExternalFade, externalStep);
    k += len;
    mGrHistoryCounter += len;
    if (mGrHistoryCounter >= mGrHistoryPeriod)
      MeterTick(bypass, external);
  }

  // Output channels beyond the main pair would line up with the side-chain inputs: keep them silent
  // rather than leak the side-chain into the output.
  for (int c = 2; c < n && c < NOutChannels(); ++c)
    std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));

  MeterEndOfBlock(nFrames, bypass, on(kAutoRelease), blockMaxGr);
}
