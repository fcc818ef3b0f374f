#pragma once

#include <cairo.h>

namespace iplug
{

/** Whole device pixels covered by cr's current path (filled, or stroked with cr's stroke settings),
 *  grown by pad pixels and cut to the clip. False when nothing would be drawn. */
bool GetCurrentPathDeviceExtents(cairo_t* cr, bool stroke, double pad, int& x0, int& y0, int& w, int& h);

/** How much cr's current transform scales lengths (the square root of its determinant). */
double GetTransformScale(cairo_t* cr);

} // namespace iplug
