/*
 * Connects one plug-in object to a VST3 host, serving as audio processor and edit controller at
 * once. The host negotiates buses and calls setupProcessing, which sizes the scratch buffers that
 * process then uses without allocating. Each process call applies parameter changes first, then
 * records which host channels exist, then runs ProcessBlock in pieces no longer than those
 * buffers. State calls save and restore the parameters plus the bypass flag, and a restore that
 * changed something is reported to the host from the UI thread. The layout fields, the bypass flag
 * and the host channel pointers are shared between these paths.
 */
#include "IPlugVST3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "ScopedFlushDenormals.h"
#include "vst3/IHostApplication.h"
#include "vst3/IPlugView.h"
#include "vst3/PlugViewFactory.h"
#include "vst3/Utf16String.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{
namespace
{
// Runs a host-facing body; an exception becomes the given error result.
template <typename Result, typename Body>
Result Guarded(Result onError, Body&& body) noexcept
{
  // An exception must not cross the plug-in boundary into the host, so everything the body throws
  // ends here. Callers spell out Result because an argument such as nullptr would otherwise deduce
  // the wrong return type.
  try
  {
    return body();
  }
  catch (...)
  {
    return onError;
  }
}

// Anything but mono or stereo gives -1, which is no channel count, so setBusArrangements finds no
// offered layout for it.
int ChannelsOf(SpeakerArrangement arrangement)
{
  if (arrangement == SpeakerArr::kMono)
    return 1;
  if (arrangement == SpeakerArr::kStereo)
    return 2;
  return -1;
}

// The reverse of ChannelsOf for 1 and 2; other counts, 0 included, become the empty arrangement.
SpeakerArrangement ArrangementOf(int channels)
{
  return channels == 1 ? SpeakerArr::kMono : (channels == 2 ? SpeakerArr::kStereo : SpeakerArr::kEmpty);
}

// Size used from construction until setupProcessing states the host's block size, so the scratch
// pointers have storage before that call.
constexpr int kDefaultBufferFrames = 1024;
// Upper bound on scratch memory: 65536 frames of double are 512 KiB per channel. Longer blocks
// still work because ProcessAudio splits them.
constexpr int kMaxBufferFrames = 1 << 16;

// Declared without a general body: only the float and double specialisations below exist, so
// another sample type fails to link.
template <typename Sample>
Sample** ChannelBuffers(const AudioBusBuffers& bus);

template <>
float** ChannelBuffers<float>(const AudioBusBuffers& bus)
{
  return bus.channelBuffers32;
}

template <>
double** ChannelBuffers<double>(const AudioBusBuffers& bus)
{
  return bus.channelBuffers64;
}

// The host's channel buffer, or null when the bus or channel is missing.
template <typename Sample>
Sample* HostChannel(const AudioBusBuffers* buses, int32 numBuses, int bus, int channel)
{
  // The bus index is tested before buses[bus] is read. The array for this sample size can still be
  // null, which the last line covers.
  if (!buses || bus >= numBuses || channel >= buses[bus].numChannels)
    return nullptr;
  Sample** channels = ChannelBuffers<Sample>(buses[bus]);
  return channels ? channels[channel] : nullptr;
}
} // namespace

// Parameter ids are simply parameter indices. The comparison is unsigned, so a large id cannot
// turn into a negative index; callers handle kBypassParamId before coming here, since it belongs
// to no IParam.
IParam* IPlugVST3::ParamFromId(ParamID id)
{
  return id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr;
}

IPlugVST3::IPlugVST3(const InstanceInfo& info, const IPlugConfig& config)
  : IPlugBase(config)
  , IPlugProcessor(config)
  , mUIThread(std::this_thread::get_id())
{
  (void)info;
  // Start at the widest layout offered; the host narrows it with setBusArrangements.
  for (const ChannelIOConfig& io : GetChannelIOConfigs())
  {
    // The total channel count decides, and only a strictly larger one replaces the choice, so the
    // earlier of two equal layouts stays. Offered 1+0+1, 2+0+2 and 2+2+2 (main, side-chain,
    // output), the totals 2, 4 and 6 select the last.
    if (io.mainInputs + io.sidechainInputs + io.outputs > mMainInputChannels + mSidechainChannels + mOutputChannels)
    {
      mMainInputChannels = io.mainInputs;
      mSidechainChannels = io.sidechainInputs;
      mOutputChannels = io.outputs;
    }
  }
  // These four arrays are sized once for the widest layout. The audio thread only overwrites their
  // elements, so a layout change never resizes them.
  mInputPointers.assign(static_cast<size_t>(NInChannels()), nullptr);
  mOutputPointers.assign(static_cast<size_t>(NOutChannels()), nullptr);
  mHostInputs.assign(static_cast<size_t>(NInChannels()), nullptr);
  mHostOutputs.assign(static_cast<size_t>(NOutChannels()), nullptr);
  AllocateProcessBuffers(kDefaultBufferFrames);
}

IPlugVST3::~IPlugVST3()
{
  // Balances the addRef in setComponentHandler when terminate has not already dropped the handler.
  if (mComponentHandler)
    mComponentHandler->release();
}

// ---- FUnknown ----

tresult PLUGIN_API IPlugVST3::queryInterface(const TUID iid, void** obj)
{
  // The result pointer is cleared before the id is examined, so a failed query leaves null behind
  // rather than an old value.
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!iid)
    return kInvalidArgument;
  void* found = nullptr;
  // FUnknown is reached through IComponent because several bases derive from it, and COM-style
  // identity needs the same address for each such query. The casts matter: each base can sit at a
  // different offset in the object, so passing plain this would give the wrong pointer.
  if (FUnknown::iid.Matches(iid) || Steinberg::IPluginBase::iid.Matches(iid) || IComponent::iid.Matches(iid))
    found = static_cast<IComponent*>(this);
  else if (IAudioProcessor::iid.Matches(iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (IProcessContextRequirements::iid.Matches(iid))
    found = static_cast<IProcessContextRequirements*>(this);
  else if (IEditController::iid.Matches(iid))
    found = static_cast<IEditController*>(this);
  else if (IEditController2::iid.Matches(iid))
    found = static_cast<IEditController2*>(this);
  else if (IUnitInfo::iid.Matches(iid))
    found = static_cast<IUnitInfo*>(this);
  else if (IMidiMapping::iid.Matches(iid))
    found = static_cast<IMidiMapping*>(this);
  else if (ChannelContext::IInfoListener::iid.Matches(iid))
    found = static_cast<ChannelContext::IInfoListener*>(this);
  // IConnectionPoint is not answered: processor and controller are one object, so a host that
  // finds the controller on the component has nothing to connect.
  if (!found)
    return kNoInterface;
  // The caller receives its own reference and must release it.
  addRef();
  *obj = found;
  return kResultOk;
}

uint32 PLUGIN_API IPlugVST3::addRef()
{
  // fetch_add returns the count before the addition, hence the + 1. Relaxed order suffices, since
  // whoever adds a reference already holds one.
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API IPlugVST3::release()
{
  // Acquire-release order makes other threads' earlier work on the object visible to the thread
  // that deletes it. The count lives in a local because no member may be read after the delete.
  const uint32 count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0)
  {
    try
    {
      delete this;
    }
    catch (...)
    {
    }
  }
  return count;
}

// ---- IPluginBase ----

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    // A second initialize without a terminate between them is refused and changes nothing.
    if (mInitialized)
      return kResultFalse;
    mInitialized = true;
    // The thread that initializes is taken as the UI thread, replacing the one seen by the
    // constructor. NotifyHostOfRestoredValues compares against it.
    mUIThread = std::this_thread::get_id();
    if (context)
    {
      IHostApplication* hostApp = nullptr;
      // The host application interface is optional: without it the host setting stays as it was
      // and initialize still succeeds. A successful query hands over a reference, released once
      // the name is read.
      if (context->queryInterface(IHostApplication::iid.Data(), reinterpret_cast<void**>(&hostApp)) == kResultOk &&
          hostApp)
      {
        String128 name{};
        if (hostApp->getName(name) == kResultOk)
          SetHost(LookUpHost(Utf16ToUtf8(name, 128).c_str()));
        else
          SetHost(kHostUnknown);
        hostApp->release();
      }
    }
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::terminate()
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    // The pointer is nulled as well as released, so the destructor does not release it again and
    // the HostBeginEdit group stops calling the host.
    if (mComponentHandler)
    {
      mComponentHandler->release();
      mComponentHandler = nullptr;
    }
    mInitialized = false;
    return kResultOk;
  });
}

// ---- IComponent ----

tresult PLUGIN_API IPlugVST3::getControllerClassId(TUID classId)
{
  // One object is processor and controller: there is no separate controller class.
  (void)classId;
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::setIoMode(IoMode mode)
{
  (void)mode;
  return kResultOk;
}

int32 PLUGIN_API IPlugVST3::getBusCount(MediaType type, BusDirection dir)
{
  // Audio is the only media type with buses; an event bus query gets 0, and getBusInfo and
  // activateBus then reject every event index.
  if (type != kAudio)
    return 0;
  if (dir == kInput)
    return (MaxMainInputs() > 0 ? 1 : 0) + (HasSidechainInput() ? 1 : 0);
  if (dir == kOutput)
    return MaxMainInputs() >= 0 && NOutChannels() > 0 ? 1 : 0;
  return 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  // The range check goes through getBusCount, so an input index of 1 passes only when some layout
  // offers a side-chain.
  if (type != kAudio || index < 0 || index >= getBusCount(type, dir))
    return kInvalidArgument;
  // Zeroing first leaves unset fields and the rest of the name array in a defined state.
  std::memset(&bus, 0, sizeof(bus));
  bus.mediaType = kAudio;
  bus.direction = dir;
  if (dir == kInput && index == 0)
  {
    bus.channelCount = mMainInputChannels;
    CopyUtf8ToUtf16("Input", bus.name, 128);
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
  }
  else if (dir == kInput)
  {
    // When the current layout has no side-chain the bus is still listed, at its widest count, so
    // the host has a width to propose. getBusArrangement answers the same way and the two must
    // agree.
    bus.channelCount = mSidechainChannels > 0 ? mSidechainChannels : MaxSidechainInputs();
    CopyUtf8ToUtf16("Sidechain", bus.name, 128);
    bus.busType = kAux;
    // Not active by default: the side-chain is read only after the host calls activateBus for it.
    bus.flags = 0;
  }
  else
  {
    bus.channelCount = mOutputChannels;
    CopyUtf8ToUtf16("Output", bus.name, 128);
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo)
{
  (void)inInfo;
  (void)outInfo;
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  if (type != kAudio || index < 0 || index >= getBusCount(type, dir))
    return kInvalidArgument;
  // Only the side-chain's activation is remembered; UpdateConnections treats its channels as
  // absent while it is off. Activating another valid bus is accepted without storing anything.
  if (dir == kInput && index == 1)
    mSidechainBusActive = state != 0;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    OnActivate(state != 0);
    return kResultOk;
  });
}

// Reads the whole stream, restores the parameters and the bypass flag behind them, and marks a
// pending host notification if a value really differs. Returns false for a null stream or when
// UnserializeState reports a negative position.
bool IPlugVST3::RestoreComponentState(IBStream* state)
{
  if (!state)
    return false;
  IByteChunk chunk;
  char buffer[4096];
  // The size limit ends the loop even for a stream that never reports its end; the last request
  // shrinks to what still fits under it.
  while (chunk.Size() < kMaxStateBytes)
  {
    int32 read = 0;
    const int32 wanted = std::min<int32>(static_cast<int32>(sizeof(buffer)), kMaxStateBytes - chunk.Size());
    const tresult result = state->read(buffer, wanted, &read);
    // Some hosts' streams answer a short last read with a failure code, yet fill the buffer: keep those bytes.
    if (read > 0)
      chunk.PutBytes(buffer, std::min(read, wanted));
    if (result != kResultOk || read <= 0)
      break;
  }
  // Values are captured before the restore so that it can be compared afterwards. Restoring the
  // same state again finds no difference and so asks for no further restart.
  std::vector<double> before(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
    before[static_cast<size_t>(i)] = GetParam(i)->Value();
  const bool bypassedBefore = GetBypassed();

  // The returned position is where the parameter data ends, which is where getState appended the
  // bypass flag.
  const int pos = UnserializeState(chunk, 0);
  if (pos < 0)
    return false;
  int32 bypassed = 0;
  chunk.GetInt32(bypassed, pos); // an older state may end without the flag: not bypassed
  SetBypassed(bypassed != 0);

  bool changed = GetBypassed() != bypassedBefore;
  for (int i = 0; i < NParams(); ++i)
    changed = changed || GetParam(i)->Value() != before[static_cast<size_t>(i)];
  // The flag is only ever raised here, never cleared, so an unchanged second restore does not
  // cancel news still waiting from the first.
  if (changed)
    mRestartPending.store(true);
  return true;
}

void IPlugVST3::NotifyHostOfRestoredValues()
{
  // The component handler may only be called on the UI thread; a restore on another thread
  // leaves the news for the next state call that comes on the UI thread.
  if (std::this_thread::get_id() != mUIThread || !mComponentHandler)
    return;
  // Exchange reads and clears in one step, so one pending change gives one restart call. If
  // setState ran on a loader thread, the flag waits, and a later setComponentState on the UI
  // thread delivers it even though that second restore changed nothing.
  if (mRestartPending.exchange(false))
    mComponentHandler->restartComponent(kParamValuesChanged);
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* state)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!state)
      return kInvalidArgument;
    // The notification is attempted whatever the outcome, since news from an earlier restore on
    // another thread may still be waiting.
    const bool restored = RestoreComponentState(state);
    NotifyHostOfRestoredValues();
    return restored ? kResultOk : kResultFalse;
  });
}

tresult PLUGIN_API IPlugVST3::getState(IBStream* state)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!state)
      return kInvalidArgument;
    IByteChunk chunk;
    if (!SerializeState(chunk))
      return kResultFalse;
    // The bypass flag must stay last, as RestoreComponentState looks for it directly after the
    // parameter data.
    chunk.PutInt32(GetBypassed() ? 1 : 0);
    int32 written = 0;
    // A short write counts as failure, so the host is not told that a truncated state was saved.
    // The const_cast is there because the stream's write takes a non-const pointer.
    if (state->write(const_cast<uint8_t*>(chunk.GetData()), chunk.Size(), &written) != kResultOk ||
        written != chunk.Size())
      return kResultFalse;
    return kResultOk;
  });
}

// ---- IAudioProcessor ----

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts)
{
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs) || numIns < 0 || numOuts < 0)
    return kInvalidArgument;
  // Exactly one output bus and at least the main input are required. Malformed arguments give
  // kInvalidArgument above, while a well-formed but unsupported request gives kResultFalse.
  if (numOuts != 1 || numIns < 1 || numIns > getBusCount(kAudio, kInput))
    return kResultFalse;
  ChannelIOConfig wanted;
  wanted.mainInputs = ChannelsOf(inputs[0]);
  wanted.sidechainInputs = numIns > 1 ? ChannelsOf(inputs[1]) : 0;
  wanted.outputs = ChannelsOf(outputs[0]);
  const auto& configs = GetChannelIOConfigs();
  // The combination as a whole must be one of the offered layouts; supporting each width
  // separately is not enough. The current layout is untouched on refusal, so getBusArrangement
  // then still tells the host what is in force.
  if (std::find(configs.begin(), configs.end(), wanted) == configs.end())
    return kResultFalse;
  mMainInputChannels = wanted.mainInputs;
  mSidechainChannels = wanted.sidechainInputs;
  mOutputChannels = wanted.outputs;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  if (index < 0 || index >= getBusCount(kAudio, dir))
    return kInvalidArgument;
  if (dir == kInput)
    arr = ArrangementOf(index == 0 ? mMainInputChannels
                                   : (mSidechainChannels > 0 ? mSidechainChannels : MaxSidechainInputs()));
  else
    arr = ArrangementOf(mOutputChannels);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return (symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64) ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples()
{
  // Without the clamp a negative latency would wrap in the unsigned result: -1 would be reported
  // as 4294967295 samples.
  return static_cast<uint32>(std::max(0, GetLatency()));
}

// Sizes the scratch and silence buffers for maxFrames, held within 1 to kMaxBufferFrames, and
// returns false when memory runs out. It allocates, so it belongs to setup and not to process.
bool IPlugVST3::AllocateProcessBuffers(int maxFrames)
{
  const int frames = std::clamp(maxFrames, 1, kMaxBufferFrames);
  if (frames == mBufferFrames)
    return true;
  try
  {
    // All three new buffers are built before a member changes, and the swaps cannot throw. A
    // failed allocation therefore leaves the old buffers and mBufferFrames still matching each
    // other.
    std::vector<double> inputs(static_cast<size_t>(frames) * static_cast<size_t>(NInChannels()), 0.0);
    std::vector<double> outputs(static_cast<size_t>(frames) * static_cast<size_t>(NOutChannels()), 0.0);
    std::vector<double> silence(static_cast<size_t>(frames), 0.0);
    mInputScratch.swap(inputs);
    mOutputScratch.swap(outputs);
    mSilence.swap(silence);
    mBufferFrames = frames;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    // All checks come before the first change. The isfinite test is needed because NaN would pass
    // the <= 0 comparison.
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0 || setup.maxSamplesPerBlock < 0 ||
        canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
      return kInvalidArgument;
    // Done before the rate and block size are stored, so running out of memory leaves the previous
    // setup whole.
    if (!AllocateProcessBuffers(setup.maxSamplesPerBlock))
      return kOutOfMemory;
    SetSampleRate(setup.sampleRate);
    SetBlockSize(setup.maxSamplesPerBlock);
    SetRenderingOffline(setup.processMode == kOffline);
    mSampleSize = setup.symbolicSampleSize;
    // Last on purpose: an override of OnReset reads the new rate, block size and offline mode
    // through the getters.
    OnReset();
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool state)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Only stopping resets; a start needs none here because setupProcessing has already called
    // OnReset.
    if (!state)
      OnReset();
    return kResultOk;
  });
}

// Takes the host's automation for one block and runs before the audio, so a new bypass state
// already governs the same block. Missing queues, empty queues, non-finite values and unknown ids
// are skipped without affecting the others.
void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes)
{
  if (!changes)
    return;
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue)
      continue;
    const int32 points = queue->getPointCount();
    if (points <= 0)
      continue;
    // The last value of the block applies to the whole block.
    int32 offset = 0;
    // With points 0.2 at offset 0 and 0.7 at offset 256, all samples of the block use 0.7.
    // getPoint requires the offset, but it is not used.
    ParamValue value = 0.0;
    if (queue->getPoint(points - 1, offset, value) != kResultOk || !std::isfinite(value))
      continue;
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId)
      SetBypassed(value >= 0.5);
    else if (IParam* param = ParamFromId(id))
      param->SetNormalized(value);
  }
}

// Refreshes mHostInputs and mHostOutputs with this block's channel pointers, null where a channel
// is unavailable, and passes on connection changes. It must run before ProcessAudio, which reads
// those arrays as the same sample type chosen here.
void IPlugVST3::UpdateConnections(const ProcessData& data)
{
  // Each bus's channel array and how many of its channels the layout uses and the host gave.
  const bool wide = data.symbolicSampleSize == kSample64;
  const auto bus = [&](const AudioBusBuffers* buses, int32 numBuses, int index, int used,
                       int& count) -> const AudioBusBuffers* {
    // The count stays 0 for a missing bus or a missing array of the block's sample size. Since the
    // channel helper is called only below that count, it never follows a null bus or array.
    count = 0;
    if (!buses || index >= numBuses)
      return nullptr;
    const AudioBusBuffers& b = buses[index];
    // The smaller of the two counts: a stereo layout given one host channel uses one, and a mono
    // layout given two also uses one.
    if (wide ? b.channelBuffers64 != nullptr : b.channelBuffers32 != nullptr)
      count = std::min(used, static_cast<int>(b.numChannels));
    return &b;
  };
  // Both sample types are kept as untyped pointers so that one pair of arrays serves either size.
  // An individual channel pointer may still be null, which then counts as not connected.
  const auto channel = [wide](const AudioBusBuffers* b, int c) {
    return wide ? static_cast<void*>(b->channelBuffers64[c]) : static_cast<void*>(b->channelBuffers32[c]);
  };
  const auto update = [](std::vector<void*>& known, int c, void* buffer, auto&& setConnected) {
    void*& slot = known[static_cast<size_t>(c)];
    // Only a switch between null and non-null reaches the connection flags. A host that hands over
    // a different buffer each block merely updates the slot.
    if ((buffer != nullptr) != (slot != nullptr)) // the flags start cleared, as the buffers do
      setConnected(c, buffer != nullptr);
    slot = buffer;
  };
  const auto setIn = [this](int c, bool on) { SetInChannelConnected(c, on); };
  const auto setOut = [this](int c, bool on) { SetOutChannelConnected(c, on); };

  const int mainIn = MaxMainInputs();
  int mainCount, sideCount, outCount;
  const AudioBusBuffers* const main = bus(data.inputs, data.numInputs, 0, mMainInputChannels, mainCount);
  const AudioBusBuffers* const side =
    bus(data.inputs, data.numInputs, 1, mSidechainBusActive ? mSidechainChannels : 0, sideCount);
  // A block without samples counts its outputs as absent, which sends process down its flush path.
  const AudioBusBuffers* const out =
    bus(data.outputs, data.numOutputs, 0, data.numSamples > 0 ? mOutputChannels : 0, outCount);
  for (int c = 0; c < mainIn; ++c)
    update(mHostInputs, c, c < mainCount ? channel(main, c) : nullptr, setIn);
  // Side-chain slots begin after the widest main input, not the current one. With mainIn 2,
  // side-chain channel 0 is slot 2 even when the main bus is mono and slot 1 is null.
  for (int c = mainIn; c < NInChannels(); ++c)
    update(mHostInputs, c, c - mainIn < sideCount ? channel(side, c - mainIn) : nullptr, setIn);
  for (int c = 0; c < NOutChannels(); ++c)
    update(mHostOutputs, c, c < outCount ? channel(out, c) : nullptr, setOut);
}

// Renders one block of nFrames for the sample type that process selected. Sample must match
// data.symbolicSampleSize, because the untyped pointers stored by UpdateConnections are cast
// straight back to it.
template <typename Sample>
void IPlugVST3::ProcessAudio(ProcessData& data, int nFrames)
{
  const int nIn = NInChannels();
  const int nOut = NOutChannels();
  const int mainIn = MaxMainInputs();
  // The buffers UpdateConnections found for this block: null for a channel not connected.
  const auto inputChannel = [&](int c) { return static_cast<Sample*>(mHostInputs[static_cast<size_t>(c)]); };
  const auto outputChannel = [&](int c) { return static_cast<Sample*>(mHostOutputs[static_cast<size_t>(c)]); };

  if (GetBypassed())
  {
    // The host's bypass: the main input goes straight through, the block processing does not run.
    for (int c = 0; c < nOut; ++c)
    {
      Sample* out = outputChannel(c);
      if (!out)
        continue;
      const Sample* in = inputChannel(std::min(c, mainIn - 1));
      if (in)
        std::memmove(out, in, sizeof(Sample) * static_cast<size_t>(nFrames));
      else
        std::memset(out, 0, sizeof(Sample) * static_cast<size_t>(nFrames));
    }
  }
  else
  {
    // Blocks longer than the scratch buffers are cut up: with mBufferFrames 512 and nFrames 1200
    // the passes cover 512, 512 and 176 frames. ProcessBlock then runs three times for that one
    // host call.
    for (int start = 0; start < nFrames; start += mBufferFrames)
    {
      const int frames = std::min(mBufferFrames, nFrames - start);
      // 64-bit input goes to the block processing as the host gave it (it only reads its inputs and
      // copes with in-place buffers); 32-bit input is widened into scratch. A missing channel reads
      // the silent buffer, which nothing ever writes, so it needs no clearing per block.
      for (int c = 0; c < nIn; ++c)
      {
        Sample* in = inputChannel(c);
        double* source = mSilence.data();
        if (in)
        {
          if constexpr (std::is_same_v<Sample, double>)
            source = in + start;
          else
          {
            // Scratch holds channels one after another, mBufferFrames apart: with 512 frames,
            // channel 2 starts at element 1024. It is refilled from the front on each pass, so
            // start applies only to the host buffer.
            source = &mInputScratch[static_cast<size_t>(c) * static_cast<size_t>(mBufferFrames)];
            std::copy(in + start, in + start + frames, source);
          }
        }
        mInputPointers[static_cast<size_t>(c)] = source;
      }
      for (int c = 0; c < nOut; ++c)
      {
        // A channel without a host buffer still gets somewhere to write, and what lands there is
        // dropped. With 32-bit audio every channel goes through scratch, so host buffers are not
        // written until ProcessBlock has finished reading.
        double* scratch = &mOutputScratch[static_cast<size_t>(c) * static_cast<size_t>(mBufferFrames)];
        Sample* out = outputChannel(c);
        if constexpr (std::is_same_v<Sample, double>)
          mOutputPointers[static_cast<size_t>(c)] = out ? out + start : scratch;
        else
          mOutputPointers[static_cast<size_t>(c)] = scratch;
      }
      ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
      if constexpr (std::is_same_v<Sample, float>)
      {
        // Narrows the results back to the host's 32-bit buffers at this pass's offset; 64-bit
        // output was written in place and needs no copy.
        for (int c = 0; c < nOut; ++c)
        {
          if (Sample* out = outputChannel(c))
          {
            const double* scratch = mOutputPointers[static_cast<size_t>(c)];
            for (int i = 0; i < frames; ++i)
              out[start + i] = static_cast<float>(scratch[i]);
          }
        }
      }
    }
  }

  // Every sample the host gave us is written: channels beyond the current layout are silent.
  if (data.outputs && data.numOutputs > 0)
  {
    // Clearing the flags declares no channel silent, so the host reads the actual samples, zeroed
    // ones included.
    data.outputs[0].silenceFlags = 0;
    for (int c = 0; c < data.outputs[0].numChannels; ++c)
    {
      // Channels already written above are left alone. If the host supplies four channels for a
      // stereo layout, channels 2 and 3 are zeroed here.
      if (c < nOut && outputChannel(c))
        continue;
      if (Sample* out = HostChannel<Sample>(data.outputs, data.numOutputs, 0, c))
        std::memset(out, 0, sizeof(Sample) * static_cast<size_t>(nFrames));
    }
  }
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data)
{
  // Declared outside the guarded body so that it stays in force for the whole call, including when
  // an exception ends it.
  ScopedFlushDenormals flushDenormals;
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64)
      return kInvalidArgument;
    // Parameters come first so that bypass and values are current, and connections next because
    // the output test below reads mHostOutputs.
    ApplyParameterChanges(data.inputParameterChanges);
    UpdateConnections(data);
    const int nFrames = std::max(0, data.numSamples);
    const bool anyOutput =
      std::any_of(mHostOutputs.begin(), mHostOutputs.end(), [](const void* buffer) { return buffer != nullptr; });
    if (nFrames == 0 || !anyOutput)
    {
      // A parameter flush, or nothing to write to: the block processing still sees it so that it
      // can settle what it reports, unless the host has bypassed us. A block with frames keeps
      // its (bounded) length, so that it is not mistaken for a flush; no output is connected.
      if (!GetBypassed())
      {
        // This path makes a single pass, so the length is limited to what the silence and scratch
        // buffers hold. For 2000 frames with 512-frame buffers ProcessBlock gets 512.
        const int frames = std::min(nFrames, mBufferFrames);
        for (int c = 0; c < NInChannels(); ++c)
          mInputPointers[static_cast<size_t>(c)] = mSilence.data();
        for (int c = 0; c < NOutChannels(); ++c)
          mOutputPointers[static_cast<size_t>(c)] = &mOutputScratch[static_cast<size_t>(c) * mBufferFrames];
        ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
      }
      return kResultOk;
    }
    if (data.symbolicSampleSize == kSample64)
      ProcessAudio<double>(data, nFrames);
    else
      ProcessAudio<float>(data, nFrames);
    return kResultOk;
  });
}

uint32 PLUGIN_API IPlugVST3::getTailSamples()
{
  // Tells the host that no sound continues after the input ends.
  return kNoTail;
}

uint32 PLUGIN_API IPlugVST3::getProcessContextRequirements()
{
  // No requirement bits are set: the processing here does not read the process context, so the
  // host need not supply tempo or position for it.
  return 0;
}

// ---- IEditController ----

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state)
{
  // The controller is the component: restoring here is the same restore, and harmless twice.
  return setState(state);
}

// The editor has no state of its own to keep; both editor state calls succeed without touching the
// stream.
tresult PLUGIN_API IPlugVST3::setEditorState(IBStream* state)
{
  (void)state;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getEditorState(IBStream* state)
{
  (void)state;
  return kResultOk;
}

// One more than the plug-in's own parameters: the extra entry, at index NParams(), is the host
// bypass.
int32 PLUGIN_API IPlugVST3::getParameterCount()
{
  return NParams() + 1;
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (paramIndex < 0 || paramIndex >= getParameterCount())
      return kInvalidArgument;
    std::memset(&info, 0, sizeof(info));
    info.unitId = kRootUnitId;
    // The bypass entry is found by its position but announced under kBypassParamId. Every other
    // entry uses its index as its id, which is what ParamFromId relies on.
    if (paramIndex == NParams())
    {
      info.id = kBypassParamId;
      CopyUtf8ToUtf16("Host Bypass", info.title, 128);
      CopyUtf8ToUtf16("Bypass", info.shortTitle, 128);
      // One step makes it a two-state switch, which the other methods split at 0.5.
      info.stepCount = 1;
      info.defaultNormalizedValue = 0.0;
      info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
      return kResultOk;
    }
    const IParam* param = GetParam(paramIndex);
    info.id = static_cast<ParamID>(paramIndex);
    CopyUtf8ToUtf16(param->GetName(), info.title, 128);
    CopyUtf8ToUtf16(param->GetName(), info.shortTitle, 128);
    CopyUtf8ToUtf16(param->GetLabel(), info.units, 128);
    info.stepCount = param->GetStepped() ? param->GetNSteps() : 0;
    // The argument true asks for the default in normalized form, as this field requires.
    info.defaultNormalizedValue = param->GetDefault(true);
    info.flags = param->GetCanAutomate() ? ParameterInfo::kCanAutomate : ParameterInfo::kNoFlags;
    if (param->Type() == IParam::kTypeEnum)
      info.flags |= ParameterInfo::kIsList;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!string || !std::isfinite(valueNormalized))
      return kInvalidArgument;
    if (id == kBypassParamId)
    {
      // The same words are accepted by getParamValueByString, so the displayed text can be typed
      // back in.
      CopyUtf8ToUtf16(valueNormalized >= 0.5 ? "on" : "off", string, 128);
      return kResultOk;
    }
    const IParam* param = ParamFromId(id);
    if (!param)
      return kInvalidArgument;
    std::string text;
    // The true marks the value as normalized. The text is made for the value passed in, not for
    // the parameter's current one.
    param->GetDisplay(valueNormalized, true, text);
    CopyUtf8ToUtf16(text.c_str(), string, 128);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  return Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!string)
      return kInvalidArgument;
    const std::string text = Utf16ToUtf8(string, 128);
    if (id == kBypassParamId)
    {
      // The match is exact, so "On" is refused, and valueNormalized then stays as the caller left
      // it.
      if (text == "on" || text == "1")
        valueNormalized = 1.0;
      else if (text == "off" || text == "0")
        valueNormalized = 0.0;
      else
        return kResultFalse;
      return kResultOk;
    }
    const IParam* param = ParamFromId(id);
    if (!param)
      return kInvalidArgument;
    double plain = 0.0;
    // The text is parsed as a plain value first and normalized afterwards, since the host expects
    // the range 0 to 1. Unparsable text returns before the output is written.
    if (!param->TryStringToValue(text.c_str(), plain))
      return kResultFalse;
    valueNormalized = param->ToNormalized(plain);
    return kResultOk;
  });
}

// An unknown id returns the value unchanged, as there is no error code to give;
// plainParamToNormalized does the same. For bypass 0.7 becomes 1.0 and 0.3 becomes 0.0.
ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  if (id == kBypassParamId)
    return valueNormalized >= 0.5 ? 1.0 : 0.0;
  const IParam* param = ParamFromId(id);
  return param ? param->FromNormalized(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  if (id == kBypassParamId)
    return plainValue >= 0.5 ? 1.0 : 0.0;
  const IParam* param = ParamFromId(id);
  return param ? param->ToNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID id)
{
  // Bypass is read from the processor's atomic flag, so it also reflects changes made by
  // automation or a state restore.
  if (id == kBypassParamId)
    return GetBypassed() ? 1.0 : 0.0;
  const IParam* param = ParamFromId(id);
  return param ? param->GetNormalized() : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID id, ParamValue value)
{
  // NaN and infinity are turned away before they can reach a parameter, just as
  // ApplyParameterChanges does for automation.
  if (!std::isfinite(value))
    return kInvalidArgument;
  if (id == kBypassParamId)
  {
    SetBypassed(value >= 0.5);
    return kResultOk;
  }
  IParam* param = ParamFromId(id);
  if (!param)
    return kInvalidArgument;
  param->SetNormalized(value);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setComponentHandler(IComponentHandler* handler)
{
  // Setting the same handler again must not alter the reference count. Otherwise the new one is
  // retained before the old one is released, and passing null simply drops the current handler.
  if (handler == mComponentHandler)
    return kResultOk;
  if (handler)
    handler->addRef();
  if (mComponentHandler)
    mComponentHandler->release();
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name)
{
  return Guarded<IPlugView*>(nullptr, [&]() -> IPlugView* {
    // Only the editor view type is served, and only when the plug-in has a UI; otherwise the host
    // gets null.
    if (!name || !HasUI() || std::strcmp(name, ViewType::kEditor) != 0)
      return nullptr;
    return CreatePlugView(*this);
  });
}

// Opens an edit gesture with the host; HostPerformEdit then sends values and HostEndEdit closes
// it. The index can be cast to a ParamID because the two are the same number. Without a handler
// the calls do nothing.
void IPlugVST3::HostBeginEdit(int idx)
{
  if (mComponentHandler)
    mComponentHandler->beginEdit(static_cast<ParamID>(idx));
}

void IPlugVST3::HostPerformEdit(int idx, double normalized)
{
  if (mComponentHandler)
    mComponentHandler->performEdit(static_cast<ParamID>(idx), normalized);
}

void IPlugVST3::HostEndEdit(int idx)
{
  if (mComponentHandler)
    mComponentHandler->endEdit(static_cast<ParamID>(idx));
}

// ---- IEditController2 ----

tresult PLUGIN_API IPlugVST3::setKnobMode(KnobMode mode)
{
  // The range test relies on the knob mode constants being consecutive from circular to linear. An
  // unknown mode leaves the current one in place.
  if (mode < kCircularMode || mode > kLinearMode)
    return kResultFalse;
  mKnobMode = mode;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::openHelp(TBool onlyCheck)
{
  (void)onlyCheck;
  // No help is offered, and this holds both for a mere check and for a request to open it.
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::openAboutBox(TBool onlyCheck)
{
  (void)onlyCheck;
  return kResultFalse;
}

// ---- IUnitInfo ----

int32 PLUGIN_API IPlugVST3::getUnitCount()
{
  // All parameters sit in the single root unit, matching the unitId set in getParameterInfo.
  return 1;
}

tresult PLUGIN_API IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
  if (unitIndex != 0)
    return kInvalidArgument;
  std::memset(&info, 0, sizeof(info));
  info.id = kRootUnitId;
  // The root has no parent, and with no program list attached the host has no reason to query the
  // program methods below.
  info.parentUnitId = kNoParentUnitId;
  CopyUtf8ToUtf16("Root", info.name, 128);
  info.programListId = kNoProgramListId;
  return kResultOk;
}

int32 PLUGIN_API IPlugVST3::getProgramListCount()
{
  return 0;
}

tresult PLUGIN_API IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
  (void)listIndex;
  (void)info;
  return kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
  (void)listId;
  (void)programIndex;
  (void)name;
  return kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                             String128 attributeValue)
{
  (void)listId;
  (void)programIndex;
  (void)attributeId;
  (void)attributeValue;
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
  (void)listId;
  (void)programIndex;
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                  String128 name)
{
  (void)listId;
  (void)programIndex;
  (void)midiPitch;
  (void)name;
  return kResultFalse;
}

UnitID PLUGIN_API IPlugVST3::getSelectedUnit()
{
  return kRootUnitId;
}

tresult PLUGIN_API IPlugVST3::selectUnit(UnitID unitId)
{
  // Selecting the root succeeds without storing anything, because getSelectedUnit can only answer
  // with the root.
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                           UnitID& unitId)
{
  (void)type;
  (void)dir;
  (void)busIndex;
  (void)channel;
  (void)unitId;
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data)
{
  (void)listOrUnitId;
  (void)programIndex;
  (void)data;
  return kResultFalse;
}

// ---- IConnectionPoint, IMidiMapping, IInfoListener ----

tresult PLUGIN_API IPlugVST3::connect(IConnectionPoint* other)
{
  // Nothing is kept from the other side, so disconnect has nothing to undo. queryInterface does
  // not hand out this interface.
  return other ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::disconnect(IConnectionPoint* other)
{
  return other ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::notify(IMessage* message)
{
  return message ? kResultFalse : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                          ParamID& id)
{
  (void)busIndex;
  (void)channel;
  (void)midiControllerNumber;
  (void)id;
  // No MIDI controller is mapped to a parameter; id is left untouched, so the caller must go by
  // the result.
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setChannelContextInfos(IAttributeList* list)
{
  // The channel information is acknowledged but neither read nor kept.
  return list ? kResultOk : kInvalidArgument;
}

} // namespace iplug
