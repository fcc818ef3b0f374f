/*
 * Turns an X keysym into a Windows-style virtual key code and, separately, into the character it
 * types. The two functions share no state and neither consults the other, so a keysym may have one
 * result without the other: XK_Return gives kVK_RETURN but character 0. Contiguous key ranges are
 * computed by offset; other keysyms are looked up one by one.
 */
#include "KeyboardMapping.h"

#include <X11/keysym.h>

#include "graphics/VirtualKeyCodes.h"

namespace iplug
{
namespace
{
struct KeySymEntry
{
  unsigned long keysym;
  int vk;
};

// Several keysyms may share one code: left and right Shift both give kVK_SHIFT, and XK_KP_Home
// gives the same kVK_HOME as XK_Home. Letters, digits and F1 to F12 are handled before this table
// is searched.
constexpr KeySymEntry kKeySymTable[] = {
  {XK_BackSpace, kVK_BACK}, {XK_Tab, kVK_TAB}, {XK_ISO_Left_Tab, kVK_TAB}, {XK_Clear, kVK_CLEAR},
  {XK_Return, kVK_RETURN}, {XK_KP_Enter, kVK_RETURN}, {XK_Pause, kVK_PAUSE}, {XK_Escape, kVK_ESCAPE},
  {XK_space, kVK_SPACE}, {XK_KP_Space, kVK_SPACE}, {XK_Prior, kVK_PRIOR}, {XK_KP_Prior, kVK_PRIOR},
  {XK_Next, kVK_NEXT}, {XK_KP_Next, kVK_NEXT}, {XK_End, kVK_END}, {XK_KP_End, kVK_END}, {XK_Home, kVK_HOME},
  {XK_KP_Home, kVK_HOME}, {XK_Left, kVK_LEFT}, {XK_KP_Left, kVK_LEFT}, {XK_Up, kVK_UP}, {XK_KP_Up, kVK_UP},
  {XK_Right, kVK_RIGHT}, {XK_KP_Right, kVK_RIGHT}, {XK_Down, kVK_DOWN}, {XK_KP_Down, kVK_DOWN},
  {XK_Insert, kVK_INSERT}, {XK_KP_Insert, kVK_INSERT}, {XK_Delete, kVK_DELETE}, {XK_KP_Delete, kVK_DELETE},
  {XK_Help, kVK_HELP}, {XK_KP_Multiply, kVK_MULTIPLY}, {XK_KP_Add, kVK_ADD}, {XK_KP_Separator, kVK_SEPARATOR},
  {XK_KP_Subtract, kVK_SUBTRACT}, {XK_KP_Decimal, kVK_DECIMAL}, {XK_KP_Divide, kVK_DIVIDE},
  {XK_Shift_L, kVK_SHIFT}, {XK_Shift_R, kVK_SHIFT}, {XK_Control_L, kVK_CONTROL}, {XK_Control_R, kVK_CONTROL},
  {XK_Alt_L, kVK_MENU}, {XK_Alt_R, kVK_MENU}, {XK_Caps_Lock, kVK_CAPITAL}, {XK_Num_Lock, kVK_NUMLOCK},
  {XK_Scroll_Lock, kVK_SCROLL}, {XK_semicolon, kVK_OEM_1}, {XK_equal, kVK_OEM_PLUS}, {XK_comma, kVK_OEM_COMMA},
  {XK_minus, kVK_OEM_MINUS}, {XK_period, kVK_OEM_PERIOD}, {XK_slash, kVK_OEM_2}, {XK_grave, kVK_OEM_3},
  {XK_bracketleft, kVK_OEM_4}, {XK_backslash, kVK_OEM_5}, {XK_bracketright, kVK_OEM_6}, {XK_apostrophe, kVK_OEM_7},
};

} // namespace

int VirtualKeyFromKeySym(unsigned long keysym)
{
  // Both letter cases give the same code, so Shift does not alter the result: XK_c and XK_C are
  // both kVK_A + 2.
  if (keysym >= XK_a && keysym <= XK_z)
    return kVK_A + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z)
    return kVK_A + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9)
    return kVK_0 + static_cast<int>(keysym - XK_0);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return kVK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
  if (keysym >= XK_F1 && keysym <= XK_F12)
    return kVK_F1 + static_cast<int>(keysym - XK_F1);
  for (const KeySymEntry& entry : kKeySymTable)
  {
    if (entry.keysym == keysym)
      return entry.vk;
  }
  return kVK_NONE;
}

char32_t CharacterFromKeySym(unsigned long keysym)
{
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<char32_t>(keysym); // Latin-1 keysyms are their code points
  // The low 24 bits hold the code point: 0x010020AC gives U+20AC, the euro sign.
  if ((keysym & 0xFF000000ul) == 0x01000000ul)
    return static_cast<char32_t>(keysym & 0x00FFFFFFul); // Unicode keysyms
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return U'0' + static_cast<char32_t>(keysym - XK_KP_0);
  // Keypad keysyms lie outside the Latin-1 ranges above, so their characters are spelled out; a
  // keysym not listed gives 0.
  switch (keysym)
  {
    case XK_KP_Space: return U' ';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Add: return U'+';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Divide: return U'/';
    case XK_KP_Equal: return U'=';
    default: return 0;
  }
}

} // namespace iplug
