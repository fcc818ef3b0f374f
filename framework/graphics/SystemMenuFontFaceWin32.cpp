#include "SystemMenuFontFace.h"

#include <cwchar>

#include <windows.h>
#include <cairo-win32.h>

namespace iplug
{

// The face Windows itself uses for menus, through GDI.
cairo_font_face_t* CreateSystemMenuFontFace()
{
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font = metrics.lfMenuFont;
  else
    std::wcscpy(font.lfFaceName, L"Segoe UI");
  font.lfQuality = CLEARTYPE_QUALITY;
  return cairo_win32_font_face_create_for_logfontw(&font);
}

} // namespace iplug
