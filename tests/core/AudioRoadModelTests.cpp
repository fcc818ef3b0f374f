// The whole audio road checked against a plain model of it: every frame through the side-chain
// filter and the engine, the listen and source fades, and the metering laws written out step by
// step, with none of the block-level shortcuts. The plug-in must give the same output and the
// same display values for any split into blocks and any sequence of switches.
#include "AudioRoadHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using Buffer = AudioRoadHarness::Buffer;

// The recent-peak state machine as its rules read; gain reduction or level.
struct ModelTracker
{
  // True tracks gain reduction in positive dB, false tracks a level in dB. The flag picks the
  // range, the fall that ends a peak and the rise that starts a new one.
  bool gr;
  // 0 is idle, 1 follows a rising peak, 2 holds the shown peak after a fall and waits for a clear
  // new rise.
  int state = 0;
  // recent is the displayed value, running the top of the current rise, trough the lowest value
  // since the fall. The constructor initialises the last two from recent, so recent must stay
  // declared first.
  float recent, running, trough;
  explicit ModelTracker(bool isGr)
  : gr(isGr), recent(isGr ? 0.f : -120.f), running(recent), trough(recent)
  {
  }
  // The new peak replaces the shown one even when it is lower, so the display moves on to the
  // latest event.
  void Start(float v)
  {
    recent = running = trough = v;
    state = 1;
  }
  // Example for a level: a peak at -10 is held once the value is at -14 or below. If it then sinks
  // to -30, a value of -25 starts a new peak and recent becomes -25.
  void Feed(float value)
  {
    // A NaN would pass through the clamp and could be stored as the trough, so such values leave
    // the state as it was.
    if (!std::isfinite(value))
      return;
    const float v = gr ? std::clamp(value, 0.f, 60.f) : std::clamp(value, -120.f, 30.f);
    const float fall = gr ? 0.38f : 4.f;
    if (state == 0)
    {
      // Gain reduction starts at 0.2 dB but goes idle only at 0.14 dB, so a value hovering around
      // one threshold does not flip the state.
      if (gr ? v >= 0.2f : v > -110.f)
        Start(v);
    }
    else if (state == 1)
    {
      if (v > running)
        running = recent = v;
      else if (v <= running - fall)
      {
        state = 2;
        trough = v;
      }
      else if (gr && v <= 0.14f)
      {
        // A small peak cannot fall by 0.38 dB: from 0.3 dB the limit would be -0.08, below the
        // clamp at 0. This exit ends it instead, and recent keeps showing 0.3.
        state = 0;
        trough = v;
      }
    }
    else
    {
      // The trough takes in the current value before the rise is tested, so the rise is measured
      // from the lowest point so far.
      trough = std::min(trough, v);
      // Only gain reduction goes back to idle. A level tracker that has started once moves between
      // states 1 and 2 from then on.
      if (gr && v <= 0.14f)
        state = 0;
      else if (gr ? v >= trough + 0.45f : (v >= trough + 5.f && v > -110.f))
        Start(v);
    }
  }
};

// The floor of 0.000001 maps silence to -120 dB instead of minus infinity.
float ToDb(float linear) { return 20.f * std::log10(std::max(linear, 0.000001f)); }

// One instance of the road, frame by frame. Reads the parameters from the plug-in under test.
struct ModelRoad
{
  // Held by reference and read at the start of each block, so a parameter set on the plug-in
  // reaches the model without a second call.
  TalvernQuorvel& plug;
  double fs;
  int mainChannels;
  CompressorEngine engine;
  SidechainFilter filter;
  bool listen = false;
  double listenFade = 0.0, externalFade = 0.0;
  // Collects across block borders until Tick reads and clears it, like the other tick peaks and
  // both counters.
  float sidechainPeak = 0.f;
  float hostGr = 0.f;
  bool connected = false;
  int grPeriod, wavePeriod, grCounter = 0, waveCounter = 0;
  // The waveform extremes start from 0 for each point, so a point spans the zero line even if the
  // signal stays on one side of it.
  float waveMin = 0.f, waveMax = 0.f, tickIn[2] = {}, tickOut[2] = {}, tickMaxGr = 0.f, meterState = 0.f;
  double held = 0.0, holdTimer = 0.0;
  ModelTracker grTracker{true}, inTracker{false}, outTracker{false};
  float peakHold[4] = {};
  // Ring buffers indexed by their write count modulo the size. The counts themselves are not
  // wrapped, so they can be compared with the plug-in's counters.
  std::vector<std::pair<float, float>> wave = std::vector<std::pair<float, float>>(600, {0.f, 0.f});
  std::vector<std::pair<float, float>> grHistory = std::vector<std::pair<float, float>>(300, {-60.f, 0.f});
  unsigned waveCount = 0, grCount = 0;
  float inPeakDb[2] = {-60.f, -60.f}, outPeakDb[2] = {-60.f, -60.f};
  float grMeterDb = 0.f, detectorEnvDb = -120.f, detectorPeakDb = -120.f, currentGr = 0.f, release = 45.f;
  float grRecent = 0.f, inRecent = -120.f, outRecent = -120.f;

  ModelRoad(TalvernQuorvel& p, double rate, int channels)
  : plug(p), fs(rate), mainChannels(channels)
  {
    engine.Reset(fs);
    filter.Reset(fs);
    // The source fade starts at its end position, so a model built while the external source is on
    // has no fade-in.
    externalFade = On(kExternalSidechain) ? 1.0 : 0.0;
    // Periods are whole frames, rounded down but at least 1: 48000 Hz gives 480 and 240, while 50
    // Hz would give 0 for both without the lower limit.
    grPeriod = std::max(1, static_cast<int>(fs * 0.01));
    wavePeriod = std::max(1, static_cast<int>(fs * 0.005));
  }

  double P(int idx) const { return plug.GetParam(idx)->Value(); }
  bool On(int idx) const { return P(idx) >= 0.5; }

  // process: offline clearing, the block (unless host-bypassed), bypass clearing afterwards.
  void Process(std::vector<Buffer>& out, const std::vector<Buffer>& main, const std::vector<Buffer>& sc,
               bool offline, bool hostBypass)
  {
    // Cleared before the block runs, and the fade is set to 0 rather than faded out, so no frame
    // of an offline block carries the listen signal.
    if (offline)
    {
      listen = false;
      listenFade = 0.0;
    }
    // Under host bypass the input is copied and Block is skipped: filter, engine, counters and
    // meters stand still and resume from there later.
    if (hostBypass)
      out = main;
    else
      Block(out, main, sc);
    // The bypass parameter still runs Block, so its frames fade the listen signal out. Host bypass
    // moves no frames, so only there is the fade set to 0 directly.
    if (hostBypass || On(kBypass))
    {
      hostGr = 0.f;
      listen = false;
      if (hostBypass)
        listenFade = 0.0;
    }
  }

  void Block(std::vector<Buffer>& out, const std::vector<Buffer>& main, const std::vector<Buffer>& sc)
  {
    CleanParams clean;
    clean.thresholdDb = P(kThreshold);
    clean.ratio = P(kRatio);
    clean.attackMs = P(kAttack);
    clean.releaseMs = P(kRelease);
    clean.makeupDb = P(kMakeup);
    clean.bypass = On(kBypass);
    clean.delta = On(kDelta);
    clean.softKnee = On(kSoftKnee);
    // The parameter is a percentage, the engine takes 0 to 1.
    clean.mix = P(kDryWet) * 0.01;
    clean.autoMakeup = On(kAutoMakeup);
    clean.autoRelease = On(kAutoRelease);
    clean.inputGainDb = P(kInputGain);
    clean.outputGainDb = P(kOutputGain);
    FetParams fet{P(kFetDrive), static_cast<int>(P(kFetRatio)), P(kFetAttack), P(kFetRelease), On(kFetSlowAttack)};
    VcaParams vca{P(kVcaThreshold), static_cast<int>(P(kVcaRatio)), static_cast<int>(P(kVcaAttack)),
                  static_cast<int>(P(kVcaRelease)), On(kVcaAutoRelease)};
    // Comes before the test for an empty block, so the engine receives new settings even when
    // there are no frames.
    engine.PrepareBlock(clean, static_cast<int>(P(kCompressorType)), P(kPeakReduction), fet, vca);

    const bool bypass = clean.bypass;
    const int frames = main.empty() ? 0 : static_cast<int>(main[0].size());
    // An empty block keeps the host value unless bypass is on, and leaves the connection flag, the
    // release display and the fades as they were.
    if (frames == 0)
    {
      if (bypass)
        hostGr = 0.f;
      return;
    }
    const bool stereo = mainChannels > 1;
    // An empty buffer stands for a channel that is not connected. The connection flag depends on
    // this alone, not on whether the external source is selected.
    const bool c2 = sc.size() > 0 && !sc[0].empty();
    const bool c3 = sc.size() > 1 && !sc[1].empty();
    connected = c2 || c3;
    const bool external = On(kExternalSidechain);
    filter.mEnabled = On(kSidechainHpf);
    double f = P(kSidechainHpfFreq);
    // The finite test has to come first, because clamp would let a NaN through into the
    // coefficient.
    f = std::clamp(std::isfinite(f) ? f : 80.0, 20.0, 500.0);
    // Only the target changes here; the filter glides to it frame by frame, which is why it must
    // run on every frame below.
    filter.mTargetCoeff = std::tan(std::numbers::pi * f / filter.mSampleRate);
    if (bypass)
      listen = false;
    const bool listenTarget = listen && !bypass;
    // A full fade takes 10 ms: 480 frames at 48000 Hz, so 1/480 per frame. At very low rates the
    // lower limit makes it a single frame.
    const double step = 1.0 / std::max(fs * 0.01, 1.0);

    double blockMax = 0.0;
    for (int k = 0; k < frames; ++k)
    {
      const double inL = main[0][static_cast<size_t>(k)];
      const double inR = stereo ? main[1][static_cast<size_t>(k)] : inL;
      // Samples that are not finite become 0 before the filter, since one of them would otherwise
      // stay in its state.
      auto side = [&](int i) { return std::isfinite(sc[static_cast<size_t>(i)][static_cast<size_t>(k)]) ? sc[static_cast<size_t>(i)][static_cast<size_t>(k)] : 0.0; };
      // A missing side borrows the connected one, so a single side-chain channel drives both
      // sides. With neither connected both are 0.
      const double sL = c2 ? side(0) : (c3 ? side(1) : 0.0);
      const double sR = c3 ? side(1) : (c2 ? side(0) : 0.0);
      double detL, detR, filtered[4];
      // Runs for every route, even when its result is not used by the detector, so its state and
      // glide are right when it is switched in. Entries 0 and 1 of filtered are used as the main
      // signal, 2 and 3 as the side-chain.
      filter.Process(inL, inR, sL, sR, external, detL, detR, filtered);
      double charL, charR;
      bool linked;
      if (external)
      {
        // Linking needs two real side-chain channels. With one, both detector values come from the
        // same samples and the left alone is enough.
        linked = c2 && c3;
        engine.ProcessSampleWithDetector(inL, inR, stereo, detL, detR, linked, false, charL, charR);
      }
      else if (filter.mEnabled || filter.mFade > 0.0)
      {
        linked = stereo;
        engine.ProcessSampleWithDetector(inL, inR, stereo, detL, detR, linked, true, charL, charR);
      }
      else
      {
        linked = stereo;
        engine.ProcessSample(inL, inR, stereo, charL, charR);
      }
      double m = linked ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
      // The main signal reaches the detector display with the input gain applied, the external
      // side-chain as it arrives.
      if (!external)
        m *= engine.GetInputGain();
      sidechainPeak = std::max(sidechainPeak, static_cast<float>(m));

      // Summing steps such as 1/480 may end a hair away from 0 or 1. Snapping within 1e-9 makes
      // the ends exact, which the tests for a fade above 0.0 rely on.
      auto move = [&](double fade, bool up) {
        const double next = std::clamp(fade + (up ? step : -step), 0.0, 1.0);
        return next < 1e-9 ? 0.0 : (next > 1.0 - 1e-9 ? 1.0 : next);
      };
      // Both fades move before they are used, so the first frame after a switch already contains
      // one step of the new state.
      listenFade = move(listenFade, listenTarget);
      externalFade = move(externalFade, external);
      const double g = engine.GetInputGain();
      // A mono output has only one channel to play the side-chain on, so it gets the average of
      // both sides. With one channel connected the two are equal and the average changes nothing.
      const double extL = stereo ? filtered[2] : 0.5 * (filtered[2] + filtered[3]);
      // The source fade mixes the two listen signals: at 0.25 it is 75 percent filtered main
      // signal with input gain and 25 percent external.
      const double listenL = (1.0 - externalFade) * g * filtered[0] + externalFade * extL;
      const double listenR = (1.0 - externalFade) * g * filtered[1] + externalFade * filtered[3];
      // At a fade of exactly 0 the engine output passes through without arithmetic.
      out[0][static_cast<size_t>(k)] = listenFade > 0.0 ? charL + (listenL - charL) * listenFade : charL;
      if (stereo)
        out[1][static_cast<size_t>(k)] = listenFade > 0.0 ? charR + (listenR - charR) * listenFade : charR;

      // Metering of the frame.
      const double a = inL * g, b = inR * g;
      waveMin = std::min(waveMin, static_cast<float>(std::min(a, b)));
      waveMax = std::max(waveMax, static_cast<float>(std::max(a, b)));
      // The counter runs over block borders, so waveform points land on the same frames however
      // the signal is split.
      if (++waveCounter == wavePeriod)
      {
        waveCounter = 0;
        wave[waveCount % 600] = {waveMin, waveMax};
        ++waveCount;
        waveMin = waveMax = 0.f;
      }
      tickIn[0] = std::max(tickIn[0], static_cast<float>(std::fabs(a)));
      tickIn[1] = std::max(tickIn[1], static_cast<float>(std::fabs(b)));
      // Taken from the engine output and not from out, so listening does not change the output
      // meter.
      tickOut[0] = std::max(tickOut[0], static_cast<float>(std::fabs(charL)));
      tickOut[1] = std::max(tickOut[1], static_cast<float>(std::fabs(charR)));
      const double r = bypass ? 0.0 : engine.GetGainReductionDb();
      blockMax = std::max(blockMax, r);
      // The same reduction is kept twice because the windows differ: blockMax covers this block
      // for the host value, tickMaxGr the time since the last tick.
      tickMaxGr = std::max(tickMaxGr, static_cast<float>(r));
      if (++grCounter == grPeriod)
        Tick(bypass, external);
    }

    if (bypass)
      hostGr = 0.f;
    else
    {
      // The host value rises at once and falls with a time constant of 0.12 s over the block
      // length. For 512 frames at 48000 Hz the factor is about 0.915, so 6 dB with no new
      // reduction becomes about 5.49. The time is limited to 1 s.
      const double t = std::clamp(frames / fs, 0.0, 1.0);
      double v = blockMax >= hostGr ? blockMax : blockMax + (hostGr - blockMax) * std::exp(-t / 0.12);
      // An exponential fall would only creep towards 0, so the last remainder is cut off.
      hostGr = v < 0.005 ? 0.f : static_cast<float>(v);
    }
    // Without auto release, the clean model shows a release that grows with the programme
    // reduction: 45 ms at 0 dB, 247.5 ms at 4 dB and 450 ms from 8 dB up. Otherwise the engine's
    // own value is shown.
    if (!On(kAutoRelease) && engine.GetShownModel() == kCompressorClean)
      release = static_cast<float>(45.0 + 405.0 * std::clamp(engine.GetCleanProgrammeGrDb() / 8.0, 0.0, 1.0));
    else
      release = static_cast<float>(engine.GetReleaseMs());
  }

  // Closes one display interval, possibly in the middle of a block. The collected peaks must be
  // read by every consumer before they are cleared.
  void Tick(bool bypass, bool external)
  {
    grCounter = 0;
    const float in = std::max(tickIn[0], tickIn[1]);
    const float out = std::max(tickOut[0], tickOut[1]);
    const float inDb = ToDb(in), outDb = ToDb(out);
    // The reduction at this very frame, used for the history and the current value. The meter and
    // the tracker use the largest one of the interval instead.
    const float s = bypass ? 0.f : static_cast<float>(engine.GetGainReductionDb());
    // Taken from the rounded period and not from a nominal 10 ms: at 50 Hz a tick lasts 20 ms.
    const double d = std::clamp(grPeriod / fs, 0.0, 1.0);
    const float target = std::clamp(tickMaxGr, 0.f, 60.f);
    // The meter jumps up at once and falls with a time constant of 60 ms. A 10 ms tick keeps about
    // 0.846 of the distance, so 6 dB falls to about 5.08 when the target is 0.
    if (target >= meterState)
      meterState = target;
    else
      meterState = target + (meterState - target) * static_cast<float>(std::exp(-d / 0.06));
    if (meterState < 0.05f)
      meterState = 0.f;
    grTracker.Feed(tickMaxGr);
    grRecent = grTracker.recent;
    detectorEnvDb = static_cast<float>(engine.GetShownModel() == kCompressorClean
                                         ? 20.0 * std::log10(std::max(engine.GetCleanEnvelope(), 1e-12))
                                         : engine.GetDetectorLevelDb());
    // The detector display follows what the detector hears: the side-chain peak whenever the
    // external source or the filter is involved, otherwise the input peak, which already includes
    // the input gain.
    double L = (external || filter.mEnabled || filter.mFade > 0.0) ? sidechainPeak : in;
    L = std::clamp(L, 0.0, 1000000.0);
    // A peak is held for 20 ms and then falls with a time constant of 0.1 s. An equal value also
    // restarts the hold.
    if (L >= held)
    {
      holdTimer = 0.02;
      held = L;
    }
    else
    {
      const double h = holdTimer;
      holdTimer = std::max(h - d, 0.0);
      // Only time beyond the hold counts as decay. With 10 ms ticks the first two after a peak use
      // up the hold and the third multiplies by exp(-0.1), about 0.905. The fall stops at the
      // current level.
      held = std::max(L, held * std::exp(-std::max(d - h, 0.0) / 0.1));
    }
    if (held < 0.000001)
      held = 0.0;
    detectorPeakDb = ToDb(static_cast<float>(held));
    sidechainPeak = 0.f;
    currentGr = s;
    grHistory[grCount % 300] = {inDb, s};
    ++grCount;
    for (int i = 0; i < 2; ++i)
    {
      // A factor of 0.93 per tick is about -0.63 dB, or 63 dB a second at 100 ticks. Entries 0 and
      // 1 hold the input, 2 and 3 the output.
      peakHold[i] = std::max(peakHold[i] * 0.93f, tickIn[i]);
      peakHold[2 + i] = std::max(peakHold[2 + i] * 0.93f, tickOut[i]);
      inPeakDb[i] = ToDb(peakHold[i]);
      outPeakDb[i] = ToDb(peakHold[2 + i]);
      tickIn[i] = tickOut[i] = 0.f;
    }
    // Fed with the plain interval peaks computed above, not with the slowly falling meter values,
    // whose decay would hide a fall.
    inTracker.Feed(inDb);
    inRecent = inTracker.recent;
    outTracker.Feed(outDb);
    outRecent = outTracker.recent;
    grMeterDb = meterState;
    tickMaxGr = 0.f;
  }
};

// A plug-in and its model fed the same blocks.
class Pair
{
public:
  Pair(double fs, AudioRoadLayout layout)
  : mHarness(fs, layout), mLayout(layout), mFs(fs)
  {
    // Built with the parameters as they are now. An external source selected later therefore fades
    // in on both sides.
    mModel = std::make_unique<ModelRoad>(mHarness.Plug(), fs, layout.mainChannels);
  }

  void Set(int param, double value) { mHarness.Set(param, value); }
  // Listen is not a parameter, so both sides must be told. Each later clears its own flag by its
  // own rules, and CompareDisplays checks that they agree.
  void Listen(bool on)
  {
    mHarness.Plug().mSidechainListen.exchange(on);
    mModel->listen = on;
  }
  void HostBypass(bool on)
  {
    mHarness.SetHostBypass(on);
    mHostBypass = on;
  }
  // The processor is reset (processing switched off and on): the model starts afresh.
  void Reset()
  {
    // The new model reads the current parameters but starts with listen off. The test signal, the
    // block count and the connections carry on.
    mHarness.Reset();
    mModel = std::make_unique<ModelRoad>(mHarness.Plug(), mFs, mLayout.mainChannels);
  }
  TalvernQuorvel& Plug() { return mHarness.Plug(); }
  ModelRoad& Model() { return *mModel; }

  // Next frames of the running test signal: moving levels so that every meter and tracker moves.
  // connected[i] false leaves side-chain channel i unconnected.
  void Block(int frames, bool offline = false)
  {
    // Generates the input, runs plug-in and model on it, then compares first the samples and then
    // the displays.
    std::vector<Buffer> main(static_cast<size_t>(mLayout.mainChannels), Buffer(static_cast<size_t>(frames)));
    std::vector<Buffer> sc(static_cast<size_t>(mLayout.sidechainChannels));
    for (int i = 0; i < mLayout.sidechainChannels; ++i)
      if (mScConnected[i])
        sc[static_cast<size_t>(i)].resize(static_cast<size_t>(frames));
    const double twoPi = 2.0 * std::numbers::pi;
    for (int k = 0; k < frames; ++k, ++mT)
    {
      // Time comes from the running frame index, so the signal is continuous over blocks and does
      // not depend on how it is split.
      const double t = static_cast<double>(mT) / mFs;
      const double swell = 0.5 + 0.45 * std::sin(twoPi * 1.7 * t);
      main[0][static_cast<size_t>(k)] = swell * (0.7 * std::sin(twoPi * 220.0 * t) + 0.2 * std::sin(twoPi * 47.0 * t));
      if (mLayout.mainChannels > 1)
        main[1][static_cast<size_t>(k)] = swell * 0.5 * std::sin(twoPi * 331.0 * t + 0.4);
      const double duck = 0.5 + 0.5 * std::sin(twoPi * 2.3 * t + 1.0);
      if (!sc.empty() && !sc[0].empty())
        sc[0][static_cast<size_t>(k)] = duck * (0.8 * std::sin(twoPi * 55.0 * t) + 0.3 * std::sin(twoPi * 900.0 * t));
      if (sc.size() > 1 && !sc[1].empty())
        sc[1][static_cast<size_t>(k)] = duck * 0.6 * std::sin(twoPi * 75.0 * t + 2.0);
      if (mBadSidechain && !sc.empty())
      {
        // The side-chain as hosts send it now and then: NaN and infinities the road must see as 0.
        if (mT % 401 == 17 && !sc[0].empty())
          sc[0][static_cast<size_t>(k)] = std::numeric_limits<double>::quiet_NaN();
        // Goes to the last side-chain channel, which is the first one too when there is only one.
        // The sign alternates: plus at frame 3, minus at frame 580.
        if (mT % 577 == 3 && !sc.back().empty())
          sc.back()[static_cast<size_t>(k)] = (mT / 577) % 2 == 0 ? std::numeric_limits<double>::infinity()
                                                                 : -std::numeric_limits<double>::infinity();
      }
      // Applied last, so it also overwrites bad samples. The frame index keeps running, and the
      // signal returns where it would have been.
      if (mSilent)
      {
        for (Buffer& b : main)
          b[static_cast<size_t>(k)] = 0.0;
        for (Buffer& b : sc)
          if (!b.empty())
            b[static_cast<size_t>(k)] = 0.0;
      }
    }
    const auto got = mHarness.Process(main, sc, offline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime);
    std::vector<Buffer> expected(got.size(), Buffer(static_cast<size_t>(frames), 0.0));
    mModel->Process(expected, main, sc, offline, mHostBypass);
    // The tolerance is absolute up to a magnitude of 1 and relative above it. A failed ASSERT only
    // leaves this method, so the test body has to look for failures itself.
    for (size_t c = 0; c < got.size(); ++c)
      for (size_t k = 0; k < got[c].size(); ++k)
        ASSERT_NEAR(got[c][k], expected[c][k], 1e-9 * std::max(1.0, std::fabs(expected[c][k])))
          << "block " << mBlocks << " channel " << c << " frame " << k;
    // Counted before the displays are compared, so their messages count from 1, while the sample
    // messages above count from 0.
    ++mBlocks;
    CompareDisplays();
  }

  void SetSidechainConnected(int channel, bool on) { mScConnected[channel] = on; }
  // Silence on every input from the next block on, until switched off again.
  void Silence(bool on) { mSilent = on; }
  // Samples that are not finite on the side-chain from the next block on.
  void BadSidechainSamples(bool on) { mBadSidechain = on; }

private:
  void CompareDisplays()
  {
    TalvernQuorvel& p = mHarness.Plug();
    ModelRoad& m = *mModel;
    const std::string at = "after block " + std::to_string(mBlocks);
    constexpr float kDb = 1e-3f;
    // The counts come first and are fatal: with a different number of writes the ring entries
    // would no longer line up.
    ASSERT_EQ(p.mWaveformWriteCount.load(), m.waveCount) << at;
    ASSERT_EQ(p.mGrHistoryWriteCount.load(), m.grCount) << at;
    for (size_t i = 0; i < 600; ++i)
    {
      ASSERT_NEAR(p.mWaveformHistory[i].min, m.wave[i].first, 1e-6f) << at << " waveform " << i;
      ASSERT_NEAR(p.mWaveformHistory[i].max, m.wave[i].second, 1e-6f) << at << " waveform " << i;
    }
    for (size_t i = 0; i < 300; ++i)
    {
      ASSERT_NEAR(p.mGrHistory[i].inputDb, m.grHistory[i].first, kDb) << at << " history " << i;
      ASSERT_NEAR(p.mGrHistory[i].grDb, m.grHistory[i].second, kDb) << at << " history " << i;
    }
    for (int i = 0; i < 2; ++i)
    {
      EXPECT_NEAR(p.mInputPeakDb[i], m.inPeakDb[i], kDb) << at << " input meter " << i;
      EXPECT_NEAR(p.mOutputPeakDb[i], m.outPeakDb[i], kDb) << at << " output meter " << i;
    }
    EXPECT_NEAR(p.mGrMeterDb, m.grMeterDb, kDb) << at;
    EXPECT_NEAR(p.mDetectorEnvelopeDb, m.detectorEnvDb, kDb) << at;
    EXPECT_NEAR(p.mDetectorPeakDb, m.detectorPeakDb, kDb) << at;
    EXPECT_NEAR(p.mCurrentGrDb, m.currentGr, kDb) << at;
    EXPECT_NEAR(p.mEffectiveReleaseMs, m.release, 1e-3f) << at;
    EXPECT_NEAR(p.mGrRecentPeakDb, m.grRecent, kDb) << at;
    EXPECT_NEAR(p.mInputRecentPeakDb, m.inRecent, kDb) << at;
    EXPECT_NEAR(p.mOutputRecentPeakDb, m.outRecent, kDb) << at;
    // The host sees reduction as a negative number, while the model keeps it positive.
    EXPECT_NEAR(mHarness.HostGr(), m.hostGr > 0.f ? -m.hostGr : 0.0, 1e-4) << at;
    EXPECT_EQ(p.mSidechainConnected.load(), m.connected) << at;
    EXPECT_NEAR(p.mListenFade, m.listenFade, 1e-12) << at;
    EXPECT_NEAR(p.mExternalFade, m.externalFade, 1e-12) << at;
    EXPECT_EQ(p.mSidechainListen.load(), m.listen) << at;
  }

  AudioRoadHarness mHarness;
  AudioRoadLayout mLayout;
  double mFs;
  std::unique_ptr<ModelRoad> mModel;
  bool mHostBypass = false;
  bool mScConnected[2] = {true, true};
  bool mSilent = false;
  bool mBadSidechain = false;
  long mT = 0;
  int mBlocks = 0;
};

// Block sizes that straddle the 5 ms and 10 ms ticks in every way, including single frames.
constexpr int kSizes[] = {512, 37, 1, 480, 1000, 64, 3, 2048, 241, 100};

// Sets up every character in advance, so that switching the type in mid-run meets settings chosen
// for it.
void SetCompressing(Pair& p)
{
  p.Set(kThreshold, -24.0);
  p.Set(kRatio, 6.0);
  p.Set(kAttack, 2.0);
  p.Set(kRelease, 60.0);
  p.Set(kPeakReduction, 70.0);
  p.Set(kFetDrive, 10.0);
  p.Set(kVcaThreshold, -24.0);
}

struct RoadCase
{
  const char* name;
  double fs;
  AudioRoadLayout layout;
  // Run between blocks: block index, the pair.
  std::function<void(int, Pair&)> events;
  // By default six passes through the ten block sizes.
  int blocks = 60;
};

class AudioRoadModel : public ::testing::TestWithParam<RoadCase>
{
};

TEST_P(AudioRoadModel, MatchesTheFrameByFrameRoad)
{
  const RoadCase& c = GetParam();
  Pair pair(c.fs, c.layout);
  SetCompressing(pair);
  for (int b = 0; b < c.blocks; ++b)
  {
    // Events come before the block, so a change at index b holds for the whole of block b.
    c.events(b, pair);
    pair.Block(kSizes[b % std::size(kSizes)]);
    // Stops at the first block that differs, since state carries over and later blocks would
    // mostly repeat the same mismatch.
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
      return;
  }
}

const RoadCase kRoadCases[] = {
  {"StereoPlainThenEveryCharacter", 48000.0, {2, 0},
   [](int b, Pair& p) {
     if (b == 12) p.Set(kCompressorType, kCompressorOpto);
     if (b == 24) p.Set(kCompressorType, kCompressorFet);
     if (b == 36) p.Set(kCompressorType, kCompressorVca);
     if (b == 48) p.Set(kCompressorType, kCompressorClean);
   }},
  {"StereoFilterListenAndBypass", 44100.0, {2, 0},
   [](int b, Pair& p) {
     if (b == 5) p.Set(kSidechainHpf, 1.0);
     if (b == 9) p.Set(kSidechainHpfFreq, 300.0);
     if (b == 14) p.Listen(true);
     if (b == 20) p.Set(kSidechainHpf, 0.0);
     if (b == 26) p.Set(kBypass, 1.0);
     if (b == 32) p.Set(kBypass, 0.0);
     // Bypass has cleared the listen switch, so it has to be switched on again.
     if (b == 34) p.Listen(true);
     if (b == 40) p.Listen(false);
     if (b == 44) p.Set(kAutoRelease, 1.0);
     if (b == 50) p.Set(kInputGain, 6.0);
   }},
  {"MonoWithStereoSidechain", 48000.0, {1, 2},
   [](int b, Pair& p) {
     if (b == 3) p.Set(kExternalSidechain, 1.0);
     if (b == 8) p.Listen(true);
     if (b == 15) p.Set(kSidechainHpf, 1.0);
     if (b == 22) p.Set(kExternalSidechain, 0.0);
     if (b == 30) p.Set(kExternalSidechain, 1.0);
     // Drops from two side-chain channels to the second alone, which then feeds both sides and
     // ends the linking.
     if (b == 38) p.SetSidechainConnected(0, false);
     if (b == 46) p.Set(kCompressorType, kCompressorFet);
   }},
  {"StereoSecondSidechainChannelOnly", 96000.0, {2, 2},
   [](int b, Pair& p) {
     if (b == 0)
     {
       p.SetSidechainConnected(0, false);
       p.Set(kExternalSidechain, 1.0);
     }
     if (b == 10) p.Set(kCompressorType, kCompressorVca);
     if (b == 20) p.Listen(true);
     if (b == 30) p.Set(kSidechainHpf, 1.0);
     if (b == 40) p.Set(kExternalSidechain, 0.0);
     if (b == 50) p.Listen(false);
   }},
  {"HostBypassAndOffline", 48000.0, {2, 2},
   [](int b, Pair& p) {
     if (b == 4) p.Listen(true);
     if (b == 10) p.HostBypass(true);
     if (b == 16) p.HostBypass(false);
     // Needed again because host bypass cleared both the switch and its fade.
     if (b == 18) p.Listen(true);
     if (b == 30) p.Set(kExternalSidechain, 1.0);
     if (b == 40) p.Reset(); // with the external source on: no fade-in of the source afterwards
     if (b == 42) p.Listen(true);
   }},
  // A new cutoff while the filter is off glides unheard; switched on later, the filter must be
  // exactly where running it on every frame would have left it.
  {"FilterRetunedWhileOff", 48000.0, {2, 2},
   [](int b, Pair& p) {
     if (b == 2) p.Listen(true);
     if (b == 6) p.Set(kSidechainHpfFreq, 450.0);
     if (b == 7) p.Set(kSidechainHpf, 1.0);
     if (b == 16) p.Set(kSidechainHpf, 0.0);
     if (b == 18) p.Set(kSidechainHpfFreq, 25.0);
     if (b == 19) p.Set(kExternalSidechain, 1.0);
     if (b == 27) p.Set(kSidechainHpfFreq, 180.0);
     if (b == 28) p.Set(kSidechainHpf, 1.0);
     if (b == 36) p.Listen(false);
     if (b == 44) p.Set(kSidechainHpf, 0.0);
     if (b == 52) p.Set(kSidechainHpf, 1.0);
   }},
  // Silence lets every meter fall to rest: the host value and the meter snap to 0, the
  // gain-reduction tracker returns to idle, the levels reach the floor; then the signal returns.
  {"MonoSidechainAndSilence", 48000.0, {1, 1},
   [](int b, Pair& p) {
     if (b == 2) p.Set(kExternalSidechain, 1.0);
     if (b == 10) p.Silence(true);
     // Blocks 10 to 169 are 16 passes of 4486 frames, about 1.5 s of silence. The values are
     // checked on the plug-in directly, so a mistake shared with the model would show.
     if (b == 170)
     {
       const TalvernQuorvel& plug = p.Plug();
       EXPECT_EQ(plug.mHostGrDb.load(), 0.f);
       EXPECT_EQ(plug.mGrMeterDb.load(), 0.f);
       EXPECT_EQ(plug.mGrTracker.GetState(), RecentPeakTracker::kIdle);
       EXPECT_EQ(plug.mDetectorPeakDb.load(), -120.f);
       // At that speed 1.5 s brings a fall of about 94 dB, so the peak meter is not yet at its
       // floor of -120 as the detector display is.
       EXPECT_LT(plug.mInputPeakDb[0].load(), -90.f); // 63 dB a second
       p.Silence(false);
     }
     if (b == 184) p.Set(kExternalSidechain, 0.0);
     if (b == 185) p.Set(kSidechainHpf, 1.0);
     if (b == 200) p.Silence(true);
     if (b == 215) p.Silence(false);
   },
   240},
  // The detector source switched back and forth, often before its fade is through, while nobody
  // listens (the fade moves unheard under the plain routes) and then while listening.
  {"SourceSwitchesWhileTheFadeMoves", 44100.0, {2, 2},
   [](int b, Pair& p) {
     // Some blocks are far shorter than the fade of 441 frames: block 1 has 37, so the source is
     // about 8 percent across when block 2 turns it back.
     const int switches[] = {1, 2, 4, 5, 6, 9, 13, 14, 21, 22, 26, 27, 33, 34, 41};
     if (std::find(std::begin(switches), std::end(switches), b) != std::end(switches))
       p.Set(kExternalSidechain, p.Plug().GetParam(kExternalSidechain)->Value() >= 0.5 ? 0.0 : 1.0);
     if (b == 8) p.Set(kSidechainHpf, 1.0);
     if (b == 20) p.Set(kSidechainHpf, 0.0);
     if (b == 25) p.Set(kCompressorType, kCompressorFet);
     if (b == 32) p.Listen(true);
     if (b == 40) p.Listen(false);
   },
   48},
  // Every route that reads the side-chain, with NaN and infinities on it now and then.
  {"BadSidechainSamples", 48000.0, {2, 2},
   [](int b, Pair& p) {
     if (b == 0)
     {
       p.BadSidechainSamples(true);
       p.Set(kExternalSidechain, 1.0);
     }
     if (b == 12) p.Set(kSidechainHpf, 1.0);
     if (b == 24) p.Set(kExternalSidechain, 0.0);
     if (b == 30) p.Listen(true);
     if (b == 36) p.Set(kExternalSidechain, 1.0);
     if (b == 40) p.Listen(false);
     if (b == 46) p.SetSidechainConnected(0, false);
     if (b == 52) p.Set(kSidechainHpf, 0.0);
   }},
  // Below 100 Hz every sample is a display tick and a waveform point, and one block can outlast
  // a second.
  {"VeryLowRate", 50.0, {2, 2},
   [](int b, Pair& p) {
     if (b == 6) p.Set(kSidechainHpf, 1.0);
     if (b == 12) p.Listen(true);
     if (b == 20) p.Set(kExternalSidechain, 1.0);
     if (b == 30) p.Set(kBypass, 1.0);
     if (b == 34) p.Set(kBypass, 0.0);
   }},
};

INSTANTIATE_TEST_SUITE_P(Cases, AudioRoadModel, ::testing::ValuesIn(kRoadCases),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

TEST(AudioRoad, OfflineBlockHasNoListenSignalAtAll)
{
  Pair pair(48000.0, {2, 0});
  SetCompressing(pair);
  pair.Listen(true);
  // 960 frames are twice the fade length, so listening is fully faded in before the offline block
  // has to remove it.
  pair.Block(960);
  pair.Listen(true);
  pair.Block(512, true);
  EXPECT_EQ(pair.Plug().mListenFade, 0.0);
  EXPECT_FALSE(pair.Plug().mSidechainListen.load());
}
} // namespace

namespace
{
// A process call with frames whose output buffers the host left unconnected.
Steinberg::tresult ProcessWithoutOutputs(TalvernQuorvel& plug, int frames)
{
  // The input is loud, so the value checked by the caller is not 0 merely because of silence. Both
  // input channels share the one buffer.
  std::vector<double> in(static_cast<size_t>(frames), 0.5);
  double* inPtrs[2] = {in.data(), in.data()};
  // The bus still announces two channels; only their pointers are null.
  double* outPtrs[2] = {nullptr, nullptr};
  Steinberg::Vst::AudioBusBuffers inBus = {};
  inBus.numChannels = 2;
  inBus.channelBuffers64 = inPtrs;
  Steinberg::Vst::AudioBusBuffers outBus = {};
  outBus.numChannels = 2;
  outBus.channelBuffers64 = outPtrs;
  Steinberg::Vst::ProcessData data = {};
  data.processMode = Steinberg::Vst::kRealtime;
  data.symbolicSampleSize = Steinberg::Vst::kSample64;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  return plug.process(data);
}
} // namespace

TEST(AudioRoad, BlockWithNoOutputChannelsClearsTheHostValue)
{
  // With no channel to write to there is no gain reduction to show: the host meter drops to 0,
  // whereas an empty block with outputs keeps it.
  AudioRoadHarness h;
  h.Set(kThreshold, -30.0);
  h.Set(kRatio, 8.0);
  // The peak of about -6 dB lies 24 dB over the threshold, and 0.1 s at 48000 Hz gives the
  // reduction time to build up.
  const Buffer tone = AudioRoadHarness::Sine(0.5, 440.0, 48000.0, 4800);
  h.Process({tone, tone});
  ASSERT_LT(h.HostGr(), -1.0);
  // Without frames no time passes, so the value from the tone must survive.
  h.Process({Buffer{}, Buffer{}});
  ASSERT_LT(h.HostGr(), -1.0);
  ProcessWithoutOutputs(h.Plug(), 256);
  EXPECT_EQ(h.HostGr(), 0.0);
}
