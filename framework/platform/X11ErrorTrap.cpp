#include "X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace iplug
{
namespace
{
// The innermost trap; Xlib's handler is process-wide, so the traps form a stack.
X11ErrorTrap* gInnermostTrap = nullptr;
} // namespace

struct X11ErrorTrapAccess
{
  static int OnError(Display* display, XErrorEvent* event)
  {
    X11ErrorTrap* outermost = nullptr;
    for (X11ErrorTrap* trap = gInnermostTrap; trap; trap = trap->mOuter)
    {
      if (trap->mDisplay == display)
      {
        trap->mError = true;
        return 0;
      }
      outermost = trap;
    }
    // Not one of our connections: whoever handled errors before us decides.
    if (outermost && outermost->mPrevious)
      return reinterpret_cast<XErrorHandler>(outermost->mPrevious)(display, event);
    return 0;
  }
};

X11ErrorTrap::X11ErrorTrap(_XDisplay* display)
  : mDisplay(display)
  , mOuter(gInnermostTrap)
{
  if (mDisplay)
    XSync(mDisplay, False); // errors of earlier requests are not ours to hide
  mPrevious = reinterpret_cast<void (*)()>(XSetErrorHandler(&X11ErrorTrapAccess::OnError));
  gInnermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
  if (mDisplay)
    XSync(mDisplay, False);
  gInnermostTrap = mOuter;
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mPrevious));
}

bool X11ErrorTrap::HasError()
{
  if (mDisplay)
    XSync(mDisplay, False);
  return mError;
}

} // namespace iplug
