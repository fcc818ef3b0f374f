/*
 * Plays the part of a host that has its own GLX context current while the editor window opens,
 * presents a frame and closes. The host draws to a small pbuffer and supplies a plain X window as
 * parent. After presenting, context, drawable and display must all be the host's again, and after
 * closing the context is checked once more.
 */
#include <gtest/gtest.h>

#include <epoxy/glx.h>

#include <cstdint>
#include <vector>

#include "platform/X11EditorWindow.h"

namespace
{
// A host that draws with GL itself keeps its context current between its own frames; the editor's
// presentation must hand it back untouched.
TEST(GlContextRestore, PresentingLeavesTheHostsContextCurrent)
{
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X server (run under xvfb-run)";
  const int screen = DefaultScreen(display);
  int count = 0;
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
  ASSERT_TRUE(configs && count > 0);
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
  GLXPbuffer hostDrawable = glXCreatePbuffer(display, configs[0], pbufferAttributes);
  GLXContext hostContext = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
  ASSERT_NE(hostContext, nullptr);
  ASSERT_TRUE(glXMakeContextCurrent(display, hostDrawable, hostDrawable, hostContext));

  XSetWindowAttributes windowAttributes{};
  // Keeps a window manager from reparenting or placing the window.
  windowAttributes.override_redirect = True;
  const Window parent = XCreateWindow(display, RootWindow(display, screen), 0, 0, 200, 200, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect, &windowAttributes);
  XMapWindow(display, parent);
  // Open is given just the window's id and not this connection, so the server must have processed
  // the creation before the id is used elsewhere.
  XSync(display, False);
  {
    iplug::X11EditorWindow window;
    ASSERT_TRUE(window.Open(parent, 100, 100));
    // Without the GL path the host's context would never be disturbed, and the checks below would
    // pass without proving anything.
    ASSERT_TRUE(window.UsesOpenGL());
    std::vector<std::uint32_t> pixels(100 * 100, 0xFF336699u);
    // The last argument is the row stride in bytes: 100 pixels of 4 bytes make 400.
    window.Present(reinterpret_cast<const unsigned char*>(pixels.data()), 100, 100, 400);
    EXPECT_EQ(glXGetCurrentContext(), hostContext);
    EXPECT_EQ(glXGetCurrentDrawable(), hostDrawable);
    EXPECT_EQ(glXGetCurrentDisplay(), display);
    window.Close();
    EXPECT_EQ(glXGetCurrentContext(), hostContext);
  }
  // Released first, because GLX puts off destroying a context for as long as it is current.
  glXMakeContextCurrent(display, None, None, nullptr);
  glXDestroyContext(display, hostContext);
  glXDestroyPbuffer(display, hostDrawable);
  XFree(configs);
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
}
} // namespace
