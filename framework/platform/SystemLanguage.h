#pragma once

namespace iplug
{
// True when the user's interface language is French, in any region. Asked afresh at every call.
// Windows: the primary language of GetUserDefaultUILanguage. Linux: the first non-empty of
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG.
bool IsSystemLanguageFrench();

// Linux: true when a POSIX locale or LANGUAGE entry ("fr", "fr_CA.UTF-8", "fr@euro") names French:
// its language part, before any '_', '.' or '@', is exactly "fr".
bool IsFrenchLocaleName(const char* name);
} // namespace iplug
