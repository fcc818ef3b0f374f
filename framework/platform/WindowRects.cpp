#include "WindowRects.h"

#include "X11EditorWindow.h"

namespace iplug
{
// On X11 the native handle is the editor's X11EditorWindow, which owns the connection to ask.
bool GetEditorWindowRects(void* window, EditorWindowRects& rects)
{
  rects = EditorWindowRects{};
  const auto* editorWindow = static_cast<const X11EditorWindow*>(window);
  if (editorWindow == nullptr || !editorWindow->IsOpen())
    return false;
  rects.hasOwn = editorWindow->GetClientSize(rects.own.width, rects.own.height);
  rects.hasParent = editorWindow->GetParentClientSize(rects.parent.width, rects.parent.height);
  return rects.hasOwn || rects.hasParent;
}
} // namespace iplug
