// The faceplate's live displays in their dearest cases, beside editor_bench's share of each display
// in the ordinary frame: the gain-reduction and waveform histories (with the attack highlight), the
// transfer-curve view (FET's "ALL" curve, the compact view's trail) and the advice strip, each drawn
// on its own, and whole frames, at 100 % and 150 %. The rings are filled by playing drum bursts or
// dense noise through the plug-in; every iteration turns them on by a 10 ms tick and the live
// values follow, as audio does.
//
// The worst curve is FET's "ALL" ratio over 60 dB in the compact view: 361 bisections for the curve
// and up to 240 lit steps. The editor's goal for a whole frame: under 4 ms at 100 %, 7 ms at 150 %.

#include "DisplayTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using tqtest::EditorHarness;

// Audio of the kind that costs the displays most: drums (the line changes class often, the curtain
// is deep) and dense noise at -3 dBFS (every waveform slice nearly full height).
enum class EMaterial
{
  kDrums,
  kDenseNoise,
};

EditorHarness::Channels MakeAudio(EMaterial material, double sampleRate, double seconds)
{
  if (material == EMaterial::kDrums)
    return tqtest::DrumBursts(sampleRate, seconds);
  std::vector<double> wave(static_cast<size_t>(sampleRate * seconds));
  std::uint32_t noise = 12345u;
  for (double& sample : wave)
  {
    noise = noise * 1664525u + 1013904223u;
    sample = 0.7 * (static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0);
  }
  return EditorHarness::Channels(2, wave);
}

class MovingDisplays
{
public:
  MovingDisplays(bool edu, int character, float scale, EMaterial material)
    : mEditor(tqtest::ViewOptions(edu, character, kLanguageEnglish, scale))
  {
    TalvernQuorvel& plug = mEditor.Plug();
    plug.mCurveRange60[character] = true;
    mEditor.SetParam(kThreshold, -30.0);
    mEditor.SetParam(kFetDrive, 20.0);
    mEditor.SetParam(kVcaThreshold, -30.0);
    // More than the rings hold, so both are full.
    mEditor.ProcessAudio(MakeAudio(material, mEditor.SampleRate(), 3.5));
    mEditor.DrawFrame(); // the first frame prepares the scaled image copies
  }

  EditorHarness& Editor() { return mEditor; }
  QuorvelFaceplate& Faceplate() { return tqtest::FaceplateOf(mEditor); }

  void Step() { tqtest::TurnHistories(mEditor.Plug()); }

private:
  EditorHarness mEditor;
};

void SetFetAll(EditorHarness& editor)
{
  editor.SetParam(kFetRatio, kFetRatioAll);
}

void PointAtAttack(EditorHarness& editor)
{
  tqtest::StateOf(editor).mHoveredId = kAttack;
}

struct Setting
{
  bool edu;
  int character;
  void (*setUp)(EditorHarness&);
};

MovingDisplays Open(benchmark::State& state, const Setting& setting)
{
  const float scale = static_cast<float>(state.range(0)) / 100.f;
  const EMaterial material = state.range(1) == 0 ? EMaterial::kDrums : EMaterial::kDenseNoise;
  state.SetLabel(material == EMaterial::kDrums ? "drums" : "dense noise");
  return MovingDisplays(setting.edu, setting.character, scale, material);
}

// One display drawn straight onto the surface after a full frame (which leaves the editor's scale
// applied), the histories moving between draws.
void RunDisplay(benchmark::State& state, const Setting& setting, void (QuorvelFaceplate::*draw)(iplug::IGraphics&))
{
  MovingDisplays displays = Open(state, setting);
  if (setting.setUp)
    setting.setUp(displays.Editor());
  displays.Editor().DrawFrame();
  iplug::IGraphics& g = displays.Editor().Graphics();
  QuorvelFaceplate& faceplate = displays.Faceplate();
  for (auto _ : state)
  {
    displays.Step();
    (faceplate.*draw)(g);
    cairo_surface_flush(g.GetSurface());
  }
}

void RunFrame(benchmark::State& state, const Setting& setting)
{
  MovingDisplays displays = Open(state, setting);
  if (setting.setUp)
    setting.setUp(displays.Editor());
  for (auto _ : state)
  {
    displays.Step();
    displays.Editor().DrawFrame();
    benchmark::DoNotOptimize(cairo_image_surface_get_data(displays.Editor().Graphics().GetSurface()));
  }
  state.counters["controls"] = displays.Editor().Graphics().NControls();
}

constexpr Setting kEduClean{true, kCompressorClean, nullptr};
constexpr Setting kEduCleanAttack{true, kCompressorClean, PointAtAttack};
constexpr Setting kEduFetAll{true, kCompressorFet, SetFetAll};
constexpr Setting kCompactFetAll{false, kCompressorFet, SetFetAll};

void BM_WaveformHistory(benchmark::State& s) { RunDisplay(s, kEduClean, &QuorvelFaceplate::DrawWaveformHistory); }
void BM_GrHistoryWithWaveform(benchmark::State& s) { RunDisplay(s, kEduClean, &QuorvelFaceplate::DrawGRHistory); }
void BM_GrHistoryAttackHighlighted(benchmark::State& s) { RunDisplay(s, kEduCleanAttack, &QuorvelFaceplate::DrawGRHistory); }
void BM_TransferViewEduClean(benchmark::State& s) { RunDisplay(s, kEduClean, &QuorvelFaceplate::DrawTransferView); }
void BM_TransferViewEduFetAll(benchmark::State& s) { RunDisplay(s, kEduFetAll, &QuorvelFaceplate::DrawTransferView); }
void BM_TransferViewCompactFetAll(benchmark::State& s)
{
  RunDisplay(s, kCompactFetAll, &QuorvelFaceplate::DrawTransferView);
}
void BM_AdviceStrip(benchmark::State& s) { RunDisplay(s, kEduClean, &QuorvelFaceplate::DrawAdviceStrip); }
void BM_FrameEduClean(benchmark::State& s) { RunFrame(s, kEduClean); }
void BM_FrameEduFetAll(benchmark::State& s) { RunFrame(s, kEduFetAll); }
void BM_FrameCompactFetAll(benchmark::State& s) { RunFrame(s, kCompactFetAll); }

// Scale in per cent; material 0 drums, 1 dense noise.
#define DISPLAY_BENCHMARK(name) \
  BENCHMARK(name)->ArgsProduct({{100, 150}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(0.5)
DISPLAY_BENCHMARK(BM_WaveformHistory);
DISPLAY_BENCHMARK(BM_GrHistoryWithWaveform);
DISPLAY_BENCHMARK(BM_GrHistoryAttackHighlighted);
DISPLAY_BENCHMARK(BM_TransferViewEduClean);
DISPLAY_BENCHMARK(BM_TransferViewEduFetAll);
DISPLAY_BENCHMARK(BM_TransferViewCompactFetAll);
DISPLAY_BENCHMARK(BM_AdviceStrip);
DISPLAY_BENCHMARK(BM_FrameEduClean);
DISPLAY_BENCHMARK(BM_FrameEduFetAll);
DISPLAY_BENCHMARK(BM_FrameCompactFetAll);
} // namespace

BENCHMARK_MAIN();
