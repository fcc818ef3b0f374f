#include "AudioRoadHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Buffer = AudioRoadHarness::Buffer;
constexpr double kFs = 48000.0;

Buffer Silence(size_t frames) { return Buffer(frames, 0.0); }

// Settings under which each character compresses a -6 dBFS tone clearly.
void SetCompressing(AudioRoadHarness& h, int type)
{
  h.Set(kCompressorType, type);
  h.Set(kThreshold, -30.0);
  h.Set(kRatio, 8.0);
  h.Set(kPeakReduction, 80.0);
  h.Set(kFetDrive, 12.0);
  h.Set(kVcaThreshold, -30.0);
}

float NewestGrPointInputDb(TalvernQuorvel& p)
{
  const auto count = p.mGrHistoryWriteCount.load(std::memory_order_acquire);
  return p.mGrHistory[(count + kGrHistorySize - 1) % kGrHistorySize].inputDb;
}

float NewestGrPointGrDb(TalvernQuorvel& p)
{
  const auto count = p.mGrHistoryWriteCount.load(std::memory_order_acquire);
  return p.mGrHistory[(count + kGrHistorySize - 1) % kGrHistorySize].grDb;
}

// Every value the editor reads, for comparisons between runs.
std::vector<float> DisplaySnapshot(TalvernQuorvel& p)
{
  std::vector<float> v;
  v.push_back(static_cast<float>(p.mWaveformWriteCount.load()));
  v.push_back(static_cast<float>(p.mGrHistoryWriteCount.load()));
  for (const WaveformPoint& w : p.mWaveformHistory)
  {
    v.push_back(w.min);
    v.push_back(w.max);
  }
  for (const GrHistoryPoint& g : p.mGrHistory)
  {
    v.push_back(g.inputDb);
    v.push_back(g.grDb);
  }
  for (int i = 0; i < 2; ++i)
  {
    v.push_back(p.mInputPeakDb[i]);
    v.push_back(p.mOutputPeakDb[i]);
  }
  for (float x : {p.mGrMeterDb.load(), p.mDetectorEnvelopeDb.load(), p.mDetectorPeakDb.load(), p.mCurrentGrDb.load(),
                  p.mEffectiveReleaseMs.load(), p.mGrRecentPeakDb.load(), p.mInputRecentPeakDb.load(),
                  p.mOutputRecentPeakDb.load()})
    v.push_back(x);
  return v;
}

void ExpectAllFinite(TalvernQuorvel& p, double hostGr)
{
  for (float x : DisplaySnapshot(p))
    ASSERT_TRUE(std::isfinite(x));
  ASSERT_TRUE(std::isfinite(hostGr));
}

const char* const kTypeNames[] = {"CLEAN", "OPTO", "FET", "VCA"};
} // namespace

// ---------------------------------------------------------------------------------------------
// Silence and tone, per character

class AudioRoadPerCharacter : public ::testing::TestWithParam<int>
{
};

TEST_P(AudioRoadPerCharacter, SilenceRestsEveryDisplayValue)
{
  AudioRoadHarness h;
  SetCompressing(h, GetParam());
  const auto out = h.ProcessInBlocks({Silence(24000), Silence(24000)}, 512);

  EXPECT_EQ(AudioRoadHarness::Peak(out[0]), 0.0);
  EXPECT_EQ(AudioRoadHarness::Peak(out[1]), 0.0);
  TalvernQuorvel& p = h.Plug();
  EXPECT_EQ(p.mGrHistoryWriteCount.load(), 50u);
  EXPECT_EQ(p.mWaveformWriteCount.load(), 100u);
  EXPECT_FLOAT_EQ(NewestGrPointInputDb(p), -120.f);
  EXPECT_FLOAT_EQ(NewestGrPointGrDb(p), 0.f);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_FLOAT_EQ(p.mInputPeakDb[i], -120.f);
    EXPECT_FLOAT_EQ(p.mOutputPeakDb[i], -120.f);
  }
  EXPECT_EQ(p.mGrMeterDb.load(), 0.f);
  EXPECT_EQ(p.mCurrentGrDb.load(), 0.f);
  EXPECT_FLOAT_EQ(p.mDetectorPeakDb, -120.f);
  EXPECT_FLOAT_EQ(p.mInputRecentPeakDb, -120.f);
  EXPECT_EQ(p.mGrRecentPeakDb.load(), 0.f);
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_FALSE(p.mSidechainConnected.load());
}

TEST_P(AudioRoadPerCharacter, ToneIsCompressedAndMetered)
{
  AudioRoadHarness h;
  SetCompressing(h, GetParam());
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 48000);
  const auto out = h.ProcessInBlocks({tone, tone}, 512);
  TalvernQuorvel& p = h.Plug();
  SCOPED_TRACE(kTypeNames[GetParam()]);

  EXPECT_LT(AudioRoadHarness::Peak(out[0], 24000), 0.5);
  EXPECT_EQ(p.mGrHistoryWriteCount.load(), 100u);
  EXPECT_EQ(p.mWaveformWriteCount.load(), 200u);

  // The input meter settles at the tone's -6 dB peak, the history point carries it too.
  EXPECT_NEAR(p.mInputPeakDb[0], -6.02f, 0.05f);
  EXPECT_NEAR(p.mInputPeakDb[1], -6.02f, 0.05f);
  EXPECT_NEAR(NewestGrPointInputDb(p), -6.02f, 0.05f);
  EXPECT_NEAR(p.mInputRecentPeakDb, -6.02f, 0.05f);
  EXPECT_NEAR(p.mDetectorPeakDb, -6.02f, 0.05f);
  EXPECT_LT(p.mOutputPeakDb[0], -6.02f);

  // The shown character reduces: meter, history, current value and the host all agree on it.
  const float gr = p.mCurrentGrDb;
  EXPECT_GT(gr, 1.f);
  EXPECT_FLOAT_EQ(NewestGrPointGrDb(p), gr);
  EXPECT_GT(p.mGrMeterDb, 1.f);
  EXPECT_GE(p.mGrRecentPeakDb, gr - 0.5f);
  EXPECT_LT(h.HostGr(), -1.0);
  EXPECT_GE(-h.HostGr(), gr - 1e-3);

  // The waveform point spans the tone after the input gain.
  const auto wc = p.mWaveformWriteCount.load();
  const WaveformPoint& w = p.mWaveformHistory[(wc - 1) % kWaveformHistorySize];
  EXPECT_NEAR(w.min, -0.5f, 0.01f);
  EXPECT_NEAR(w.max, 0.5f, 0.01f);

  EXPECT_GT(p.mEffectiveReleaseMs, 1.f);
  ExpectAllFinite(p, h.HostGr());
}

TEST_P(AudioRoadPerCharacter, ExternalSidechainDrivesTheDetector)
{
  struct Case
  {
    const char* name;
    AudioRoadHarness::Layout layout;
    bool connectFirst;
    bool connectSecond;
  };
  const Case cases[] = {
    {"mono side-chain", {2, 1}, true, false},
    {"stereo side-chain", {2, 2}, true, true},
    {"second side-chain channel only", {2, 2}, false, true},
    {"mono main, stereo side-chain", {1, 2}, true, true},
  };
  const Buffer quiet = AudioRoadHarness::Sine(0.01, 1000.0, kFs, 24000);
  const Buffer loud = AudioRoadHarness::Sine(0.7, 300.0, kFs, 24000);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(kTypeNames[GetParam()]) + ", " + c.name);
    std::vector<Buffer> main(static_cast<size_t>(c.layout.mainChannels), quiet);
    std::vector<Buffer> sc;
    sc.push_back(c.connectFirst ? loud : Buffer{});
    if (c.layout.sidechainChannels > 1)
      sc.push_back(c.connectSecond ? loud : Buffer{});

    AudioRoadHarness internal(kFs, c.layout);
    SetCompressing(internal, GetParam());
    const auto internalOut = internal.ProcessInBlocks(main, 480, sc);
    EXPECT_TRUE(internal.Plug().mSidechainConnected.load());

    AudioRoadHarness external(kFs, c.layout);
    SetCompressing(external, GetParam());
    external.Set(kExternalSidechain, 1.0);
    const auto out = external.ProcessInBlocks(main, 480, sc);
    EXPECT_GT(external.Plug().mCurrentGrDb, internal.Plug().mCurrentGrDb + 3.f);
    EXPECT_LT(external.HostGr(), -3.0);
    EXPECT_LT(AudioRoadHarness::Peak(out[0], 12000), 0.8 * AudioRoadHarness::Peak(internalOut[0], 12000));
    // The detector peak follows the side-chain, not the quiet main input.
    EXPECT_NEAR(external.Plug().mDetectorPeakDb, 20.f * std::log10(0.7f), 0.1f);
  }
}

TEST_P(AudioRoadPerCharacter, SidechainSamplesThatAreNotFiniteCountAsSilence)
{
  // The same side-chain with NaN and infinities in place of some samples, and with zeros there:
  // the same output and displays, to the last bit, straight to the detector and through the filter;
  // sparse, so that pieces without them lie between.
  const Buffer tone = AudioRoadHarness::Sine(0.3, 1000.0, kFs, 4800);
  const auto run = [&](bool bad, bool filtered, size_t spacing) {
    Buffer left = AudioRoadHarness::Sine(0.6, 200.0, kFs, 4800);
    Buffer right = AudioRoadHarness::Sine(0.5, 130.0, kFs, 4800);
    for (size_t k = 5; k + 2 < left.size(); k += spacing)
    {
      left[k] = bad ? std::numeric_limits<double>::quiet_NaN() : 0.0;
      right[k + 2] = bad ? (k % 2 == 0 ? 1.0 : -1.0) * std::numeric_limits<double>::infinity() : 0.0;
    }
    AudioRoadHarness h(kFs, {2, 2});
    SetCompressing(h, GetParam());
    h.Set(kExternalSidechain, 1.0);
    h.Set(kSidechainHpf, filtered ? 1.0 : 0.0);
    const auto out = h.ProcessInBlocks({tone, tone}, 512, {left, right});
    return std::make_pair(out, DisplaySnapshot(h.Plug()));
  };
  for (const size_t spacing : {397, 1597})
    for (const bool filtered : {false, true})
    {
      const auto bad = run(true, filtered, spacing);
      const auto zeros = run(false, filtered, spacing);
      const std::string where = (filtered ? "filtered, every " : "unfiltered, every ") + std::to_string(spacing);
      EXPECT_EQ(bad.first, zeros.first) << where;
      EXPECT_EQ(bad.second, zeros.second) << where;
    }
}

TEST_P(AudioRoadPerCharacter, ExternalSidechainWithNothingConnectedHearsSilence)
{
  AudioRoadHarness h(kFs, {2, 0});
  SetCompressing(h, GetParam());
  h.Set(kExternalSidechain, 1.0);
  const Buffer tone = AudioRoadHarness::Sine(0.7, 1000.0, kFs, 24000);
  h.ProcessInBlocks({tone, tone}, 512);
  EXPECT_FALSE(h.Plug().mSidechainConnected.load());
  EXPECT_EQ(h.Plug().mCurrentGrDb.load(), 0.f);
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_FLOAT_EQ(h.Plug().mDetectorPeakDb, -120.f);
}

INSTANTIATE_TEST_SUITE_P(Characters, AudioRoadPerCharacter,
                         ::testing::Values(kCompressorClean, kCompressorOpto, kCompressorFet, kCompressorVca),
                         [](const auto& info) { return std::string(kTypeNames[info.param]); });

// ---------------------------------------------------------------------------------------------
// Side-chain filter

TEST(AudioRoad, SidechainFilterTakesTheClampedCutoff)
{
  struct Case
  {
    double setHz;
    double expectHz;
  };
  for (const Case& c : {Case{80.0, 80.0}, Case{10.0, 20.0}, Case{1000.0, 500.0}, Case{250.0, 250.0}})
  {
    AudioRoadHarness h;
    // The parameter itself clamps; write past it to see the block processing's own guard.
    h.Plug().GetParam(kSidechainHpfFreq)->Set(c.setHz);
    h.Set(kSidechainHpf, 1.0);
    h.Process({Silence(16), Silence(16)});
    EXPECT_DOUBLE_EQ(h.Plug().mSidechainFilter.mTargetCoeff, std::tan(std::numbers::pi * c.expectHz / kFs)) << c.setHz;
    EXPECT_TRUE(h.Plug().mSidechainFilter.mEnabled);
  }
}

TEST(AudioRoad, HighPassFilterKeepsBassOutOfTheDetector)
{
  const Buffer bass = AudioRoadHarness::Sine(0.5, 30.0, kFs, 48000);
  auto run = [&](bool hpf) {
    AudioRoadHarness h;
    SetCompressing(h, kCompressorClean);
    h.Set(kSidechainHpf, hpf ? 1.0 : 0.0);
    h.Set(kSidechainHpfFreq, 500.0);
    h.ProcessInBlocks({bass, bass}, 512);
    return std::pair{h.Plug().mCurrentGrDb.load(), h.Plug().mDetectorPeakDb.load()};
  };
  const auto [grOff, detOff] = run(false);
  const auto [grOn, detOn] = run(true);
  EXPECT_GT(grOff, 10.f);
  EXPECT_LT(grOn, grOff - 10.f);
  // The detector peak is measured after the filter while it is on.
  EXPECT_LT(detOn, detOff - 20.f);
}

TEST(AudioRoad, FilterSwitchedOnMidSignalIsAlreadyWarm)
{
  // Listening to the detector with the filter switched on after a second of bass: once the switch
  // has faded in, what is heard is the high-pass of the whole signal, as if the filter had always
  // been on, with no start-up transient. Both sources, so both channel pairs must have run.
  const size_t before = 48000;
  const size_t after = 2400;
  const Buffer main = AudioRoadHarness::Sine(0.5, 40.0, kFs, before + after);
  const Buffer sc = AudioRoadHarness::Sine(0.7, 60.0, kFs, before + after, 0.3);
  for (const bool external : {false, true})
  {
    AudioRoadHarness h(kFs, {2, 2});
    h.Set(kExternalSidechain, external ? 1.0 : 0.0);
    h.Set(kSidechainHpfFreq, 200.0);
    h.Reset();
    h.Plug().mSidechainListen.exchange(true);
    auto head = [&](const Buffer& b) { return Buffer(b.begin(), b.begin() + static_cast<long>(before)); };
    auto tail = [&](const Buffer& b) { return Buffer(b.begin() + static_cast<long>(before), b.end()); };
    h.ProcessInBlocks({head(main), head(main)}, 512, {head(sc), head(sc)});
    h.Set(kSidechainHpf, 1.0);
    const auto out = h.ProcessInBlocks({tail(main), tail(main)}, 512, {tail(sc), tail(sc)});

    const Buffer& heard = external ? sc : main;
    SidechainFilter::ChannelState state;
    const double g = std::tan(std::numbers::pi * 200.0 / kFs);
    double worst = 0.0;
    for (size_t k = 0; k < before + after; ++k)
    {
      const double expected = SidechainFilter::ProcessChannel(state, heard[k], g);
      if (k >= before + 480)
        worst = std::max(worst, std::fabs(out[0][k - before] - expected));
    }
    EXPECT_LT(worst, 1e-9) << (external ? "side-chain" : "main input");
  }
}

// ---------------------------------------------------------------------------------------------
// Listening to the detector

namespace
{
// Output of the same input with no listening: the character output that the fades start from.
std::vector<Buffer> CharacterOutput(const std::vector<Buffer>& main, const std::vector<Buffer>& sc,
                                    AudioRoadHarness::Layout layout, bool external)
{
  AudioRoadHarness h(kFs, layout);
  SetCompressing(h, kCompressorClean);
  h.Set(kExternalSidechain, external ? 1.0 : 0.0);
  h.Reset();
  return h.Process(main, sc);
}
} // namespace

TEST(AudioRoad, ListenFadesInAndOutOver10ms)
{
  const Buffer tone = AudioRoadHarness::Sine(0.5, 440.0, kFs, 2048);
  const auto reference = CharacterOutput({tone, tone}, {}, {2, 0}, false);

  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  h.Plug().mSidechainListen.exchange(true);
  const auto out = h.Process({tone, tone});
  for (size_t k = 0; k < tone.size(); ++k)
  {
    // Listening to the internal detector with the filter off: the input after the input gain (0 dB).
    const double fade = std::min(static_cast<double>(k + 1) / 480.0, 1.0);
    const double expected = reference[0][k] + (tone[k] - reference[0][k]) * fade;
    ASSERT_NEAR(out[0][k], expected, 1e-9) << k;
    ASSERT_NEAR(out[1][k], expected, 1e-9) << k;
  }
  EXPECT_DOUBLE_EQ(h.Plug().mListenFade, 1.0);

  // Off again: back to the character output over the same 480 samples.
  h.Plug().mSidechainListen.exchange(false);
  h.Process({Buffer(240, 0.0), Buffer(240, 0.0)});
  EXPECT_NEAR(h.Plug().mListenFade, 0.5, 1e-9);
  h.Process({Buffer(240, 0.0), Buffer(240, 0.0)});
  EXPECT_EQ(h.Plug().mListenFade, 0.0);
}

TEST(AudioRoad, MonoListenToStereoSidechainHearsTheMeanOfBothChannels)
{
  const Buffer main = AudioRoadHarness::Sine(0.1, 440.0, kFs, 1024);
  const Buffer scL = AudioRoadHarness::Sine(0.6, 200.0, kFs, 1024);
  const Buffer scR = AudioRoadHarness::Sine(0.2, 300.0, kFs, 1024);
  const auto reference = CharacterOutput({main}, {scL, scR}, {1, 2}, true);

  AudioRoadHarness h(kFs, {1, 2});
  SetCompressing(h, kCompressorClean);
  h.Set(kExternalSidechain, 1.0);
  h.Reset(); // the source starts external, without a fade
  h.Plug().mSidechainListen.exchange(true);
  const auto out = h.Process({main}, {scL, scR});
  ASSERT_EQ(out.size(), 1u);
  for (size_t k = 0; k < main.size(); ++k)
  {
    const double fade = std::min(static_cast<double>(k + 1) / 480.0, 1.0);
    const double listen = 0.5 * (scL[k] + scR[k]);
    ASSERT_NEAR(out[0][k], reference[0][k] + (listen - reference[0][k]) * fade, 1e-9) << k;
  }
}

TEST(AudioRoad, SwitchingTheSourceWhileListeningCrossFades)
{
  const size_t n = 960;
  const Buffer main = AudioRoadHarness::Sine(0.3, 440.0, kFs, n);
  const Buffer sc = AudioRoadHarness::Sine(0.6, 200.0, kFs, n);
  AudioRoadHarness h(kFs, {2, 2});
  SetCompressing(h, kCompressorClean);
  h.Plug().mSidechainListen.exchange(true);
  h.Process({main, main}, {sc, sc}); // fully listening to the internal source now
  h.Set(kExternalSidechain, 1.0);
  const auto out = h.Process({main, main}, {sc, sc});
  for (size_t k = 0; k < n; ++k)
  {
    const double x = std::min(static_cast<double>(k + 1) / 480.0, 1.0);
    ASSERT_NEAR(out[0][k], (1.0 - x) * main[k] + x * sc[k], 1e-9) << k;
  }
}

TEST(AudioRoad, BypassClearsListeningAndFadesBack)
{
  AudioRoadHarness h;
  h.Plug().mSidechainListen.exchange(true);
  h.Process({Silence(480), Silence(480)});
  ASSERT_DOUBLE_EQ(h.Plug().mListenFade, 1.0);

  h.Set(kBypass, 1.0);
  h.Process({Silence(240), Silence(240)});
  EXPECT_FALSE(h.Plug().mSidechainListen.load());
  EXPECT_NEAR(h.Plug().mListenFade, 0.5, 1e-9);
}

TEST(AudioRoad, OfflineRenderNeverContainsTheListenSignal)
{
  const Buffer tone = AudioRoadHarness::Sine(0.5, 440.0, kFs, 1024);
  const auto reference = CharacterOutput({tone, tone}, {}, {2, 0}, false);
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  h.Plug().mSidechainListen.exchange(true);
  const auto out = h.Process({tone, tone}, {}, Steinberg::Vst::kOffline);
  EXPECT_EQ(out[0], reference[0]);
  EXPECT_FALSE(h.Plug().mSidechainListen.load());
}

// ---------------------------------------------------------------------------------------------
// Block size independence and history periods

TEST(AudioRoad, HistoriesAndMetersDoNotDependOnTheBlockSize)
{
  const size_t n = 24000;
  Buffer l = AudioRoadHarness::Sine(0.8, 700.0, kFs, n);
  Buffer r = AudioRoadHarness::Sine(0.3, 210.0, kFs, n, 1.0);
  const Buffer sc = AudioRoadHarness::Sine(0.9, 90.0, kFs, n, 2.0);
  for (size_t i = n / 2; i < n; ++i)
    l[i] *= 0.05; // a drop, so that the meters, trackers and release all move

  // The plain path, the external side-chain, and the filter with its switch and cutoff glide, each
  // through the frame loop and its chunked passes.
  struct Route
  {
    const char* name;
    int type;
    AudioRoadLayout layout;
    bool external;
    bool filter;
  };
  const Route routes[] = {{"VCA, main input", kCompressorVca, {2, 0}, false, false},
                          {"CLEAN, external", kCompressorClean, {2, 2}, true, false},
                          {"FET, mono, external through the filter", kCompressorFet, {1, 1}, true, true},
                          {"OPTO, main input through the filter", kCompressorOpto, {2, 2}, false, true}};
  for (const Route& route : routes)
  {
    auto run = [&](int blockSize) {
      AudioRoadHarness h(kFs, route.layout, static_cast<int>(n));
      SetCompressing(h, route.type);
      h.Set(kExternalSidechain, route.external ? 1.0 : 0.0);
      h.Reset();
      const std::vector<Buffer> main = route.layout.mainChannels == 2 ? std::vector<Buffer>{l, r} : std::vector<Buffer>{l};
      const std::vector<Buffer> side(static_cast<size_t>(route.layout.sidechainChannels), sc);
      // The filter goes on a third of the way in, at a new cutoff that glides, so every block size
      // crosses the switch's fade at its own place.
      const size_t third = n / 3;
      auto slice = [&](const std::vector<Buffer>& channels, size_t from, size_t to) {
        std::vector<Buffer> out;
        for (const Buffer& b : channels)
          out.emplace_back(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
        return out;
      };
      auto out = h.ProcessInBlocks(slice(main, 0, third), std::min(blockSize, static_cast<int>(third)),
                                   slice(side, 0, third));
      if (route.filter)
      {
        h.Set(kSidechainHpf, 1.0);
        h.Set(kSidechainHpfFreq, 300.0);
      }
      const auto rest = h.ProcessInBlocks(slice(main, third, n), blockSize, slice(side, third, n));
      for (size_t c = 0; c < out.size(); ++c)
        out[c].insert(out[c].end(), rest[c].begin(), rest[c].end());
      return std::pair{out, DisplaySnapshot(h.Plug())};
    };
    // The engine works out a block of one frame in place and longer ones four frames at a time:
    // the same formulas, within rounding.
    const auto [refOut, refDisplay] = run(static_cast<int>(n));
    for (int blockSize : {1, 7, 479})
    {
      const auto [out, display] = run(blockSize);
      ASSERT_EQ(out.size(), refOut.size());
      double worstOut = 0.0;
      for (size_t c = 0; c < out.size(); ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
          worstOut = std::max(worstOut, std::fabs(out[c][i] - refOut[c][i]) / std::max(std::fabs(refOut[c][i]), 1e-3));
      EXPECT_LT(worstOut, 1e-12) << route.name << ", blocks of " << blockSize;
      ASSERT_EQ(display.size(), refDisplay.size());
      for (size_t i = 0; i < display.size(); ++i)
        EXPECT_NEAR(display[i], refDisplay[i], 1e-4f * std::max(1.f, std::fabs(refDisplay[i])))
          << route.name << ", blocks of " << blockSize << ", display value " << i;
    }
  }
}

// A host that processes in place hands over the outputs in the inputs' own buffers: the output and
// every display value come out as with buffers of their own.
TEST(AudioRoad, InPlaceBuffersGiveTheSameOutputAndDisplays)
{
  const size_t n = 9600;
  const Buffer l = AudioRoadHarness::Sine(0.8, 700.0, kFs, n);
  const Buffer r = AudioRoadHarness::Sine(0.3, 210.0, kFs, n, 1.0);
  const Buffer sc = AudioRoadHarness::Sine(0.9, 90.0, kFs, n, 2.0);
  struct Route
  {
    const char* name;
    int type;
    AudioRoadLayout layout;
    bool external;
  };
  const Route routes[] = {{"CLEAN, main input", kCompressorClean, {2, 0}, false},
                          {"VCA, mono", kCompressorVca, {1, 0}, false},
                          {"OPTO, external", kCompressorOpto, {2, 2}, true}};
  for (const Route& route : routes)
  {
    AudioRoadHarness separate(kFs, route.layout), inPlace(kFs, route.layout);
    for (AudioRoadHarness* h : {&separate, &inPlace})
    {
      SetCompressing(*h, route.type);
      h->Set(kExternalSidechain, route.external ? 1.0 : 0.0);
      h->Reset();
    }
    const std::vector<Buffer> main =
      route.layout.mainChannels == 2 ? std::vector<Buffer>{l, r} : std::vector<Buffer>{l};
    const std::vector<Buffer> side(static_cast<size_t>(route.layout.sidechainChannels), sc);
    for (size_t start = 0; start < n; start += 960)
    {
      const auto mainPart = AudioRoadHarness::Slice(main, start, 960);
      const auto sidePart = AudioRoadHarness::Slice(side, start, 960);
      ASSERT_EQ(separate.Process(mainPart, sidePart), inPlace.ProcessInPlace(mainPart, sidePart))
        << route.name << ", from frame " << start;
      ASSERT_EQ(DisplaySnapshot(separate.Plug()), DisplaySnapshot(inPlace.Plug()))
        << route.name << ", from frame " << start;
    }
  }
}

TEST(AudioRoad, HistoryPeriodsFollowTheSampleRate)
{
  struct Case
  {
    double fs;
    int grPeriod;
    int wavePeriod;
  };
  for (const Case& c : {Case{44100.0, 441, 220}, Case{48000.0, 480, 240}, Case{96000.0, 960, 480}, Case{50.0, 1, 1}})
  {
    AudioRoadHarness h(c.fs);
    EXPECT_EQ(h.Plug().mGrHistoryPeriod, c.grPeriod) << c.fs;
    EXPECT_EQ(h.Plug().mWaveformPeriod, c.wavePeriod) << c.fs;
    // One frame short of the third tick, then the frame that completes it.
    const size_t frames = static_cast<size_t>(3 * c.grPeriod - 1);
    h.ProcessInBlocks({Silence(frames), Silence(frames)}, 256);
    EXPECT_EQ(h.Plug().mGrHistoryWriteCount.load(), 2u) << c.fs;
    EXPECT_EQ(h.Plug().mWaveformWriteCount.load(), static_cast<unsigned>(frames / static_cast<size_t>(c.wavePeriod)))
      << c.fs;
    h.Process({Silence(1), Silence(1)});
    EXPECT_EQ(h.Plug().mGrHistoryWriteCount.load(), 3u) << c.fs;
  }
}

// ---------------------------------------------------------------------------------------------
// Value reported to the host

TEST(AudioRoad, HostValueRisesAtOnceFallsAndSnapsToZero)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  h.Set(kRelease, 10.0);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 512);
  for (int i = 0; i < 40; ++i)
    h.Process({tone, tone});
  const double loud = h.HostGr();
  // The host value is the block's largest reduction: at least what the engine applies now.
  EXPECT_LE(loud, -h.Plug().mEngine.GetGainReductionDb() + 1e-4);
  EXPECT_LT(loud, -3.0);

  double previous = loud;
  int blocks = 0;
  while (h.HostGr() != 0.0 && blocks < 400)
  {
    h.Process({Silence(512), Silence(512)});
    const double now = h.HostGr();
    EXPECT_GE(now, previous) << blocks; // less reduction every block
    EXPECT_TRUE(now == 0.0 || now <= -0.005) << now;
    previous = now;
    ++blocks;
  }
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_FALSE(std::signbit(h.HostGr()));
  // A 120 ms fall from several dB reaches 0.005 dB within about a second.
  EXPECT_LT(blocks, 120);

  // A new loud block rises at once.
  h.Process({tone, tone});
  EXPECT_LT(h.HostGr(), -1.0);
}

TEST(AudioRoad, EmptyBlocksKeepTheHostValueUnlessBypassed)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 4800);
  h.Process({tone, tone});
  const double before = h.HostGr();
  ASSERT_LT(before, -1.0);
  h.Process({Buffer{}, Buffer{}});
  EXPECT_EQ(h.HostGr(), before);
  h.Set(kBypass, 1.0);
  h.Process({Buffer{}, Buffer{}});
  EXPECT_EQ(h.HostGr(), 0.0);
}

TEST(AudioRoad, ActivationClearsTheHostValue)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 4800);
  h.Process({tone, tone});
  ASSERT_LT(h.HostGr(), -1.0);
  h.Plug().setActive(false);
  EXPECT_EQ(h.HostGr(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Bypass

TEST(AudioRoad, BypassZeroesReductionWhileLevelMetersMove)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorFet);
  h.Set(kBypass, 1.0);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 24000);
  h.ProcessInBlocks({tone, tone}, 512);
  TalvernQuorvel& p = h.Plug();
  EXPECT_EQ(p.mGrHistoryWriteCount.load(), 50u);
  for (const GrHistoryPoint& point : p.mGrHistory)
    EXPECT_EQ(point.grDb.load(), 0.f);
  EXPECT_EQ(p.mCurrentGrDb.load(), 0.f);
  EXPECT_EQ(p.mGrMeterDb.load(), 0.f);
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_NEAR(p.mInputPeakDb[0], -6.02f, 0.05f);
  EXPECT_NEAR(NewestGrPointInputDb(p), -6.02f, 0.05f);
}

TEST(AudioRoad, HostBypassPassesAudioAndFreezesTheDisplays)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 4800);
  h.Process({tone, tone});
  ASSERT_LT(h.HostGr(), -1.0);
  const auto before = DisplaySnapshot(h.Plug());

  h.Plug().mSidechainListen.exchange(true);
  h.Plug().mListenFade = 0.7;
  h.SetHostBypass(true);
  const auto out = h.Process({tone, tone});
  EXPECT_EQ(out[0], tone);
  EXPECT_EQ(out[1], tone);
  EXPECT_EQ(DisplaySnapshot(h.Plug()), before);
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_FALSE(h.Plug().mSidechainListen.load());
  EXPECT_EQ(h.Plug().mListenFade, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Reset and bad input

TEST(AudioRoad, ResetReturnsDisplaysToRest)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorOpto);
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 24000);
  h.ProcessInBlocks({tone, tone}, 512);
  h.Set(kExternalSidechain, 1.0);
  h.Plug().mSidechainListen.exchange(true);
  h.Plug().setProcessing(false);

  TalvernQuorvel& p = h.Plug();
  EXPECT_EQ(p.mGrHistoryWriteCount.load(), 0u);
  EXPECT_EQ(p.mWaveformWriteCount.load(), 0u);
  for (const GrHistoryPoint& point : p.mGrHistory)
  {
    EXPECT_EQ(point.inputDb.load(), -60.f);
    EXPECT_EQ(point.grDb.load(), 0.f);
  }
  for (const WaveformPoint& point : p.mWaveformHistory)
    EXPECT_TRUE(point.min.load() == 0.f && point.max.load() == 0.f);
  EXPECT_EQ(p.mInputPeakDb[0].load(), -60.f);
  EXPECT_EQ(p.mOutputPeakDb[1].load(), -60.f);
  EXPECT_EQ(p.mGrMeterDb.load(), 0.f);
  EXPECT_EQ(p.mDetectorPeakDb.load(), -120.f);
  EXPECT_EQ(p.mDetectorEnvelopeDb.load(), -120.f);
  EXPECT_EQ(p.mEffectiveReleaseMs.load(), 45.f);
  EXPECT_EQ(p.mGrRecentPeakDb.load(), 0.f);
  EXPECT_EQ(p.mInputRecentPeakDb.load(), -120.f);
  EXPECT_EQ(p.mGrTracker.GetState(), RecentPeakTracker::kIdle);
  EXPECT_EQ(h.HostGr(), 0.0);
  EXPECT_FALSE(p.mSidechainListen.load());
  EXPECT_EQ(p.mListenFade, 0.0);
  // The detector source does not fade in after a reset.
  EXPECT_EQ(p.mExternalFade, 1.0);
}

TEST(AudioRoad, NonFiniteSamplesNeverFreezeAMeter)
{
  AudioRoadHarness h;
  SetCompressing(h, kCompressorClean);
  Buffer bad = AudioRoadHarness::Sine(0.5, 1000.0, kFs, 4800);
  bad[100] = std::numeric_limits<double>::infinity();
  bad[700] = -std::numeric_limits<double>::infinity();
  bad[1300] = std::numeric_limits<double>::quiet_NaN();
  bad[2000] = 1e300;
  h.Process({bad, bad}, {});
  ExpectAllFinite(h.Plug(), h.HostGr());

  // Back to a plain tone, the meters read it again.
  // A huge sample pins the level hold at +120 dB, which then falls 0.63 dB per tick.
  const Buffer tone = AudioRoadHarness::Sine(0.25, 1000.0, kFs, 144000);
  h.ProcessInBlocks({tone, tone}, 512);
  ExpectAllFinite(h.Plug(), h.HostGr());
  EXPECT_NEAR(h.Plug().mInputPeakDb[0], -12.04f, 0.1f);
}

TEST(AudioRoad, SetupRefusesUnusableSampleRates)
{
  for (double fs : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    AudioRoadHarness h(fs);
    EXPECT_NE(h.SetupResult(), Steinberg::kResultOk) << fs;
    // The instance keeps its previous rate and still processes safely.
    EXPECT_EQ(h.Plug().GetSampleRate(), 48000.0);
    h.Process({Silence(64), Silence(64)});
    ExpectAllFinite(h.Plug(), h.HostGr());
  }
}

TEST(AudioRoad, ResetAtAnotherRatePreparesTheCharactersAgain)
{
  // The same settings before and after the reset: the characters must still be set up for the
  // new rate and the chosen one start at once, exactly as in an instance that never ran before.
  constexpr double kNewFs = 96000.0;
  const Buffer tone = AudioRoadHarness::Sine(0.5, 1000.0, kNewFs, 4096);
  AudioRoadHarness fresh(kNewFs);
  SetCompressing(fresh, kCompressorFet);
  const auto expected = fresh.ProcessInBlocks({tone, tone}, 512);

  AudioRoadHarness reused;
  SetCompressing(reused, kCompressorFet);
  reused.ProcessInBlocks({tone, tone}, 512);
  TalvernQuorvel& p = reused.Plug();
  p.setProcessing(false);
  Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample64, 8192, kNewFs};
  ASSERT_EQ(p.setupProcessing(setup), Steinberg::kResultOk);
  p.setProcessing(true);
  EXPECT_EQ(reused.ProcessInBlocks({tone, tone}, 512), expected);
  EXPECT_FALSE(p.mEngine.IsFading());
}

TEST(AudioRoad, HugeFiniteSidechainSamplesCountAsThemselves)
{
  // Finite samples so large that any sum of them overflows: the road must still take them as they
  // are, which beyond every clamp is the same as any other sample beyond it, straight to the
  // detector and through the filter.
  const Buffer tone = AudioRoadHarness::Sine(0.3, 1000.0, kFs, 4800);
  const auto run = [&](double spike, bool filtered) {
    Buffer left = AudioRoadHarness::Sine(0.2, 200.0, kFs, 4800);
    Buffer right = left;
    for (size_t k = 7; k + 4 < left.size(); k += 611)
      left[k] = right[k] = left[k + 4] = right[k + 4] = (k % 2 == 0 ? spike : -spike);
    AudioRoadHarness h(kFs, {2, 2});
    SetCompressing(h, kCompressorClean);
    h.Set(kExternalSidechain, 1.0);
    h.Set(kSidechainHpf, filtered ? 1.0 : 0.0);
    const auto out = h.ProcessInBlocks({tone, tone}, 512, {left, right});
    return std::make_pair(out, DisplaySnapshot(h.Plug()));
  };
  for (const bool filtered : {false, true})
  {
    const auto huge = run(std::numeric_limits<double>::max(), filtered);
    const auto large = run(1.0e300, filtered);
    EXPECT_EQ(huge.first, large.first) << (filtered ? "filtered" : "unfiltered");
    EXPECT_EQ(huge.second, large.second) << (filtered ? "filtered" : "unfiltered");
  }
}
