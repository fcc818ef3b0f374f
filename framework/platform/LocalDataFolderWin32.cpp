#include "LocalDataFolder.h"

#include <cstdlib>

namespace iplug
{

std::filesystem::path GetLocalDataFolder()
{
  // Read as UTF-16: the narrow environment holds the ANSI code page's version of the profile path,
  // which loses every character of a user name that code page cannot write.
  const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
  if (value == nullptr || value[0] == L'\0')
    return {};
  return std::filesystem::path(value);
}

} // namespace iplug
