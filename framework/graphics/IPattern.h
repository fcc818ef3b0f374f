#pragma once

#include <vector>

#include "IColor.h"

namespace iplug
{

enum class EPatternType { Solid, Linear, Radial, Sweep };
enum class EPatternExtend { NoExtend, Pad, Reflect, Repeat };

/** One colour stop of a gradient at offset 0..1. */
struct IColorStop
{
  IColor mColor;
  float mOffset = 0.f;
};

/** What fills or strokes a path: a solid colour or a gradient, in the coordinates of the path
 *  (the current transform applies to both). A sweep gradient runs clockwise from its start angle,
 *  in degrees clockwise from straight up, once around its centre. */
class IPattern
{
public:
  IPattern(const IColor& color) : mType(EPatternType::Solid) { mStops.push_back({color, 0.f}); }

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       const std::vector<IColorStop>& stops = {},
                                       EPatternExtend extend = EPatternExtend::Pad)
  {
    IPattern p(EPatternType::Linear, extend);
    p.mCoords[0] = x1; p.mCoords[1] = y1; p.mCoords[2] = x2; p.mCoords[3] = y2;
    p.mStops = stops;
    return p;
  }

  static IPattern CreateRadialGradient(float cx, float cy, float r, const std::vector<IColorStop>& stops = {},
                                       EPatternExtend extend = EPatternExtend::Pad)
  {
    IPattern p(EPatternType::Radial, extend);
    p.mCoords[0] = cx; p.mCoords[1] = cy; p.mCoords[2] = r;
    p.mStops = stops;
    return p;
  }

  static IPattern CreateSweepGradient(float cx, float cy, const std::vector<IColorStop>& stops = {},
                                      float startAngleDegrees = 0.f)
  {
    IPattern p(EPatternType::Sweep, EPatternExtend::Pad);
    p.mCoords[0] = cx; p.mCoords[1] = cy; p.mCoords[2] = startAngleDegrees;
    p.mStops = stops;
    return p;
  }

  void AddStop(const IColor& color, float offset) { mStops.push_back({color, offset}); }

  EPatternType GetType() const { return mType; }
  EPatternExtend GetExtend() const { return mExtend; }
  int NStops() const { return static_cast<int>(mStops.size()); }
  const IColorStop& GetStop(int i) const { return mStops[static_cast<size_t>(i)]; }
  const std::vector<IColorStop>& GetStops() const { return mStops; }
  /** Linear: x1, y1, x2, y2. Radial: cx, cy, r. Sweep: cx, cy, start angle. */
  const float* GetCoords() const { return mCoords; }

private:
  IPattern(EPatternType type, EPatternExtend extend) : mType(type), mExtend(extend) {}

  EPatternType mType;
  EPatternExtend mExtend = EPatternExtend::Pad;
  float mCoords[4] = {0.f, 0.f, 0.f, 0.f};
  std::vector<IColorStop> mStops;
};

} // namespace iplug
