#pragma once

#include "PaintContext.h"

namespace talvern::artwork {

/// The fallback knob image: the face layers that do not move with the value, painted by the
/// editor's own knob face painter so fallback and live faces agree.
void PaintKnobImage(const PaintContext& ctx, bool highlight);

} // namespace talvern::artwork
