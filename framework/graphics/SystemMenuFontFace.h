#pragma once

#include <cairo.h>

namespace iplug
{
/** A new face for the system's menu font, one body per platform (fontconfig's sans-serif on Linux,
 *  the menu font GDI reports on Windows); null, or a face in an error state, when there is none.
 *  MenuFontFace calls it once and keeps what works. */
cairo_font_face_t* CreateSystemMenuFontFace();
} // namespace iplug
