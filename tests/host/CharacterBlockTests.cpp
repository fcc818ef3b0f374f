// Each of the four characters compresses audio through the loaded module, by its own road: a loud
// tone is reduced, the host reads the reduction, and no two characters give the same output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "HostedPlugin.h"
#include "framework/vst3/IGainReductionInfo.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
constexpr ParamID kCompressorTypeId = 13;
constexpr int kBlock = 480;
constexpr int kBlocks = 25; // 250 ms: every character has settled on the tone

// The result of one run. An empty lastBlock means the run stopped early, which the test checks
// before it indexes any channel.
struct CharacterRun
{
  HostedPlugin::Channels lastBlock;
  double hostGainReductionDb = 0.0;
};

// Uses a fresh instance for each character, so no envelope or parameter carries over from the
// previous one. Any failed step returns the run with lastBlock still empty.
CharacterRun RunCharacter(HostModule& module, int character)
{
  HostedPlugin plug(module);
  CharacterRun run;
  if (!plug.IsValid() || plug.SetBusArrangement(2, 0, 2) != kResultOk || plug.Start(48000.0, kBlock) != kResultOk)
    return run;
  HostedPlugin::Channels in(2, std::vector<float>(kBlock));
  HostedPlugin::Channels out(2, std::vector<float>(kBlock));
  for (int block = 0; block < kBlocks; ++block)
  {
    for (int i = 0; i < kBlock; ++i)
    {
      // The phase counts frames from the start of the run, so the tone continues across blocks:
      // block 2 begins at frame 960.
      const float x = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * (block * kBlock + i) / 48000.0));
      in[0][static_cast<size_t>(i)] = x;
      in[1][static_cast<size_t>(i)] = 0.5f * x;
    }
    // Sent once, since Process clears the changes after each call. The four choices are spread
    // over 0 to 1, so character 2 is sent as 0.667 and must read back as plain 2 below.
    if (block == 0)
      plug.Changes().Add(kCompressorTypeId, 0, character / 3.0);
    if (plug.Process(in, out) != kResultOk)
      return run;
  }
  EXPECT_EQ(plug.PlainValue(kCompressorTypeId), character);
  run.lastBlock = out;
  if (auto* gr = plug.Query<Presonus::IGainReductionInfo>())
    run.hostGainReductionDb = gr->getGainReductionValueInDb();
  return run;
}
} // namespace

TEST(Characters, EachCompressesABlockByItsOwnRoad)
{
  HostModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  std::array<CharacterRun, 4> runs;
  for (int character = 0; character < 4; ++character)
  {
    runs[static_cast<size_t>(character)] = RunCharacter(module, character);
    const CharacterRun& run = runs[static_cast<size_t>(character)];
    ASSERT_EQ(run.lastBlock.size(), 2u) << "character " << character;
    // The lower bound on the peak rules out silence, which would otherwise pass for strong
    // compression.
    double peak = 0.0;
    for (const auto& channel : run.lastBlock)
      for (float x : channel)
      {
        ASSERT_TRUE(std::isfinite(x)) << "character " << character;
        peak = std::max(peak, std::fabs(static_cast<double>(x)));
      }
    EXPECT_GT(peak, 0.05) << "character " << character;
    EXPECT_LT(run.hostGainReductionDb, -0.5) << "character " << character;
  }
  // Starting b at a + 1 compares each of the six pairs once.
  for (size_t a = 0; a < runs.size(); ++a)
    for (size_t b = a + 1; b < runs.size(); ++b)
    {
      // The largest gap at any sample of either channel; one clear deviation is enough to tell two
      // characters apart.
      double difference = 0.0;
      for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < static_cast<size_t>(kBlock); ++i)
          difference = std::max(difference, std::fabs(static_cast<double>(runs[a].lastBlock[c][i] - runs[b].lastBlock[c][i])));
      EXPECT_GT(difference, 1e-3) << "characters " << a << " and " << b;
    }
}
