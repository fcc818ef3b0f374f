// The live knob faces. A face is re-rendered when its key changes (every drag step, a hover):
// goal under 1.5 ms at the largest knob, size factor 0.8333333 at scale 1.5 (120 pixels).
// Also: the first render of a size (editor open, a new scale), the frame cost of an unchanged
// knob (one blit) and of the zone ring, which is drawn every frame.

#include <benchmark/benchmark.h>

#include "editor/KnobImageCache.h"
#include "editor/ThresholdZoneRing.h"

#include "core/EditorSize.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IEditorDelegate.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
const iplug::IColor kGold(255, 245, 166, 35);

// The wide view's knobs, the square view's large and small knobs, the side-chain frequency knob.
constexpr float kSizeFactors[] = {0.8333333f, 0.75f, 0.5416667f, 1.f};

struct Canvas
{
  explicit Canvas(float scale) : mDelegate(0), mGraphics(mDelegate, 200, 200, scale) {}
  iplug::IEditorDelegate mDelegate;
  iplug::IGraphics mGraphics;
};

bool Draw(KnobImageCache& cache, iplug::IGraphics& g, float s, float v, bool highlight)
{
  return DrawCachedKnob(cache, g, 100.f, 100.f, s, v, highlight, true, false, false, false, kGold);
}

// A drag near the top of the scale, where the value arc and its glow are longest: every frame a
// new value, so every frame one render and one blit.
void BM_FaceRerender(benchmark::State& state, float s, float scale)
{
  Canvas canvas(scale);
  KnobImageCache cache;
  Draw(cache, canvas.mGraphics, s, 0.f, false);
  int step = 0;
  for (auto _ : state)
  {
    step = (step + 1) % 1000;
    if (!Draw(cache, canvas.mGraphics, s, 1.f - 0.0001f * static_cast<float>(step), false))
      state.SkipWithError("render failed");
  }
  state.counters["px"] = cache.mKey.mSizePx;
}

// Hover on and off over a still knob: both looks' base layers are kept, only the rest repaints.
void BM_FaceHighlight(benchmark::State& state, float s, float scale)
{
  Canvas canvas(scale);
  KnobImageCache cache;
  Draw(cache, canvas.mGraphics, s, 0.7f, true);
  bool highlight = false;
  for (auto _ : state)
  {
    Draw(cache, canvas.mGraphics, s, 0.7f, highlight);
    highlight = !highlight;
  }
}

// The first face of a size, base layers included: once per size and look when an editor opens
// or changes scale, shared by the knobs of that size.
void BM_FaceFirstRender(benchmark::State& state, float s, float scale)
{
  Canvas canvas(scale);
  for (auto _ : state)
  {
    KnobImageCache cache;
    Draw(cache, canvas.mGraphics, s, 0.7f, false);
  }
}

// An unchanged knob: the blit of the cached face.
void BM_FaceCached(benchmark::State& state, float s, float scale)
{
  Canvas canvas(scale);
  KnobImageCache cache;
  Draw(cache, canvas.mGraphics, s, 0.7f, false);
  for (auto _ : state)
    Draw(cache, canvas.mGraphics, s, 0.7f, false);
}

// The zone ring of the wide view's Threshold knob, level over the threshold.
void BM_ZoneRing(benchmark::State& state, float scale)
{
  Canvas canvas(scale);
  for (auto _ : state)
    DrawThresholdZoneRing(canvas.mGraphics, 100.f, 100.f, 43.4f * 0.8333333f, -17.f, -20.f);
}

std::string Name(const char* what, float s, float scale)
{
  char name[96];
  std::snprintf(name, sizeof name, "%s/s%.4f/scale%.2f/%dpx", what, static_cast<double>(s), static_cast<double>(scale),
                KnobImageSizePx(s, scale));
  return name;
}

void RegisterAll()
{
  for (float s : kSizeFactors)
    for (float scale : kUIScales)
      benchmark::RegisterBenchmark(Name("FaceRerender", s, scale).c_str(), BM_FaceRerender, s, scale)
        ->Unit(benchmark::kMillisecond);
  const float largest = kSizeFactors[0];
  const float top = kUIScales.back();
  benchmark::RegisterBenchmark(Name("FaceHighlight", largest, top).c_str(), BM_FaceHighlight, largest, top)
    ->Unit(benchmark::kMillisecond);
  for (float scale : {1.f, top})
    benchmark::RegisterBenchmark(Name("FaceFirstRender", largest, scale).c_str(), BM_FaceFirstRender, largest, scale)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(Name("FaceCached", largest, top).c_str(), BM_FaceCached, largest, top)
    ->Unit(benchmark::kMicrosecond);
  for (float scale : {1.f, top})
  {
    char name[64];
    std::snprintf(name, sizeof name, "ZoneRing/scale%.2f", static_cast<double>(scale));
    benchmark::RegisterBenchmark(name, BM_ZoneRing, scale)->Unit(benchmark::kMicrosecond);
  }
}
} // namespace

int main(int argc, char** argv)
{
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
