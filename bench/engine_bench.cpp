// Cost of the compressor engine per stereo frame at 48 kHz, with the real-time factor beside it
// (how many times faster than real time one core runs it).
#include "engine/CompressorEngine.h"
#include "engine/SidechainFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ostream>
#include <numbers>
#include <random>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;
constexpr int kBlock = 256;

// Loud programme material: two detuned tones and noise near full scale, with a slow swell so the
// compressor keeps moving.
std::vector<double> LoudProgramme(int channelSeed, int frames)
{
  std::vector<double> out(frames);
  std::mt19937 random(channelSeed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (int n = 0; n < frames; ++n)
  {
    const double t = n / kFs;
    const double swell = 0.55 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
    out[n] = swell * (0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * t + channelSeed) +
                      0.3 * std::sin(2.0 * std::numbers::pi * 1234.5 * t) + 0.15 * noise(random));
  }
  return out;
}

struct Fixture
{
  CompressorEngine engine;
  CleanParams clean;
  FetParams fet;
  VcaParams vca;
  std::vector<double> left = LoudProgramme(1, 1 << 16);
  std::vector<double> right = LoudProgramme(2, 1 << 16);
  size_t position = 0;

  explicit Fixture(int model)
  {
    engine.Reset(kFs);
    engine.PrepareBlock(clean, model, 28.0, fet, vca);
  }

  std::vector<double> silence = std::vector<double>(kBlock, 0.0);
  std::vector<double> outL = std::vector<double>(kBlock);
  std::vector<double> outR = std::vector<double>(kBlock);
  std::vector<double> gains = std::vector<double>(kBlock);
  std::vector<double> reductions = std::vector<double>(kBlock);

  // Runs one block from the programme material (or silence) as the plug-in does, and returns a
  // checksum. The material's length is a multiple of the block.
  double Block(int model, bool silent)
  {
    engine.PrepareBlock(clean, model, 28.0, fet, vca);
    const double* l = silent ? silence.data() : left.data() + position;
    const double* r = silent ? silence.data() : right.data() + position;
    position = (position + kBlock) & (left.size() - 1);
    engine.ProcessBlock(l, r, true, nullptr, nullptr, true, true, outL.data(), outR.data(),
                        gains.data(), reductions.data(), kBlock);
    double sum = 0.0;
    for (int n = 0; n < kBlock; ++n)
      sum += outL[n] + outR[n];
    return sum;
  }

  // The same through the per-frame operation.
  double FrameByFrame(int model)
  {
    engine.PrepareBlock(clean, model, 28.0, fet, vca);
    double sum = 0.0;
    for (int n = 0; n < kBlock; ++n)
    {
      double oL;
      double oR;
      engine.ProcessSample(left[position + n], right[position + n], true, oL, oR);
      sum += oL + oR;
    }
    position = (position + kBlock) & (left.size() - 1);
    return sum;
  }
};

void Report(benchmark::State& state, int framesPerIteration)
{
  state.SetItemsProcessed(state.iterations() * framesPerIteration);
  state.counters["frames"] = framesPerIteration;
}

// Prints nanoseconds per stereo frame and the real-time factor at 48 kHz under every result.
class FrameReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
      const auto frames = run.counters.find("frames");
      if (frames == run.counters.end() || frames->second.value <= 0.0)
        continue;
      const double ns = run.GetAdjustedCPUTime() * NanosecondsPer(run.time_unit) / frames->second.value;
      GetOutputStream() << "    " << run.benchmark_name() << ": " << ns << " ns per stereo frame, "
                        << 1e9 / (ns * kFs) << " x real time at 48 kHz\n";
    }
  }

private:
  static double NanosecondsPer(benchmark::TimeUnit unit)
  {
    switch (unit)
    {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1.0;
    }
  }
};

void BM_Character(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  Fixture f(model);
  for (int i = 0; i < 200; ++i)
    f.Block(model, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(f.Block(model, false));
  Report(state, kBlock);
}

// The same characters one frame at a time, as a host that calls the engine per sample would.
void BM_CharacterFrameByFrame(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  Fixture f(model);
  for (int i = 0; i < 200; ++i)
    f.FrameByFrame(model);
  for (auto _ : state)
    benchmark::DoNotOptimize(f.FrameByFrame(model));
  Report(state, kBlock);
}

// CLEAN to OPTO, then to FET within the fade: three characters run at once. Every iteration
// restarts the same 10 ms of three-way fade.
void BM_ThreeWayCrossFade(benchmark::State& state)
{
  Fixture f(CompressorEngine::kModelClean);
  for (int i = 0; i < 100; ++i)
    f.Block(CompressorEngine::kModelClean, false);
  constexpr int kFadeBlocks = 2;
  for (auto _ : state)
  {
    state.PauseTiming();
    f.engine.Reset(kFs);
    f.Block(CompressorEngine::kModelClean, false);
    f.Block(CompressorEngine::kModelOpto, false);
    state.ResumeTiming();
    for (int i = 0; i < kFadeBlocks; ++i)
      benchmark::DoNotOptimize(f.Block(CompressorEngine::kModelFet, false));
  }
  Report(state, kFadeBlocks * kBlock);
}

// Silence after loud material: the decaying states must not turn subnormal and slow things down.
void BM_SilenceAfterLoud(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  Fixture f(model);
  for (int i = 0; i < 400; ++i)
    f.Block(model, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(f.Block(model, true));
  Report(state, kBlock);
}

// The first three seconds of silence after loud material, while every follower releases: no
// dearer than the signal itself. Each iteration starts again from a second of loud material.
void BM_ReleaseIntoSilence(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  Fixture f(model);
  constexpr int kSilentBlocks = static_cast<int>(3 * kFs) / kBlock;
  for (auto _ : state)
  {
    state.PauseTiming();
    f.engine.Reset(kFs);
    for (int i = 0; i < static_cast<int>(kFs) / kBlock; ++i)
      f.Block(model, false);
    state.ResumeTiming();
    for (int i = 0; i < kSilentBlocks; ++i)
      benchmark::DoNotOptimize(f.Block(model, true));
  }
  Report(state, kSilentBlocks * kBlock);
}

// The side-chain filter switched on and faded in, at its default cutoff, over the four channels
// (main pair and side-chain pair) in runs of a block, with the side-chain as the detector.
void BM_SidechainFilter(benchmark::State& state)
{
  Fixture f(CompressorEngine::kModelClean);
  const std::vector<double> sideL = LoudProgramme(3, 1 << 16);
  const std::vector<double> sideR = LoudProgramme(4, 1 << 16);
  SidechainFilter filter;
  filter.Reset(kFs);
  filter.mEnabled = true;
  filter.mTargetCoeff = filter.CoeffForFrequency(80.0);
  const auto run = [&] {
    const size_t at = f.position;
    f.position = (f.position + kBlock) & (f.left.size() - 1);
    filter.Process({f.left.data() + at, f.right.data() + at, sideL.data() + at, sideR.data() + at}, kBlock,
                   {nullptr, nullptr, f.outL.data(), f.outR.data()});
    return f.outL[0] + f.outR[kBlock - 1];
  };
  for (int i = 0; i < 200; ++i)
    run();
  for (auto _ : state)
    benchmark::DoNotOptimize(run());
  Report(state, kBlock);
}
} // namespace

BENCHMARK(BM_Character)->DenseRange(0, 3)->ArgName("model");
BENCHMARK(BM_CharacterFrameByFrame)->DenseRange(0, 3)->ArgName("model");
BENCHMARK(BM_ThreeWayCrossFade);
BENCHMARK(BM_SilenceAfterLoud)->DenseRange(0, 3)->ArgName("model");
BENCHMARK(BM_ReleaseIntoSilence)->DenseRange(0, 3)->ArgName("model");
BENCHMARK(BM_SidechainFilter);
int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
