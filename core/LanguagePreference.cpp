#include "LanguagePreference.h"

#include "framework/platform/LocalDataFolder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define TQ_PROCESS_ID _getpid
#else
#include <unistd.h>
#define TQ_PROCESS_ID getpid
#endif

namespace
{
// Longer than any valid line; a first line that fills this is not one of the known words.
constexpr std::size_t kMaxLineBytes = 8;

const char* LanguageFileText(int language)
{
  switch (language)
  {
    case kLanguageFrench: return "fr";
    case kLanguageEnglish: return "en";
    default: return "auto";
  }
}

// A name no other writer (thread, instance or process) picks at the same time.
std::filesystem::path TemporarySibling(const std::filesystem::path& path)
{
  // The counter tells apart calls within one process, the process id tells apart processes, and
  // the clock ticks cover a process id that is used again later.
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path name = path.filename();
  for (const long long part : {static_cast<long long>(TQ_PROCESS_ID()),
                               static_cast<long long>(counter.fetch_add(1, std::memory_order_relaxed)),
                               static_cast<long long>(ticks)})
  {
    name += ".";
    name += std::to_string(part);
  }
  name += ".tmp";
  return path.parent_path() / name;
}
} // namespace

std::filesystem::path GetLanguageFilePath()
{
  const std::filesystem::path folder = iplug::GetLocalDataFolder();
  if (folder.empty())
    return {};
  return folder / "Talvern" / "Quorvel" / "language.txt";
}

ELanguage ReadLanguageFile(const std::filesystem::path& path)
{
  if (path.empty())
    return kLanguageAuto;
  // Read as bytes: exactly one carriage return before the line feed is dropped below, the same on
  // every platform. Windows text mode would already drop one (so "fr\r\r\n" would pass as "fr")
  // and would end the file at a Ctrl-Z.
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return kLanguageAuto;

  std::string line;
  char c = 0;
  while (line.size() < kMaxLineBytes && file.get(c) && c != '\n')
    line.push_back(c);
  if (line.size() >= kMaxLineBytes)
    return kLanguageAuto;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();

  if (line == "fr")
    return kLanguageFrench;
  if (line == "en")
    return kLanguageEnglish;
  return kLanguageAuto;
}

bool WriteLanguageFile(const std::filesystem::path& path, int language)
{
  if (path.empty() || !path.has_parent_path())
    return false;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error)
    return false;

  const std::filesystem::path temporary = TemporarySibling(path);
  {
    std::ofstream file(temporary, std::ios::out | std::ios::trunc);
    if (!file)
      return false;
    file << LanguageFileText(language) << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream state here, before the rename
    // can replace a good file with a truncated one.
    file.close();
    if (!file)
    {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error)
  {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}
