/*
 * Decides from the locale environment variables whether the language is French, reducing each name
 * to its language part before comparing.
 */
#include "SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace iplug
{
namespace
{
bool LocaleNamesFrench(std::string_view locale)
{
  // Without a suffix the search gives npos and substr keeps the whole name, so "fr" matches and
  // "fra" does not.
  return locale.substr(0, locale.find_first_of("_.@")) == "fr";
}
} // namespace

bool IsFrenchLocaleName(const char* name)
{
  return name != nullptr && LocaleNamesFrench(name);
}

bool IsSystemLanguageFrench()
{
  // LANGUAGE is a colon-separated priority list; only its first entry decides.
  if (const char* list = std::getenv("LANGUAGE"); list != nullptr && list[0] != '\0')
  {
    const std::string_view entries(list);
    const std::string_view first = entries.substr(0, entries.find(':'));
    // A list such as ":en" falls through to the locale variables.
    if (!first.empty())
      return LocaleNamesFrench(first);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0')
      return IsFrenchLocaleName(value);
  }
  return false;
}
} // namespace iplug
