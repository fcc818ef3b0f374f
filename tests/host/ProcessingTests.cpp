// Buses and the life cycle a strict host runs, in 32 and 64 bit, with parameter changes and flushes.
#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

#include "HostedPlugin.h"
#include "framework/vst3/IGainReductionInfo.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
// The tests queue normalised values from 0 to 1 and read back plain ones. The threshold readings
// fit plain = -60 + 60 * normalised, so 0.2 gives -48 and 0.75 gives -15. The compressor type maps
// 0 to 1 onto the steps 0 to 3.
constexpr ParamID kThresholdId = 0;
constexpr ParamID kBypassId = 5;
constexpr ParamID kCompressorTypeId = 13;
constexpr ParamID kExternalSidechainId = 25;

// Fills the channels with the same 440 Hz sine. The phase starts at zero on each call, so feeding
// one result repeatedly makes a jump at block borders unless the length holds whole cycles.
HostedPlugin::Channels Sine(int channels, int frames, float amplitude, double sampleRate = 48000.0)
{
  HostedPlugin::Channels out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      out[static_cast<size_t>(c)][static_cast<size_t>(i)] =
        amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / sampleRate));
  return out;
}

// Returns true for an empty set of channels, so a caller that needs samples to be present has to
// check sizes or the peak as well.
bool AllFinite(const HostedPlugin::Channels& channels)
{
  for (const auto& channel : channels)
    for (float x : channel)
      if (!std::isfinite(x))
        return false;
  return true;
}

// Largest absolute sample over the channels, 0 when there are none. A not-a-number sample loses
// the comparison inside std::max and is skipped, so this cannot replace AllFinite.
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
  // Valid input indices are 0 and 1, so 2 is the first one past the end and must be refused.
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 2, main), kInvalidArgument);
}

TEST(Buses, ArrangementTable)
{
  struct Case
  {
    // Channel counts: 1 asks for mono and 2 for stereo. Main input and output must have equal
    // widths, while the side-chain may be either width: 1.2-1 is accepted but 1.2-2 is not.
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
    // After a refusal the plug-in still holds the arrangement of an earlier row, so comparing it
    // with this row's widths would be meaningless.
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
  // Six speaker bits are set, so the main input is neither mono nor stereo. The side-chain and
  // output are acceptable ones, which leaves the main input as the reason for the refusal.
  SpeakerArrangement surround[2] = {0x3F, SpeakerArr::kStereo};
  SpeakerArrangement stereo[1] = {SpeakerArr::kStereo};
  EXPECT_EQ(plug.Processor()->setBusArrangements(surround, 2, stereo, 1), kResultFalse);
  // A side-chain bus that is listed but empty is refused, although leaving that bus out of the
  // request is accepted in the table above.
  SpeakerArrangement empty[2] = {SpeakerArr::kStereo, SpeakerArr::kEmpty};
  EXPECT_EQ(plug.Processor()->setBusArrangements(empty, 2, stereo, 1), kResultFalse);
  EXPECT_EQ(plug.Processor()->setBusArrangements(stereo, 1, stereo, 0), kResultFalse);
  // A null array with a non-zero count is an invalid argument, a different result from the plain
  // refusal that a readable but unsupported request gets.
  EXPECT_EQ(plug.Processor()->setBusArrangements(nullptr, 1, stereo, 1), kInvalidArgument);
  // The side-chain was set to stereo by the accepted 2.2-2 request. Reading it back after the
  // refusals shows that none of them altered it.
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
  // Only the presence of the interface is asserted. The returned requirement flags are not
  // compared with anything, so they can change without failing here.
  auto* requirements = plug.Query<IProcessContextRequirements>();
  ASSERT_NE(requirements, nullptr);
  requirements->getProcessContextRequirements();

  // One instance serves both rates, so the second pass also shows that nothing sized or tuned for
  // 44100 Hz gets in the way at 96000 Hz.
  for (double rate : {44100.0, 96000.0})
  {
    ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
    ASSERT_EQ(plug.ActivateSidechain(true), kResultOk);
    ASSERT_EQ(plug.Start(rate, 512, kSample32), kResultOk) << rate;

    // The two output channels start empty. Process gives them the length of the input block, which
    // the 7-frame block further down relies on.
    HostedPlugin::Channels out(2);
    auto in = Sine(2, 512, 0.5f, rate);
    // With a range of -60 to 0 dB, 0.2 becomes -60 + 0.2 * 60 = -48. The type's 1.0 is the top of
    // its range and becomes 3.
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
    // The type stands at 3 from the first block, so reading 0 after the flush can only come from
    // this queued change being applied without audio.
    plug.Changes().Add(kCompressorTypeId, 0, 0.0);
    ASSERT_EQ(plug.Flush(), kResultOk);
    EXPECT_EQ(plug.PlainValue(kCompressorTypeId), 0.0) << "a flush applies its parameter changes";

    // Stopping mirrors starting in reverse: processing ends first, then the component is
    // deactivated. The 64 bit setup that follows needs an inactive component to change the sample
    // size.
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);

    // The same in 64 bit.
    ASSERT_EQ(plug.Start(rate, 256, kSample64), kResultOk);
    // Main input and side-chain carry different constant levels, 0.25 and 0.5, and the parameter
    // queued below switches the detector's external side-chain on so that the third argument of
    // Process64 has a use.
    HostedPlugin::Channels64 in64(2, std::vector<double>(256, 0.25)), out64(2);
    HostedPlugin::Channels64 sidechain(2, std::vector<double>(256, 0.5));
    plug.Changes().Add(kExternalSidechainId, 0, 1.0);
    for (int block = 0; block < 10; ++block)
      ASSERT_EQ(plug.Process64(in64, out64, &sidechain), kResultOk);
    for (const auto& channel : out64)
      for (double x : channel)
        ASSERT_TRUE(std::isfinite(x));
    // The pass ends stopped and inactive, so the next rate, or the terminate after the loop,
    // begins from the same state as the first pass.
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);
  }
  // terminate must release what initialize set up completely enough for a second initialize on the
  // same object, with the same host application, to succeed.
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
  // Three points at frames 0, 10 and 63 of a 64-frame block stand for -60, -30 and -15 dB. The
  // point on the last frame decides the value.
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
  // The bypass parameter is found by its index, 28, which follows the 28 saved values at 0 to 27.
  // Its id is taken from the returned info and not assumed to equal the index.
  ParameterInfo bypass{};
  ASSERT_EQ(plug.Controller()->getParameterInfo(28, bypass), kResultOk);
  plug.Changes().Add(bypass.id, 0, 1.0);
  // Threshold 0.0 means -60 dB, far below a 0.9 sine, so any compression left running would change
  // the samples and break the exact comparison below.
  plug.Changes().Add(kThresholdId, 0, 0.0);
  HostedPlugin::Channels in = Sine(2, 128, 0.9f), out(2);
  ASSERT_EQ(plug.Process(in, out), kResultOk);
  EXPECT_EQ(out, in);
  // The reduction meter has to read exactly zero too: a bypassed plug-in must not report reduction
  // that the listener does not hear.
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
  // Starting normally after the two refused setups shows that they left the plug-in usable.
  ASSERT_EQ(plug.Start(48000, 32), kResultOk);

  // A block longer than announced, with non-finite and huge samples, in mono with a mono side-chain.
  ASSERT_EQ(plug.SetBusArrangement(1, 1, 1), kResultTrue);
  // 1000 frames exceed the announced maximum of 32, so internal buffers sized for 32 must not be
  // overrun. The checks cover the result and the length, not the values that come out.
  HostedPlugin::Channels in(1, std::vector<float>(1000, 0.5f)), out(1);
  in[0][3] = std::nanf("");
  in[0][4] = INFINITY;
  in[0][5] = 1e30f;
  ASSERT_EQ(plug.Process(in, out), kResultOk);
  EXPECT_EQ(out[0].size(), 1000u);

  // Missing inputs and a process call with no buses at all.
  HostedPlugin::Channels noInput, out2(2);
  // Back to stereo, so that the process call below has an input bus that the layout expects but
  // the host does not fill.
  ASSERT_EQ(plug.SetBusArrangement(2, 2, 2), kResultTrue);
  out2 = HostedPlugin::Channels(2);
  ASSERT_EQ(plug.Process(noInput, out2), kResultOk);
  // Zero-initialised data has no buses and null buffer pointers, yet it asks for 64 frames. The
  // call must succeed without touching a buffer.
  ProcessData data{};
  data.numSamples = 64;
  EXPECT_EQ(plug.Processor()->process(data), kResultOk);
  // 9 is neither kSample32 nor kSample64, so the processor cannot know how to read buffers and
  // must refuse.
  data.symbolicSampleSize = 9;
  EXPECT_EQ(plug.Processor()->process(data), kInvalidArgument);
}

namespace
{
// Runs one block whose outputs are the inputs' own buffers, as hosts that process in place do.
template <typename Sample>
tresult ProcessInPlace(HostedPlugin& plug, std::vector<std::vector<Sample>>& io)
{
  // Input and output bus share this one pointer array, so a sample written to the output replaces
  // the input sample at the same position. The vector must outlive the process call.
  std::vector<Sample*> pointers;
  for (auto& channel : io)
    pointers.push_back(channel.data());
  // Both input buses are announced, but the second, the side-chain, keeps zero channels and null
  // buffers.
  AudioBusBuffers inputs[2]{};
  AudioBusBuffers outputs[1]{};
  inputs[0].numChannels = outputs[0].numChannels = static_cast<int32>(pointers.size());
  // The buffer pointers have a separate member for each sample type. Choosing at compile time
  // keeps the branch with the mismatched pointer type from being compiled.
  if constexpr (sizeof(Sample) == 4)
    inputs[0].channelBuffers32 = outputs[0].channelBuffers32 = pointers.data();
  else
    inputs[0].channelBuffers64 = outputs[0].channelBuffers64 = pointers.data();
  ProcessData data{};
  data.symbolicSampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
  // The block length comes from the first channel, so io needs at least one channel and the others
  // must be no shorter.
  data.numSamples = static_cast<int32>(io[0].size());
  data.numInputs = 2;
  data.numOutputs = 1;
  data.inputs = inputs;
  data.outputs = outputs;
  data.inputParameterChanges = &plug.Changes();
  const tresult result = plug.Processor()->process(data);
  // The queue is emptied whatever the result was, otherwise the next block would apply the same
  // changes again.
  plug.Changes().Clear();
  return result;
}

// Makes a 220 Hz sine at 0.8 on the left and a 330 Hz cosine at 0.6 on the right. As the channels
// differ, swapped or mixed channels would show in a comparison.
template <typename Sample>
std::vector<std::vector<Sample>> Ramp(int frames, double sampleRate)
{
  std::vector<std::vector<Sample>> out(2, std::vector<Sample>(static_cast<size_t>(frames)));
  for (int i = 0; i < frames; ++i)
  {
    out[0][static_cast<size_t>(i)] = static_cast<Sample>(0.8 * std::sin(2.0 * M_PI * 220.0 * i / sampleRate));
    out[1][static_cast<size_t>(i)] = static_cast<Sample>(0.6 * std::cos(2.0 * M_PI * 330.0 * i / sampleRate));
  }
  return out;
}

// Runs two instances in step, one with separate buffers and one in place. sampleSize must agree
// with Sample. A failed assertion leaves this helper but not the calling test, so the other sample
// type is still tried.
template <typename Sample>
void ExpectInPlaceMatchesSeparateBuffers(int32 sampleSize)
{
  HostModule module;
  HostedPlugin separate(module), inPlace(module);
  ASSERT_TRUE(separate.IsValid() && inPlace.IsValid());
  for (HostedPlugin* plug : {&separate, &inPlace})
  {
    ASSERT_EQ(plug->Start(48000, 256, sampleSize), kResultOk);
    plug->Changes().Add(kThresholdId, 0, 0.5); // -30 dB: the signal is compressed
  }
  // Eight blocks let envelope state carry from one to the next, so a difference in what the
  // detector remembers would show as well as one in the samples.
  for (int block = 0; block < 8; ++block)
  {
    const auto in = Ramp<Sample>(256, 48000.0);
    std::vector<std::vector<Sample>> out(2);
    if constexpr (sizeof(Sample) == 4)
      ASSERT_EQ(separate.Process(in, out), kResultOk);
    else
      ASSERT_EQ(separate.Process64(in, out), kResultOk);
    // A copy, because ProcessInPlace overwrites it and the untouched input is what the separate
    // instance was given.
    auto io = in;
    ASSERT_EQ(ProcessInPlace(inPlace, io), kResultOk);
    // The comparison is exact. Once the instances differ, later blocks would differ too, so it
    // stops at the first one and names it.
    ASSERT_EQ(io, out) << "block " << block;
  }
}
} // namespace

TEST(LifeCycle, InPlaceBuffersGiveTheSameOutput)
{
  ExpectInPlaceMatchesSeparateBuffers<float>(kSample32);
  ExpectInPlaceMatchesSeparateBuffers<double>(kSample64);
}

TEST(LifeCycle, EveryOutputSampleIsWritten)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  ASSERT_EQ(plug.SetBusArrangement(1, 0, 1), kResultTrue);
  // The host's output buffers start as not-a-number; it gives more output channels than the
  // mono layout has, and no input at all.
  for (bool hostBypass : {false, true})
  {
    ASSERT_EQ(plug.Start(48000, 64), kResultOk);
    ParameterInfo bypass{};
    ASSERT_EQ(plug.Controller()->getParameterInfo(28, bypass), kResultOk);
    // The value is queued in both passes, so the pass without bypass sets it to off explicitly and
    // does not lean on the default.
    plug.Changes().Add(bypass.id, 0, hostBypass ? 1.0 : 0.0);
    HostedPlugin::Channels out(2), noInput;
    ASSERT_EQ(plug.Process(Sine(1, 64, 0.5f), out), kResultOk);
    EXPECT_TRUE(AllFinite(out)) << "host bypass " << hostBypass;
    // Channel 1 has no counterpart in the mono layout. It must be exact zeros and not a copy of
    // channel 0 or whatever the buffer held.
    EXPECT_EQ(out[1], std::vector<float>(64, 0.f)) << "a channel beyond the layout is silent";
    ASSERT_EQ(plug.Process(noInput, out), kResultOk);
    EXPECT_TRUE(AllFinite(out)) << "host bypass " << hostBypass;
    HostedPlugin::Channels64 out64(2), noInput64;
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);
    ASSERT_EQ(plug.Start(48000, 64, kSample64), kResultOk);
    ASSERT_EQ(plug.Process64(HostedPlugin::Channels64(1, std::vector<double>(64, 0.25)), out64), kResultOk);
    // Both channels are checked, so the one beyond the mono layout has to be written in 64 bit as
    // well.
    for (const auto& channel : out64)
      for (double x : channel)
        ASSERT_TRUE(std::isfinite(x)) << "host bypass " << hostBypass;
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);
  }
}

TEST(LifeCycle, ProcessSetsFlushToZeroAndRestoresTheCallersSetting)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  ASSERT_EQ(plug.Start(48000, 64), kResultOk);
  const unsigned int saved = _mm_getcsr();
  constexpr unsigned int kFlushBits = 0x8040; // flush-to-zero and denormals-are-zero
  // Tries a caller with both bits clear and one with both set. An implementation that simply
  // clears the bits on exit would pass the first and fail the second.
  for (unsigned int callers : {saved & ~kFlushBits, saved | kFlushBits})
  {
    _mm_setcsr(callers);
    // A subnormal input comes out as exact zeros only when the block ran with both bits set.
    HostedPlugin::Channels in(2, std::vector<float>(64, 1e-39f)), out(2);
    const tresult result = plug.Process(in, out);
    const unsigned int after = _mm_getcsr();
    // The saved setting goes back before any assertion, because a failing ASSERT returns at once
    // and would leave the thread's register altered for later tests.
    _mm_setcsr(saved);
    ASSERT_EQ(result, kResultOk);
    // The whole register is compared, so the sticky exception flags must match as well as the two
    // mode bits.
    EXPECT_EQ(after, callers) << "the caller's floating-point setting was not restored";
    EXPECT_EQ(out[0], std::vector<float>(64, 0.f));
  }
}

TEST(LifeCycle, ToggledAndReactivatedLikeARealHost)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  ASSERT_EQ(plug.Start(44100, 128), kResultOk);
  // A process context that carries only the sample rate.
  ProcessContext context{};
  // The context's state flags stay zero, so no tempo, position or transport field is marked as
  // valid and the processor must do without them.
  context.sampleRate = 44100;
  HostedPlugin::Channels in = Sine(2, 128, 0.5f, 44100), out(2);
  std::vector<float*> inPointers = {in[0].data(), in[1].data()};
  for (int round = 0; round < 3; ++round)
  {
    // Processing is switched off and on twice while the component stays active, which a host may
    // do without a new setup.
    for (int toggle = 0; toggle < 2; ++toggle)
    {
      EXPECT_EQ(plug.SetProcessing(false), kResultOk);
      EXPECT_EQ(plug.SetProcessing(true), kResultOk);
    }
    // Filling with not-a-number makes any sample left unwritten fail AllFinite. The pointers are
    // taken after assign, since assign may move the storage.
    out.assign(2, std::vector<float>(128, std::nanf("")));
    std::vector<float*> outPointers = {out[0].data(), out[1].data()};
    AudioBusBuffers inputs[2]{}, outputs[1]{};
    inputs[0].numChannels = outputs[0].numChannels = 2;
    inputs[0].channelBuffers32 = inPointers.data();
    outputs[0].channelBuffers32 = outPointers.data();
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 128;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = outputs;
    data.processContext = &context;
    ASSERT_EQ(plug.Processor()->process(data), kResultOk);
    EXPECT_TRUE(AllFinite(out));
    EXPECT_GT(Peak(out), 0.1);

    // A flush that names the buses but gives them no channels still applies its changes.
    inputs[0].numChannels = outputs[0].numChannels = 0;
    // No frames and no channels, while the bus counts and buffer pointers remain. The processor
    // must go by the counts and still read the parameter queue.
    data.numSamples = 0;
    data.inputParameterChanges = &plug.Changes();
    // Rounds 0, 1 and 2 queue 0, 1/3 and 2/3, which the four-step type parameter turns into
    // exactly 0, 1 and 2.
    plug.Changes().Add(kCompressorTypeId, 0, round / 3.0);
    ASSERT_EQ(plug.Processor()->process(data), kResultOk);
    plug.Changes().Clear();
    EXPECT_EQ(plug.PlainValue(kCompressorTypeId), round);

    // A complete stop and restart with no new setup. The next round's audio block must work from
    // the setup that Start made.
    ASSERT_EQ(plug.SetProcessing(false), kResultOk);
    ASSERT_EQ(plug.SetActive(false), kResultOk);
    ASSERT_EQ(plug.SetActive(true), kResultOk);
    ASSERT_EQ(plug.SetProcessing(true), kResultOk);
  }
}
