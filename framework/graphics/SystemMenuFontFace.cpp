/*
 * Asks fontconfig for its best match to the generic sans-serif family and wraps it in a Cairo
 * FreeType face, or returns null when no match comes back.
 */
#include "SystemMenuFontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace iplug
{

// Matched through fontconfig.
cairo_font_face_t* CreateSystemMenuFontFace()
{
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!pattern)
    return nullptr;
  // FcFontMatch expects both substitutions to have been applied first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match)
    return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

} // namespace iplug
