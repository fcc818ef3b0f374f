#include "WindowRects.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace iplug
{
#ifdef _WIN32

bool GetEditorWindowRects(void* window, EditorWindowRects& rects)
{
  rects = EditorWindowRects{};
  HWND own = static_cast<HWND>(window);
  if (own == nullptr)
    return false;
  RECT client{};
  if (GetClientRect(own, &client))
  {
    rects.hasOwn = true;
    rects.own = {client.right - client.left, client.bottom - client.top};
  }
  if (HWND parent = GetParent(own); parent != nullptr && GetClientRect(parent, &client))
  {
    rects.hasParent = true;
    rects.parent = {client.right - client.left, client.bottom - client.top};
  }
  return rects.hasOwn || rects.hasParent;
}

#else

// The X11 editor window fills this in; until then no geometry is known.
bool GetEditorWindowRects(void* window, EditorWindowRects& rects)
{
  (void)window;
  rects = EditorWindowRects{};
  return false;
}

#endif
} // namespace iplug
