#pragma once

// A borderless top-level window standing in for the host's, so its client area is its whole size.

#include <windows.h>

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
