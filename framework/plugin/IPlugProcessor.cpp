/*
 * Derives channel limits from the parsed layouts, tracks which channels are connected and supplies
 * a default ProcessBlock that copies input to output. The connection flags decide whether an
 * output gets a copy or silence. Queries treat a channel outside the range as not connected, and
 * the setters ignore it.
 */
#include "IPlugProcessor.h"

#include <algorithm>
#include <cstring>

namespace iplug
{

IPlugProcessor::IPlugProcessor(const IPlugConfig& config)
  : mIOConfigs(ParseChannelIOConfigs(config.channelIOStr))
  , mLatency(config.latency)
{
  // Each maximum is taken on its own: "1.1-1 2-2" gives 2 main inputs, 1 side-chain input and 2
  // outputs, though no single layout has all three.
  for (const ChannelIOConfig& io : mIOConfigs)
  {
    mMaxMainInputs = std::max(mMaxMainInputs, io.mainInputs);
    mMaxSidechainInputs = std::max(mMaxSidechainInputs, io.sidechainInputs);
    mMaxOutputs = std::max(mMaxOutputs, io.outputs);
  }
  // Channels start out disconnected, so the default ProcessBlock writes silence until inputs are
  // marked as connected.
  mInConnected.assign(static_cast<size_t>(NInChannels()), 0);
  mOutConnected.assign(static_cast<size_t>(NOutChannels()), 0);
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  for (int c = 0; c < NOutChannels(); ++c)
  {
    // Outputs beyond the main inputs repeat the last one, so a single input feeds both sides of a
    // stereo output. With no main inputs the source is -1 and the output is cleared.
    const int source = std::min(c, mMaxMainInputs - 1);
    if (source >= 0 && IsInChannelConnected(source))
      std::memmove(outputs[c], inputs[source], sizeof(double) * static_cast<size_t>(nFrames));
    else
      std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));
  }
}

bool IPlugProcessor::IsInChannelConnected(int channel) const
{
  return channel >= 0 && channel < NInChannels() && mInConnected[static_cast<size_t>(channel)];
}

bool IPlugProcessor::IsOutChannelConnected(int channel) const
{
  return channel >= 0 && channel < NOutChannels() && mOutConnected[static_cast<size_t>(channel)];
}

int IPlugProcessor::NInChansConnected() const
{
  // Counting ones is enough because the setters store just 0 or 1.
  return static_cast<int>(std::count(mInConnected.begin(), mInConnected.end(), 1));
}

int IPlugProcessor::NOutChansConnected() const
{
  return static_cast<int>(std::count(mOutConnected.begin(), mOutConnected.end(), 1));
}

void IPlugProcessor::SetInChannelConnected(int channel, bool connected)
{
  if (channel >= 0 && channel < NInChannels())
    mInConnected[static_cast<size_t>(channel)] = connected ? 1 : 0;
}

void IPlugProcessor::SetOutChannelConnected(int channel, bool connected)
{
  if (channel >= 0 && channel < NOutChannels())
    mOutConnected[static_cast<size_t>(channel)] = connected ? 1 : 0;
}

} // namespace iplug
