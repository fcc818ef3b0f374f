/*
 * Draws the editor's image into an X window with XPutImage, the path that needs no OpenGL. Create
 * keeps a graphics context and decides whether the visual stores pixels just as the source does.
 * Present blackens the uncovered parts of the window, then sends the pixels directly or through a
 * converted copy. The source pixels stay the caller's and are only borrowed for the length of the
 * call.
 */
#include "XImagePresenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include "X11ErrorTrap.h"

namespace iplug
{

XImagePresenter::~XImagePresenter()
{
  Destroy();
}

bool XImagePresenter::Create(_XDisplay* display, unsigned long window, void* visual, int depth)
{
  Destroy();
  auto* xVisual = static_cast<Visual*>(visual);
  // Only with a TrueColor class do the masks give colours directly, without a palette to look up.
  if (!display || !window || !xVisual || xVisual->c_class != TrueColor)
    return false;
  mDisplay = display;
  mWindow = window;
  mVisual = visual;
  mDepth = depth;
  mDirectLayout = (depth == 24 || depth == 32) && xVisual->red_mask == 0xFF0000 && xVisual->green_mask == 0xFF00 &&
                  xVisual->blue_mask == 0xFF;
  X11ErrorTrap trap(display);
  GC gc = XCreateGC(display, window, 0, nullptr);
  if (trap.HasError() || !gc)
  {
    if (gc)
      XFreeGC(display, gc);
    // mGC is still null after Destroy, so Present does nothing following a failed Create.
    mDisplay = nullptr;
    return false;
  }
  mGC = gc;
  return true;
}

void XImagePresenter::Present(const unsigned char* pixels, int width, int height, int stride, int windowWidth,
                              int windowHeight)
{
  if (!mGC || windowWidth <= 0 || windowHeight <= 0)
    return;
  GC gc = static_cast<GC>(mGC);
  // Each pixel takes 4 bytes, so a shorter stride cannot hold a row; such input counts as no image
  // and the window is painted black.
  const bool haveImage = pixels && width > 0 && height > 0 && stride >= width * 4;
  const int shownWidth = haveImage ? (width < windowWidth ? width : windowWidth) : 0;
  const int shownHeight = haveImage ? (height < windowHeight ? height : windowHeight) : 0;

  XSetForeground(mDisplay, gc, 0);
  // The two strips do not overlap. An 800x600 image in a 1000x700 window gets 200x700 at x 800,
  // then 800x100 at y 600. Without an image shownWidth is 0 and the first fill covers everything.
  if (shownWidth < windowWidth)
    XFillRectangle(mDisplay, mWindow, gc, shownWidth, 0, static_cast<unsigned>(windowWidth - shownWidth),
                   static_cast<unsigned>(windowHeight));
  if (shownHeight < windowHeight && shownWidth > 0)
    XFillRectangle(mDisplay, mWindow, gc, 0, shownHeight, static_cast<unsigned>(shownWidth),
                   static_cast<unsigned>(windowHeight - shownHeight));
  if (!haveImage || shownWidth <= 0 || shownHeight <= 0)
  {
    XFlush(mDisplay);
    return;
  }

  auto* visual = static_cast<Visual*>(mVisual);
  XImage* image = nullptr;
  if (mDirectLayout)
  {
    // The XImage points straight at the caller's pixels, with no copy; the const_cast only
    // satisfies Xlib's signature, as XPutImage just reads them.
    image = XCreateImage(mDisplay, visual, static_cast<unsigned>(mDepth), ZPixmap, 0,
                         const_cast<char*>(reinterpret_cast<const char*>(pixels)), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 32, stride);
    if (image && image->bits_per_pixel != 32)
    {
      // A server that packs depth 24 into three bytes: Cairo's words cannot be shown as they are.
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      // Remembered, so later frames go to the conversion without trying this again.
      mDirectLayout = false;
    }
  }
  if (!mDirectLayout)
  {
    // Rare visuals: write each pixel through Xlib, which knows the visual's layout.
    image = XCreateImage(mDisplay, visual, static_cast<unsigned>(mDepth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image)
    {
      // Xlib worked out bytes_per_line for the server's format, since 0 was passed as the stride.
      // The buffer is a member, so its memory is reused from frame to frame.
      mConverted.assign(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), 0);
      image->data = reinterpret_cast<char*>(mConverted.data());
    }
  }
  if (!image)
    return;
  if (mDirectLayout)
  {
    image->byte_order = LSBFirst; // Cairo's words in memory on this (little-endian) machine
  }
  else
  {
    for (int y = 0; y < shownHeight; ++y)
    {
      const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride));
      for (int x = 0; x < shownWidth; ++x)
      {
        const std::uint32_t argb = row[x];
        // The alpha byte is dropped: the colours are premultiplied, so the result is the image
        // over black.
        const unsigned long r = (argb >> 16) & 0xFF;
        const unsigned long g = (argb >> 8) & 0xFF;
        const unsigned long b = argb & 0xFF;
        // Scales an 8-bit channel to the width of its mask, rounding to nearest. For mask 0xF800
        // the shift is 11 and the maximum 31, so 128 becomes (128 * 31 + 127) / 255 = 16, placed
        // as 0x8000. An empty mask must return early, or the search for its lowest bit would never
        // end.
        auto place = [](unsigned long channel, unsigned long mask) {
          if (mask == 0)
            return 0ul;
          int shift = 0;
          while (((mask >> shift) & 1ul) == 0)
            ++shift;
          const unsigned long maxValue = mask >> shift;
          return ((channel * maxValue + 127) / 255) << shift;
        };
        XPutPixel(image, x, y, place(r, visual->red_mask) | place(g, visual->green_mask) | place(b, visual->blue_mask));
      }
    }
  }
  XPutImage(mDisplay, mWindow, gc, image, 0, 0, 0, 0, static_cast<unsigned>(shownWidth),
            static_cast<unsigned>(shownHeight));
  // XDestroyImage would otherwise free this pointer, which belongs to the caller or to mConverted.
  image->data = nullptr; // the pixels are not Xlib's to free
  XDestroyImage(image);
  XFlush(mDisplay);
}

void XImagePresenter::Destroy()
{
  // Needs the connection still open, so the owner must destroy the presenter before closing the
  // display.
  if (mGC && mDisplay)
    XFreeGC(mDisplay, static_cast<GC>(mGC));
  mGC = nullptr;
  mDisplay = nullptr;
  mWindow = 0;
  mVisual = nullptr;
  mConverted.clear();
  mConverted.shrink_to_fit();
}

} // namespace iplug
