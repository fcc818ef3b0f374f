#pragma once

struct _XDisplay;

namespace iplug
{

/** Catches the X protocol errors of one Display while it lives, and restores the previous error
 *  handler when it ends. Errors of other connections (the host's) still go to that handler.
 *  Used only around teardown, window queries and GL context creation: the module never installs
 *  a handler that swallows everything. UI thread only; traps nest. */
class X11ErrorTrap
{
public:
  explicit X11ErrorTrap(_XDisplay* display);
  ~X11ErrorTrap();

  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  /** Flushes the requests made so far and tells whether any of them failed. */
  bool HasError();

private:
  friend struct X11ErrorTrapAccess;

  _XDisplay* mDisplay;
  void (*mPrevious)() = nullptr; // Xlib's handler type, stored opaquely
  X11ErrorTrap* mOuter;
  bool mError = false;
};

} // namespace iplug
