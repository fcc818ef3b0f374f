#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "GrHistoryPoint.h"
#include "LanguagePreference.h"
#include "RecentPeakTracker.h"
#include "RelaxedAtomic.h"
#include "WaveformPoint.h"
#include "engine/CompressorEngine.h"
#include "engine/SidechainFilter.h"
#include "framework/platform/WindowRects.h"
#include "framework/plugin/IPlugVST3.h"
#include "framework/vst3/IGainReductionInfo.h"

// Parameter indices, in the order of the saved state: new parameters may only be appended.
enum EParams
{
  kThreshold = 0,
  kRatio,
  kAttack,
  kRelease,
  kMakeup,
  kBypass,
  kDelta,
  kSoftKnee,
  kDryWet,
  kAutoMakeup,
  kAutoRelease,
  kInputGain,
  kOutputGain,
  kCompressorType,
  kPeakReduction,
  kFetDrive,
  kFetRatio,
  kFetAttack,
  kFetRelease,
  kFetSlowAttack,
  kVcaThreshold,
  kVcaRatio,
  kVcaAttack,
  kVcaRelease,
  kVcaAutoRelease,
  kExternalSidechain,
  kSidechainHpf,
  kSidechainHpfFreq,
  kNumParams
};

enum ECompressorType
{
  kCompressorClean = 0,
  kCompressorOpto,
  kCompressorFet,
  kCompressorVca,
  kNumCompressorTypes
};

enum EFetRatio
{
  kFetRatio12 = 0,
  kFetRatio4,
  kFetRatio8,
  kFetRatio20,
  kFetRatioAll,
  kNumFetRatios
};

enum EVcaRatio
{
  kVcaRatio2 = 0,
  kVcaRatio4,
  kVcaRatio10,
  kNumVcaRatios
};

enum EVcaAttack
{
  kVcaAttack0p1 = 0,
  kVcaAttack0p3,
  kVcaAttack1,
  kVcaAttack3,
  kVcaAttack10,
  kVcaAttack30,
  kNumVcaAttacks
};

enum EVcaRelease
{
  kVcaRelease100 = 0,
  kVcaRelease300,
  kVcaRelease600,
  kVcaRelease1200,
  kNumVcaReleases
};

inline constexpr int kWaveformHistorySize = 600;
inline constexpr int kGrHistorySize = 300;

// The plug-in: configuration, the 28 parameters, the engine, every value the audio thread computes
// for the editor, and the editor's view state. One object is the VST 3 processor, the controller and
// PreSonus's gain-reduction source; every editor control keeps a plain pointer to it.
class TalvernQuorvel final : public iplug::IPlugVST3, public Presonus::IGainReductionInfo
{
public:
  explicit TalvernQuorvel(const iplug::InstanceInfo& info);
  ~TalvernQuorvel() override;

  // FUnknown, for every interface of the object (one reference count).
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return IPlugVST3::addRef(); }
  Steinberg::uint32 PLUGIN_API release() override { return IPlugVST3::release(); }

  // Presonus::IGainReductionInfo: any thread.
  double PLUGIN_API getGainReductionValueInDb() override;

  // IAudioProcessor: the host's audio thread.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

  // Framework hooks.
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnReset() override;
  void OnActivate(bool active) override;

  // ---- Display values: written by the audio thread, read by the editor without locks ----
  WaveformPoint mWaveformHistory[kWaveformHistorySize];
  std::atomic<std::uint32_t> mWaveformWriteCount{0};
  GrHistoryPoint mGrHistory[kGrHistorySize];
  std::atomic<std::uint32_t> mGrHistoryWriteCount{0};
  RelaxedAtomic<float> mInputPeakDb[2] = {0.f, 0.f};
  RelaxedAtomic<float> mOutputPeakDb[2] = {0.f, 0.f};
  RelaxedAtomic<float> mGrMeterDb{0.f};
  // Toggled by the editor, cleared by the audio thread: only ever changed by atomic exchange.
  std::atomic<bool> mSidechainListen{false};
  RelaxedAtomic<bool> mSidechainConnected{false};
  RelaxedAtomic<float> mDetectorEnvelopeDb{-120.f};
  RelaxedAtomic<float> mDetectorPeakDb{-120.f};
  RelaxedAtomic<float> mCurrentGrDb{0.f};
  RelaxedAtomic<float> mEffectiveReleaseMs{45.f};
  RelaxedAtomic<float> mGrRecentPeakDb{0.f};
  RelaxedAtomic<float> mInputRecentPeakDb{-120.f};
  RelaxedAtomic<float> mOutputRecentPeakDb{-120.f};

  // ---- Audio-thread state ----
  CompressorEngine mEngine;
  SidechainFilter mSidechainFilter;
  // The parameters as the block processing reads them, looked up on its first block (they never
  // move), and the side-chain cutoff's coefficient with the frequency and rate it belongs to.
  const iplug::IParam* mBlockParams[kNumParams] = {};
  // The values the engine's characters were last prepared with; a reset clears mPreparedValid.
  double mPreparedValues[kNumParams] = {};
  bool mPreparedValid = false;
  double mHpfCoeffHz = -1.0;
  double mHpfCoeffRate = -1.0;
  double mHpfCoeff = 0.0;
  double mListenFade = 0.0;
  double mExternalFade = 0.0;
  float mSidechainPeak = 0.f;
  // Gain reduction for the host's meter, positive dB; the host may read it from any thread.
  RelaxedAtomic<float> mHostGrDb{0.f};
  int mGrHistoryPeriod = 480;
  int mGrHistoryCounter = 0;
  int mWaveformPeriod = 240;
  int mWaveformCounter = 0;
  float mWaveRunMin = 0.f;
  float mWaveRunMax = 0.f;
  float mTickInputPeak[2] = {0.f, 0.f};
  float mTickOutputPeak[2] = {0.f, 0.f};
  float mTickMaxGr = 0.f;
  float mGrMeterState = 0.f;
  double mDetectorHeld = 0.0;
  double mDetectorHoldTimer = 0.0;
  RecentPeakTracker mGrTracker{RecentPeakTracker::kGainReduction};
  RecentPeakTracker mInputTracker{RecentPeakTracker::kLevel};
  RecentPeakTracker mOutputTracker{RecentPeakTracker::kLevel};
  float mPeakHold[4] = {0.f, 0.f, 0.f, 0.f};

  // ---- User-interface state: UI thread only ----
  bool mAboutVisible = false;
  bool mRestartNoticeVisible = false;
  int mLanguage = 0;
  bool mExpertPanelOpen = false;
  bool mResizing = false;
  bool mKeepScaleOnNextResize = true;
  int mSizeRecheckCount = 0;
  std::int64_t mSizeRecheckDue = 0;
  float mUIScale = 0.85f;
  bool mEduView = false;
  int mAdviceFocus = kAttack;
  bool mCurveRange60[kNumCompressorTypes] = {true, false, false, false};

  // ---- Editor size and host window (TalvernQuorvelEditorSize.cpp): UI thread ----
  /** Resizes the editor to the base size of the current view and panel at scale (clamped to
   *  0.5..1.5) and asks the host for the new window size. A scale that is not finite is ignored. */
  void SetUIScale(float scale);
  void OnParentWindowResize(int width, int height) override;
  bool ConstrainEditorResize(int& width, int& height) const override;
  void OnUIOpen() override;
  void OnUIClose() override;
  void OnIdle() override;
  /** The graphics factory: a new graphics object at the base size and mUIScale; the caller owns it. */
  iplug::IGraphics* MakeGraphicsLambda();
  /** Base (unscaled) editor size of the current view and expert panel. */
  int GetBaseWidth() const;
  int GetBaseHeight() const;

  // Where the size re-checks get the time and the native window geometry; tests replace them.
  static std::int64_t SteadyClockNowNs();
  std::function<std::int64_t()> mSteadyClockNs = &TalvernQuorvel::SteadyClockNowNs;
  std::function<bool(void*, iplug::EditorWindowRects&)> mReadEditorWindowRects = &iplug::GetEditorWindowRects;

  // ---- Language (TalvernQuorvelLanguage.cpp; the menu is LanguageMenu.h): UI thread ----
  /** Stores a new ELanguage setting, writes the preference file and shows the restart notice.
   *  The current value and values outside ELanguage change nothing. */
  void SetLanguage(int language);
  /** The one test behind every English-or-French choice of the editor. */
  bool UseEnglishUI() const;

  // ---- Queries of the editor (TalvernQuorvelParameterQueries.cpp): UI thread, read-only ----
  bool IsNonCleanModel() const;
  bool IsOptoModel() const;
  bool IsFetModel() const;
  bool IsVcaModel() const;
  bool IsParamUsedByModel(int paramIdx) const;
  bool IsParamEditable(int paramIdx) const;
  /** The value to show for a parameter, in its unit: CLEAN's automatic release and makeup while
   *  they are in force, else the parameter's own value (0 for an index that is no parameter). */
  double GetDisplayValue(int paramIdx) const;
  int GetModelDetailPageId() const;
  bool IsCurveRange60() const;
  int GetAdviceId() const;

private:
  /** Plain value of a parameter; 0 for an index that is no parameter. */
  double ParamValue(int paramIdx) const;
  /** The shown character: "Compressor Type" truncated to an integer (NaN reads as CLEAN). */
  int GetModel() const;

private:
  void InitParameters();

  // Metering steps of the block processing (TalvernQuorvelMetering.cpp).
  void MeterTick(bool bypass, bool external);
  void MeterEndOfBlock(int nFrames, bool bypass, bool autoRelease, double blockMaxGr);
};
