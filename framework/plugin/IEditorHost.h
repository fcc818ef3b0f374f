#pragma once

namespace iplug
{

/** What the editor delegate needs from whoever hosts the editor window (the plug-in view):
 *  a way to ask the host application for a new window size. */
class IEditorHost
{
public:
  virtual ~IEditorHost() = default;
  /** Asks the host to resize its window to w x h pixels; true when the host agreed. */
  virtual bool RequestHostResize(int w, int h) = 0;
};

} // namespace iplug
