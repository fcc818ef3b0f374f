// The audio thread writes the display values while the editor's thread reads them and toggles the
// listen switch. Built with -DTQ_TSAN=ON this must run clean under ThreadSanitizer.
#include "AudioRoadHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST(AudioRoadThreads, EditorReadsWhileTheAudioThreadWrites)
{
  AudioRoadHarness h(48000.0, {2, 2});
  TalvernQuorvel& p = h.Plug();
  h.Set(kThreshold, -30.0);
  std::atomic<bool> done{false};

  std::thread audio([&] {
    const AudioRoadHarness::Buffer tone = AudioRoadHarness::Sine(0.5, 440.0, 48000.0, 256);
    const AudioRoadHarness::Buffer sc = AudioRoadHarness::Sine(0.3, 90.0, 48000.0, 256);
    for (int block = 0; block < 1500; ++block)
    {
      h.Set(kExternalSidechain, (block / 300) % 2);
      h.Process({tone, tone}, {sc, sc});
    }
    done.store(true, std::memory_order_release);
  });

  // What the editor does while drawing: newest ring points from the counts, every meter value,
  // the host's read of the gain reduction, and the listen button.
  int frames = 0;
  bool allFinite = true;
  while (!done.load(std::memory_order_acquire))
  {
    const std::uint32_t grCount = p.mGrHistoryWriteCount.load(std::memory_order_acquire);
    const GrHistoryPoint point = p.mGrHistory[(grCount + kGrHistorySize - 1) % kGrHistorySize];
    const std::uint32_t waveCount = p.mWaveformWriteCount.load(std::memory_order_acquire);
    const WaveformPoint wave = p.mWaveformHistory[(waveCount + kWaveformHistorySize - 1) % kWaveformHistorySize];
    const float values[] = {point.inputDb,           point.grDb,           wave.min,
                            wave.max,                p.mInputPeakDb[0],    p.mOutputPeakDb[1],
                            p.mGrMeterDb,            p.mDetectorEnvelopeDb, p.mDetectorPeakDb,
                            p.mCurrentGrDb,          p.mEffectiveReleaseMs, p.mGrRecentPeakDb,
                            p.mInputRecentPeakDb,    p.mOutputRecentPeakDb};
    for (float v : values)
      allFinite = allFinite && std::isfinite(v);
    allFinite = allFinite && std::isfinite(p.getGainReductionValueInDb());
    (void)p.mSidechainConnected.load();
    if (++frames % 50 == 0)
      p.mSidechainListen.exchange(!p.mSidechainListen.load());
    std::this_thread::yield();
  }
  audio.join();

  EXPECT_TRUE(allFinite);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(p.mGrHistoryWriteCount.load(), 1500u * 256u / 480u);
}
