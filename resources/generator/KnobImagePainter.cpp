/*
 * Sets the knob face transform from the image width alone, paints the base, then restores the
 * cairo state.
 */
#include "KnobImagePainter.h"

#include "editor/KnobFacePainter.h"

namespace talvern::artwork {

void PaintKnobImage(const PaintContext& ctx, bool highlight)
{
  cairo_save(ctx.cr);
  SetUpKnobFaceTransform(ctx.cr, ctx.width);
  PaintKnobBase(ctx.cr, highlight);
  cairo_restore(ctx.cr);
}

} // namespace talvern::artwork
