/*
 * Converts decibels into lit segment counts and colours, and segment numbers back into decibels.
 * Counts are clamped first and then scaled, with a tiny addend before rounding down. Lit colours
 * are interpolated between the stops of a table by Ramp, which needs those stops in rising order.
 * The two meters treat a value that is not finite differently, so the clamping before Ramp
 * matters.
 */
#include "MeterColours.h"

#include "FaceplateGeometry.h"

#include "core/FloatToInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace
{
struct ColourStop
{
  float db;
  SegmentRgb rgb;
};

constexpr std::array<ColourStop, 8> kLevelStops = {{
  {-60.f, {34, 112, 67}},
  {-42.f, {51, 170, 87}},
  {-30.f, {69, 213, 85}},
  {-18.f, {170, 228, 71}},
  {-12.f, {241, 219, 62}},
  {-6.f, {254, 158, 45}},
  {-3.f, {252, 110, 58}},
  {0.f, {252, 68, 78}},
}};

constexpr std::array<ColourStop, 6> kGrStops = {{
  {0.f, {57, 207, 120}},
  {3.f, {142, 211, 67}},
  {6.f, {234, 203, 53}},
  {12.f, {245, 139, 35}},
  {15.f, {239, 85, 57}},
  {18.f, {185, 32, 56}},
}};

int Mix(int c0, int c1, float t)
{
  return RoundHalfAwayToInt(static_cast<float>(c0) + static_cast<float>(c1 - c0) * t);
}

// The segment of the ramp is the first whose upper stop db does not exceed; a db above the last stop
// (or not a number, which passes no test) takes the last colour.
template <size_t N>
SegmentRgb Ramp(const std::array<ColourStop, N>& stops, float db)
{
  for (size_t i = 1; i < N; ++i)
  {
    if (db <= stops[i].db)
    {
      const ColourStop& a = stops[i - 1];
      const ColourStop& b = stops[i];
      // The clamp gives levels below the first stop its colour. At -36 dB, between -42 and -30, t
      // is 0.5 and red goes from 51 to 60 on its way to 69.
      const float t = std::clamp((db - a.db) / (b.db - a.db), 0.f, 1.f);
      return {Mix(a.rgb.r, b.rgb.r, t), Mix(a.rgb.g, b.rgb.g, t), Mix(a.rgb.b, b.rgb.b, t)};
    }
  }
  return stops[N - 1].rgb;
}

// Clamps to lo..hi; a value that is not finite becomes fallback.
float ClampFinite(float v, float lo, float hi, float fallback)
{
  // The finite test comes first because std::clamp would pass a NaN through.
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

constexpr float kLevelSegmentsPerDb = 1.6333333f; // 98 / 60
} // namespace

SegmentRgb SegmentRgb::Lifted(int dr, int dg, int db) const
{
  // Only the top is limited, so a negative amount can take a channel below 0.
  return {std::min(r + dr, 255), std::min(g + dg, 255), std::min(b + db, 255)};
}

SegmentRgb LevelSegmentColour(float db) { return Ramp(kLevelStops, db); }

SegmentRgb GrSegmentColour(float db) { return Ramp(kGrStops, ClampFinite(db, 0.f, kGrMeterRangeDb, 0.f)); }

int GrSegmentCount(float grDb)
{
  const float v = ClampFinite(grDb, 0.f, kGrMeterRangeDb, 0.f);
  // 9 dB gives 9 * 98 / 18 = 49 segments.
  const float n = std::floor(v * static_cast<float>(kNumMeterSegments) / kGrMeterRangeDb + 0.00001f);
  return std::min(kNumMeterSegments, TruncateToInt(n));
}

int LevelSegmentCount(float levelDb)
{
  const float v = ClampFinite(levelDb, -kLevelMeterRangeDb, 0.f, -kLevelMeterRangeDb);
  // At -30 dB, 30 * 1.6333333 falls just short of 49; the addend stops the floor from losing that
  // segment.
  const float n = std::floor((v + kLevelMeterRangeDb) * kLevelSegmentsPerDb + 0.00001f);
  return std::clamp(TruncateToInt(n), 0, kNumMeterSegments);
}

SegmentRgb UnlitLevelSegmentColour(float db)
{
  // The tests are strict, so exactly -6 is amber and exactly -18 is green.
  if (db > -6.f)
    return {49, 30, 35};
  if (db > -18.f)
    return {49, 43, 31};
  return {26, 37, 37};
}

SegmentRgb UnlitGrSegmentColour(SegmentRgb c) { return {c.r / 12 + 16, c.g / 12 + 19, c.b / 12 + 24}; }

float LevelSegmentDb(int segment)
{
  // Segment 0 gives about -59.69 dB and segment 97 about -0.31 dB.
  return (static_cast<float>(segment) + 0.5f) * kLevelMeterRangeDb / static_cast<float>(kNumMeterSegments)
       - kLevelMeterRangeDb;
}

float GrSegmentDb(int segment)
{
  return (static_cast<float>(segment) + 0.5f) * kGrMeterRangeDb / static_cast<float>(kNumMeterSegments);
}
