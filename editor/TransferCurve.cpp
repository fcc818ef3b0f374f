/*
 * Evaluates the static curve of the shown character for the plot. The constructor picks the
 * character once and reads the settings that character uses, so GainReductionDb and ThresholdDb
 * work on a snapshot and do not follow later parameter changes. GetTransferRuns then turns an
 * operating level and a threshold into at most two stretches to light. FormatTransferSettings
 * stands apart from the snapshot and reads the plug-in again.
 */
#include "TransferCurve.h"

#include "ValueFormatting.h"
#include "VcaSettings.h"

#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"
#include "engine/StaticCurveKernels.h"
#include "engine/StaticCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
// The same floor in two types: double for clamping the ends, float for the test against the float
// operating level.
constexpr double kLitFloorDb = -60.0;
constexpr float kLitFloorDbF = -60.f;
constexpr float kShadingMinDb = 0.012f;

constexpr double kOptoThresholdAtZeroDb = 6.0;
constexpr double kOptoThresholdPerPercent = 0.72;

double Value(const TalvernQuorvel& plug, int param) { return plug.GetParam(param)->Value(); }

// The first model flag that is true wins; CLEAN is what remains when none is.
int ShownCharacter(const TalvernQuorvel& plug)
{
  if (plug.IsVcaModel())
    return kCompressorVca;
  if (plug.IsFetModel())
    return kCompressorFet;
  if (plug.IsOptoModel())
    return kCompressorOpto;
  return kCompressorClean;
}

FetParams FetSettings(const TalvernQuorvel& plug)
{
  FetParams p;
  p.driveDb = Value(plug, kFetDrive);
  p.ratio = TruncateToInt(Value(plug, kFetRatio));
  p.attackUs = Value(plug, kFetAttack);
  p.releaseMs = Value(plug, kFetRelease);
  p.slowAttack = plug.GetParam(kFetSlowAttack)->Bool();
  return p;
}

// The clamp keeps an odd choice inside the table: 7 reads row 4, -1 reads row 0.
const curves::FetRatioRow& FetRow(int ratio) { return curves::kFetRatios[std::clamp(ratio, 0, 4)]; }
const curves::VcaRatioRow& VcaRow(int ratio) { return curves::kVcaRatios[std::clamp(ratio, 0, 2)]; }
} // namespace

TransferCurve::TransferCurve(const TalvernQuorvel& plug)
  : mCharacter(ShownCharacter(plug))
  , mThresholdDb(0.0)
{
  switch (mCharacter)
  {
    case kCompressorOpto:
      mPeakReductionPercent = Value(plug, kPeakReduction);
      // Peak Reduction 50 gives 6 - 36 = -30 dB. Only the threshold uses the clamped percentage;
      // the curve function gets the value as read.
      mThresholdDb = kOptoThresholdAtZeroDb - kOptoThresholdPerPercent * std::clamp(mPeakReductionPercent, 0.0, 100.0);
      break;
    case kCompressorFet:
    {
      mFet = FetSettings(plug);
      const curves::FetRatioRow& row = FetRow(mFet.ratio);
      // A soft knee begins half its width below the nominal threshold. Drive raises the signal
      // ahead of the curve, so 10 dB more of it makes the bend start at a 10 dB lower input.
      mThresholdDb = row.thresholdDb - mFet.driveDb - 0.5 * row.kneeDb;
      break;
    }
    case kCompressorVca:
    {
      mVca = GetVcaSettings(plug);
      const curves::VcaRatioRow& row = VcaRow(mVca.ratio);
      // The row's offset and half knee are applied after the clamp, so the result itself is not
      // held to -60..0; GetTransferRuns clamps it again.
      mThresholdDb = std::clamp(mVca.thresholdDb, -60.0, 0.0) + row.thresholdOffsetDb - 0.5 * row.kneeDb;
      break;
    }
    default:
      mCleanThresholdDb = Value(plug, kThreshold);
      mCleanRatio = Value(plug, kRatio);
      mCleanSoftKnee = plug.GetParam(kSoftKnee)->Bool();
      mThresholdDb = mCleanThresholdDb;
      break;
  }
}

double TransferCurve::GainReductionDb(double levelDb) const
{
  switch (mCharacter)
  {
    case kCompressorOpto: return OptoCurveGainReductionDb(levelDb, mPeakReductionPercent);
    case kCompressorFet: return FetCurveGainReductionDb(levelDb, mFet);
    case kCompressorVca: return VcaCurveGainReductionDb(levelDb, mVca);
    // The leading :: is needed: without it the name finds this one-argument member instead of the
    // engine's function.
    default: return ::GainReductionDb(levelDb, mCleanThresholdDb, mCleanRatio, mCleanSoftKnee);
  }
}

bool ShadesGainReduction(double grDb) { return static_cast<float>(grDb) > kShadingMinDb; }

TransferRuns GetTransferRuns(float operatingDb, double thresholdDb)
{
  TransferRuns out;
  // Values that are not finite must leave here, because std::clamp would pass a NaN straight
  // through.
  if (!(std::isfinite(operatingDb) && std::isfinite(thresholdDb) && operatingDb > kLitFloorDbF))
    return out;
  const double level = std::clamp(static_cast<double>(operatingDb), kLitFloorDb, 0.0);
  const double threshold = std::clamp(thresholdDb, kLitFloorDb, 0.0);
  // With the threshold at -30, a level of -20 gives -60..-30 below and -30..-20 above; a level of
  // -40 gives only -60..-40.
  const double belowEnd = std::min(threshold, level);
  // A threshold at or under -60 leaves no lower run, and the upper one then sits at index 0. Tell
  // the runs apart by aboveThreshold, not by their position.
  if (belowEnd > kLitFloorDb)
    out.runs[static_cast<size_t>(out.count++)] = {kLitFloorDb, belowEnd, false};
  if (level > threshold)
    out.runs[static_cast<size_t>(out.count++)] = {threshold, level, true};
  return out;
}

int FormatTransferSettings(const TalvernQuorvel& plug, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  switch (ShownCharacter(plug))
  {
    case kCompressorOpto:
      text.Fixed(Value(plug, kPeakReduction), 0);
      text.Text("%");
      break;
    case kCompressorFet:
      // The forced sign also shows on zero, which prints as "+0.0 dB".
      text.Fixed(Value(plug, kFetDrive), 1, true);
      text.Text(" dB / ");
      // The parameter holds a choice index, not a ratio: 1 reads "4:1".
      text.Text(FetRatioLabel(TruncateToInt(Value(plug, kFetRatio))));
      break;
    case kCompressorVca:
      text.Fixed(Value(plug, kVcaThreshold), 1, true);
      text.Text(" dB / ");
      text.Fixed(VcaRow(TruncateToInt(Value(plug, kVcaRatio))).ratio, 0);
      text.Text(":1");
      break;
    default:
      text.Fixed(Value(plug, kThreshold), 1, true);
      text.Text(" dB / ");
      text.Fixed(Value(plug, kRatio), 1);
      text.Text(":1");
      break;
  }
  return text.CopyTo(buffer, bufferSize);
}
