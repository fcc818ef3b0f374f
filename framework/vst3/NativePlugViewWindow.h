#pragma once

#include "PlugViewWindow.h"

namespace iplug
{

/** What every platform's view window hands straight to its native editor window (X11EditorWindow,
 *  Win32EditorWindow): sizing, presenting, the keyboard focus and the cursor. Opening, closing
 *  and the timers are the platform's own. */
template <typename NativeWindow>
class NativePlugViewWindow : public IPlugViewWindow
{
public:
  bool IsOpen() const override { return mWindow.IsOpen(); }

  void Resize(int width, int height) override { mWindow.Resize(width, height); }

  void Present(const unsigned char* pixels, int width, int height, int stride) override
  {
    mWindow.Present(pixels, width, height, stride);
  }

  void SetKeyboardFocus(bool take) override { mWindow.SetKeyboardFocus(take); }
  void HideCursor(bool hide) override { mWindow.HideCursor(hide); }

protected:
  NativeWindow mWindow;
};

} // namespace iplug
