#include "ThresholdZoneRing.h"

#include "KnobRenderFailureSeam.h"

#include "core/FloatToInt.h"
#include "engine/StaticCurveKernels.h"
#include "framework/graphics/CairoPathExtents.h"
#include "framework/graphics/GaussianBlur.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/SweepGradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr float kScaleStartDeg = -135.f;
constexpr float kScaleSweepDeg = 270.f;
constexpr float kFloorDb = -60.f;

const iplug::IColor kBackgroundColour(255, 47, 56, 64);
const iplug::IColor kCoreColour(65, 255, 255, 255);
constexpr float kGlowOpacity = 145.f / 255.f;
constexpr float kGlowWidth = 3.1f;
constexpr float kGlowSigma = 1.25f;
constexpr float kMainWidth = 2.45f;

// The framework's sweep runs once around from its start, so the scale's 270 degrees take
// offsets 0.75 of it. The sweep starts 30 degrees before the scale, splitting the gap below the
// knob where a 270-degree gradient clamps: the round cap at the start of the arc keeps the first
// colour instead of wrapping round to the last.
constexpr float kSweepStartDeg = kScaleStartDeg - 30.f;
float SweepOffset(float unit) { return (30.f + unit * kScaleSweepDeg) / 360.f; }

float FiniteOr(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

float UnitOrZero(float t) { return std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0.f; }

int RoundedChannel(float c) { return std::clamp(TruncateToInt(static_cast<double>(c) + 0.5), 0, 255); }

double KnobToCairoRadians(float knobDeg) { return (static_cast<double>(knobDeg) - 90.0) * std::numbers::pi / 180.0; }

// Stops at -60 dB, at the threshold and 1.5, 3 and 6 dB above it where those lie strictly
// inside -60..0, and at 0 dB; channels rounded to whole values, opacity applied.
std::vector<iplug::SweepColorStop> ZoneStops(float thresholdDb, double opacity)
{
  std::vector<iplug::SweepColorStop> stops;
  stops.reserve(6);
  const auto add = [&](float db) {
    const ZoneColour c = ThresholdZoneColour(db, thresholdDb);
    stops.push_back({SweepOffset(DbToUnit(db)), RoundedChannel(c.mR) / 255.0, RoundedChannel(c.mG) / 255.0,
                     RoundedChannel(c.mB) / 255.0, opacity});
  };
  add(kFloorDb);
  for (const float above : {0.f, 1.5f, 3.f, 6.f})
    if (const float db = thresholdDb + above; db > kFloorDb && db < 0.f)
      add(db);
  add(0.f);
  return stops;
}

// What the zone gradient of a ring depends on: threshold, centre, transform, and the device
// pixels that the whole ring's glow can reach (cut to the clip), which it covers.
struct ZoneSweepKey
{
  float mThreshold = 0.f;
  float mCx = 0.f;
  float mCy = 0.f;
  std::array<double, 6> mMatrix{}; // xx, yx, xy, yy, x0, y0
  std::array<int, 4> mExtents{};   // x0, y0, w, h

  bool operator==(const ZoneSweepKey&) const = default;
};

// The zone gradient of one ring as pixels, glow at its opacity and main stroke opaque. A sweep is
// computed pixel by pixel, far dearer than the strokes over it, and it changes only with its key,
// so it is kept from frame to frame while that stays.
struct ZoneSweep
{
  ZoneSweepKey mKey;
  cairo_pattern_t* mGlow = nullptr;
  cairo_pattern_t* mMain = nullptr;

  explicit ZoneSweep(const ZoneSweepKey& key) : mKey(key) {}
  ZoneSweep(const ZoneSweep&) = delete;
  ZoneSweep& operator=(const ZoneSweep&) = delete;
  ZoneSweep(ZoneSweep&& other) noexcept
    : mKey(other.mKey), mGlow(std::exchange(other.mGlow, nullptr)), mMain(std::exchange(other.mMain, nullptr))
  {
  }
  ZoneSweep& operator=(ZoneSweep&& other) noexcept
  {
    std::swap(mKey, other.mKey);
    std::swap(mGlow, other.mGlow);
    std::swap(mMain, other.mMain);
    return *this;
  }
  ~ZoneSweep()
  {
    if (mGlow)
      cairo_pattern_destroy(mGlow);
    if (mMain)
      cairo_pattern_destroy(mMain);
  }
};

// A few rings are drawn at a time (one knob per open editor shows one).
constexpr size_t kKeptSweeps = 4;

// Sets cr's source to the ring's glow or main gradient, making and keeping the gradients when the
// ring's look changed. cr's current path is the arc to be stroked. False when no gradient could be made.
class ZoneSweepCache
{
public:
  bool SetSource(cairo_t* cr, const ZoneSweepKey& key, bool glow)
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    auto found = std::find_if(mSweeps.begin(), mSweeps.end(), [&](const ZoneSweep& z) { return z.mKey == key; });
    if (found == mSweeps.end())
    {
      ZoneSweep made = Make(cr, key);
      if (!made.mGlow || !made.mMain)
        return false;
      if (mSweeps.size() >= kKeptSweeps)
        mSweeps.pop_back();
      mSweeps.insert(mSweeps.begin(), std::move(made));
      found = mSweeps.begin();
    }
    else if (found != mSweeps.begin())
    {
      std::rotate(mSweeps.begin(), found, found + 1);
      found = mSweeps.begin();
    }
    cairo_set_source(cr, glow ? found->mGlow : found->mMain);
    return true;
  }

private:
  static ZoneSweep Make(cairo_t* cr, const ZoneSweepKey& key)
  {
    ZoneSweep made(key);
    const auto [x0, y0, w, h] = key.mExtents;
    for (const bool glow : {true, false})
    {
      const std::vector<iplug::SweepColorStop> stops = ZoneStops(key.mThreshold, glow ? kGlowOpacity : 1.0);
      (glow ? made.mGlow : made.mMain) = iplug::CreateSweepPattern(cr, key.mCx, key.mCy, kSweepStartDeg, stops.data(),
                                                                   static_cast<int>(stops.size()), x0, y0, w, h);
    }
    return made;
  }

  std::mutex mMutex;
  std::vector<ZoneSweep> mSweeps;
};

ZoneSweepCache& Sweeps()
{
  static ZoneSweepCache cache;
  return cache;
}

// The device pixels that the glow of the full ring can reach, cut to the clip.
bool FullRingExtents(cairo_t* cr, float cx, float cy, float radius, std::array<int, 4>& extents)
{
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, KnobToCairoRadians(kScaleStartDeg), KnobToCairoRadians(kScaleStartDeg + kScaleSweepDeg));
  const double pad = std::ceil(3.0 * kGlowSigma * iplug::GetTransformScale(cr)) + 1.0;
  const bool ok = iplug::GetCurrentPathDeviceExtents(cr, true, pad, extents[0], extents[1], extents[2], extents[3]);
  cairo_new_path(cr);
  return ok;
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

  // Glow and main stroke take the kept gradient straight on the drawing context.
  cairo_t* cr = g.GetDrawContext();
  ZoneSweepKey key;
  key.mThreshold = FiniteOr(thresholdDb, 0.f);
  key.mCx = cx;
  key.mCy = cy;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  key.mMatrix = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  cairo_save(cr);
  cairo_set_line_width(cr, kGlowWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  bool drawn = FullRingExtents(cr, cx, cy, radius, key.mExtents);
  cairo_arc(cr, cx, cy, radius, KnobToCairoRadians(kScaleStartDeg), KnobToCairoRadians(kScaleStartDeg + sweepDeg));
  drawn = drawn && Sweeps().SetSource(cr, key, true);
  if (drawn)
  {
    iplug::PaintCurrentPathBlurred(cr, true, kGlowSigma, true);
    Sweeps().SetSource(cr, key, false);
    cairo_set_line_width(cr, kMainWidth);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
  if (!drawn)
    return false;

  g.PathClear();
  g.PathArc(cx, cy, radius, kScaleStartDeg, kScaleStartDeg + sweepDeg);
  g.PathStroke(kCoreColour, 0.9f, round);
  return true;
}
