#pragma once

#include <cairo.h>

namespace iplug
{

/** Blurs an A8 surface in place with a separable Gaussian of sigma pixels (kernel radius 3 sigma).
 *  Pixels outside the surface count as 0. */
void BlurA8Surface(cairo_surface_t* mask, double sigmaPixels);

/** Fills (or strokes) cr's current path with cr's source, blurred by a Gaussian of sigma in user
 *  units, so the blur scales with the current transform as the shape does. The shape is drawn
 *  into an A8 mask in device pixels, blurred there, and the source painted through it. The path
 *  is kept when preserve is set. */
void PaintCurrentPathBlurred(cairo_t* cr, bool stroke, double sigma, bool preserve = false);

} // namespace iplug
