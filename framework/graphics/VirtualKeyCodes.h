/*
 * Names the key numbers that key translation produces, as an unscoped enum over int, so the values
 * mix with plain ints without casts.
 */
#pragma once

namespace iplug
{

// Windows virtual-key codes: keys reach the editor with these on every platform.
enum EVirtualKey : int
{
  kVK_NONE = 0x00,
  kVK_BACK = 0x08,
  kVK_TAB = 0x09,
  kVK_CLEAR = 0x0C,
  kVK_RETURN = 0x0D,
  kVK_SHIFT = 0x10,
  kVK_CONTROL = 0x11,
  kVK_MENU = 0x12,
  kVK_PAUSE = 0x13,
  kVK_CAPITAL = 0x14,
  kVK_ESCAPE = 0x1B,
  kVK_SPACE = 0x20,
  kVK_PRIOR = 0x21,
  kVK_NEXT = 0x22,
  kVK_END = 0x23,
  kVK_HOME = 0x24,
  kVK_LEFT = 0x25,
  kVK_UP = 0x26,
  kVK_RIGHT = 0x27,
  kVK_DOWN = 0x28,
  kVK_INSERT = 0x2D,
  kVK_DELETE = 0x2E,
  kVK_HELP = 0x2F,
  // Enumerators without a value count up by one, so kVK_9 is 0x39, the ASCII code of '9'.
  kVK_0 = 0x30, kVK_1, kVK_2, kVK_3, kVK_4, kVK_5, kVK_6, kVK_7, kVK_8, kVK_9,
  // Letters equal their uppercase ASCII codes, ending with kVK_Z at 0x5A. VirtualKeyFromCharacter
  // adds an offset to kVK_A, so the run must stay unbroken.
  kVK_A = 0x41, kVK_B, kVK_C, kVK_D, kVK_E, kVK_F, kVK_G, kVK_H, kVK_I, kVK_J, kVK_K, kVK_L, kVK_M,
  kVK_N, kVK_O, kVK_P, kVK_Q, kVK_R, kVK_S, kVK_T, kVK_U, kVK_V, kVK_W, kVK_X, kVK_Y, kVK_Z,
  kVK_NUMPAD0 = 0x60, kVK_NUMPAD1, kVK_NUMPAD2, kVK_NUMPAD3, kVK_NUMPAD4, kVK_NUMPAD5, kVK_NUMPAD6,
  kVK_NUMPAD7, kVK_NUMPAD8, kVK_NUMPAD9,
  kVK_MULTIPLY = 0x6A,
  kVK_ADD = 0x6B,
  kVK_SEPARATOR = 0x6C,
  kVK_SUBTRACT = 0x6D,
  kVK_DECIMAL = 0x6E,
  kVK_DIVIDE = 0x6F,
  // VirtualKeyFromVst3KeyCode counts up from kVK_F1, so these must stay consecutive: kVK_F12 is
  // 0x7B.
  kVK_F1 = 0x70, kVK_F2, kVK_F3, kVK_F4, kVK_F5, kVK_F6, kVK_F7, kVK_F8, kVK_F9, kVK_F10, kVK_F11, kVK_F12,
  kVK_NUMLOCK = 0x90,
  kVK_SCROLL = 0x91,
  kVK_OEM_1 = 0xBA,      // ';:' on a US keyboard
  kVK_OEM_PLUS = 0xBB,
  kVK_OEM_COMMA = 0xBC,
  kVK_OEM_MINUS = 0xBD,
  kVK_OEM_PERIOD = 0xBE,
  kVK_OEM_2 = 0xBF,      // '/?' on a US keyboard
  kVK_OEM_3 = 0xC0,      // '`~'
  kVK_OEM_4 = 0xDB,      // '[{'
  kVK_OEM_5 = 0xDC,      // '\|'
  kVK_OEM_6 = 0xDD,      // ']}'
  kVK_OEM_7 = 0xDE,      // ''"'
};

} // namespace iplug
