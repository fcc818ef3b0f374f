/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. CopyUtf8ToUtf16 decodes into a
 * fixed buffer and stops before a character that does not fit; Utf16ToUtf8 joins surrogate pairs
 * and appends to a growing string.
 */
#include "Utf16String.h"

#include <cstdint>

namespace iplug
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed bytes decode as U+FFFD.
char32_t DecodeUtf8(const unsigned char* text, size_t& i)
{
  const unsigned char lead = text[i++];
  if (lead < 0x80)
    return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
  else return kReplacement;
  for (int k = 0; k < extra; ++k)
  {
    // The terminating zero is not a continuation byte either, so a sequence cut short by the end
    // of the text stops here. The offending byte is not consumed and is decoded next as a lead
    // byte.
    if ((text[i] & 0xC0) != 0x80)
      return kReplacement;
    cp = (cp << 6) | (text[i++] & 0x3F);
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
} // namespace

void CopyUtf8ToUtf16(const char* utf8, char16_t* out, int capacity)
{
  if (!out || capacity <= 0)
    return;
  int n = 0;
  if (utf8)
  {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    while (text[i] != 0)
    {
      const char32_t cp = DecodeUtf8(text, i);
      const int units = cp >= 0x10000 ? 2 : 1;
      // One unit stays reserved for the terminator, and a surrogate pair is written whole or not
      // at all.
      if (n + units > capacity - 1)
        break;
      if (units == 2)
      {
        // For U+1F600 the offset is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten
        // bits, 0x200, give 0xDE00.
        out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      else
        out[n++] = static_cast<char16_t>(cp);
    }
  }
  out[n] = 0;
}

std::string Utf16ToUtf8(const char16_t* utf16, int maxUnits)
{
  std::string out;
  if (!utf16)
    return out;
  for (int i = 0; i < maxUnits && utf16[i] != 0; ++i)
  {
    char32_t cp = utf16[i];
    // The bound on i + 1 keeps the lookahead inside maxUnits, so a high surrogate in the last unit
    // counts as unpaired.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
    {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    else if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

} // namespace iplug
