#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HostedEditorView.h"

// The fixture brings X11 in: its macros (Bool, None, ...) clash with ordinary names.
#include "HostWindowFixture.h"

namespace tqtest
{

inline constexpr std::uint32_t kPanelRgb = 0x0C1117;

/** Pixels of the whole window that have exactly the given colour. */
inline int CountPixels(Display* display, Window window, std::uint32_t rgb)
{
  XSync(display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes))
    return -1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image)
    return -1;
  int count = 0;
  for (int y = 0; y < attributes.height; ++y)
  {
    for (int x = 0; x < attributes.width; ++x)
    {
      if ((XGetPixel(image, x, y) & 0xFFFFFFul) == rgb)
        ++count;
    }
  }
  XDestroyImage(image);
  return count;
}

/** The built module's editor view, created by its controller, ready to be attached to the host
 *  window of a test X connection and driven by a fake run loop. */
class ModuleView : public HostWindowFixture, protected HostedEditorView
{
protected:
  explicit ModuleView(int hostWidth = 1400, int hostHeight = 1000, std::u16string hostName = u"Test Host")
    : HostWindowFixture(hostWidth, hostHeight), HostedEditorView(std::move(hostName))
  {
  }

  void SetUp() override
  {
    HostWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    CreateView();
  }
  void TearDown() override { ReleaseView(); }
};

} // namespace tqtest
