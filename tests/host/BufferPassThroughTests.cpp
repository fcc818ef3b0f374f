// The host's input buffers reach the block processing directly in 64 bit: they must come back
// untouched on every road, and a channel the host leaves out must read as silence whatever the
// buffers held before.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HostedPlugin.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
constexpr ParamID kThresholdId = 0;
constexpr ParamID kCompressorTypeId = 13;
constexpr ParamID kExternalSidechainId = 25;
constexpr ParamID kSidechainHpfId = 26;
constexpr int kFrames = 256;

template <typename Sample>
std::vector<Sample> Tone(double hz, double amplitude, int block)
{
  std::vector<Sample> out(kFrames);
  for (int i = 0; i < kFrames; ++i)
    out[static_cast<size_t>(i)] =
      static_cast<Sample>(amplitude * std::sin(2.0 * M_PI * hz * (block * kFrames + i) / 48000.0));
  return out;
}

// One block as a host lays it out: main pair, side-chain pair, output pair. A null entry in the
// pointer tables is a channel the host left out; in place, the outputs are the main inputs.
template <typename Sample>
struct HostBlock
{
  std::vector<std::vector<Sample>> main = std::vector<std::vector<Sample>>(2);
  std::vector<std::vector<Sample>> side = std::vector<std::vector<Sample>>(2);
  std::vector<std::vector<Sample>> out =
    std::vector<std::vector<Sample>>(2, std::vector<Sample>(kFrames, std::numeric_limits<Sample>::quiet_NaN()));
  Sample* mainPointers[2] = {};
  Sample* sidePointers[2] = {};
  Sample* outPointers[2] = {};

  tresult Run(HostedPlugin& plug, bool inPlace, bool withSidechain)
  {
    for (int c = 0; c < 2; ++c)
    {
      mainPointers[c] = main[static_cast<size_t>(c)].empty() ? nullptr : main[static_cast<size_t>(c)].data();
      sidePointers[c] = side[static_cast<size_t>(c)].empty() ? nullptr : side[static_cast<size_t>(c)].data();
      outPointers[c] = inPlace ? mainPointers[c] : out[static_cast<size_t>(c)].data();
    }
    AudioBusBuffers inputs[2]{};
    AudioBusBuffers outputs[1]{};
    inputs[0].numChannels = 2;
    inputs[1].numChannels = withSidechain ? 2 : 0;
    outputs[0].numChannels = 2;
    if constexpr (sizeof(Sample) == 8)
    {
      inputs[0].channelBuffers64 = mainPointers;
      inputs[1].channelBuffers64 = withSidechain ? sidePointers : nullptr;
      outputs[0].channelBuffers64 = outPointers;
    }
    else
    {
      inputs[0].channelBuffers32 = mainPointers;
      inputs[1].channelBuffers32 = withSidechain ? sidePointers : nullptr;
      outputs[0].channelBuffers32 = outPointers;
    }
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = sizeof(Sample) == 8 ? kSample64 : kSample32;
    data.numSamples = kFrames;
    data.numInputs = withSidechain ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = outputs;
    data.inputParameterChanges = &plug.Changes();
    const tresult result = plug.Processor()->process(data);
    plug.Changes().Clear();
    return result;
  }
};

struct Road
{
  const char* name;
  double model; // normalised Compressor Type
  bool external;
  bool filter;
  bool inPlace;
};

template <typename Sample>
void ExpectInputsUntouched(const Road& road)
{
  SCOPED_TRACE(road.name);
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
  ASSERT_EQ(plug.ActivateSidechain(true), kResultOk);
  ASSERT_EQ(plug.Start(48000, kFrames, sizeof(Sample) == 8 ? kSample64 : kSample32), kResultOk);
  plug.Changes().Add(kThresholdId, 0, 0.5);
  plug.Changes().Add(kCompressorTypeId, 0, road.model);
  plug.Changes().Add(kExternalSidechainId, 0, road.external ? 1.0 : 0.0);
  plug.Changes().Add(kSidechainHpfId, 0, road.filter ? 1.0 : 0.0);
  // The first blocks run the source fade frame by frame, the later ones the steady road.
  for (int block = 0; block < 6; ++block)
  {
    HostBlock<Sample> io;
    io.main = {Tone<Sample>(220.0, 0.8, block), Tone<Sample>(330.0, 0.6, block)};
    io.side = {Tone<Sample>(90.0, 0.9, block), Tone<Sample>(4000.0, 0.7, block)};
    const auto mainBefore = io.main;
    const auto sideBefore = io.side;
    ASSERT_EQ(io.Run(plug, road.inPlace, true), kResultOk);
    EXPECT_EQ(io.side, sideBefore) << "side-chain written in block " << block;
    if (!road.inPlace)
    {
      EXPECT_EQ(io.main, mainBefore) << "main input written in block " << block;
    }
    for (const auto& channel : road.inPlace ? io.main : io.out)
      for (Sample x : channel)
        ASSERT_TRUE(std::isfinite(x)) << "block " << block;
  }
}

// Two instances with the same history, except that in the later blocks one is given no buffer for
// the right main channel and the other a buffer of zeros: they must agree sample for sample.
template <typename Sample>
void ExpectMissingChannelIsSilence()
{
  HostModule module;
  HostedPlugin missing(module), zeros(module);
  for (HostedPlugin* plug : {&missing, &zeros})
  {
    ASSERT_TRUE(plug->IsValid());
    ASSERT_EQ(plug->Start(48000, kFrames, sizeof(Sample) == 8 ? kSample64 : kSample32), kResultOk);
    plug->Changes().Add(kThresholdId, 0, 0.5);
  }
  for (int block = 0; block < 6; ++block)
  {
    HostBlock<Sample> a, b;
    a.main = {Tone<Sample>(220.0, 0.8, block), Tone<Sample>(330.0, 0.9, block)};
    b.main = a.main;
    if (block >= 2)
    {
      a.main[1].clear();
      b.main[1].assign(kFrames, Sample(0));
    }
    ASSERT_EQ(a.Run(missing, false, false), kResultOk);
    ASSERT_EQ(b.Run(zeros, false, false), kResultOk);
    ASSERT_EQ(a.out, b.out) << "block " << block;
  }
}
} // namespace

TEST(BufferPassThrough, InputBuffersAreNeverWritten)
{
  const Road roads[] = {
    {"CLEAN, main detector", 0.0, false, false, false},
    {"CLEAN, external side-chain", 0.0, true, false, false},
    {"OPTO, external side-chain through the filter", 1.0 / 3.0, true, true, false},
    {"FET, main detector through the filter", 2.0 / 3.0, false, true, false},
    {"VCA, in place with an external side-chain", 1.0, true, false, true},
  };
  for (const Road& road : roads)
  {
    ExpectInputsUntouched<double>(road);
    ExpectInputsUntouched<float>(road);
  }
}

TEST(BufferPassThrough, MissingMainChannelReadsAsSilenceAfterLoudBlocks)
{
  ExpectMissingChannelIsSilence<double>();
  ExpectMissingChannelIsSilence<float>();
}
