#pragma once

// A borderless top-level window standing in for the host's, so its client area is its whole size,
// and the host's message loop around it.

#include <windows.h>

#include <chrono>

inline HWND CreateTestHostWindow(int width, int height, bool visible)
{
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TqTestHostWindow";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"host", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, width,
                         height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

/** Runs the thread's message loop, as the host does, until done() holds or the time is up;
 *  whether done() held. */
template <typename Done>
bool PumpMessagesUntil(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000))
{
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end)
  {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(1);
  }
  return done();
}

inline void PumpMessagesFor(std::chrono::milliseconds time)
{
  PumpMessagesUntil([] { return false; }, time);
}
