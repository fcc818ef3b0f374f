#include <gtest/gtest.h>

#include <epoxy/glx.h>

namespace
{
Display* gKeptDisplay = nullptr;
GLXContext gKeptContext = nullptr;

// Mesa unloads its driver when the last GL connection closes and leaves LLVM's per-program
// allocations behind, unreachable, which LeakSanitizer then reports at exit. One connection with a
// context kept for the whole run keeps the driver (and those allocations) reachable, so the leak
// check sees only what the editor itself leaves behind.
class MesaDriverResidency : public ::testing::Environment
{
public:
  void SetUp() override
  {
    Display* display = gKeptDisplay = XOpenDisplay(nullptr);
    if (!display)
      return;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs)
      return;
    const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                     GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    if (count > 0 && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_ARB_create_context"))
    {
      gKeptContext = glXCreateContextAttribsARB(display, configs[0], nullptr, True, contextAttributes);
    }
    XFree(configs);
  }
};

const auto* const kResidency = ::testing::AddGlobalTestEnvironment(new MesaDriverResidency);
} // namespace
