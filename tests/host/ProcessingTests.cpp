// Buses and the life cycle a strict host runs, in 32 and 64 bit, with parameter changes and flushes.
#include <gtest/gtest.h>

#include <cmath>

#include "HostedPlugin.h"
#include "framework/vst3/IGainReductionInfo.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
constexpr ParamID kThresholdId = 0;
constexpr ParamID kBypassId = 5;
constexpr ParamID kCompressorTypeId = 13;
constexpr ParamID kExternalSidechainId = 25;

HostedPlugin::Channels Sine(int channels, int frames, float amplitude, double sampleRate = 48000.0)
{
  HostedPlugin::Channels out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      out[static_cast<size_t>(c)][static_cast<size_t>(i)] =
        amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / sampleRate));
  return out;
}

bool AllFinite(const HostedPlugin::Channels& channels)
{
  for (const auto& channel : channels)
    for (float x : channel)
      if (!std::isfinite(x))
        return false;
  return true;
}

double Peak(const HostedPlugin::Channels& channels)
{
  double peak = 0;
  for (const auto& channel : channels)
    for (float x : channel)
      peak = std::max(peak, std::fabs(static_cast<double>(x)));
  return peak;
}
} // namespace

TEST(Buses, MainAndOptionalSidechain)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  IComponent* component = plug.Component();
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  BusInfo main{}, sidechain{}, out{};
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, main), kResultOk);
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 1, sidechain), kResultOk);
  ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, out), kResultOk);
  EXPECT_EQ(main.busType, kMain);
  EXPECT_EQ(main.flags, BusInfo::kDefaultActive);
  EXPECT_EQ(sidechain.busType, kAux);
  EXPECT_EQ(sidechain.flags, 0u) << "the side-chain is off until the host connects it";
  EXPECT_EQ(out.busType, kMain);
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 2, main), kInvalidArgument);
}

TEST(Buses, ArrangementTable)
{
  struct Case
  {
    int mainIn, sidechain, out;
    bool accepted;
  };
  // sidechain 0: no side-chain bus in the request.
  const Case cases[] = {
    {1, 0, 1, true},  {2, 0, 2, true},  {1, 1, 1, true},  {1, 2, 1, true},  {2, 1, 2, true},
    {2, 2, 2, true},  {1, 0, 2, false}, {2, 0, 1, false}, {2, 2, 1, false}, {1, 2, 2, false},
  };
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  for (const Case& c : cases)
  {
    EXPECT_EQ(plug.SetBusArrangement(c.mainIn, c.sidechain, c.out), c.accepted ? kResultTrue : kResultFalse)
      << c.mainIn << "." << c.sidechain << "-" << c.out;
    if (!c.accepted)
      continue;
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(plug.Processor()->getBusArrangement(kInput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, c.mainIn == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo);
    ASSERT_EQ(plug.Processor()->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, c.out == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo);
  }

  // Other arrangements and malformed requests are refused and change nothing.
  ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
  SpeakerArrangement surround[2] = {0x3F, SpeakerArr::kStereo};
  SpeakerArrangement stereo[1] = {SpeakerArr::kStereo};
  EXPECT_EQ(plug.Processor()->setBusArrangements(surround, 2, stereo, 1), kResultFalse);
  SpeakerArrangement empty[2] = {SpeakerArr::kStereo, SpeakerArr::kEmpty};
  EXPECT_EQ(plug.Processor()->setBusArrangements(empty, 2, stereo, 1), kResultFalse);
  EXPECT_EQ(plug.Processor()->setBusArrangements(stereo, 1, stereo, 0), kResultFalse);
  EXPECT_EQ(plug.Processor()->setBusArrangements(nullptr, 1, stereo, 1), kInvalidArgument);
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(plug.Processor()->getBusArrangement(kInput, 1, arrangement), kResultOk);
  EXPECT_EQ(arrangement, SpeakerArr::kStereo);
}

TEST(LifeCycle, StrictHostSequenceAtBothRatesAndSampleSizes)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  EXPECT_EQ(plug.Processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug.Processor()->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug.Processor()->canProcessSampleSize(7), kResultFalse);
  EXPECT_EQ(plug.Processor()->getLatencySamples(), 0u);
  auto* requirements = plug.Query<IProcessContextRequirements>();
  ASSERT_NE(requirements, nullptr);
  requirements->getProcessContextRequirements();

  for (double rate : {44100.0, 96000.0})
  {
    ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
    ASSERT_EQ(plug.ActivateSidechain(true), kResultOk);
    ASSERT_EQ(plug.Start(rate, 512, kSample32), kResultOk) << rate;

    HostedPlugin::Channels out(2);
    auto in = Sine(2, 512, 0.5f, rate);
    plug.Changes().Add(kThresholdId, 0, 0.2);
    plug.Changes().Add(kCompressorTypeId, 0, 1.0);
    for (int block = 0; block < 20; ++block)
      ASSERT_EQ(plug.Process(in, out), kResultOk);
    EXPECT_TRUE(AllFinite(out));
    EXPECT_GT(Peak(out), 0.0) << "the output carries the signal";
    EXPECT_NEAR(plug.PlainValue(kThresholdId), -48.0, 1e-9);
    EXPECT_EQ(plug.PlainValue(kCompressorTypeId), 3.0);

    // Blocks shorter than the maximum, and a flush with parameter changes.
    auto shortIn = Sine(2, 7, 0.5f, rate);
    ASSERT_EQ(plug.Process(shortIn, out), kResultOk);
    EXPECT_EQ(out[0].size(), 7u);
    plug.Changes().Add(kCompressorTypeId, 0, 0.0);
    ASSERT_EQ(plug.Flush(), kResultOk);
    EXPECT_EQ(plug.PlainValue(kCompressorTypeId), 0.0) << "a flush applies its parameter changes";

    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);

    // The same in 64 bit.
    ASSERT_EQ(plug.Start(rate, 256, kSample64), kResultOk);
    HostedPlugin::Channels64 in64(2, std::vector<double>(256, 0.25)), out64(2);
    HostedPlugin::Channels64 sidechain(2, std::vector<double>(256, 0.5));
    plug.Changes().Add(kExternalSidechainId, 0, 1.0);
    for (int block = 0; block < 10; ++block)
      ASSERT_EQ(plug.Process64(in64, out64, &sidechain), kResultOk);
    for (const auto& channel : out64)
      for (double x : channel)
        ASSERT_TRUE(std::isfinite(x));
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);
  }
  EXPECT_EQ(plug.Component()->terminate(), kResultOk);
  EXPECT_EQ(plug.Component()->initialize(&plug.HostApplication()), kResultOk) << "initialisable again after terminate";
}

TEST(LifeCycle, LastQueuedValueAppliesBeforeTheBlock)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  ASSERT_EQ(plug.Start(48000, 64), kResultOk);
  HostedPlugin::Channels in = Sine(2, 64, 0.5f), out(2);
  plug.Changes().Add(kThresholdId, 0, 0.0);
  plug.Changes().Add(kThresholdId, 10, 0.5);
  plug.Changes().Add(kThresholdId, 63, 0.75);
  ASSERT_EQ(plug.Process(in, out), kResultOk);
  EXPECT_NEAR(plug.PlainValue(kThresholdId), -15.0, 1e-9);
}

TEST(LifeCycle, HostBypassPassesAudioThrough)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  ASSERT_EQ(plug.Start(48000, 128), kResultOk);
  plug.Changes().Add(kNoParamId, 0, 0.0); // an unknown id is ignored
  ParameterInfo bypass{};
  ASSERT_EQ(plug.Controller()->getParameterInfo(28, bypass), kResultOk);
  plug.Changes().Add(bypass.id, 0, 1.0);
  plug.Changes().Add(kThresholdId, 0, 0.0);
  HostedPlugin::Channels in = Sine(2, 128, 0.9f), out(2);
  ASSERT_EQ(plug.Process(in, out), kResultOk);
  EXPECT_EQ(out, in);
  auto* gr = plug.Query<Presonus::IGainReductionInfo>();
  ASSERT_NE(gr, nullptr);
  EXPECT_EQ(gr->getGainReductionValueInDb(), 0.0);
}

TEST(LifeCycle, HostileInputNeverCrashes)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  // Sample rate 0 and not-a-number rates are refused; the plug-in keeps working at its last rate.
  EXPECT_NE(plug.SetupProcessing(0.0, 512), kResultOk);
  EXPECT_NE(plug.SetupProcessing(std::nan(""), 512), kResultOk);
  ASSERT_EQ(plug.Start(48000, 32), kResultOk);

  // A block longer than announced, with non-finite and huge samples, in mono with a mono side-chain.
  ASSERT_EQ(plug.SetBusArrangement(1, 1, 1), kResultTrue);
  HostedPlugin::Channels in(1, std::vector<float>(1000, 0.5f)), out(1);
  in[0][3] = std::nanf("");
  in[0][4] = INFINITY;
  in[0][5] = 1e30f;
  ASSERT_EQ(plug.Process(in, out), kResultOk);
  EXPECT_EQ(out[0].size(), 1000u);

  // Missing inputs and a process call with no buses at all.
  HostedPlugin::Channels noInput, out2(2);
  ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
  out2 = HostedPlugin::Channels(2);
  ASSERT_EQ(plug.Process(noInput, out2), kResultOk);
  ProcessData data{};
  data.numSamples = 64;
  EXPECT_EQ(plug.Processor()->process(data), kResultOk);
  data.symbolicSampleSize = 9;
  EXPECT_EQ(plug.Processor()->process(data), kInvalidArgument);
}
