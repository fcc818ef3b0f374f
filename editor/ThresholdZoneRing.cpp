#include "ThresholdZoneRing.h"

#include "KnobRenderFailureSeam.h"

#include "core/FloatToInt.h"
#include "engine/StaticCurveKernels.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kScaleStartDeg = -135.f;
constexpr float kScaleSweepDeg = 270.f;
constexpr float kFloorDb = -60.f;

const iplug::IColor kBackgroundColour(255, 47, 56, 64);
const iplug::IColor kCoreColour(65, 255, 255, 255);
constexpr float kGlowOpacity = 145.f / 255.f;

// The framework's sweep runs once around from its start, so the scale's 270 degrees take
// offsets 0.75 of it. The sweep starts 30 degrees before the scale, splitting the gap below the
// knob where a 270-degree gradient clamps: the round cap at the start of the arc keeps the first
// colour instead of wrapping round to the last.
constexpr float kSweepStartDeg = kScaleStartDeg - 30.f;
float SweepOffset(float unit) { return (30.f + unit * kScaleSweepDeg) / 360.f; }

float FiniteOr(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

float UnitOrZero(float t) { return std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0.f; }

int RoundedChannel(float c) { return std::clamp(TruncateToInt(static_cast<double>(c) + 0.5), 0, 255); }

// Stops at -60 dB, at the threshold and 1.5, 3 and 6 dB above it where those lie strictly
// inside -60..0, and at 0 dB.
std::vector<iplug::IColorStop> ZoneStops(float thresholdDb)
{
  std::vector<iplug::IColorStop> stops;
  stops.reserve(6);
  const auto add = [&](float db) {
    const ZoneColour c = ThresholdZoneColour(db, thresholdDb);
    stops.push_back({iplug::IColor(255, RoundedChannel(c.mR), RoundedChannel(c.mG), RoundedChannel(c.mB)),
                     SweepOffset(DbToUnit(db))});
  };
  add(kFloorDb);
  for (const float above : {0.f, 1.5f, 3.f, 6.f})
    if (const float db = thresholdDb + above; db > kFloorDb && db < 0.f)
      add(db);
  add(0.f);
  return stops;
}
} // namespace

float DbToUnit(float db)
{
  const float unit = (db - kFloorDb) / -kFloorDb;
  return std::isfinite(unit) ? std::clamp(unit, 0.f, 1.f) : 0.f;
}

ZoneColour ThresholdZoneColour(float levelDb, float thresholdDb)
{
  const float t0 = FiniteOr(thresholdDb, 0.f);
  const float a = std::isnan(levelDb) ? kFloorDb : levelDb;
  const float above = a - t0;
  if (a < t0)
  {
    const float t = UnitOrZero((a - kFloorDb) / std::max(t0 - kFloorDb, 0.001f));
    return {172.f - 107.f * t, 248.f - 71.f * t, 159.f - 68.f * t};
  }
  if (above < 1.5f)
  {
    const float t = UnitOrZero(above / 1.5f);
    return {65.f + 177.f * t, 177.f + 36.f * t, 91.f - 9.f * t};
  }
  if (above < 3.f)
  {
    const float t = UnitOrZero((above - 1.5f) / 1.5f);
    return {242.f + 13.f * t, 213.f - 59.f * t, 82.f - 16.f * t};
  }
  const float t = UnitOrZero((above - 3.f) / 3.f);
  return {255.f - 10.f * t, 154.f - 90.f * t, 66.f + 10.f * t};
}

double FetThresholdDb(int ratioChoice)
{
  return curves::kFetRatios[std::clamp(ratioChoice, 0, 4)].thresholdDb;
}

bool DrawThresholdZoneRing(iplug::IGraphics& g, float cx, float cy, float radius, float levelDb, float thresholdDb)
{
  if (!g.GetDrawContext() || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !(radius > 0.f))
    return false;

  iplug::IStrokeOptions round;
  round.mCapOption = iplug::ELineCap::Round;
  g.PathClear();
  g.PathArc(cx, cy, radius, kScaleStartDeg, kScaleStartDeg + kScaleSweepDeg);
  g.PathStroke(kBackgroundColour, 2.f, round);

  const float sweepDeg = DbToUnit(levelDb) * kScaleSweepDeg;
  if (!(sweepDeg > 0.01f))
    return true;
  if (ForcedKnobRenderFailures().mZoneGradient)
    return false;

  const iplug::IPattern zone =
    iplug::IPattern::CreateSweepGradient(cx, cy, ZoneStops(FiniteOr(thresholdDb, 0.f)), kSweepStartDeg);
  iplug::IStrokeOptions keepPath = round;
  keepPath.mPreserve = true;
  const iplug::IBlend glow(kGlowOpacity);
  g.PathClear();
  g.PathArc(cx, cy, radius, kScaleStartDeg, kScaleStartDeg + sweepDeg);
  g.PathStrokeBlurred(zone, 3.1f, 1.25f, keepPath, &glow);
  g.PathStroke(zone, 2.45f, keepPath);
  g.PathStroke(kCoreColour, 0.9f, round);
  return true;
}
