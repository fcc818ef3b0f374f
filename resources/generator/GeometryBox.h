#pragma once

#include "PaintKit.h"
#include "framework/graphics/IRECT.h"

namespace talvern::artwork {

/// The artwork's box of an editor rectangle, for painting what the editor's geometry places.
inline Box ToBox(const iplug::IRECT& r)
{
  return {r.L, r.T, r.R, r.B};
}

} // namespace talvern::artwork
