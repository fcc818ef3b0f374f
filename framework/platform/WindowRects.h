#pragma once

namespace iplug
{
// Size of a window's client area, in host (physical) pixels.
struct WindowClientSize
{
  int width = 0;
  int height = 0;
};

// Client areas of the editor's window and of the host window that contains it. A flag is false
// when that window does not exist or its geometry cannot be read.
struct EditorWindowRects
{
  bool hasOwn = false;
  WindowClientSize own;
  bool hasParent = false;
  WindowClientSize parent;
};

// Reads both client areas of the native editor window (the handle IGraphics::GetWindow gives).
// Returns false when neither could be read.
bool GetEditorWindowRects(void* window, EditorWindowRects& rects);
} // namespace iplug
