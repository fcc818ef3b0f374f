#pragma once

#include <cairo.h>

namespace iplug
{
/** The system's sans-serif face for the drawn popup menus, found once and kept for the life of the
 *  process; null when the system offers none (the menus then ask Cairo for "sans-serif"). */
cairo_font_face_t* MenuFontFace();
} // namespace iplug
