#pragma once

// Lets geometry failures print rectangles and points instead of their bytes.

#include "editor/LayoutGeometry.h"

#include <ostream>

namespace iplug
{
inline void PrintTo(const IRECT& r, std::ostream* os)
{
  *os << "(" << r.L << ", " << r.T << ", " << r.R << ", " << r.B << ")";
}
} // namespace iplug

inline void PrintTo(const LayoutPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
