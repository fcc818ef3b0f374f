#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>


namespace
{
// A block of one frame is worked out in place, longer ones four frames at a time on the chosen
// kernel build: the same formulas, so the two agree within rounding.
::testing::AssertionResult Agree(double block, double frame)
{
  if (std::fabs(block - frame) <= 1e-12 * std::max(std::fabs(frame), 1e-3))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << block << " vs " << frame;
}
} // namespace

TEST(CompressorEngineBlock, FrameByFrameGivesTheBlockResultsForEveryCharacterAndRouting)
{
  const Routing routings[] = {
    {"main input, stereo", true, false, true, true, false},
    {"main input, mono", false, false, false, true, false},
    {"detector linked, following the input gain", true, true, true, true, false},
    {"detector unlinked, not following", true, true, false, false, false},
    {"one detector channel, mono main", false, true, true, false, true},
  };
  const int frames = 4000;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < frames; ++n)
      in[c].push_back(LoudTone(n, 0.3 + 0.2 * c, 110.0 + 170.0 * c) * (n % 1500 < 900 ? 1.0 : 0.05));
  in[0][700] = std::numeric_limits<double>::quiet_NaN();
  in[3][1900] = 1e6;
  in[1][2300] = -std::numeric_limits<double>::infinity();

  for (int model = 0; model < CompressorEngine::kNumModels; ++model)
    for (const Routing& routing : routings)
    {
      SCOPED_TRACE(::testing::Message() << "model " << model << ", " << routing.name);
      CompressorEngine block;
      CompressorEngine frame;
      block.Reset(48000.0);
      frame.Reset(48000.0);
      EngineSettings settings;
      // Blocks of odd sizes; the character changes after the second and fifth (cross-fades that end
      // inside a block) and returns at the end.
      const int sizes[] = {256, 777, 1, 480, 33, 1024, 1429};
      int start = 0;
      double maxReduction = 0.0;
      for (int b = 0; b < 7; ++b)
      {
        const int shown = (b >= 2 && b < 5) ? (model + 1) % 4 : (b >= 5 ? (model + 2) % 4 : model);
        // Gains, makeup and the switches move now and then, so that runs start with their
        // smoothers moving and settle inside them; VCA's release turns automatic now and then.
        settings.clean.inputGainDb = b == 3 ? 4.0 : 0.0;
        settings.clean.makeupDb = b % 2 == 1 ? 3.0 : 0.0;
        settings.clean.mix = b % 3 == 1 ? 0.6 : 1.0;
        settings.clean.bypass = b == 4;
        settings.clean.delta = b == 5;
        settings.vca.autoRelease = b % 2 == 0; // the automatic release moves with every frame
        settings.Prepare(block, shown);
        settings.Prepare(frame, shown);
        const int n = sizes[b];
        const double* detL = routing.detector ? in[2].data() + start : nullptr;
        const double* detR = routing.detector ? (routing.monoDetector ? detL : in[3].data() + start) : nullptr;
        std::vector<double> outL(n), outR(n), gains(n), reductions(n);
        block.ProcessBlock(in[0].data() + start, in[1].data() + start, routing.stereo, detL, detR, routing.linked,
                           routing.follows, outL.data(), outR.data(), gains.data(), reductions.data(), n);
        for (int i = 0; i < n; ++i)
        {
          const int k = start + i;
          double l;
          double r;
          if (routing.detector)
            frame.ProcessSampleWithDetector(in[0][k], in[1][k], routing.stereo, detL[i], detR[i], routing.linked,
                                            routing.follows, l, r);
          else
            frame.ProcessSample(in[0][k], in[1][k], routing.stereo, l, r);
          ASSERT_TRUE(Agree(outL[i], l)) << k;
          ASSERT_TRUE(Agree(outR[i], r)) << k;
          ASSERT_TRUE(Agree(gains[i], frame.GetInputGain())) << k;
          ASSERT_TRUE(Agree(reductions[i], frame.GetGainReductionDb())) << k;
          maxReduction = std::max(maxReduction, reductions[i]);
        }
        start += n;
      }
      ASSERT_EQ(start, frames);
      EXPECT_GT(maxReduction, 0.1); // it compressed
      EXPECT_EQ(block.GetWeight(block.GetCurrentModel()), 1.0);
    }
}

// Digital silence long enough for the saturation stages to go quiet (their filters decay to
// exactly 0 within about a second), then the tone again: the skipped frames are exactly 0, and
// they and the ones after them are the frame-by-frame ones, in mono and stereo.
TEST(CompressorEngineBlock, QuietStagesSkipSilenceWithTheFrameByFrameResult)
{
  const int frames = 3 * 48000;
  std::vector<double> left(frames, 0.0);
  std::vector<double> right(frames, 0.0);
  for (int n = 0; n < frames; ++n)
    if (n < 9600 || n >= frames - 9600)
    {
      left[n] = LoudTone(n, 0.8, 190.0);
      right[n] = LoudTone(n, 0.6, 310.0);
    }
  for (int model = CompressorEngine::kModelOpto; model < CompressorEngine::kNumModels; ++model)
    for (const bool stereo : {true, false})
    {
      SCOPED_TRACE(::testing::Message() << "model " << model << (stereo ? ", stereo" : ", mono"));
      CompressorEngine block;
      CompressorEngine frame;
      block.Reset(48000.0);
      frame.Reset(48000.0);
      const EngineSettings settings;
      const int size = 250;
      std::vector<double> outL(size), outR(size), gains(size), reductions(size);
      for (int start = 0; start < frames; start += size)
      {
        settings.Prepare(block, model);
        settings.Prepare(frame, model);
        block.ProcessBlock(left.data() + start, right.data() + start, stereo, nullptr, nullptr,
                           stereo, true, outL.data(), outR.data(), gains.data(), reductions.data(),
                           size);
        for (int i = 0; i < size; ++i)
        {
          double l;
          double r;
          frame.ProcessSample(left[start + i], right[start + i], stereo, l, r);
          ASSERT_TRUE(Agree(outL[i], l)) << start + i;
          ASSERT_TRUE(Agree(outR[i], r)) << start + i;
        }
        if (start == frames - 9600 - size)
        {
          const SaturationStage& stage = model == CompressorEngine::kModelOpto ? block.GetOpto().mStages[0]
                                         : model == CompressorEngine::kModelFet ? block.GetFet().mStages[0]
                                                                                : block.GetVca().mStages[0];
          EXPECT_TRUE(stage.IsQuiet()); // the silence was skipped, not only computed
          EXPECT_EQ(outL[size - 1], 0.0);
        }
      }
    }
}
