// Renders a WAV file through the built bundle, offline, as a host would: parameters set by name,
// the PreSonus gain-reduction value read after every block, the time spent in process measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "HostModule.h"
#include "HostedPlugin.h"
#include "RenderOptions.h"
#include "WavFile.h"
#include "framework/vst3/IGainReductionInfo.h"
#include "framework/vst3/Utf16String.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Gives an empty title and leaves id alone when the controller has no information for the index.
std::string ParameterTitle(IEditController* controller, int32 index, ParamID& id)
{
  ParameterInfo info{};
  if (controller->getParameterInfo(index, info) != kResultOk)
    return {};
  id = info.id;
  return iplug::Utf16ToUtf8(info.title, 128);
}

// Looks up each setting by exact title, the first match winning, and lets the controller turn the
// text into a normalized value. An unknown name or a refused text stops the work there, with the
// earlier settings already applied. Must run before the first block, which carries the queued
// changes.
bool ApplySettings(testhost::HostedPlugin& plugin, const RenderOptions& options, std::string& error)
{
  IEditController* controller = plugin.Controller();
  const int32 count = controller->getParameterCount();
  for (const auto& [name, valueText] : options.settings)
  {
    bool found = false;
    for (int32 i = 0; i < count && !found; ++i)
    {
      ParamID id = 0;
      if (ParameterTitle(controller, i, id) != name)
        continue;
      found = true;
      char16_t text[128];
      iplug::CopyUtf8ToUtf16(valueText.c_str(), text, 128);
      ParamValue normalized = 0.0;
      if (controller->getParamValueByString(id, text, normalized) != kResultOk)
      {
        error = "\"" + valueText + "\" is not a value of \"" + name + "\"";
        return false;
      }
      // As a host does: the controller learns the value, the processor gets it with the first block.
      controller->setParamNormalized(id, normalized);
      plugin.Changes().Add(id, 0, normalized);
    }
    if (!found)
    {
      error = "no parameter is called \"" + name + "\"";
      return false;
    }
  }
  return true;
}

// Status 1 marks a run that failed; an unusable command line ends main with 2 instead.
int Fail(const std::string& message)
{
  std::fprintf(stderr, "render: %s\n", message.c_str());
  return 1;
}
} // namespace

int main(int argc, char** argv)
{
  RenderOptions options;
  std::string error;
  if (!ParseRenderOptions(argc, argv, options, error))
  {
    std::fprintf(stderr, "render: %s\n%s", error.c_str(), RenderUsage());
    return 2;
  }

  Audio input;
  if (!ReadWav(options.input, input, error))
    return Fail(error);
  // ReadWav accepts only one or two channels, so samples[0] exists even when the file holds no
  // frames.
  const size_t frames = input.samples[0].size();
  // Without a side-chain file this keeps 0 channels, and that count alone tells the later steps
  // that there is none: the bus is not activated, blockSc stays empty and Process64 gets a null
  // pointer.
  Audio sidechain;
  if (!options.sidechain.empty())
  {
    if (!ReadWav(options.sidechain, sidechain, error))
      return Fail(error);
    // The side-chain runs alongside the input: cut or padded with silence to its length.
    for (auto& channel : sidechain.samples)
      channel.resize(frames, 0.0);
  }
  // Nothing is resampled: a 44100 Hz file with the option at 48000 keeps its frames and is merely
  // processed and labelled as 48000 Hz.
  const double sampleRate = options.sampleRate > 0.0 ? options.sampleRate : static_cast<double>(input.sampleRate);

  // Declared before plugin so that it is destroyed after it: the instance's code lives in this
  // library.
  testhost::HostModule module(options.module.empty() ? testhost::HostModule::DefaultLibraryPath() : options.module);
  if (!module.IsLoaded())
    return Fail("cannot load the module: " + module.Error());
  testhost::HostedPlugin plugin(module, u"Talvern Render");
  if (!plugin.IsValid())
    return Fail("the module did not create a usable instance");

  // VST3 settles bus layouts and the processing setup while the component is inactive, so these
  // calls come before SetActive. The output takes the input's channel count.
  if (plugin.SetBusArrangement(input.channels, sidechain.channels, input.channels) != kResultTrue)
    return Fail("the plug-in refused the channel layout");
  if (sidechain.channels > 0 && plugin.ActivateSidechain(true) != kResultOk)
    return Fail("the plug-in refused the side-chain bus");
  if (!ApplySettings(plugin, options, error))
    return Fail(error);
  if (plugin.SetupProcessing(sampleRate, options.blockSize, kSample64, kOffline) != kResultOk)
    return Fail("the plug-in refused a sample rate of " + FormatFixed(sampleRate, 1) + " Hz");
  plugin.SetActive(true);
  plugin.SetProcessing(true);
  // Asked for before any audio is rendered, because each block's figures need it.
  auto* grInfo = plugin.Query<Presonus::IGainReductionInfo>();
  if (!grInfo)
    return Fail("the plug-in does not offer the gain-reduction extension");

  Audio output;
  output.channels = input.channels;
  // Audio holds a whole rate, so a fraction is dropped here, while the plug-in was given the full
  // value.
  output.sampleRate = static_cast<int>(sampleRate);
  output.format = input.format;
  output.samples.assign(static_cast<size_t>(input.channels), {});

  double peakGr = 0.0;
  double sumGr = 0.0;
  size_t blocks = 0;
  std::chrono::steady_clock::duration busy{};
  testhost::HostedPlugin::Channels64 blockIn(static_cast<size_t>(input.channels));
  testhost::HostedPlugin::Channels64 blockSc(static_cast<size_t>(sidechain.channels));
  testhost::HostedPlugin::Channels64 blockOut(static_cast<size_t>(input.channels));

  for (size_t start = 0; start < frames; start += static_cast<size_t>(options.blockSize))
  {
    // The last block may be short: 1200 frames in blocks of 512 give 512, 512 and 176.
    const size_t len = std::min(static_cast<size_t>(options.blockSize), frames - start);
    const auto from = static_cast<std::ptrdiff_t>(start);
    const auto to = static_cast<std::ptrdiff_t>(start + len);
    for (size_t c = 0; c < blockIn.size(); ++c)
      blockIn[c].assign(input.samples[c].begin() + from, input.samples[c].begin() + to);
    for (size_t c = 0; c < blockSc.size(); ++c)
      blockSc[c].assign(sidechain.samples[c].begin() + from, sidechain.samples[c].begin() + to);

    // The clock covers the process call and the gain-reduction read, but not the copying of
    // samples into and out of the blocks.
    const auto before = std::chrono::steady_clock::now();
    const tresult result = plugin.Process64(blockIn, blockOut, blockSc.empty() ? nullptr : &blockSc, kOffline);
    // The sign is turned so that reduction counts upwards: a reported -6 dB becomes 6, which
    // std::max can hold against a peak that starts at 0.
    const double gr = -grInfo->getGainReductionValueInDb();
    busy += std::chrono::steady_clock::now() - before;
    if (result != kResultOk)
      return Fail("process failed at frame " + std::to_string(start));

    peakGr = std::max(peakGr, gr);
    // Blocks weigh the same whatever their length, so the average depends on the block size and a
    // short last block counts as much as a full one.
    sumGr += gr;
    ++blocks;
    for (size_t c = 0; c < blockOut.size(); ++c)
      output.samples[c].insert(output.samples[c].end(), blockOut[c].begin(), blockOut[c].end());
  }

  // Written only once the whole input has gone through, so a block that fails leaves an existing
  // output file untouched. With no output path the figures are still printed.
  if (!options.output.empty() && !WriteWav(options.output, output, error))
    return Fail(error);

  const double seconds = std::chrono::duration<double>(busy).count();
  // Length of the audio at the processing rate; 10 s of audio processed in 0.5 s gives a real-time
  // factor of 20.0.
  const double audioSeconds = static_cast<double>(frames) / sampleRate;
  std::printf("frames: %zu at %s Hz, block %d\n", frames, FormatFixed(sampleRate, 0).c_str(), options.blockSize);
  std::printf("peak gain reduction: %s dB\n", FormatFixed(peakGr, 3).c_str());
  // An input without frames runs no block, and the test on blocks then avoids dividing by zero.
  std::printf("average gain reduction: %s dB\n", FormatFixed(blocks ? sumGr / static_cast<double>(blocks) : 0.0, 3).c_str());
  std::printf("real-time factor: %s\n", seconds > 0.0 ? FormatFixed(audioSeconds / seconds, 1).c_str() : "inf");
  return 0;
}
