#pragma once

namespace iplug
{

/** What the graphics object asks of the window that shows it. The window registers itself with
 *  IGraphics::SetPlatform while it exists; headless, nobody is registered and these calls do nothing. */
class IGraphicsPlatform
{
public:
  virtual ~IGraphicsPlatform() = default;

  /** Hides or shows the mouse cursor; a hidden cursor is put back where it was hidden when shown. */
  virtual void HideMouseCursor(bool hide) = 0;
  /** Opens an address (already checked to be https://) in the user's browser without blocking. */
  virtual bool OpenURL(const char* url) = 0;
  /** A frame should be drawn and presented soon. */
  virtual void RequestRedraw() {}
};

} // namespace iplug
