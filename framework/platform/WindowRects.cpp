/*
 * Measures the client areas of the editor window and of its parent, with Win32 calls or through
 * the X11 window object. Each area has its own flag, so one failed query does not discard the
 * other.
 */
#include "WindowRects.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "X11EditorWindow.h"
#endif

namespace iplug
{
#ifdef _WIN32

bool GetEditorWindowRects(void* window, EditorWindowRects& rects)
{
  // Cleared before any early return, so a reused struct keeps no flags or sizes from an earlier
  // call.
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
  // Runs even when the editor's own query failed; client is reused because its values have already
  // been copied out.
  if (HWND parent = GetParent(own); parent != nullptr && GetClientRect(parent, &client))
  {
    rects.hasParent = true;
    rects.parent = {client.right - client.left, client.bottom - client.top};
  }
  return rects.hasOwn || rects.hasParent;
}

#else

// On X11 the native handle is the editor's X11EditorWindow, which owns the connection to ask.
bool GetEditorWindowRects(void* window, EditorWindowRects& rects)
{
  rects = EditorWindowRects{};
  const auto* editorWindow = static_cast<const X11EditorWindow*>(window);
  if (editorWindow == nullptr || !editorWindow->IsOpen())
    return false;
  // A failed query leaves its outputs alone, so the sizes stay 0 beside a false flag.
  rects.hasOwn = editorWindow->GetClientSize(rects.own.width, rects.own.height);
  rects.hasParent = editorWindow->GetParentClientSize(rects.parent.width, rects.parent.height);
  return rects.hasOwn || rects.hasParent;
}

#endif
} // namespace iplug
