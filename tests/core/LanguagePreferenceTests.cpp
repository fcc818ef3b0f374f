/*
 * Checks that a one-word language preference survives the trip to disk and back, and that the
 * platform code finds the data folder and the system language. The file tests use real files in a
 * TemporaryFolder: either raw bytes are written and the reader is asked what they mean, or the
 * writer runs and the raw bytes are compared. The environment tests change variables of the whole
 * process through ScopedEnvironment, whose destructor puts the old values back.
 */
#include "core/LanguagePreference.h"
#include "framework/platform/LocalDataFolder.h"
#include "framework/platform/SystemLanguage.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Binary mode keeps "\n" and "\r\n" as they are given on each platform. The parent folder must
// exist already, because a stream that fails to open drops the bytes without an error.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

// A file that can't be opened gives an empty string, so a comparison with expected bytes also
// fails when the file is missing.
std::string ReadBytes(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ReadLanguageFile, OnlyAnExactFirstLineCounts)
{
  struct Case { const char* bytes; ELanguage language; };
  // One carriage return before the newline belongs to the line end, so "fr\r\n" is French, while
  // "fr\r\r\n" leaves "fr\r", which matches no word. An unmatched first line gives auto even when
  // the second one is valid, as in "\nfr\n".
  const Case cases[] = {
    {"fr\n", kLanguageFrench},
    {"fr\r\n", kLanguageFrench},
    {"fr", kLanguageFrench},
    {"en\nfr\n", kLanguageEnglish},
    {"en\r\n", kLanguageEnglish},
    {"auto\n", kLanguageAuto},
    {"Fr\n", kLanguageAuto},
    {"FR\n", kLanguageAuto},
    {" fr\n", kLanguageAuto},
    {"fr \n", kLanguageAuto},
    {"fr\r\r\n", kLanguageAuto},
    {"\nfr\n", kLanguageAuto},
    {"", kLanguageAuto},
    {"french\n", kLanguageAuto},
    {"frfrfrfrfrfrfrfrfrfrfrfrfrfrfrfrfrfrfrfr", kLanguageAuto},
  };
  TemporaryFolder folder;
  const std::filesystem::path path = folder.Path() / "language.txt";
  for (const Case& c : cases)
  {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadLanguageFile(path), c.language) << '"' << c.bytes << '"';
  }
}

TEST(ReadLanguageFile, MissingFileFolderOrPathMeansAuto)
{
  TemporaryFolder folder;
  EXPECT_EQ(ReadLanguageFile(folder.Path() / "language.txt"), kLanguageAuto);
  EXPECT_EQ(ReadLanguageFile(folder.Path() / "no" / "such" / "language.txt"), kLanguageAuto);
  EXPECT_EQ(ReadLanguageFile({}), kLanguageAuto);
  EXPECT_EQ(ReadLanguageFile(folder.Path()), kLanguageAuto);   // a folder, not a file
}

TEST(WriteLanguageFile, WritesOneLineThroughARename)
{
  TemporaryFolder folder;
  // Neither of the two inner folders exists yet, so the first write has to create both of them.
  const std::filesystem::path path = folder.Path() / "Talvern" / "Quorvel" / "language.txt";
  // Written in text mode: the line ends as the platform ends lines.
#if defined(_WIN32)
  const std::string lineEnd = "\r\n";
#else
  const std::string lineEnd = "\n";
#endif
  struct Case { int language; const char* word; ELanguage readBack; };
  // The values 7 and -1 match no language. The write still succeeds with the word "auto", so an
  // unknown number never reaches the disk.
  const Case cases[] = {
    {kLanguageFrench, "fr", kLanguageFrench},
    {kLanguageEnglish, "en", kLanguageEnglish},
    {kLanguageAuto, "auto", kLanguageAuto},
    {7, "auto", kLanguageAuto},
    {-1, "auto", kLanguageAuto},
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(WriteLanguageFile(path, c.language)) << c.language;
    EXPECT_EQ(ReadBytes(path), c.word + lineEnd);
    EXPECT_EQ(ReadLanguageFile(path), c.readBack);
  }
  // Nothing but the preference is left in the folder: no temporary files.
  int entries = 0;
  // By now five writes have gone to the same path, the last four over an existing file. A
  // temporary file left by one of them would raise the count above 1.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(WriteLanguageFile, FailsWithoutTouchingTheOldFile)
{
  TemporaryFolder folder;
  // A file stands where the folder "Quorvel" should be.
  std::filesystem::create_directories(folder.Path() / "Talvern");
  WriteBytes(folder.Path() / "Talvern" / "Quorvel", "not a folder");
  EXPECT_FALSE(WriteLanguageFile(folder.Path() / "Talvern" / "Quorvel" / "language.txt", kLanguageFrench));
  EXPECT_EQ(ReadBytes(folder.Path() / "Talvern" / "Quorvel"), "not a folder");

  // A folder stands where the file should be: the rename fails and no temporary file stays.
  const std::filesystem::path blocked = folder.Path() / "blocked";
  // The inner folder keeps "language.txt" from being empty, so it couldn't be cleared away by a
  // plain remove, which takes empty folders only.
  std::filesystem::create_directories(blocked / "language.txt" / "inside");
  EXPECT_FALSE(WriteLanguageFile(blocked / "language.txt", kLanguageEnglish));
  int entries = 0;
  // The iterator doesn't descend, so "inside" isn't counted and the 1 stands for the blocking
  // folder itself.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(blocked))
    ++entries;
  EXPECT_EQ(entries, 1);

  EXPECT_FALSE(WriteLanguageFile({}, kLanguageFrench));
}

// The Linux bodies of the platform functions; the Windows ones are checked in tests/windows.
#if !defined(_WIN32)
TEST(GetLanguageFilePath, FollowsTheLocalDataFolder)
{
  // LOCALAPPDATA is set, cleared, set and cleared again below. ScopedEnvironment saves a value
  // only at the first change of a name, so the value from before the test is the one that returns.
  ScopedEnvironment env;
  env.Set("LOCALAPPDATA", "/tmp/tq-local");
  env.Set("XDG_DATA_HOME", "/tmp/tq-xdg");
  env.Set("HOME", "/tmp/tq-home");
  EXPECT_EQ(GetLanguageFilePath(), std::filesystem::path("/tmp/tq-local/Talvern/Quorvel/language.txt"));

  env.Unset("LOCALAPPDATA");
  EXPECT_EQ(GetLanguageFilePath(), std::filesystem::path("/tmp/tq-xdg/Talvern/Quorvel/language.txt"));

  // Relative values are not trusted: they would depend on the host's working folder.
  env.Set("LOCALAPPDATA", "relative/folder");
  // An empty value is passed over like an unset one. With the relative LOCALAPPDATA also refused,
  // the choice falls to HOME with ".local/share" added.
  env.Set("XDG_DATA_HOME", "");
  EXPECT_EQ(GetLanguageFilePath(), std::filesystem::path("/tmp/tq-home/.local/share/Talvern/Quorvel/language.txt"));

  env.Unset("LOCALAPPDATA");
  env.Unset("XDG_DATA_HOME");
  env.Unset("HOME");
  EXPECT_TRUE(GetLanguageFilePath().empty());
  EXPECT_TRUE(iplug::GetLocalDataFolder().empty());
}

TEST(SystemLanguage, FirstSetVariableDecides)
{
  struct Case { const char* language; const char* lcAll; const char* lcMessages; const char* lang; bool french; };
  // nullptr means unset and "" means set but empty; both pass the decision on to the next column.
  // A variable with text decides alone: LC_ALL "C" gives false although LANG is "fr_FR". In a
  // LANGUAGE list the first entry counts, so "en:fr" is not French. The code must be exactly "fr",
  // which is why "fro_FR" fails.
  const Case cases[] = {
    {nullptr, nullptr, nullptr, "fr_FR.UTF-8", true},
    {nullptr, nullptr, nullptr, "fr_CA", true},
    {nullptr, nullptr, nullptr, "fr", true},
    {nullptr, nullptr, nullptr, "fr@euro", true},
    {nullptr, nullptr, nullptr, "fro_FR", false},
    {nullptr, nullptr, nullptr, "en_US.UTF-8", false},
    {nullptr, nullptr, nullptr, "C", false},
    {nullptr, nullptr, nullptr, "POSIX", false},
    {nullptr, nullptr, nullptr, nullptr, false},
    {"fr:en", nullptr, nullptr, "en_US", true},
    {"en:fr", nullptr, nullptr, "fr_FR", false},
    {"", "fr_BE.UTF-8", nullptr, "en_US", true},
    {nullptr, "C", nullptr, "fr_FR", false},
    {nullptr, nullptr, "fr_CH", "en_US", true},
    {nullptr, "", "", "fr_FR", true},
  };
  for (const Case& c : cases)
  {
    // Each case sets or clears all four variables, so the environment of the test runner can't
    // leak into the result.
    ScopedEnvironment env;
    const std::pair<const char*, const char*> vars[] = {
      {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    for (const auto& [name, value] : vars)
    {
      // A null pointer can't become the std::string that Set takes, so an unset column has to go
      // through Unset.
      if (value)
        env.Set(name, value);
      else
        env.Unset(name);
    }
    EXPECT_EQ(iplug::IsSystemLanguageFrench(), c.french)
      << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
      << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}
#endif
} // namespace
