#include "TalvernQuorvel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "EditorLayout.h"
#include "EditorSize.h"
#include "ParameterText.h"

using namespace Steinberg;

namespace
{
constexpr const char* kChannelIOConfigs = "1-1 2-2 1.1-1 1.2-1 2.1-2 2.2-2";

iplug::IPlugConfig MakeConfig()
{
  iplug::IPlugConfig config;
  config.nParams = kNumParams;
  config.nPresets = 1;
  config.channelIOStr = kChannelIOConfigs;
  config.pluginName = "Talvern Quorvel";
  config.productName = "Talvern Quorvel";
  config.mfrName = "Talvern";
  config.vendorVersion = 5 << 16;
  config.uniqueID = static_cast<std::int32_t>(FourCharCode("Tvqr"));
  config.mfrID = static_cast<std::int32_t>(FourCharCode("Tlvn"));
  config.latency = 0;
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = false;
  config.plugType = 0;
  config.plugHasUI = true;
  config.plugWidth = 800;
  config.plugHeight = 800;
  config.plugHostResize = true;
  config.plugMinWidth = 266;
  config.plugMaxWidth = 2400;
  config.plugMinHeight = 266;
  config.plugMaxHeight = 2400;
  config.bundleID = "";
  config.appGroupID = "";
  return config;
}

// Older states held only the first 13, 15, 20 or 25 parameters; each later group was appended.
constexpr int kLegacyValueCounts[] = {13, 15, 20, 25};

// What an older state gets for the parameters it lacks (some differ from today's defaults).
constexpr double kLegacyCompletion[kNumParams] = {
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // present in every older state
  0,    // Compressor Type: CLEAN
  35,   // Peak Reduction
  0,    // FET Drive
  1,    // FET Ratio: 4:1
  400,  // FET Attack
  250,  // FET Release
  0,    // FET Slow Attack
  -10,  // VCA Threshold
  0,    // VCA Ratio: 2:1
  4,    // VCA Attack: 10 ms
  1,    // VCA Release: 300 ms
  0,    // VCA Auto Release
  0,    // External Sidechain
  0,    // Sidechain HPF
  80,   // Sidechain HPF Frequency
};

// Number of values of an older state of r bytes (with or without the trailing flag), else 0.
int LegacyValueCount(int remaining)
{
  for (int count : kLegacyValueCounts)
  {
    if (remaining == count * 8 || remaining == count * 8 + 4)
      return count;
  }
  return 0;
}
} // namespace

TalvernQuorvel::TalvernQuorvel(const iplug::InstanceInfo& info)
  : iplug::IPlugVST3(info, MakeConfig())
{
  // The display values, the trackers and the user-interface fields take their initial values
  // from their declarations; what remains is done here in order.
  mLanguage = ReadLanguageFile(GetLanguageFilePath());
  InitParameters();

  mEngine.Reset(48000.0);
  mSidechainFilter.Reset(48000.0);

  SetEditorSize(ScaledEditorSize(GetEditorBaseWidth(mEduView, mExpertPanelOpen), mUIScale, 1.f),
                ScaledEditorSize(GetEditorBaseHeight(mEduView), mUIScale, 1.f));

  mMakeGraphicsFunc = [this]() { return MakeGraphicsLambda(); };
  mLayoutFunc = LayoutLambda{this};
}

TalvernQuorvel::~TalvernQuorvel() = default;

void TalvernQuorvel::InitParameters()
{
  GetParam(kThreshold)->InitDouble("Threshold", -10., -60., 0., 0.1, "dB");
  GetParam(kRatio)->InitDouble("Ratio", 3., 1., 20., 0.1, ":1");
  GetParam(kAttack)->InitDouble("Attack", 10., 0.1, 100., 0.1, "ms");
  GetParam(kRelease)->InitDouble("Release", 80., 10., 1000., 1., "ms");
  GetParam(kMakeup)->InitDouble("Makeup", 0., -12., 24., 0.1, "dB");
  GetParam(kBypass)->InitBool("Bypass", false);
  GetParam(kDelta)->InitBool("Delta", false);
  GetParam(kSoftKnee)->InitBool("Soft Knee", false);
  GetParam(kDryWet)->InitDouble("Dry / Wet", 100., 0., 100., 1., "%");
  GetParam(kAutoMakeup)->InitBool("Auto Makeup", false);
  GetParam(kAutoRelease)->InitBool("Auto Release", false);
  GetParam(kInputGain)->InitDouble("Input Gain", 0., -24., 24., 0.1, "dB");
  GetParam(kOutputGain)->InitDouble("Output Gain", 0., -24., 24., 0.1, "dB");
  GetParam(kCompressorType)->InitEnum("Compressor Type", kCompressorClean, kNumCompressorTypes, "", 0, "",
                                      "CLEAN", "OPTO", "FET", "VCA");
  GetParam(kPeakReduction)->InitDouble("Peak Reduction", 28., 0., 100., 1., "%");
  GetParam(kFetDrive)->InitDouble("FET Drive", -8., -24., 24., 0.1, "dB");
  GetParam(kFetRatio)->InitEnum("FET Ratio", kFetRatio4, kNumFetRatios, "", 0, "", "12:1", "4:1", "8:1", "20:1",
                                "ALL");
  GetParam(kFetAttack)->InitDouble("FET Attack", 400., 20., 800., 1., "us");
  GetParam(kFetRelease)->InitDouble("FET Release", 250., 50., 1100., 1., "ms");
  GetParam(kFetSlowAttack)->InitBool("FET Slow Attack", false);
  GetParam(kVcaThreshold)->InitDouble("VCA Threshold", -7., -60., 0., 0.1, "dB");
  GetParam(kVcaRatio)->InitEnum("VCA Ratio", kVcaRatio2, kNumVcaRatios, "", 0, "", "2:1", "4:1", "10:1");
  GetParam(kVcaAttack)->InitEnum("VCA Attack", kVcaAttack10, kNumVcaAttacks, "", 0, "", "0.1 ms", "0.3 ms", "1 ms",
                                 "3 ms", "10 ms", "30 ms");
  GetParam(kVcaRelease)->InitEnum("VCA Release", kVcaRelease300, kNumVcaReleases, "", 0, "", "100 ms", "300 ms",
                                  "600 ms", "1200 ms");
  GetParam(kVcaAutoRelease)->InitBool("VCA Auto Release", false);
  GetParam(kExternalSidechain)->InitBool("External Sidechain", false);
  GetParam(kSidechainHpf)->InitBool("Sidechain HPF", false);
  GetParam(kSidechainHpfFreq)->InitDouble("Sidechain HPF Frequency", 80., 20., 500., 1., "Hz");

  // Texts typed in a host's fields mean what they mean in the editor's own value entry.
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* param = GetParam(i);
    GetParam(i)->SetTextToValueFunc(
      [i, param](const char* text, double& plain) { return ParamValueFromText(i, *param, text, plain); });
  }
}

tresult PLUGIN_API TalvernQuorvel::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (Presonus::IGainReductionInfo::iid.Matches(iid))
  {
    *obj = static_cast<Presonus::IGainReductionInfo*>(this);
    addRef();
    return kResultOk;
  }
  // The MIDI mapping and channel-information interfaces are answered by the wrapper.
  return IPlugVST3::queryInterface(iid, obj);
}

double PLUGIN_API TalvernQuorvel::getGainReductionValueInDb()
{
  const float gr = mHostGrDb.load();
  // Positive reduction is reported as negative dB; 0, negative or NaN as 0.0 (never -0.0).
  return gr > 0.f ? -static_cast<double>(gr) : 0.0;
}

tresult PLUGIN_API TalvernQuorvel::process(Vst::ProcessData& data)
{
  if (data.processMode == Vst::kOffline)
  {
    // An offline render never contains the listen signal.
    mSidechainListen.exchange(false);
    mListenFade = 0.0;
  }
  const tresult result = IPlugVST3::process(data);
  const bool hostBypassed = GetBypassed();
  if (hostBypassed || GetParam(kBypass)->Value() >= 0.5)
  {
    mHostGrDb = 0.f;
    mSidechainListen.exchange(false);
    if (hostBypassed)
      mListenFade = 0.0;
  }
  return result;
}

void TalvernQuorvel::OnActivate(bool active)
{
  (void)active;
  mHostGrDb = 0.f;
}

int TalvernQuorvel::UnserializeState(const iplug::IByteChunk& chunk, int startPos)
{
  if (startPos < 0 || startPos > chunk.Size())
    return -1;
  // A restored state never starts with the listen switch on.
  mSidechainListen.exchange(false);

  const int valueCount = LegacyValueCount(chunk.Size() - startPos);
  if (valueCount == 0)
    return UnserializeParams(chunk, startPos);

  iplug::IByteChunk completed;
  int pos = startPos;
  for (int i = 0; i < valueCount; ++i)
  {
    double value = 0.0;
    pos = chunk.GetDouble(value, pos);
    if (pos < 0 || !std::isfinite(value))
      return -1;
    completed.PutDouble(value);
  }
  for (int i = valueCount; i < kNumParams; ++i)
    completed.PutDouble(kLegacyCompletion[i]);
  if (UnserializeParams(completed, 0) < 0)
    return -1;
  return startPos + 8 * valueCount;
}
