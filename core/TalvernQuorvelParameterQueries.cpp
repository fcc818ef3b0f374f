// Read-only questions the editor asks while drawing and handling the mouse: which character is
// shown, which parameters it uses and lets the user change, the numbers to show and which advice
// page fits the setting touched last. Every value is read afresh; nothing here changes state.

#include "TalvernQuorvel.h"

#include "FloatToInt.h"
#include "engine/StaticCurves.h"

#include <cmath>

namespace
{
// Advice pages, indices of the strip's "Help_NN" images.
constexpr int kAdviceAttackFast = 0, kAdviceAttackMedium = 1, kAdviceAttackSlow = 2;
constexpr int kAdviceReleaseFast = 3, kAdviceReleaseMedium = 4, kAdviceReleaseSlow = 5;
constexpr int kAdviceRatioGentle = 6, kAdviceRatioModerate = 7, kAdviceRatioStrong = 8, kAdviceRatioLimiting = 9;
constexpr int kAdviceThresholdHigh = 10, kAdviceThresholdMedium = 11, kAdviceThresholdLow = 12;
constexpr int kAdviceMakeupNegative = 13, kAdviceMakeupModerate = 14, kAdviceMakeupHigh = 15;
constexpr int kAdviceSoftKneeOn = 16, kAdviceSoftKneeOff = 17;
constexpr int kAdviceDryWet = 18, kAdviceDelta = 19, kAdviceBypass = 20;
// Served for every focus that has no case of its own in GetAdviceId.
constexpr int kAdviceDefault = kAdviceAttackMedium;

constexpr int kDetailPageOpto = 23, kDetailPageFet = 24, kDetailPageVca = 25;

// Switches count as on from 0.5; NaN is off.
bool IsOn(double value)
{
  return value >= 0.5;
}
} // namespace

// An index without a parameter object reads as 0, which also means off for a switch.
double TalvernQuorvel::ParamValue(int paramIdx) const
{
  const iplug::IParam* param = GetParam(paramIdx);
  return param != nullptr ? param->Value() : 0.0;
}

int TalvernQuorvel::GetModel() const
{
  // NaN and infinities never reach the integer conversion; they read as CLEAN like any stray value.
  return TruncateToInt(ParamValue(kCompressorType));
}

// Names the three characters instead of testing for "not CLEAN", so an out-of-range type still
// counts as CLEAN.
bool TalvernQuorvel::IsNonCleanModel() const
{
  const int model = GetModel();
  return model == kCompressorOpto || model == kCompressorFet || model == kCompressorVca;
}

bool TalvernQuorvel::IsOptoModel() const { return GetModel() == kCompressorOpto; }
bool TalvernQuorvel::IsFetModel() const { return GetModel() == kCompressorFet; }
bool TalvernQuorvel::IsVcaModel() const { return GetModel() == kCompressorVca; }

// The range tests rely on the order of the parameter enum: a parameter inserted between two limits
// joins that character's group without any change here.
bool TalvernQuorvel::IsParamUsedByModel(int paramIdx) const
{
  const int model = GetModel();
  if (paramIdx >= kVcaThreshold && paramIdx <= kVcaAutoRelease)
    return model == kCompressorVca;
  if (paramIdx >= kFetDrive && paramIdx <= kFetSlowAttack)
    return model == kCompressorFet;
  if (paramIdx == kPeakReduction)
    return model == kCompressorOpto;
  // Written as exclusions so that stray type values are treated as CLEAN.
  if (paramIdx == kThreshold)
    return model != kCompressorOpto && model != kCompressorFet && model != kCompressorVca;
  // Ratio to release count as used by Opto as well as CLEAN, but IsParamEditable locks them for
  // Opto.
  if (paramIdx >= kRatio && paramIdx <= kRelease)
    return model != kCompressorFet && model != kCompressorVca;
  return true;
}

// An unused parameter is never editable. Among the used ones, each character locks the switches it
// ignores and any knob whose value an automatic mode has taken over.
bool TalvernQuorvel::IsParamEditable(int paramIdx) const
{
  if (!IsParamUsedByModel(paramIdx))
    return false;
  const bool cleanOnlySwitch = paramIdx == kSoftKnee || paramIdx == kAutoMakeup || paramIdx == kAutoRelease;
  switch (GetModel())
  {
    case kCompressorOpto:
      // The range from kThreshold to kRelease again depends on the enum order.
      return !(cleanOnlySwitch || (paramIdx >= kThreshold && paramIdx <= kRelease));
    case kCompressorFet:
      // The slow-attack switch takes the place of this knob, so the knob is locked while the
      // switch is on.
      if (paramIdx == kFetAttack)
        return !IsOn(ParamValue(kFetSlowAttack));
      return !cleanOnlySwitch;
    case kCompressorVca:
      if (paramIdx == kVcaRelease)
        return !IsOn(ParamValue(kVcaAutoRelease));
      return !cleanOnlySwitch;
    default:
      if (paramIdx == kRelease)
        return !IsOn(ParamValue(kAutoRelease));
      if (paramIdx == kMakeup)
        return !IsOn(ParamValue(kAutoMakeup));
      return true;
  }
}

// Gives the parameter's own value except for CLEAN's release and make-up under automatic control.
// "Not editable" stands for "automatic" here, because in CLEAN those two knobs are locked only by
// their automatic switches.
double TalvernQuorvel::GetDisplayValue(int paramIdx) const
{
  if (paramIdx < 0 || paramIdx >= kNumParams)
    return 0.0;
  const bool clean = !IsNonCleanModel();
  // MeterEndOfBlock refreshes this figure after each block with audio; after a reset it rests at
  // 45 ms until then.
  if (clean && paramIdx == kRelease && !IsParamEditable(kRelease))
    return static_cast<double>(static_cast<float>(mEffectiveReleaseMs));
  // Computed from the current knobs rather than read from the engine, so it is right even when no
  // audio runs.
  if (clean && paramIdx == kMakeup && !IsParamEditable(kMakeup))
    return AutoMakeupDb(ParamValue(kThreshold), ParamValue(kRatio), IsOn(ParamValue(kSoftKnee)));
  return ParamValue(paramIdx);
}

int TalvernQuorvel::GetModelDetailPageId() const
{
  switch (GetModel())
  {
    case kCompressorVca: return kDetailPageVca;
    case kCompressorFet: return kDetailPageFet;
    // CLEAN and stray type values share the Opto page.
    default: return kDetailPageOpto;
  }
}

bool TalvernQuorvel::IsCurveRange60() const
{
  const int model = GetModel();
  // The type becomes an array index below, so a value outside CLEAN to VCA must be replaced first;
  // a type of -1, for example, reads CLEAN's entry.
  const bool known = model >= kCompressorClean && model <= kCompressorVca;
  return mCurveRange60[known ? model : kCompressorClean];
}

int TalvernQuorvel::GetAdviceId() const
{
  // Each band test is written so that NaN fails every comparison and lands in the row's last band.
  switch (mAdviceFocus)
  {
    case kThreshold:
    {
      const double thresholdDb = ParamValue(kThreshold);
      // Both limits belong to the upper band: -12 dB is high, -12.1 and -30 are medium, -30.1 is
      // low.
      if (thresholdDb >= -12.0) return kAdviceThresholdHigh;
      if (thresholdDb >= -30.0) return kAdviceThresholdMedium;
      return kAdviceThresholdLow;
    }
    case kRatio:
    {
      const double ratio = ParamValue(kRatio);
      // Here the limits belong to the lower band: a ratio of 4 is moderate and 4.1 strong.
      if (ratio <= 2.0) return kAdviceRatioGentle;
      if (ratio <= 4.0) return kAdviceRatioModerate;
      if (ratio <= 8.0) return kAdviceRatioStrong;
      return kAdviceRatioLimiting;
    }
    case kAttack:
    {
      const double attackMs = ParamValue(kAttack);
      // Exactly 10 ms is already medium and so is 15 ms; anything above is slow.
      if (attackMs < 10.0) return kAdviceAttackFast;
      if (attackMs <= 15.0) return kAdviceAttackMedium;
      return kAdviceAttackSlow;
    }
    case kRelease:
    {
      // With CLEAN's automatic release the advice follows the release in use, not the locked knob.
      // The other characters ignore that switch, so for them the knob's value counts even if the
      // switch was left on.
      const bool automatic = !IsNonCleanModel() && IsOn(ParamValue(kAutoRelease));
      const double releaseMs = automatic ? static_cast<double>(static_cast<float>(mEffectiveReleaseMs))
                                         : ParamValue(kRelease);
      if (releaseMs < 80.0) return kAdviceReleaseFast;
      if (releaseMs <= 300.0) return kAdviceReleaseMedium;
      return kAdviceReleaseSlow;
    }
    case kMakeup:
    {
      // Taken from GetDisplayValue so that an automatic make-up is judged by the gain shown: 0 to
      // 6 dB is moderate, anything above is high.
      const double makeupDb = GetDisplayValue(kMakeup);
      if (makeupDb < 0.0) return kAdviceMakeupNegative;
      if (makeupDb <= 6.0) return kAdviceMakeupModerate;
      return kAdviceMakeupHigh;
    }
    case kBypass: return kAdviceBypass;
    case kDelta: return kAdviceDelta;
    case kSoftKnee: return IsOn(ParamValue(kSoftKnee)) ? kAdviceSoftKneeOn : kAdviceSoftKneeOff;
    case kDryWet: return kAdviceDryWet;
    default: return kAdviceDefault;
  }
}
