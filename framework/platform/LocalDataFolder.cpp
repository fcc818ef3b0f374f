/*
 * Picks a per-user data folder from environment variables, taking the first usable one in a fixed
 * order.
 */
#include "LocalDataFolder.h"

#include <cstdlib>

namespace iplug
{
namespace
{
std::filesystem::path EnvironmentPath(const char* name)
{
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0')
    return {};
  return std::filesystem::path(value);
}
} // namespace

std::filesystem::path GetLocalDataFolder()
{
  for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME"})
  {
    std::filesystem::path folder = EnvironmentPath(name);
    // Unset, empty and relative values are skipped alike, since an empty path is not absolute.
    if (folder.is_absolute())
      return folder;
  }
  const std::filesystem::path home = EnvironmentPath("HOME");
  if (home.is_absolute())
    return home / ".local" / "share";
  // Callers must expect an empty path.
  return {};
}
} // namespace iplug
