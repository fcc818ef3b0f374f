#include "MenuFontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <mutex>

namespace iplug
{

// Matched through fontconfig.
cairo_font_face_t* MenuFontFace()
{
  static std::once_flag sOnce;
  static cairo_font_face_t* sFace = nullptr;
  std::call_once(sOnce, [] {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern)
      return;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
      return;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
      sFace = face;
    else
      cairo_font_face_destroy(face);
  });
  return sFace;
}

} // namespace iplug
