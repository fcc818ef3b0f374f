// The preference folder comes from LOCALAPPDATA read as UTF-16, so a profile whose path the ANSI
// code page cannot write still finds, writes and replaces its preference file.
#include "core/LanguagePreference.h"
#include "framework/platform/LocalDataFolder.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Latin letters of the ANSI code page beside some that no ANSI code page of a French or English
// system holds.
const std::wstring kProfileNameWide = L"Donn\u00E9es \u00C9lodie \u65E5\u672C";

std::string ReadBytes(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Utf8(const std::filesystem::path& path)
{
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST(LocalDataFolder, ReadsLocalAppDataAsWideText)
{
  TemporaryFolder temporary;
  const std::filesystem::path profile = temporary.Path() / kProfileNameWide;
  ScopedEnvironment env;
  env.Set("LOCALAPPDATA", Utf8(profile));
  EXPECT_EQ(iplug::GetLocalDataFolder().wstring(), profile.wstring());
  EXPECT_EQ(GetLanguageFilePath(), profile / L"Talvern" / L"Quorvel" / L"language.txt");

  env.Unset("LOCALAPPDATA");
  EXPECT_TRUE(iplug::GetLocalDataFolder().empty());
  EXPECT_TRUE(GetLanguageFilePath().empty());
}

TEST(LanguagePreference, WrittenAndReplacedUnderANonAsciiProfile)
{
  TemporaryFolder temporary;
  const std::filesystem::path profile = temporary.Path() / kProfileNameWide;
  ScopedEnvironment env;
  env.Set("LOCALAPPDATA", Utf8(profile));
  const std::filesystem::path path = GetLanguageFilePath();

  // The folders are created, the file lands there in text mode, and a second write replaces it.
  ASSERT_TRUE(WriteLanguageFile(path, kLanguageFrench));
  EXPECT_EQ(ReadBytes(path), "fr\r\n");
  EXPECT_EQ(ReadLanguageFile(path), kLanguageFrench);
  ASSERT_TRUE(WriteLanguageFile(path, kLanguageEnglish));
  EXPECT_EQ(ReadLanguageFile(path), kLanguageEnglish);

  // Only the preference is left: the temporary file was renamed over the old one.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
  {
    EXPECT_EQ(entry.path().filename(), L"language.txt");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / kProfileNameWide / L"Talvern"));
}
} // namespace
