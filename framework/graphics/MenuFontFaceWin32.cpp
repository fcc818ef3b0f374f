/*
 * Builds the face from the Windows menu font settings on the first call and hands out the same
 * pointer afterwards, or null on failure.
 */
#include "MenuFontFace.h"

#include <cwchar>
#include <mutex>

#include <windows.h>
#include <cairo-win32.h>

namespace iplug
{

// The face Windows itself uses for menus, through GDI.
cairo_font_face_t* MenuFontFace()
{
  static std::once_flag sOnce;
  static cairo_font_face_t* sFace = nullptr;
  std::call_once(sOnce, [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
      font = metrics.lfMenuFont;
    else
      std::wcscpy(font.lfFaceName, L"Segoe UI");
    font.lfQuality = CLEARTYPE_QUALITY;
    cairo_font_face_t* face = cairo_win32_font_face_create_for_logfontw(&font);
    // Cairo reports failure through an error object, not null, so the status decides whether the
    // face is kept.
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
      sFace = face;
    else
      cairo_font_face_destroy(face);
  });
  return sFace;
}

} // namespace iplug
