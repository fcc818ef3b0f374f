// The faceplate's displays together: values that are not finite, from every display value the audio
// thread writes, never put Cairo in error, in either view and for every character.
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using tqtest::EditorHarness;

TEST(FaceplateDisplays, ValuesThatAreNotFiniteLeaveTheDrawingContextSound)
{
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const bool edu : {true, false})
  {
    EditorHarness editor(tqtest::ViewOptions(edu, kCompressorClean, kLanguageEnglish, 1.25f));
    TalvernQuorvel& plug = editor.Plug();
    for (int i = 0; i < kWaveformHistorySize; ++i)
    {
      plug.mWaveformHistory[i].min = i % 3 == 0 ? kNaN : -kInf;
      plug.mWaveformHistory[i].max = i % 2 == 0 ? kInf : kNaN;
    }
    plug.mWaveformWriteCount.store(kWaveformHistorySize);
    for (int i = 0; i < kGrHistorySize; ++i)
    {
      plug.mGrHistory[i].grDb = i % 2 == 0 ? kNaN : kInf;
      plug.mGrHistory[i].inputDb = i % 3 == 0 ? -kInf : kNaN;
    }
    plug.mGrHistoryWriteCount.store(kGrHistorySize);
    plug.mGrRecentPeakDb = kNaN;
    plug.mCurrentGrDb = kInf;
    plug.mEffectiveReleaseMs = kNaN;
    plug.mAdviceFocus = kRelease;
    editor.SetParam(kAutoRelease, 1.0);
    QuorvelFaceplate& faceplate = tqtest::FaceplateOf(editor);
    iplug::IGraphics& g = editor.Graphics();
    for (int character = kCompressorClean; character <= kCompressorVca; ++character)
      for (const float level : {kNaN, kInf, -kInf, -59.5f, 0.f})
      {
        editor.SetParam(kCompressorType, character);
        plug.mDetectorEnvelopeDb = level;
        plug.mDetectorPeakDb = level;
        // A frame first: it leaves the editor's transform in place for the displays drawn alone.
        editor.DrawFrame();
        faceplate.DrawTransferView(g);
        EXPECT_EQ(cairo_status(g.GetDrawContext()), CAIRO_STATUS_SUCCESS) << edu << " " << character << " " << level;
        if (!edu)
          continue;
        faceplate.DrawGRHistory(g);
        EXPECT_EQ(cairo_status(g.GetDrawContext()), CAIRO_STATUS_SUCCESS) << character << " " << level;
        faceplate.DrawAdviceStrip(g);
        EXPECT_EQ(cairo_status(g.GetDrawContext()), CAIRO_STATUS_SUCCESS) << character << " " << level;
      }
  }
}
} // namespace
