#include "WindowRects.h"

#include <windows.h>

namespace iplug
{

// On Windows the native handle is the editor's child window; the host window is its parent.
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

} // namespace iplug
