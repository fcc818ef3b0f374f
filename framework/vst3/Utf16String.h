#pragma once

#include <string>

namespace iplug
{

/** Writes UTF-8 text as zero-terminated UTF-16 into a buffer of capacity units, cutting it to fit. */
void CopyUtf8ToUtf16(const char* utf8, char16_t* out, int capacity);

/** Reads zero-terminated UTF-16 (at most maxUnits units) as UTF-8; bad surrogates become U+FFFD. */
std::string Utf16ToUtf8(const char16_t* utf16, int maxUnits);

} // namespace iplug
