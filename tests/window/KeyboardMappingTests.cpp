/*
 * Pins down the translation between three kinds of key input (X11 keysyms, VST3 key codes and
 * typed characters) and the virtual keys and text the editor works with. Key and text are looked
 * up separately, so an input may yield one without the other: Return is a key with no text, while
 * é is text with no key. Unknown input gives kVK_NONE or character 0. The last test covers turning
 * a character into UTF-8.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "graphics/VirtualKeyCodes.h"
#include "platform/KeyboardMapping.h"

namespace
{
using namespace iplug;

TEST(KeyboardMapping, KeySymsBecomeTheVirtualKeysTheEditorTests)
{
  struct Case
  {
    unsigned long keysym;
    int vk;
  };
  // Both cases of a letter share one key, and keypad Enter counts as Return, whereas keypad digits
  // keep keys of their own. The last row holds keysyms that have no virtual key.
  const Case cases[] = {
    {XK_a, kVK_A},           {XK_A, kVK_A},           {XK_z, kVK_Z},          {XK_0, kVK_0},
    {XK_9, kVK_9},           {XK_BackSpace, kVK_BACK}, {XK_Return, kVK_RETURN}, {XK_KP_Enter, kVK_RETURN},
    {XK_Escape, kVK_ESCAPE}, {XK_End, kVK_END},       {XK_Home, kVK_HOME},    {XK_Left, kVK_LEFT},
    {XK_Right, kVK_RIGHT},   {XK_Delete, kVK_DELETE}, {XK_KP_0, kVK_NUMPAD0}, {XK_KP_9, kVK_NUMPAD9},
    {XK_KP_Decimal, kVK_DECIMAL}, {XK_KP_Subtract, kVK_SUBTRACT}, {XK_period, kVK_OEM_PERIOD},
    {XK_minus, kVK_OEM_MINUS}, {XK_space, kVK_SPACE}, {XK_F1, kVK_F1},        {XK_F12, kVK_F12},
    {XK_eacute, kVK_NONE},   {0x12345678ul, kVK_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromKeySym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(KeyboardMapping, KeySymsTypeTheirCharacters)
{
  EXPECT_EQ(CharacterFromKeySym(XK_a), U'a');
  EXPECT_EQ(CharacterFromKeySym(XK_percent), U'%');
  EXPECT_EQ(CharacterFromKeySym(XK_eacute), U'\u00E9');
  EXPECT_EQ(CharacterFromKeySym(XK_KP_3), U'3');
  EXPECT_EQ(CharacterFromKeySym(XK_KP_Decimal), U'.');
  // Such keysyms are 0x01000000 plus the code point, so 0x010020AC gives U+20AC.
  EXPECT_EQ(CharacterFromKeySym(0x010020ACul), U'\u20AC'); // Unicode keysym
  EXPECT_EQ(CharacterFromKeySym(XK_Return), 0u);
  EXPECT_EQ(CharacterFromKeySym(XK_Left), 0u);
}

TEST(KeyboardMapping, Vst3KeyCodesBecomeVirtualKeys)
{
  struct Case
  {
    int vst3;
    int vk;
    // Zero where the key types nothing. Space, the keypad digits, minus and decimal are the cases
    // here that yield a character as well as a key.
    char32_t text;
  };
  // KEY_BACK 1, KEY_RETURN 4, KEY_ESCAPE 6, KEY_SPACE 7, KEY_END 9, KEY_HOME 10, KEY_LEFT 11,
  // KEY_RIGHT 13, KEY_PAGEUP 15, KEY_PAGEDOWN 16, KEY_ENTER 19, KEY_DELETE 22, KEY_NUMPAD0 24,
  // KEY_NUMPAD9 33, KEY_SUBTRACT 37, KEY_DECIMAL 38, KEY_F1 40, KEY_F12 51.
  const Case cases[] = {
    {1, kVK_BACK, 0},     {4, kVK_RETURN, 0},    {6, kVK_ESCAPE, 0},    {7, kVK_SPACE, U' '},
    {9, kVK_END, 0},      {10, kVK_HOME, 0},     {11, kVK_LEFT, 0},     {13, kVK_RIGHT, 0},
    {15, kVK_PRIOR, 0},   {16, kVK_NEXT, 0},     {19, kVK_RETURN, 0},   {22, kVK_DELETE, 0},
    {24, kVK_NUMPAD0, U'0'}, {33, kVK_NUMPAD9, U'9'}, {37, kVK_SUBTRACT, U'-'}, {38, kVK_DECIMAL, U'.'},
    {40, kVK_F1, 0},      {51, kVK_F12, 0},      {0, kVK_NONE, 0},      {-3, kVK_NONE, 0},
    {500, kVK_NONE, 0},
  };
  // The table's last entries, 0, -3 and 500, must come back as no key and no text, so out-of-range
  // codes have to be handled.
  for (const Case& c : cases)
  {
    EXPECT_EQ(VirtualKeyFromVst3KeyCode(c.vst3), c.vk) << c.vst3;
    EXPECT_EQ(CharacterFromVst3KeyCode(c.vst3), c.text) << c.vst3;
  }
}

TEST(KeyboardMapping, CharactersNameTheirUsKeys)
{
  EXPECT_EQ(VirtualKeyFromCharacter(U'a'), kVK_A);
  // Letter case makes no difference to the key: a capital Q gives the same key as a small one
  // would.
  EXPECT_EQ(VirtualKeyFromCharacter(U'Q'), kVK_Q);
  EXPECT_EQ(VirtualKeyFromCharacter(U'5'), kVK_5);
  EXPECT_EQ(VirtualKeyFromCharacter(U'.'), kVK_OEM_PERIOD);
  EXPECT_EQ(VirtualKeyFromCharacter(U'-'), kVK_OEM_MINUS);
  EXPECT_EQ(VirtualKeyFromCharacter(U'+'), kVK_OEM_PLUS);
  EXPECT_EQ(VirtualKeyFromCharacter(U'\u00E9'), kVK_NONE);
}

TEST(KeyboardMapping, EncodesUtf8AndRefusesWhatIsNoCharacter)
{
  struct Case
  {
    char32_t c;
    std::string utf8;
  };
  // One case for each encoded length from one to four bytes, then three that must give an empty
  // string: zero, a surrogate (0xD800) and the first value past the Unicode range (0x110000).
  const Case cases[] = {
    {U'a', "a"}, {U'\u00E9', "\xC3\xA9"}, {U'\u20AC', "\xE2\x82\xAC"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
    {0, ""},     {0xD800, ""},            {0x110000, ""},
  };
  for (const Case& c : cases)
  {
    // Room for four bytes and a terminator. Filling it with 'x' exposes bytes that EncodeUtf8
    // leaves unwritten.
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    EncodeUtf8(c.c, out);
    EXPECT_EQ(std::string(out), c.utf8) << static_cast<unsigned>(c.c);
    // The last byte must be zero even after a short result: for "a" the string already ends at
    // out[1], yet out[4] may not keep its 'x'.
    EXPECT_EQ(out[4], 0);
  }
}

} // namespace
