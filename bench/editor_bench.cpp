// Frame time of the whole editor as the layout builds it, with the meters moving from frame to
// frame: both views at 100 % and 150 %, then each control family drawn alone (every attached
// control of one class) and the faceplate's parts. Goals for the finished editor: under 4 ms a
// frame at 100 % and under 7 ms at 150 %.

#include <benchmark/benchmark.h>

#include "DisplayTestSupport.h"
#include "EditorHarness.h"

#include "editor/QuorvelFaceplate.h"
#include "framework/graphics/ICornerResizerControl.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using tqtest::EditorHarness;

std::unique_ptr<EditorHarness> OpenEditor(bool edu, float scale, bool expert = false)
{
  tqtest::EditorOptions options;
  options.mEduView = edu;
  options.mExpertPanelOpen = expert;
  options.mScale = scale;
  auto editor = std::make_unique<EditorHarness>(options);
  // Drums through a compressor that works: the histories full, the transfer curve lit.
  editor->SetParam(kThreshold, -30.0);
  editor->ProcessAudio(tqtest::DrumBursts(editor->SampleRate(), 3.5));
  editor->DrawFrame();
  return editor;
}

// Levels and gain reduction of frame n: every bar, marker and read-out changes every frame, and
// the histories and the operating point move on.
void MoveMeters(TalvernQuorvel& plug, long n)
{
  tqtest::TurnHistories(plug);
  const float t = static_cast<float>(n) * 0.05f;
  for (int c = 0; c < 2; ++c)
  {
    plug.mInputPeakDb[c] = -30.f + 28.f * std::sin(t + static_cast<float>(c));
    plug.mOutputPeakDb[c] = -34.f + 30.f * std::sin(1.3f * t + static_cast<float>(c));
  }
  plug.mInputRecentPeakDb = -3.f + 2.f * std::sin(0.7f * t);
  plug.mOutputRecentPeakDb = -6.f + 5.f * std::sin(0.5f * t);
  plug.mGrMeterDb = 9.f + 9.f * std::sin(0.9f * t);
}

void BM_EditorFrame(benchmark::State& state, bool edu, bool expert)
{
  auto editor = OpenEditor(edu, static_cast<float>(state.range(0)) / 100.f, expert);
  long n = 0;
  for (auto _ : state)
  {
    MoveMeters(editor->Plug(), n++);
    editor->DrawFrame();
  }
  state.SetLabel(std::string(edu ? "educational" : "compact") + (expert ? ", expert panel open" : ""));
}

std::string ClassName(const iplug::IControl& control)
{
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(control).name();
  std::free(name);
  return result;
}

// Every attached control of one class, drawn as the frame draws them, one after another.
void BM_ControlFamily(benchmark::State& state, bool edu, std::string family)
{
  auto editor = OpenEditor(edu, static_cast<float>(state.range(0)) / 100.f);
  iplug::IGraphics& g = editor->Graphics();
  std::vector<iplug::IControl*> members;
  for (int i = 0; i < g.NControls(); ++i)
    if (ClassName(*g.GetControl(i)) == family)
      members.push_back(g.GetControl(i));
  if (g.GetCornerResizer() && ClassName(*g.GetCornerResizer()) == family)
    members.push_back(g.GetCornerResizer());
  long n = 0;
  for (auto _ : state)
  {
    MoveMeters(editor->Plug(), n++);
    for (iplug::IControl* control : members)
      control->Draw(g);
  }
  state.SetLabel(std::to_string(members.size()) + (edu ? " educational" : " compact"));
}

// One part of the faceplate's drawing.
template <void (QuorvelFaceplate::*Part)(iplug::IGraphics&)>
void BM_FaceplatePart(benchmark::State& state, bool edu)
{
  auto editor = OpenEditor(edu, static_cast<float>(state.range(0)) / 100.f);
  QuorvelFaceplate& faceplate = tqtest::FaceplateOf(*editor);
  long n = 0;
  for (auto _ : state)
  {
    MoveMeters(editor->Plug(), n++);
    (faceplate.*Part)(editor->Graphics());
  }
}

void BM_FaceplateBackground(benchmark::State& state, bool edu)
{
  auto editor = OpenEditor(edu, static_cast<float>(state.range(0)) / 100.f);
  QuorvelFaceplate& faceplate = tqtest::FaceplateOf(*editor);
  for (auto _ : state)
    editor->Graphics().DrawBitmap(faceplate.GetBackground(), faceplate.GetRECT(), 1, nullptr);
}

void RegisterAll()
{
  const auto scales = [](benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
  };
  for (const bool edu : {true, false})
  {
    const std::string view = edu ? "edu" : "compact";
    scales(benchmark::RegisterBenchmark(("EditorFrame/" + view).c_str(), BM_EditorFrame, edu, false));
    scales(benchmark::RegisterBenchmark(("EditorFrame/" + view + "+expert").c_str(), BM_EditorFrame, edu, true));

    // The families as the layout attaches them today; new controls show up here by themselves.
    std::map<std::string, int> families;
    {
      auto editor = OpenEditor(edu, 1.f);
      for (int i = 0; i < editor->Graphics().NControls(); ++i)
        ++families[ClassName(*editor->Graphics().GetControl(i))];
      if (editor->Graphics().GetCornerResizer())
        ++families[ClassName(*editor->Graphics().GetCornerResizer())];
    }
    for (const auto& [family, count] : families)
      scales(benchmark::RegisterBenchmark(("Family/" + view + "/" + family).c_str(), BM_ControlFamily, edu, family));

    scales(benchmark::RegisterBenchmark(("Faceplate/" + view + "/Background").c_str(), BM_FaceplateBackground, edu));
    scales(benchmark::RegisterBenchmark(("Faceplate/" + view + "/LevelMeters").c_str(),
                                        BM_FaceplatePart<&QuorvelFaceplate::DrawLevelMeters>, edu));
    scales(benchmark::RegisterBenchmark(("Faceplate/" + view + "/GRMeter").c_str(),
                                        BM_FaceplatePart<&QuorvelFaceplate::DrawGRMeter>, edu));
    scales(benchmark::RegisterBenchmark(("Faceplate/" + view + "/TransferView").c_str(),
                                        BM_FaceplatePart<&QuorvelFaceplate::DrawTransferView>, edu));
    if (edu)
    {
      // DrawGRHistory draws the waveform history first.
      scales(benchmark::RegisterBenchmark("Faceplate/edu/WaveformHistory",
                                          BM_FaceplatePart<&QuorvelFaceplate::DrawWaveformHistory>, edu));
      scales(benchmark::RegisterBenchmark("Faceplate/edu/GRHistory", BM_FaceplatePart<&QuorvelFaceplate::DrawGRHistory>,
                                          edu));
      scales(benchmark::RegisterBenchmark("Faceplate/edu/AdviceStrip",
                                          BM_FaceplatePart<&QuorvelFaceplate::DrawAdviceStrip>, edu));
    }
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
