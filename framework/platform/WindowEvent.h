#pragma once

namespace iplug
{

/** One input or window event of the editor window, in window pixels, with the modifier state read
 *  from the event itself. */
struct WindowEvent
{
  enum class EType
  {
    kMouseDown,
    kMouseUp,
    kMouseMove,   // with or without buttons held; buttons say which
    kMouseLeave,
    kWheel,       // delta: notches, positive away from the user
    kKeyDown,
    kKeyUp,
    kExposed,     // part of the window must be shown again
    kResized,     // width and height: the window's new size
    kDestroyed,   // the window is gone (its parent was destroyed)
  };

  EType type = EType::kMouseMove;
  float x = 0.0f;
  float y = 0.0f;
  int button = 0;        // 1 left, 2 middle, 3 right, for down and up
  bool left = false;     // buttons held (for down: including the pressed one)
  bool right = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  float delta = 0.0f;
  int virtualKey = 0;    // Windows virtual-key code, 0 when the key has none
  char utf8[5] = {0, 0, 0, 0, 0};
  int width = 0;
  int height = 0;
};

/** Receives the editor window's events, on the UI thread, while the window drains its queue. */
class IWindowEventSink
{
public:
  virtual ~IWindowEventSink() = default;
  virtual void OnWindowEvent(const WindowEvent& event) = 0;
};

} // namespace iplug
