#pragma once

// The per-user language preference file "Talvern/Quorvel/language.txt" in the local data folder:
// one line, "fr", "en" or "auto". Shared by every instance; the last writer wins.

#include <filesystem>

enum ELanguage
{
  kLanguageAuto = 0,
  kLanguageFrench = 1,
  kLanguageEnglish = 2,
};

inline constexpr int kNumLanguages = 3;

// Where the preference lives; empty when the system names no local data folder.
std::filesystem::path GetLanguageFilePath();

// kLanguageFrench for a first line of exactly "fr", kLanguageEnglish for "en", else kLanguageAuto
// (also for a missing, empty or unreadable file). A trailing carriage return is ignored.
ELanguage ReadLanguageFile(const std::filesystem::path& path);

// Writes "fr", "en" or (any other value) "auto" and a line end, creating missing folders. The text
// goes to a temporary file in the same folder that is then renamed over the old file, so readers
// never see a half-written preference. False when nothing was replaced.
bool WriteLanguageFile(const std::filesystem::path& path, int language);
