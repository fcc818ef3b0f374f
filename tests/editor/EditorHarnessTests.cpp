// The shared editor harness drives what later controls need: events reach controls in editor
// units, gestures reach the recording host, time moves only when told, values go in by name.
#include "EditorHarness.h"

#include "core/EditorSize.h"

#include "tests/framework/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;

// A control bound to a parameter that nudges it on every drag step, as a knob would.
class NudgingControl : public tqtest::RecordingControl
{
public:
  using RecordingControl::RecordingControl;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::IMouseMod& mod) override
  {
    RecordingControl::OnMouseDrag(x, y, dX, dY, mod);
    SetValueFromUserInput(GetValue() + 0.125);
  }
};

TEST(EditorHarness, EventsReachControlsAndEditsReachTheHostAsWholeGestures)
{
  // The log outlives the editor: the control writes to it when the editor destroys it.
  std::vector<std::string> log;
  EditorHarness editor;
  editor.Graphics().AttachControl(new NudgingControl(iplug::IRECT(100.f, 100.f, 200.f, 200.f), "probe", log, kMakeup));
  editor.SetParam(kMakeup, -12.0); // normalised 0

  editor.Drag(150.f, 150.f, 0.f, -20.f, true, 2);
  EXPECT_EQ(tqtest::GestureLines(editor.Handler()),
            (std::vector<std::string>{"begin 4", "perform 4 0.125000", "perform 4 0.250000", "end 4"}));

  log.clear();
  editor.Click(150.f, 150.f);
  editor.Click(150.f, 150.f);
  editor.DoubleClick(150.f, 150.f);
  editor.Wheel(150.f, 150.f, 1.f);
  editor.Key(iplug::kVK_A, "a");
  const std::vector<std::string> expected = {"probe over", "probe down", "probe up",   "probe over", "probe down",
                                             "probe up",   "probe over", "probe down", "probe up",   "probe dblclick",
                                             "probe up",   "probe over", "probe wheel 1", "probe key 65"};
  EXPECT_EQ(log, expected) << "only DoubleClick makes a double-click";
}

TEST(EditorHarness, TheEditorClockMovesOnlyWhenTold)
{
  double start = 0.0;
  {
    EditorHarness editor;
    start = talvern::tooltip_visual::SteadyNowSeconds();
    EXPECT_EQ(talvern::tooltip_visual::SteadyNowSeconds(), start);
    const std::int64_t plugStart = editor.Plug().mSteadyClockNs();
    editor.Clock().AdvanceMs(1500.0);
    EXPECT_DOUBLE_EQ(talvern::tooltip_visual::SteadyNowSeconds(), start + 1.5);
    EXPECT_EQ(editor.Plug().mSteadyClockNs() - plugStart, 1'500'000'000);
  }
  // Without an installed clock the steady clock runs again.
  const double real = talvern::tooltip_visual::SteadyNowSeconds();
  EXPECT_NE(real, start + 1.5);
  EXPECT_GE(talvern::tooltip_visual::SteadyNowSeconds(), real);
}

TEST(EditorHarness, SetsParametersByNameAsTheRenderToolTakesThem)
{
  EditorHarness editor;
  std::string error;
  EXPECT_TRUE(editor.SetParamByName("Compressor Type", "FET", error));
  EXPECT_EQ(editor.Plug().GetParam(kCompressorType)->Value(), 2.0);
  EXPECT_TRUE(editor.SetParamByName("Threshold", "-30", error));
  EXPECT_EQ(editor.Plug().GetParam(kThreshold)->Value(), -30.0);
  EXPECT_FALSE(editor.SetParamByName("Thresh", "-30", error));
  EXPECT_NE(error.find("Thresh"), std::string::npos);
  EXPECT_FALSE(editor.SetParamByName("Threshold", "loud", error));
}

// The surface is the host window's size at every scale and view, drawn to its last pixel.
TEST(EditorHarness, TheFrameCoversTheWholeWindowAtEveryScale)
{
  for (const bool edu : {false, true})
    for (const bool expert : {false, true})
      for (const float scale : kUIScales)
      {
        tqtest::EditorOptions options;
        options.mEduView = edu;
        options.mExpertPanelOpen = expert;
        options.mScale = scale;
        EditorHarness editor(options);
        editor.DrawFrame();
        const int w = editor.Graphics().WindowWidth();
        const int h = editor.Graphics().WindowHeight();
        EXPECT_EQ(w, ScaledEditorSize(GetEditorBaseWidth(edu, expert), scale, 1.f));
        EXPECT_EQ(h, ScaledEditorSize(GetEditorBaseHeight(edu), scale, 1.f));
        for (const auto& [x, y] : {std::pair{w - 1, h - 1}, std::pair{w - 1, 0}, std::pair{0, h - 1}})
          EXPECT_EQ(editor.Pixel(x, y).a, 255) << edu << expert << " " << scale << " at " << x << "," << y;
      }
}
} // namespace
