// The display values the editor draws: one tick every 10 ms of audio, the end of every block, and
// the return to rest when the processor is reset.
#include "TalvernQuorvel.h"

#include <algorithm>
#include <cmath>

#include "MeterBallistics.h"

namespace
{
constexpr double kGrHistorySeconds = 0.01;
constexpr double kWaveformSeconds = 0.005;
constexpr float kRestLevelDb = -120.f;
constexpr float kRestHistoryInputDb = -60.f;
constexpr float kRestMeterDb = -60.f;
constexpr float kRestReleaseMs = 45.f;
constexpr double kCleanAutoReleaseMinMs = 45.0;
constexpr double kCleanAutoReleaseSpanMs = 405.0;
constexpr double kCleanAutoReleaseFullGrDb = 8.0;

// NaN and infinity both give the fallback, so a bad engine reading cannot reach a value the editor
// draws.
inline float FiniteOr(double x, float fallback)
{
  return std::isfinite(x) ? static_cast<float>(x) : fallback;
}
} // namespace

// ProcessBlock calls this right after the piece that ends on the tick, so the engine readings
// belong to that frame. It consumes the peaks gathered since the last tick and clears them for the
// next.
void TalvernQuorvel::MeterTick(bool bypass, bool external)
{
  // ProcessBlock sizes its next piece from this counter; left at the period, it would cut
  // one-frame pieces and tick after each.
  mGrHistoryCounter = 0;
  const double d = meter::TickSeconds(mGrHistoryPeriod, GetSampleRate());

  const float tickIn = std::max(mTickInputPeak[0], mTickInputPeak[1]);
  const float tickOut = std::max(mTickOutputPeak[0], mTickOutputPeak[1]);
  const float inDb = meter::LevelToDb(tickIn);
  const float outDb = meter::LevelToDb(tickOut);

  const float shownGr = bypass ? 0.f : FiniteOr(mEngine.GetGainReductionDb(), 0.f);

  // Fed with the tick's largest reduction, not the momentary one, so a short dip between ticks
  // still shows. Bypass needs no test here, as ProcessPiece then gathers 0.
  mGrMeterState = meter::GrMeterStep(mGrMeterState, mTickMaxGr, d);
  mGrTracker.Feed(mTickMaxGr);
  mGrRecentPeakDb = mGrTracker.GetRecentPeak();

  const std::uint32_t count = mGrHistoryWriteCount.load(std::memory_order_relaxed);
  GrHistoryPoint& point = mGrHistory[count % kGrHistorySize];
  point.inputDb = inDb;
  point.grDb = shownGr;

  mDetectorEnvelopeDb = FiniteOr(mEngine.GetDetectorLevelDb(), kRestLevelDb);

  // A filter just switched off still shapes the detector until its fade reaches 0, so the fade
  // counts as well as the switch.
  const bool detectorFromSidechainPath =
    external || mSidechainFilter.mEnabled || mSidechainFilter.mFade > 0.0;
  const double detectorLevel = detectorFromSidechainPath ? mSidechainPeak : tickIn;
  meter::DetectorHoldStep(detectorLevel, d, mDetectorHeld, mDetectorHoldTimer);
  mDetectorPeakDb = meter::LevelToDb(static_cast<float>(mDetectorHeld));
  mSidechainPeak = 0.f;

  mCurrentGrDb = shownGr;
  // Raised only after the point is filled: a reader that acquires the new count also sees the
  // finished point.
  mGrHistoryWriteCount.store(count + 1, std::memory_order_release);

  for (int i = 0; i < 2; ++i)
  {
    // Slots 0 and 1 hold the input channels, 2 and 3 the outputs, as linear levels; decibels are
    // derived from them afterwards.
    mPeakHold[i] = meter::PeakHoldStep(mPeakHold[i], mTickInputPeak[i]);
    mPeakHold[2 + i] = meter::PeakHoldStep(mPeakHold[2 + i], mTickOutputPeak[i]);
    mInputPeakDb[i] = meter::LevelToDb(mPeakHold[i]);
    mOutputPeakDb[i] = meter::LevelToDb(mPeakHold[2 + i]);
    mTickInputPeak[i] = 0.f;
    mTickOutputPeak[i] = 0.f;
  }

  mInputTracker.Feed(inDb);
  mInputRecentPeakDb = mInputTracker.GetRecentPeak();
  mOutputTracker.Feed(outDb);
  mOutputRecentPeakDb = mOutputTracker.GetRecentPeak();

  mGrMeterDb = mGrMeterState;
  mTickMaxGr = 0.f;
}

void TalvernQuorvel::MeterEndOfBlock(int nFrames, bool bypass, bool autoRelease, double blockMaxGr)
{
  // Bypass drops the host's figure to 0 at once instead of letting it fall through the ballistics.
  mHostGrDb = bypass ? 0.f : meter::HostGrStep(mHostGrDb, blockMaxGr, nFrames, GetSampleRate());

  double releaseMs;
  if (!autoRelease && mEngine.GetShownModel() == kCompressorClean)
  {
    // What CLEAN's automatic release would use now, so the advice can compare it with the knob.
    const double amount = std::clamp(mEngine.GetCleanProgrammeGrDb() / kCleanAutoReleaseFullGrDb, 0.0, 1.0);
    // A programme reduction of 4 dB gives an amount of 0.5 and so 45 + 202.5 = 247.5 ms; from 8 dB
    // on it stays at 450 ms. NaN passes through clamp unchanged, hence the test, which yields 45
    // ms.
    releaseMs = kCleanAutoReleaseMinMs + kCleanAutoReleaseSpanMs * (std::isnan(amount) ? 0.0 : amount);
  }
  else
  {
    releaseMs = mEngine.GetReleaseMs();
  }
  mEffectiveReleaseMs = FiniteOr(releaseMs, kRestReleaseMs);
}

void TalvernQuorvel::OnReset()
{
  const double fs = GetSampleRate();

  mHostGrDb = 0.f;
  mEngine.Reset(fs);
  // Makes the next block prepare the freshly reset engine even if no parameter value has changed.
  mPreparedValid = false;
  mSidechainFilter.Reset(fs);
  mSidechainListen.exchange(false);
  mListenFade = 0.0;
  // Starts at the end the parameter asks for, so no source fade runs after a reset.
  mExternalFade = GetParam(kExternalSidechain)->Value() >= 0.5 ? 1.0 : 0.0;
  mSidechainConnected.exchange(false);

  mGrHistoryCounter = 0;
  mWaveformCounter = 0;
  mWaveRunMin = 0.f;
  mWaveRunMax = 0.f;
  // Both periods are in frames and depend on the sample rate: at 48 kHz, 10 ms is 480 frames.
  mGrHistoryPeriod = meter::TickPeriod(fs, kGrHistorySeconds);
  mWaveformPeriod = meter::TickPeriod(fs, kWaveformSeconds);

  for (WaveformPoint& point : mWaveformHistory)
  {
    point.min = 0.f;
    point.max = 0.f;
  }
  for (GrHistoryPoint& point : mGrHistory)
  {
    point.inputDb = kRestHistoryInputDb;
    point.grDb = 0.f;
  }
  mWaveformWriteCount.store(0, std::memory_order_release);
  mGrHistoryWriteCount.store(0, std::memory_order_release);

  for (int i = 0; i < 2; ++i)
  {
    mInputPeakDb[i] = kRestMeterDb;
    mOutputPeakDb[i] = kRestMeterDb;
    mTickInputPeak[i] = 0.f;
    mTickOutputPeak[i] = 0.f;
  }
  mGrMeterDb = 0.f;
  mDetectorEnvelopeDb = kRestLevelDb;
  mDetectorPeakDb = kRestLevelDb;
  mCurrentGrDb = 0.f;
  mEffectiveReleaseMs = kRestReleaseMs;
  mGrRecentPeakDb = 0.f;
  mInputRecentPeakDb = kRestLevelDb;
  mOutputRecentPeakDb = kRestLevelDb;

  mSidechainPeak = 0.f;
  mTickMaxGr = 0.f;
  mGrMeterState = 0.f;
  mDetectorHeld = 0.0;
  mDetectorHoldTimer = 0.0;
  mGrTracker.Reset();
  mInputTracker.Reset();
  mOutputTracker.Reset();
  std::fill(std::begin(mPeakHold), std::end(mPeakHold), 0.f);
}
