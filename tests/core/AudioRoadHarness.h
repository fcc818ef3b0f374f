#pragma once

// Drives one TalvernQuorvel through its VST 3 processor interface the way a host does: bus
// arrangement, side-chain bus activation, processing set-up, activation and 64-bit process calls.
// The object is linked in, so tests can read the display values it publishes for the editor.

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/TalvernQuorvel.h"

struct AudioRoadLayout
{
  int mainChannels = 2;      // 1 or 2; the output matches
  int sidechainChannels = 0; // 0, 1 or 2
};

class AudioRoadHarness
{
public:
  using Buffer = std::vector<double>;
  using Layout = AudioRoadLayout;

  explicit AudioRoadHarness(double sampleRate = 48000.0, Layout layout = {}, int maxBlock = 8192)
  : mLayout(layout)
  {
    // Reference counted: the destructor gives it up with release(), not delete.
    mPlug = new TalvernQuorvel(iplug::InstanceInfo{});
    Steinberg::Vst::SpeakerArrangement ins[2] = {Arrangement(layout.mainChannels),
                                                 Arrangement(layout.sidechainChannels)};
    Steinberg::Vst::SpeakerArrangement outs[1] = {Arrangement(layout.mainChannels)};
    // With no side chain one input bus is announced, and the kEmpty entry lies beyond the count.
    mPlug->setBusArrangements(ins, layout.sidechainChannels > 0 ? 2 : 1, outs, 1);
    if (layout.sidechainChannels > 0)
      mPlug->activateBus(Steinberg::Vst::kAudio, Steinberg::Vst::kInput, 1, true);
    // The sample size must match symbolicSampleSize in Process, and no later block may exceed
    // maxBlock.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample64, maxBlock, sampleRate};
    mSetupResult = mPlug->setupProcessing(setup);
    mPlug->setActive(true);
    mPlug->setProcessing(true);
  }

  ~AudioRoadHarness()
  {
    mPlug->setProcessing(false);
    mPlug->setActive(false);
    mPlug->release();
  }

  AudioRoadHarness(const AudioRoadHarness&) = delete;
  AudioRoadHarness& operator=(const AudioRoadHarness&) = delete;

  TalvernQuorvel& Plug() { return *mPlug; }
  Steinberg::tresult SetupResult() const { return mSetupResult; }

  // What a host does around a change of set-up: processing off (the processor resets) and on again.
  void Reset()
  {
    mPlug->setProcessing(false);
    mPlug->setProcessing(true);
  }

  void Set(int param, double plain) { mPlug->GetParam(param)->Set(plain); }
  void SetHostBypass(bool on) { mPlug->setParamNormalized(iplug::IPlugVST3::kBypassParamId, on ? 1.0 : 0.0); }

  // One process call. main holds one buffer per main channel; sidechain one per side-chain channel,
  // where an empty buffer stands for a channel the host left unconnected (null pointer).
  std::vector<Buffer> Process(const std::vector<Buffer>& main, const std::vector<Buffer>& sidechain = {},
                              int processMode = Steinberg::Vst::kRealtime)
  {
    const int frames = main.empty() ? 0 : static_cast<int>(main[0].size());
    std::vector<Buffer> out(static_cast<size_t>(mLayout.mainChannels), Buffer(static_cast<size_t>(frames), -7.0));
    std::vector<double*> mainPtrs, outPtrs;
    for (const Buffer& b : main)
      mainPtrs.push_back(const_cast<double*>(b.data()));
    for (Buffer& b : out)
      outPtrs.push_back(b.data());
    Run(mainPtrs, sidechain, outPtrs, frames, processMode);
    return out;
  }

  // The same with the outputs in the main inputs' own buffers, as hosts that process in place do.
  std::vector<Buffer> ProcessInPlace(std::vector<Buffer> io, const std::vector<Buffer>& sidechain = {})
  {
    std::vector<double*> ptrs;
    for (Buffer& b : io)
      ptrs.push_back(b.data());
    Run(ptrs, sidechain, ptrs, io.empty() ? 0 : static_cast<int>(io[0].size()), Steinberg::Vst::kRealtime);
    return io;
  }

  // Processes the whole signal in blocks of the given size; returns the joined output.
  std::vector<Buffer> ProcessInBlocks(const std::vector<Buffer>& main, int blockSize,
                                      const std::vector<Buffer>& sidechain = {})
  {
    const size_t total = main.empty() ? 0 : main[0].size();
    std::vector<Buffer> joined(static_cast<size_t>(mLayout.mainChannels));
    for (size_t start = 0; start < total; start += static_cast<size_t>(blockSize))
    {
      // The last block may be shorter: 1000 samples in blocks of 480 run as 480, 480 and 40.
      // blockSize must be at least 1, since zero would not advance start. LastResult afterwards
      // tells about the last block alone.
      const size_t len = std::min(static_cast<size_t>(blockSize), total - start);
      const auto out = Process(Slice(main, start, len), Slice(sidechain, start, len));
      for (size_t c = 0; c < joined.size(); ++c)
        joined[c].insert(joined[c].end(), out[c].begin(), out[c].end());
    }
    return joined;
  }

  double HostGr() { return mPlug->getGainReductionValueInDb(); }
  Steinberg::tresult LastResult() const { return mLastResult; }

  // phase is in radians. 1000 Hz at 48000 repeats every 48 samples, with the positive peak at
  // sample 12 when phase is 0.
  static Buffer Sine(double amplitude, double hz, double sampleRate, size_t frames, double phase = 0.0)
  {
    Buffer b(frames);
    for (size_t i = 0; i < frames; ++i)
      b[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate + phase);
    return b;
  }

  static double Peak(const Buffer& b, size_t from = 0)
  {
    double p = 0.0;
    for (size_t i = from; i < b.size(); ++i)
      p = std::max(p, std::fabs(b[i]));
    return p;
  }

  // len frames of each channel from start; an empty buffer stays empty.
  static std::vector<Buffer> Slice(const std::vector<Buffer>& channels, size_t start, size_t len)
  {
    std::vector<Buffer> out;
    for (const Buffer& b : channels)
      out.push_back(b.empty() ? Buffer{} : Buffer(b.begin() + static_cast<long>(start),
                                                  b.begin() + static_cast<long>(start + len)));
    return out;
  }

private:
  void Run(std::vector<double*>& mainPtrs, const std::vector<Buffer>& sidechain, std::vector<double*>& outPtrs,
           int frames, int processMode)
  {
    std::vector<double*> scPtrs;
    for (const Buffer& b : sidechain)
      scPtrs.push_back(b.empty() ? nullptr : const_cast<double*>(b.data()));
    Steinberg::Vst::AudioBusBuffers inBuses[2] = {};
    inBuses[0].numChannels = static_cast<Steinberg::int32>(mainPtrs.size());
    inBuses[0].channelBuffers64 = mainPtrs.data();
    inBuses[1].numChannels = static_cast<Steinberg::int32>(scPtrs.size());
    inBuses[1].channelBuffers64 = scPtrs.empty() ? nullptr : scPtrs.data();
    Steinberg::Vst::AudioBusBuffers outBus = {};
    outBus.numChannels = static_cast<Steinberg::int32>(outPtrs.size());
    outBus.channelBuffers64 = outPtrs.data();

    Steinberg::Vst::ProcessData data = {};
    data.processMode = processMode;
    data.symbolicSampleSize = Steinberg::Vst::kSample64;
    data.numSamples = frames;
    data.numInputs = mLayout.sidechainChannels > 0 ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = inBuses;
    data.outputs = &outBus;
    mLastResult = mPlug->process(data);
  }

  static Steinberg::Vst::SpeakerArrangement Arrangement(int channels)
  {
    return channels >= 2 ? Steinberg::Vst::SpeakerArr::kStereo
                         : (channels == 1 ? Steinberg::Vst::SpeakerArr::kMono : Steinberg::Vst::SpeakerArr::kEmpty);
  }

  Layout mLayout;
  TalvernQuorvel* mPlug = nullptr;
  Steinberg::tresult mSetupResult = 0;
  Steinberg::tresult mLastResult = 0;
};
