#pragma once

#include <atomic>
#include <vector>

#include "ChannelIOConfig.h"
#include "IPlugConfig.h"

namespace iplug
{

/** The audio side of a plug-in: sample rate, block size, which channels are connected, the host's
 *  bypass, and the block processing that the API wrapper calls with 64-bit buffers.
 *  Input channels are the main bus first, then the side-chain bus, each at its widest count, so a
 *  side-chain channel keeps its index whether the main bus is mono or stereo. */
class IPlugProcessor
{
public:
  explicit IPlugProcessor(const IPlugConfig& config);
  virtual ~IPlugProcessor();

  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  /** Audio thread, once per block. inputs has NInChannels() pointers and outputs NOutChannels(),
   *  each valid for nFrames samples; unconnected inputs read silence. The default passes the
   *  main input through. */
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  /** After the host set up processing (new rate and block size stored) and when it stops processing. */
  virtual void OnReset() {}
  /** When the host activates or deactivates the plug-in. */
  virtual void OnActivate(bool active) { (void)active; }

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency; }
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  bool GetRenderingOffline() const { return mRenderingOffline; }

  const std::vector<ChannelIOConfig>& GetChannelIOConfigs() const { return mIOConfigs; }
  bool HasSidechainInput() const { return mMaxSidechainInputs > 0; }
  int MaxMainInputs() const { return mMaxMainInputs; }
  int MaxSidechainInputs() const { return mMaxSidechainInputs; }
  /** Width of the inputs array given to ProcessBlock (main then side-chain). */
  int NInChannels() const { return mMaxMainInputs + mMaxSidechainInputs; }
  int NOutChannels() const { return mMaxOutputs; }

  bool IsInChannelConnected(int channel) const;
  bool IsOutChannelConnected(int channel) const;
  int NInChansConnected() const;
  int NOutChansConnected() const;

protected:
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }
  void SetRenderingOffline(bool offline) { mRenderingOffline = offline; }
  void SetInChannelConnected(int channel, bool connected);
  void SetOutChannelConnected(int channel, bool connected);

private:
  std::vector<ChannelIOConfig> mIOConfigs;
  int mMaxMainInputs = 0;
  int mMaxSidechainInputs = 0;
  int mMaxOutputs = 0;
  double mSampleRate = 48000.0;
  int mBlockSize = 0;
  int mLatency = 0;
  bool mRenderingOffline = false;
  std::atomic<bool> mBypassed{false};
  std::vector<char> mInConnected;
  std::vector<char> mOutConnected;
};

} // namespace iplug
