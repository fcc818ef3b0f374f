#pragma once

namespace iplug
{

enum class ELineCap { Butt, Round, Square };
enum class ELineJoin { Miter, Round, Bevel };

/** How a path is stroked. */
struct IStrokeOptions
{
  ELineCap mCapOption = ELineCap::Butt;
  ELineJoin mJoinOption = ELineJoin::Miter;
  float mMiterLimit = 10.f;
  bool mPreserve = false; // keep the path after stroking
};

} // namespace iplug
