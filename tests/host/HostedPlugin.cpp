/*
 * Drives one plug-in instance through the VST 3 host call order, so a test can check what each
 * step returns. The constructor creates and initialises the component, then queries it for its
 * processor and controller; set-up, activation and processing follow as separate calls or through
 * Start. Pending parameter changes gather in mChanges and go out with the next Process, Process64
 * or Flush, which then empties them. The destructor undoes the steps in reverse. Apart from
 * construction and destruction, the calls use the interface pointers unchecked, so IsValid() must
 * hold first.
 */
#include "HostedPlugin.h"

#include <algorithm>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace testhost
{

HostedPlugin::HostedPlugin(HostModule& module, std::u16string hostName)
  : mHostApplication(std::move(hostName))
{
  // An early return leaves all three pointers null and the initialise result at kNotInitialized,
  // so IsValid() reports the failure.
  IPluginFactory* factory = module.Factory();
  if (!factory)
    return;
  const std::string cid = module.FirstClassId();
  void* obj = nullptr;
  // createInstance receives a bare pointer to a binary id, so its length must be checked here:
  // exactly 16 bytes.
  if (cid.size() != 16 || factory->createInstance(cid.data(), IComponent::iid.Data(), &obj) != kResultOk || !obj)
    return;
  mComponent = static_cast<IComponent*>(obj);
  mInitializeResult = mComponent->initialize(&mHostApplication);
  // Each successful query adds a reference, which the destructor gives back separately from the
  // component's own.
  obj = nullptr;
  if (mComponent->queryInterface(IAudioProcessor::iid.Data(), &obj) == kResultOk)
    mProcessor = static_cast<IAudioProcessor*>(obj);
  obj = nullptr;
  if (mComponent->queryInterface(IEditController::iid.Data(), &obj) == kResultOk)
    mController = static_cast<IEditController*>(obj);
  if (mController)
    mController->setComponentHandler(&mHandler);
}

HostedPlugin::~HostedPlugin()
{
  // Processing stops before deactivation, the reverse of Start, and both need the interface
  // pointers that are released further down.
  if (mProcessing)
    SetProcessing(false);
  if (mActive)
    SetActive(false);
  for (FUnknown* unknown : mQueried)
    unknown->release();
  if (mController)
  {
    // mHandler is a member of this object, so the controller must let go of it before it is
    // destroyed.
    mController->setComponentHandler(nullptr);
    mController->release();
  }
  if (mProcessor)
    mProcessor->release();
  if (mComponent)
  {
    mComponent->terminate();
    mComponent->release();
  }
}

tresult HostedPlugin::SetupProcessing(double sampleRate, int maxBlock, int32 sampleSize, int32 processMode)
{
  ProcessSetup setup{};
  setup.processMode = processMode;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  return mProcessor->setupProcessing(setup);
}

tresult HostedPlugin::SetActive(bool active)
{
  // The flag is set before the plug-in answers, so even a refused activation is followed by a
  // deactivation in the destructor.
  mActive = active;
  return mComponent->setActive(active ? 1 : 0);
}

tresult HostedPlugin::SetProcessing(bool processing)
{
  mProcessing = processing;
  return mProcessor->setProcessing(processing ? 1 : 0);
}

tresult HostedPlugin::SetBusArrangement(int mainIn, int sidechain, int out)
{
  // Any count but 1 maps to stereo. With sidechain 0 the second entry is therefore stereo too, but
  // the bus count of 1 passed below keeps it out of the call.
  auto arrangement = [](int channels) { return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo; };
  SpeakerArrangement inputs[2] = {arrangement(mainIn), arrangement(sidechain)};
  SpeakerArrangement outputs[1] = {arrangement(out)};
  return mProcessor->setBusArrangements(inputs, sidechain > 0 ? 2 : 1, outputs, 1);
}

tresult HostedPlugin::ActivateSidechain(bool active)
{
  return mComponent->activateBus(kAudio, kInput, 1, active ? 1 : 0);
}

tresult HostedPlugin::Start(double sampleRate, int maxBlock, int32 sampleSize)
{
  // Each step runs only if the one before returned kResultOk, so the result is that of the first
  // step to fail.
  tresult result = SetupProcessing(sampleRate, maxBlock, sampleSize);
  if (result == kResultOk)
    result = SetActive(true);
  if (result == kResultOk)
    result = SetProcessing(true);
  return result;
}

template <typename Sample>
tresult HostedPlugin::ProcessSamples(const std::vector<std::vector<Sample>>& mainIn, std::vector<std::vector<Sample>>& out,
                                     const std::vector<std::vector<Sample>>* sidechain, int32 processMode,
                                     int32 sampleSize)
{
  // The first main channel sets the block length. Other input channels must hold at least as many
  // frames, and the caller chooses the output channel count by sizing out beforehand.
  const int frames = mainIn.empty() ? 0 : static_cast<int>(mainIn[0].size());
  // The plug-in gets writable pointers, so it works on copies and the caller's input stays as it
  // was.
  std::vector<std::vector<Sample>> inCopy = mainIn;
  std::vector<std::vector<Sample>> scCopy = sidechain ? *sidechain : std::vector<std::vector<Sample>>{};
  std::vector<Sample*> inPointers, scPointers, outPointers;
  for (auto& channel : inCopy)
    inPointers.push_back(channel.data());
  for (auto& channel : scCopy)
    scPointers.push_back(channel.data());
  // Output buffers hold garbage until the plug-in writes them, as a real host's may.
  for (auto& channel : out)
  {
    // assign may reallocate, so the pointer is taken after it. NaN equals nothing, so a sample
    // left unwritten fails an equality check.
    channel.assign(static_cast<size_t>(frames), std::numeric_limits<Sample>::quiet_NaN());
    outPointers.push_back(channel.data());
  }
  AudioBusBuffers inputs[2]{};
  AudioBusBuffers outputs[1]{};
  inputs[0].numChannels = static_cast<int32>(inPointers.size());
  inputs[1].numChannels = static_cast<int32>(scPointers.size());
  outputs[0].numChannels = static_cast<int32>(outPointers.size());
  if constexpr (sizeof(Sample) == 4)
  {
    inputs[0].channelBuffers32 = inPointers.empty() ? nullptr : inPointers.data();
    inputs[1].channelBuffers32 = scPointers.empty() ? nullptr : scPointers.data();
    outputs[0].channelBuffers32 = outPointers.empty() ? nullptr : outPointers.data();
  }
  else
  {
    inputs[0].channelBuffers64 = inPointers.empty() ? nullptr : inPointers.data();
    inputs[1].channelBuffers64 = scPointers.empty() ? nullptr : scPointers.data();
    outputs[0].channelBuffers64 = outPointers.empty() ? nullptr : outPointers.data();
  }
  ProcessData data{};
  data.processMode = processMode;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = frames;
  // Two input buses are passed even without a side-chain; the second then has 0 channels and a
  // null buffer list.
  data.numInputs = 2;
  data.numOutputs = 1;
  data.inputs = inputs;
  data.outputs = outputs;
  data.inputParameterChanges = &mChanges;
  const tresult result = mProcessor->process(data);
  // Cleared whatever the result, so a change reaches one block only.
  mChanges.Clear();
  return result;
}

tresult HostedPlugin::Process(const Channels& mainIn, Channels& out, const Channels* sidechain, int32 processMode)
{
  return ProcessSamples<float>(mainIn, out, sidechain, processMode, kSample32);
}

tresult HostedPlugin::Process64(const Channels64& mainIn, Channels64& out, const Channels64* sidechain,
                                int32 processMode)
{
  return ProcessSamples<double>(mainIn, out, sidechain, processMode, kSample64);
}

tresult HostedPlugin::Flush()
{
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.inputParameterChanges = &mChanges;
  const tresult result = mProcessor->process(data);
  mChanges.Clear();
  return result;
}

std::vector<std::uint8_t> HostedPlugin::SaveState(tresult* result)
{
  // The stream lives on the stack and its release() deletes nothing, so it is valid only during
  // the call.
  MemoryStream stream;
  const tresult r = mComponent->getState(&stream);
  if (result)
    *result = r;
  return stream.Bytes();
}

tresult HostedPlugin::RestoreState(const std::vector<std::uint8_t>& bytes)
{
  MemoryStream stream(bytes);
  return mComponent->setState(&stream);
}

tresult HostedPlugin::RestoreControllerFromComponentState(const std::vector<std::uint8_t>& bytes)
{
  MemoryStream stream(bytes);
  return mController->setComponentState(&stream);
}

double HostedPlugin::PlainValue(ParamID id)
{
  return mController->normalizedParamToPlain(id, mController->getParamNormalized(id));
}

} // namespace testhost
