/*
 * Fetches the system menu face once, even under concurrent first calls, and destroys a face in
 * error, so callers get null instead.
 */
#include "MenuFontFace.h"

#include "SystemMenuFontFace.h"

#include <mutex>

namespace iplug
{

cairo_font_face_t* MenuFontFace()
{
  static std::once_flag sOnce;
  static cairo_font_face_t* sFace = nullptr;
  std::call_once(sOnce, [] {
    cairo_font_face_t* face = CreateSystemMenuFontFace();
    if (!face)
      return;
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
      sFace = face;
    else
      cairo_font_face_destroy(face);
  });
  return sFace;
}

} // namespace iplug
