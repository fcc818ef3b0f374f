#pragma once

#include <vector>

struct _XDisplay;

namespace iplug
{

/** Shows a 32-bit premultiplied BGRA image (a Cairo ARGB32 surface) in an X window with XPutImage:
 *  the presentation used when no OpenGL context can be had, so the editor is never left black.
 *  UI thread only. */
class XImagePresenter
{
public:
  XImagePresenter() = default;
  ~XImagePresenter();

  XImagePresenter(const XImagePresenter&) = delete;
  XImagePresenter& operator=(const XImagePresenter&) = delete;

  /** Prepares for a window of the given visual and depth; false when the visual is not TrueColor. */
  bool Create(_XDisplay* display, unsigned long window, void* visual, int depth);

  /** Puts the image at the window's top-left corner and paints the rest of the window black. */
  void Present(const unsigned char* pixels, int width, int height, int stride, int windowWidth, int windowHeight);

  void Destroy();
  bool IsReady() const { return mGC != nullptr; }

private:
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  void* mVisual = nullptr; // Visual*
  int mDepth = 0;
  void* mGC = nullptr;     // GC
  bool mDirectLayout = false; // the visual stores pixels as 0x00RRGGBB words, like Cairo
  std::vector<unsigned char> mConverted;
};

} // namespace iplug
