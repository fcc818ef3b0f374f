#pragma once

#include <cairo.h>

namespace iplug
{

/** One stop of a sweep gradient: offset 0..1 around the circle, colour channels 0..1 (not premultiplied). */
struct SweepColorStop
{
  double mOffset;
  double mR;
  double mG;
  double mB;
  double mA;
};

/** Colour of a sweep at position t (0..1): stops interpolated linearly, the first and last colour
 *  held beyond them. Stops must be sorted by offset; with none the colour is transparent. */
void SweepColorAt(const SweepColorStop* stops, int nStops, double t, double rgba[4]);

/** Cairo has no sweep (conic) gradient: this fills cr's current path with one, computed per device
 *  pixel. Centre (cx, cy) is in user units; the sweep starts at startDegrees (clockwise from straight
 *  up) and runs clockwise once around. The path is kept when preserve is set. */
void FillCurrentPathWithSweep(cairo_t* cr, double cx, double cy, double startDegrees, const SweepColorStop* stops,
                              int nStops, double opacity = 1.0, bool preserve = false);

/** The same sweep as a pattern for cr's current transform, covering the device pixels
 *  (x0, y0, w, h); null when it cannot be made. The caller destroys it. */
cairo_pattern_t* CreateSweepPattern(cairo_t* cr, double cx, double cy, double startDegrees,
                                    const SweepColorStop* stops, int nStops, int x0, int y0, int w, int h);

} // namespace iplug
