#pragma once

namespace iplug
{

enum class EFillRule { Winding, EvenOdd };

/** How a path is filled. */
struct IFillOptions
{
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false; // keep the path after filling
};

} // namespace iplug
