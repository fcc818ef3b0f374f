/*
 * Stateless rules that turn raw history values into drawable ones and sort them into bands, line
 * phases and highlights.
 */
#include "HistoryPlot.h"

#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCurtainMinDb = 0.05f;
constexpr float kCurtainBandsDb[3] = {3.f, 6.f, 10.f};
constexpr float kRiseStepDb = 0.12f;
constexpr float kRiseMinDb = 0.18f;
constexpr float kFallFromDb = 0.1f;
constexpr float kFallStepDb = 0.015f;
} // namespace

// NaN is tested first because std::clamp would let it through; infinities clamp normally.
float HistoryGrDb(float grDb) { return std::isnan(grDb) ? kHistoryRangeDb : std::clamp(grDb, 0.f, kHistoryRangeDb); }

float HistoryWaveSample(float sample) { return std::isfinite(sample) ? std::clamp(sample, -1.f, 1.f) : 0.f; }

bool HasCurtain(float grDb) { return grDb > kCurtainMinDb; }

int CurtainBand(float grDb)
{
  int band = 0;
  // Counts the edges passed: 7 dB exceeds 3 and 6, giving band 2, while exactly 6 dB stays in band
  // 1.
  for (const float edge : kCurtainBandsDb)
    band += grDb > edge ? 1 : 0;
  return band;
}

EGrSegment ClassifyGrSegment(float previousDb, float db)
{
  // Both conditions must hold: 0.05 to 0.17 dB stays steady because it ends below 0.18.
  if (db > previousDb + kRiseStepDb && db > kRiseMinDb)
    return EGrSegment::kRising;
  if (previousDb > kFallFromDb && db < previousDb - kFallStepDb)
    return EGrSegment::kFalling;
  return EGrSegment::kSteady;
}

EGrHighlight GrHighlightFor(int activeId, bool opto)
{
  if (opto)
    return EGrHighlight::kNone;
  switch (activeId)
  {
    case kAttack:
    case kFetAttack:
    case kVcaAttack: return EGrHighlight::kAttack;
    case kRelease:
    case kFetRelease:
    case kVcaRelease: return EGrHighlight::kRelease;
    default: return EGrHighlight::kNone;
  }
}
