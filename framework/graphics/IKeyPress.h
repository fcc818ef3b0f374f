#pragma once

#include <cstring>

#include "VirtualKeyCodes.h"

namespace iplug
{

/** One key event: the Windows virtual-key code, the key's UTF-8 text (up to four bytes and a
 *  terminating NUL; empty for keys without text) and the modifier flags. */
struct IKeyPress
{
  int VK = kVK_NONE;
  char utf8[5] = {0, 0, 0, 0, 0};
  bool S = false;
  bool C = false;
  bool A = false;

  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool shift = false, bool ctrl = false, bool alt = false)
    : VK(vk), S(shift), C(ctrl), A(alt)
  {
    if (text)
      std::strncpy(utf8, text, 4);
    utf8[4] = 0;
  }
};

} // namespace iplug
