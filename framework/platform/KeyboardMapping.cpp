/*
 * Translates key input from three sources, X11 keysyms, VST 3 key codes and plain characters, into
 * Windows virtual-key codes, and works out the text a key types. The lookups share no changing
 * state: contiguous runs are handled by adding an offset, the rest by a table or switch, and an
 * input without a match gives 0. Characters come out as char32_t values, which EncodeUtf8 can turn
 * into the bytes of a string.
 */
#include "KeyboardMapping.h"

#include <X11/keysym.h>

#include "graphics/VirtualKeyCodes.h"

namespace iplug
{
namespace
{
// US-layout punctuation keys that the shared key table does not name.
constexpr int kVkOem3 = 0xC0;  // '`~'
constexpr int kVkOem4 = 0xDB;  // '[{'
constexpr int kVkOem5 = 0xDC;  // '\|'
constexpr int kVkOem6 = 0xDD;  // ']}'
constexpr int kVkOem7 = 0xDE;  // ''"'

struct KeySymEntry
{
  unsigned long keysym;
  int vk;
};

// Searched in order after the letter, digit, keypad digit and F-key runs have been tried. Several
// keysyms may share one code: left and right modifiers merge, keypad Enter counts as Return, and
// XK_ISO_Left_Tab is what Shift+Tab usually sends.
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
  {XK_minus, kVK_OEM_MINUS}, {XK_period, kVK_OEM_PERIOD}, {XK_slash, kVK_OEM_2}, {XK_grave, kVkOem3},
  {XK_bracketleft, kVkOem4}, {XK_backslash, kVkOem5}, {XK_bracketright, kVkOem6}, {XK_apostrophe, kVkOem7},
};

// VST 3 virtual key codes 1..39, in their order (KEY_BACK = 1 ... KEY_DIVIDE = 39); F1..F12 follow.
constexpr int kVst3Table[] = {
  kVK_NONE,     kVK_BACK,    kVK_TAB,     kVK_CLEAR,    kVK_RETURN,  kVK_PAUSE,    kVK_ESCAPE,   kVK_SPACE,
  kVK_NEXT,     kVK_END,     kVK_HOME,    kVK_LEFT,     kVK_UP,      kVK_RIGHT,    kVK_DOWN,     kVK_PRIOR,
  kVK_NEXT,     0x29 /*SELECT*/, 0x2A /*PRINT*/, kVK_RETURN /*ENTER*/, 0x2C /*SNAPSHOT*/, kVK_INSERT, kVK_DELETE,
  kVK_HELP,     kVK_NUMPAD0, kVK_NUMPAD1, kVK_NUMPAD2,  kVK_NUMPAD3, kVK_NUMPAD4,  kVK_NUMPAD5,  kVK_NUMPAD6,
  kVK_NUMPAD7,  kVK_NUMPAD8, kVK_NUMPAD9, kVK_MULTIPLY, kVK_ADD,     kVK_SEPARATOR, kVK_SUBTRACT, kVK_DECIMAL,
  kVK_DIVIDE,
};
// Positions in kVst3Table of the first keypad digit and, below, of the multiply key; they must
// move with the table.
constexpr int kVst3NumPad0 = 24;
constexpr int kVst3Multiply = 34;
// Follows the table's last index, 39, so the two ranges do not overlap.
constexpr int kVst3F1 = 40;
constexpr int kVst3F12 = 51;
} // namespace

int VirtualKeyFromKeySym(unsigned long keysym)
{
  // Both letter cases give one code: XK_c and XK_C are each 0x41 + 2 = 0x43.
  if (keysym >= XK_a && keysym <= XK_z)
    return kVK_A + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z)
    return kVK_A + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9)
    return kVK_0 + static_cast<int>(keysym - XK_0);
  // Keypad digits keep codes of their own, apart from the main row.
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
  // The gap from 0x7F to 0x9F holds control codes, which type nothing.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<char32_t>(keysym); // Latin-1 keysyms are their code points
  // The top byte marks the kind and the low 24 bits are the code point: 0x010020AC gives U+20AC,
  // the euro sign.
  if ((keysym & 0xFF000000ul) == 0x01000000ul)
    return static_cast<char32_t>(keysym & 0x00FFFFFFul); // Unicode keysyms
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return U'0' + static_cast<char32_t>(keysym - XK_KP_0);
  switch (keysym)
  {
    case XK_KP_Space: return U' ';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Add: return U'+';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Divide: return U'/';
    case XK_KP_Equal: return U'=';
    // Return, Tab, arrows and the like end here: they have key codes but no text.
    default: return 0;
  }
}

int VirtualKeyFromVst3KeyCode(int vst3KeyCode)
{
  constexpr int count = static_cast<int>(sizeof(kVst3Table) / sizeof(kVst3Table[0]));
  if (vst3KeyCode > 0 && vst3KeyCode < count)
    return kVst3Table[vst3KeyCode];
  // Code 42 gives kVK_F1 + 2, which is kVK_F3.
  if (vst3KeyCode >= kVst3F1 && vst3KeyCode <= kVst3F12)
    return kVK_F1 + (vst3KeyCode - kVst3F1);
  return kVK_NONE;
}

char32_t CharacterFromVst3KeyCode(int vst3KeyCode)
{
  if (vst3KeyCode >= kVst3NumPad0 && vst3KeyCode < kVst3NumPad0 + 10)
    return U'0' + static_cast<char32_t>(vst3KeyCode - kVst3NumPad0);
  // Cases are distances from the multiply key: 37 - 34 = 3 is subtract. Distance 2 is the
  // separator, which yields no character.
  switch (vst3KeyCode - kVst3Multiply)
  {
    case 0: return U'*';
    case 1: return U'+';
    case 3: return U'-';
    case 4: return U'.';
    case 5: return U'/';
    default: break;
  }
  return vst3KeyCode == 7 ? U' ' : 0; // KEY_SPACE
}

int VirtualKeyFromCharacter(char32_t c)
{
  if (c >= U'a' && c <= U'z')
    return kVK_A + static_cast<int>(c - U'a');
  if (c >= U'A' && c <= U'Z')
    return kVK_A + static_cast<int>(c - U'A');
  if (c >= U'0' && c <= U'9')
    return kVK_0 + static_cast<int>(c - U'0');
  switch (c)
  {
    case U' ': return kVK_SPACE;
    case U'\b': return kVK_BACK;
    case U'\t': return kVK_TAB;
    case U'\r': case U'\n': return kVK_RETURN;
    case 0x1B: return kVK_ESCAPE;
    case 0x7F: return kVK_DELETE;
    // A shifted character shares the code of its unshifted partner, since both come from the same
    // US key.
    case U';': case U':': return kVK_OEM_1;
    case U'=': case U'+': return kVK_OEM_PLUS;
    case U',': case U'<': return kVK_OEM_COMMA;
    case U'-': case U'_': return kVK_OEM_MINUS;
    case U'.': case U'>': return kVK_OEM_PERIOD;
    case U'/': case U'?': return kVK_OEM_2;
    case U'`': case U'~': return kVkOem3;
    case U'[': case U'{': return kVkOem4;
    case U'\\': case U'|': return kVkOem5;
    case U']': case U'}': return kVkOem6;
    case U'\'': case U'"': return kVkOem7;
    default: return kVK_NONE;
  }
}

void EncodeUtf8(char32_t c, char (&out)[5])
{
  // Clearing all five bytes first supplies the terminator for each length and leaves an empty
  // string when the check below rejects c.
  for (char& byte : out)
    byte = 0;
  auto put = [&out](int i, unsigned value) { out[i] = static_cast<char>(static_cast<unsigned char>(value)); };
  if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
    return;
  if (c < 0x80)
  {
    put(0, c);
  }
  else if (c < 0x800)
  {
    put(0, 0xC0 | (c >> 6));
    put(1, 0x80 | (c & 0x3F));
  }
  else if (c < 0x10000)
  {
    // The lead byte takes the top four bits and two more bytes take six each: U+20AC becomes E2 82
    // AC.
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
  }
  else
  {
    // Four bytes fill out[0] to out[3] and out[4] stays 0; U+1F600 becomes F0 9F 98 80.
    put(0, 0xF0 | (c >> 18));
    put(1, 0x80 | ((c >> 12) & 0x3F));
    put(2, 0x80 | ((c >> 6) & 0x3F));
    put(3, 0x80 | (c & 0x3F));
  }
}

} // namespace iplug
