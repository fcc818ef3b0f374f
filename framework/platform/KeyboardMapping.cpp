/*
 * Translates VST 3 key codes and plain characters into Windows virtual-key codes, and characters
 * into UTF-8. The functions are stateless and independent of each other, and input they don't know
 * gives 0 or empty text.
 */
#include "KeyboardMapping.h"

#include "graphics/VirtualKeyCodes.h"

namespace iplug
{
namespace
{
// VST 3 virtual key codes 1..39, in their order (KEY_BACK = 1 ... KEY_DIVIDE = 39); F1..F12 follow.
constexpr int kVst3Table[] = {
  kVK_NONE,     kVK_BACK,    kVK_TAB,     kVK_CLEAR,    kVK_RETURN,  kVK_PAUSE,    kVK_ESCAPE,   kVK_SPACE,
  kVK_NEXT,     kVK_END,     kVK_HOME,    kVK_LEFT,     kVK_UP,      kVK_RIGHT,    kVK_DOWN,     kVK_PRIOR,
  kVK_NEXT,     0x29 /*SELECT*/, 0x2A /*PRINT*/, kVK_RETURN /*ENTER*/, 0x2C /*SNAPSHOT*/, kVK_INSERT, kVK_DELETE,
  kVK_HELP,     kVK_NUMPAD0, kVK_NUMPAD1, kVK_NUMPAD2,  kVK_NUMPAD3, kVK_NUMPAD4,  kVK_NUMPAD5,  kVK_NUMPAD6,
  kVK_NUMPAD7,  kVK_NUMPAD8, kVK_NUMPAD9, kVK_MULTIPLY, kVK_ADD,     kVK_SEPARATOR, kVK_SUBTRACT, kVK_DECIMAL,
  kVK_DIVIDE,
};
// These are positions in kVst3Table, so they must change along with it.
constexpr int kVst3NumPad0 = 24;
constexpr int kVst3Multiply = 34;
constexpr int kVst3F1 = 40;
constexpr int kVst3F12 = 51;
} // namespace

int VirtualKeyFromVst3KeyCode(int vst3KeyCode)
{
  constexpr int count = static_cast<int>(sizeof(kVst3Table) / sizeof(kVst3Table[0]));
  // Code 0 and negative codes fail here and end up as kVK_NONE.
  if (vst3KeyCode > 0 && vst3KeyCode < count)
    return kVst3Table[vst3KeyCode];
  // Code 42 becomes kVK_F1 + 2, which is kVK_F3.
  if (vst3KeyCode >= kVst3F1 && vst3KeyCode <= kVst3F12)
    return kVK_F1 + (vst3KeyCode - kVst3F1);
  return kVK_NONE;
}

char32_t CharacterFromVst3KeyCode(int vst3KeyCode)
{
  if (vst3KeyCode >= kVst3NumPad0 && vst3KeyCode < kVst3NumPad0 + 10)
    return U'0' + static_cast<char32_t>(vst3KeyCode - kVst3NumPad0);
  // Offsets follow the table from multiply on: code 37 gives 3, a minus sign. Offset 2, the
  // separator, types nothing here.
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
  // Both cases of a letter share one key, so 'c' and 'C' both give kVK_C. Shift is not reported.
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
    // Shifted and unshifted characters of a US key are paired. Shifted digits such as '!' are not
    // covered and give kVK_NONE.
    case U';': case U':': return kVK_OEM_1;
    case U'=': case U'+': return kVK_OEM_PLUS;
    case U',': case U'<': return kVK_OEM_COMMA;
    case U'-': case U'_': return kVK_OEM_MINUS;
    case U'.': case U'>': return kVK_OEM_PERIOD;
    case U'/': case U'?': return kVK_OEM_2;
    case U'`': case U'~': return kVK_OEM_3;
    case U'[': case U'{': return kVK_OEM_4;
    case U'\\': case U'|': return kVK_OEM_5;
    case U']': case U'}': return kVK_OEM_6;
    case U'\'': case U'"': return kVK_OEM_7;
    default: return kVK_NONE;
  }
}

void EncodeUtf8(char32_t c, char (&out)[5])
{
  // Clearing all five bytes first supplies the terminating NUL for each length below, and the
  // empty result for rejected values.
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
    // U+20AC, for example, becomes E2 82 AC: the top four bits, then two groups of six.
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
  }
  else
  {
    put(0, 0xF0 | (c >> 18));
    put(1, 0x80 | ((c >> 12) & 0x3F));
    put(2, 0x80 | ((c >> 6) & 0x3F));
    put(3, 0x80 | (c & 0x3F));
  }
}

} // namespace iplug
