#pragma once

// Where a help bubble, a label or the gain-reduction card goes next to the thing it explains.

#include "framework/graphics/IRECT.h"

// A box of width by height next to anchor, inside bounds (all in unscaled editor units): centred
// on the anchor, 6 pixels above it, or below it when it does not fit above, and kept 8 pixels
// inside the bounds. A box larger than the bounds less those margins is shrunk to fit.
iplug::IRECT PlaceHoverBubble(const iplug::IRECT& anchor, const iplug::IRECT& bounds, float width, float height);
