// Cost of one whole process call (512 stereo frames at 48 kHz) through the bundle's VST 3
// interface, per character, against the engine's own parts alone on the same material: the
// engine's block call, and with the side-chain filter on, the filter's run before it. The
// difference is the plug-in's own road: parameter reads, buffer conversion, side-chain routing,
// fades and metering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "HostModule.h"
#include "HostedPlugin.h"
#include "engine/CompressorEngine.h"
#include "engine/SidechainFilter.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr double kFs = 48000.0;
constexpr int kBlock = 512;
constexpr int kMaterialFrames = 1 << 16;

// Loud programme material that keeps every character compressing and releasing.
std::vector<double> LoudProgramme(int channelSeed)
{
  std::vector<double> out(kMaterialFrames);
  std::mt19937 random(static_cast<unsigned>(channelSeed));
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (int n = 0; n < kMaterialFrames; ++n)
  {
    const double t = n / kFs;
    const double swell = 0.55 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
    out[static_cast<size_t>(n)] = swell * (0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * t + channelSeed) +
                                           0.3 * std::sin(2.0 * std::numbers::pi * 1234.5 * t) + 0.15 * noise(random));
  }
  return out;
}

const std::vector<double>& Material(int channel)
{
  static const std::vector<double> left = LoudProgramme(1);
  static const std::vector<double> right = LoudProgramme(2);
  return channel == 0 ? left : right;
}

// The side-chain's channels: the main ones crossed over, in buffers of their own as a host's, so
// that the baselines read as much memory as the plug-in's side-chain routes.
const std::vector<double>& SideMaterial(int channel)
{
  static const std::vector<double> left = Material(1);
  static const std::vector<double> right = Material(0);
  return channel == 0 ? left : right;
}

testhost::HostModule& Module()
{
  static testhost::HostModule module;
  return module;
}

// Default settings; external side-chain (stereo, linked); external side-chain through the filter.
enum ERoute
{
  kRoutePlain = 0,
  kRouteSidechain,
  kRouteSidechainFiltered
};

// One instance with prebuilt buffers and process data, so the timed loop is the process call only.
template <typename Sample>
struct PluginRig
{
  std::unique_ptr<testhost::HostedPlugin> plugin;
  std::vector<std::vector<Sample>> in = std::vector<std::vector<Sample>>(2, std::vector<Sample>(kMaterialFrames));
  std::vector<std::vector<Sample>> sc = std::vector<std::vector<Sample>>(2, std::vector<Sample>(kMaterialFrames));
  std::vector<std::vector<Sample>> out = std::vector<std::vector<Sample>>(2, std::vector<Sample>(kBlock));
  Sample* inPtrs[2] = {};
  Sample* scPtrs[2] = {};
  Sample* outPtrs[2] = {};
  AudioBusBuffers inputs[2] = {};
  AudioBusBuffers outputs[1] = {};
  ProcessData data = {};
  size_t position = 0;

  PluginRig(int model, int route)
  {
    const bool sidechainPath = route != kRoutePlain;
    for (int c = 0; c < 2; ++c)
      for (int n = 0; n < kMaterialFrames; ++n)
      {
        in[static_cast<size_t>(c)][static_cast<size_t>(n)] = static_cast<Sample>(Material(c)[static_cast<size_t>(n)]);
        sc[static_cast<size_t>(c)][static_cast<size_t>(n)] =
          static_cast<Sample>(SideMaterial(c)[static_cast<size_t>(n)]);
      }
    plugin = std::make_unique<testhost::HostedPlugin>(Module());
    if (!plugin->IsValid())
      return;
    plugin->SetBusArrangement(2, sidechainPath ? 2 : 0, 2);
    if (sidechainPath)
      plugin->ActivateSidechain(true);
    constexpr int32 sampleSize = sizeof(Sample) == 8 ? kSample64 : kSample32;
    plugin->Start(kFs, kBlock, sampleSize);

    IEditController* controller = plugin->Controller();
    controller->setParamNormalized(13 /* Compressor Type */, model / 3.0);
    if (sidechainPath)
      controller->setParamNormalized(25 /* External Sidechain */, 1.0);
    if (route == kRouteSidechainFiltered)
      controller->setParamNormalized(26 /* Sidechain HPF */, 1.0);

    inputs[0].numChannels = 2;
    inputs[1].numChannels = sidechainPath ? 2 : 0;
    outputs[0].numChannels = 2;
    for (int c = 0; c < 2; ++c)
      outPtrs[c] = out[static_cast<size_t>(c)].data();
    SetBuffers(inputs[0], inPtrs);
    SetBuffers(inputs[1], scPtrs);
    SetBuffers(outputs[0], outPtrs);
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = kBlock;
    data.numInputs = sidechainPath ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = outputs;
  }

  static void SetBuffers(AudioBusBuffers& bus, Sample** pointers)
  {
    if constexpr (sizeof(Sample) == 8)
      bus.channelBuffers64 = pointers;
    else
      bus.channelBuffers32 = pointers;
  }

  bool Valid() const { return plugin && plugin->IsValid(); }

  Sample Block()
  {
    for (int c = 0; c < 2; ++c)
    {
      inPtrs[c] = in[static_cast<size_t>(c)].data() + position;
      scPtrs[c] = sc[static_cast<size_t>(c)].data() + position;
    }
    position = (position + kBlock) % kMaterialFrames;
    plugin->Processor()->process(data);
    return out[0][0] + out[1][kBlock - 1];
  }
};

void Report(benchmark::State& state)
{
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::OneK::kIs1000);
  state.counters["realtime_x"] =
    benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kFs, benchmark::Counter::kIsRate);
}

// The engine alone on the material of the plug-in's blocks, the block's main and side-chain frames
// handed over to `run`, warmed up, then timed.
struct EngineRig
{
  CompressorEngine engine;
  CleanParams clean;
  FetParams fet;
  VcaParams vca;
  std::vector<double> outL = std::vector<double>(kBlock);
  std::vector<double> outR = std::vector<double>(kBlock);
  size_t position = 0;

  template <typename Run>
  void Measure(benchmark::State& state, int model, Run run)
  {
    engine.Reset(kFs);
    auto block = [&] {
      engine.PrepareBlock(clean, model, 28.0, fet, vca);
      run(Material(0).data() + position, Material(1).data() + position, SideMaterial(0).data() + position,
          SideMaterial(1).data() + position);
      position = (position + kBlock) % kMaterialFrames;
      return outL[0] + outR[kBlock - 1];
    };
    for (int i = 0; i < 200; ++i)
      block();
    for (auto _ : state)
      benchmark::DoNotOptimize(block());
    Report(state);
  }
};

// The baselines: the engine alone on the same block and material, with its main input as the
// detector, or with the other channel pair as an external, linked detector.
template <bool kSidechain>
void BM_EngineOnly(benchmark::State& state)
{
  EngineRig rig;
  const int model = static_cast<int>(state.range(0));
  rig.Measure(state, model, [&](const double* l, const double* r, const double* sl, const double* sr) {
    for (int n = 0; n < kBlock; ++n)
    {
      double& yL = rig.outL[static_cast<size_t>(n)];
      double& yR = rig.outR[static_cast<size_t>(n)];
      if constexpr (kSidechain)
        rig.engine.ProcessSampleWithDetector(l[n], r[n], true, sl[n], sr[n], true, false, yL, yR);
      else
        rig.engine.ProcessSample(l[n], r[n], true, yL, yR);
    }
  });
}

// The same baselines through the engine's block call in passes of 256 frames, as the engine
// benchmark measures it, where a character's run may take its frames several at a time.
template <bool kSidechain>
void BM_EngineBlock(benchmark::State& state)
{
  constexpr int kPass = 256;
  EngineRig rig;
  std::vector<double> gains(kPass), reductions(kPass);
  const int model = static_cast<int>(state.range(0));
  rig.Measure(state, model, [&](const double* l, const double* r, const double* sl, const double* sr) {
    for (int start = 0; start < kBlock; start += kPass)
    {
      const int n = std::min(kPass, kBlock - start);
      double* const yL = rig.outL.data() + start;
      double* const yR = rig.outR.data() + start;
      if constexpr (kSidechain)
        rig.engine.ProcessBlock(l + start, r + start, true, sl + start, sr + start, true, false, yL, yR,
                                gains.data(), reductions.data(), n);
      else
        rig.engine.ProcessBlock(l + start, r + start, true, nullptr, nullptr, true, true, yL, yR,
                                gains.data(), reductions.data(), n);
    }
  });
}

// The baseline of the filtered route: the engine's own parts alone, the side-chain filter (on,
// faded in, at its default cutoff) over the four channels of the pass, then the engine's block
// call with the filtered side-chain as its linked detector.
void BM_EngineFilterBlock(benchmark::State& state)
{
  constexpr int kPass = 256;
  EngineRig rig;
  SidechainFilter filter;
  filter.Reset(kFs);
  filter.mEnabled = true;
  filter.mTargetCoeff = filter.CoeffForFrequency(80.0);
  std::vector<double> gains(kPass), reductions(kPass), detL(kPass), detR(kPass);
  const int model = static_cast<int>(state.range(0));
  rig.Measure(state, model, [&](const double* l, const double* r, const double* sl, const double* sr) {
    for (int start = 0; start < kBlock; start += kPass)
    {
      const int n = std::min(kPass, kBlock - start);
      filter.Process({l + start, r + start, sl + start, sr + start}, n, {nullptr, nullptr, detL.data(), detR.data()});
      rig.engine.ProcessBlock(l + start, r + start, true, detL.data(), detR.data(), true, false,
                              rig.outL.data() + start, rig.outR.data() + start, gains.data(),
                              reductions.data(), n);
    }
  });
}

template <typename Sample, int kRoute>
void BM_PluginProcess(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  PluginRig<Sample> rig(model, kRoute);
  if (!rig.Valid())
  {
    state.SkipWithError("the bundle did not load");
    return;
  }
  for (int i = 0; i < 200; ++i)
    rig.Block();
  for (auto _ : state)
    benchmark::DoNotOptimize(rig.Block());
  Report(state);
}
} // namespace

BENCHMARK_TEMPLATE(BM_EngineOnly, false)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_PluginProcess, double, kRoutePlain)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_PluginProcess, float, kRoutePlain)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_EngineOnly, true)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_PluginProcess, double, kRouteSidechain)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_PluginProcess, double, kRouteSidechainFiltered)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_EngineBlock, false)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_TEMPLATE(BM_EngineBlock, true)->DenseRange(0, 3)->ArgName("model");
BENCHMARK(BM_EngineFilterBlock)->DenseRange(0, 3)->ArgName("model");
BENCHMARK_MAIN();
