#include "EngineTestSupport.h"
#include "engine/CleanModel.h"
#include "engine/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// CLEAN's runs against its frames: a run takes four frames at a time with the envelope ahead of
// the gain computer, and the frames left over (and every frame with the automatic release) one by
// one; ProcessSample is one frame. Both must give the same bits in either build, across moving
// smoothers, both knees, every detector route, odd run lengths, wild samples and the edge of
// silence, where the followers flush to 0.
namespace
{
struct Settings
{
  const char* name;
  bool autoRelease;
  bool softKnee;
  double releaseMs;
};

// Bursts well over the threshold, then silence long enough for both followers to reach 0 (the
// low rate keeps that short), then bursts again. A NaN, an infinity and a huge sample land inside
// groups of four.
std::vector<double> Signal(int channel, int frames, double rate)
{
  std::vector<double> x(frames);
  for (int n = 0; n < frames; ++n)
  {
    const bool quiet = n >= 3000 && n < 45000;
    const double swell = (n / 700) % 2 == 0 ? 0.9 : 0.15;
    x[n] = quiet ? 0.0 : swell * std::sin(2.0 * std::numbers::pi * (90.0 + 40.0 * channel) * n / rate);
  }
  x[501 + channel] = std::numeric_limits<double>::quiet_NaN();
  x[1234 + channel] = std::numeric_limits<double>::infinity();
  x[2222 + 3 * channel] = -3e5;
  return x;
}

// The settings of each stretch: gains, makeup, mix, delta and bypass move now and then, so that
// runs start with smoothers moving and settle inside them.
CleanParams ParamsAt(int stretch, const Settings& s)
{
  CleanParams p;
  p.thresholdDb = -24.0;
  p.ratio = 4.0;
  p.attackMs = 1.0;
  p.releaseMs = s.releaseMs;
  p.softKnee = s.softKnee;
  p.autoRelease = s.autoRelease;
  p.inputGainDb = stretch % 5 == 1 ? 6.0 : 0.0;
  p.outputGainDb = stretch % 7 == 3 ? -4.0 : 0.0;
  p.makeupDb = stretch % 3 == 2 ? 5.0 : 0.0;
  p.mix = stretch % 4 == 1 ? 0.5 : 1.0;
  p.delta = stretch % 6 == 4;
  p.bypass = stretch % 9 == 7;
  return p;
}

// Runs the signal through one model as runs of odd lengths and through another frame by frame,
// and returns the first difference found, or an empty string.
std::string FirstDifference(const Routing& route, const Settings& settings, bool portable)
{
  constexpr double kRate = 2000.0;
  constexpr int kFrames = 52000;
  const std::vector<double> in[4] = {Signal(0, kFrames, kRate), Signal(1, kFrames, kRate),
                                     Signal(2, kFrames, kRate), Signal(3, kFrames, kRate)};
  CleanModel runs;
  CleanModel frames;
  for (CleanModel* m : {&runs, &frames})
  {
    m->mSampleRate = kRate;
    m->Reset();
    if (portable)
      m->UsePortableKernel();
  }
  const int lengths[] = {1, 3, 4, 5, 7, 64, 255, 256, 1028};
  std::vector<double> outL(kFrames), outR(kFrames), gains(kFrames), reductions(kFrames);
  int start = 0;
  for (int stretch = 0; start < kFrames; ++stretch)
  {
    const int n = std::min(lengths[stretch % 9], kFrames - start);
    const CleanParams p = ParamsAt(stretch / 9, settings);
    runs.SetParameters(p);
    frames.SetParameters(p);
    const CharacterRun run{in[0].data() + start,
                           in[1].data() + start,
                           route.detector ? in[2].data() + start : nullptr,
                           route.detector ? in[3].data() + start : nullptr,
                           outL.data() + start,
                           outR.data() + start,
                           gains.data() + start,
                           reductions.data() + start,
                           n,
                           route.stereo,
                           route.detector ? route.linked : route.stereo,
                           !route.detector || route.follows};
    runs.ProcessRun(run);
    for (int k = start; k < start + n; ++k)
    {
      const double l = dsp::UsableSample(in[0][k]);
      const double r = dsp::UsableSample(in[1][k]);
      double fl;
      double fr;
      if (route.detector)
        frames.ProcessSample(l, r, route.stereo, dsp::UsableSample(in[2][k]),
                             dsp::UsableSample(in[3][k]), route.linked, route.follows, fl, fr);
      else
        frames.ProcessSample(l, r, route.stereo, l, r, route.stereo, true, fl, fr);
      if (Bits(outL[k]) != Bits(fl) || Bits(outR[k]) != Bits(fr) ||
          Bits(gains[k]) != Bits(frames.mInputGain) ||
          Bits(reductions[k]) != Bits(frames.mGainReductionDb))
        return "frame " + std::to_string(k) + ": " + std::to_string(outL[k]) + " against " +
               std::to_string(fl);
    }
    start += n;
    if (Bits(runs.mEnvelope) != Bits(frames.mEnvelope) ||
        Bits(runs.mProgrammeGrDb) != Bits(frames.mProgrammeGrDb) ||
        Bits(runs.mReleaseInUseMs) != Bits(frames.mReleaseInUseMs) ||
        Bits(runs.mMixSmoothed) != Bits(frames.mMixSmoothed))
      return "state after frame " + std::to_string(start);
    // Deep in the silence both followers have flushed to exact 0.
    if (start > 43000 && start < 45000 && (runs.mEnvelope != 0.0 || runs.mProgrammeGrDb != 0.0))
      return "followers not flushed in silence at frame " + std::to_string(start);
  }
  if (*std::max_element(reductions.begin(), reductions.end()) < 3.0)
    return "no compression";
  return {};
}
} // namespace

TEST(CleanRun, SameBitsAsFrameByFrameInBothBuilds)
{
  const Routing routes[] = {
    {"main input, stereo", true, false, true, true},
    {"main input, mono", false, false, false, true},
    {"detector linked, following", true, true, true, true},
    {"detector unlinked, not following", true, true, false, false},
    {"detector linked, mono main", false, true, true, false},
  };
  const Settings settings[] = {
    {"hard knee", false, false, 10.0},
    {"soft knee", false, true, 40.0},
    {"automatic release", true, false, 10.0},
  };
  for (const bool portable : {false, true})
  {
    if (!portable && !dsp::HasAvx2AndFma())
      continue;
    for (const Routing& route : routes)
      for (const Settings& s : settings)
        EXPECT_EQ(FirstDifference(route, s, portable), "")
          << (portable ? "portable, " : "AVX2, ") << route.name << ", " << s.name;
  }
}

// The AVX2 build's vector log and exp follow the portable build's scalar ones to rounding.
TEST(CleanRun, BuildsAgreeToRounding)
{
  if (!dsp::HasAvx2AndFma())
    GTEST_SKIP() << "no AVX2 and FMA here: only the portable build runs";
  constexpr int kFrames = 24000;
  CleanModel fma;
  CleanModel portable;
  portable.UsePortableKernel();
  for (CleanModel* m : {&fma, &portable})
    m->Reset();
  std::vector<double> in(kFrames);
  for (int n = 0; n < kFrames; ++n)
    in[n] = (0.05 + 0.9 * ((n / 3000) % 2)) * std::sin(2.0 * std::numbers::pi * 150.0 * n / 48000.0);
  double worst = 0.0;
  double worstReduction = 0.0;
  for (int start = 0; start < kFrames; start += 480)
  {
    CleanParams p;
    p.thresholdDb = -30.0;
    p.ratio = 8.0;
    p.softKnee = (start / 4800) % 2 == 1;
    p.makeupDb = 3.0;
    std::vector<double> out[2][4];
    CleanModel* models[2] = {&fma, &portable};
    for (int b = 0; b < 2; ++b)
    {
      for (std::vector<double>& v : out[b])
        v.resize(480);
      models[b]->SetParameters(p);
      models[b]->ProcessRun({in.data() + start, in.data() + start, nullptr, nullptr,
                             out[b][0].data(), out[b][1].data(), out[b][2].data(),
                             out[b][3].data(), 480, true, true, true});
    }
    for (int k = 0; k < 480; ++k)
    {
      worst = std::max(worst, std::fabs(out[0][0][k] - out[1][0][k]) /
                                std::max(std::fabs(in[start + k]), 1e-3));
      worstReduction = std::max(worstReduction, std::fabs(out[0][3][k] - out[1][3][k]) /
                                                  std::max(std::fabs(out[1][3][k]), 1e-3));
    }
  }
  EXPECT_LT(worst, 1e-13);
  EXPECT_LT(worstReduction, 1e-9);
}
