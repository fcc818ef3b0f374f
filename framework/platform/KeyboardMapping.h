#pragma once

#include <cstdint>

namespace iplug
{

// Keys reach the editor as Windows virtual-key codes with their UTF-8 text, whatever the source:
// X11 key events or the host's IPlugView::onKeyDown/onKeyUp.

// X11 keysyms (Linux only, X11KeyboardMapping.cpp).

/** The virtual-key code of an X11 keysym; 0 for keys the editor knows nothing of. Pass the
 *  unshifted keysym for ordinary keys and the Num Lock-resolved one for keypad keys. */
int VirtualKeyFromKeySym(unsigned long keysym);

/** The character an X11 keysym types, or 0 when it types none. */
char32_t CharacterFromKeySym(unsigned long keysym);

// VST 3 key codes and characters, on every platform.

/** The virtual-key code of a VST 3 virtual key code (KEY_BACK = 1 ...); 0 when unknown. */
int VirtualKeyFromVst3KeyCode(int vst3KeyCode);

/** The virtual-key code of the key that types character c on a US layout; 0 when none. */
int VirtualKeyFromCharacter(char32_t c);

/** The text a VST 3 virtual key code types by itself (keypad digits and operators); 0 if none. */
char32_t CharacterFromVst3KeyCode(int vst3KeyCode);

/** Writes c as UTF-8 with a terminating NUL (at most four bytes); empty for 0, surrogates and
 *  values beyond U+10FFFF. */
void EncodeUtf8(char32_t c, char (&out)[5]);

// VST 3 modifier bits of onKeyDown/onKeyUp.
inline constexpr int kVst3ShiftKey = 1 << 0;
inline constexpr int kVst3AlternateKey = 1 << 1;
inline constexpr int kVst3CommandKey = 1 << 2; // Ctrl on Windows and Linux
inline constexpr int kVst3ControlKey = 1 << 3;

} // namespace iplug
