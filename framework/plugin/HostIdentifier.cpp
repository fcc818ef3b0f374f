/*
 * Lowercases the ASCII letters of an application name and searches it for a known fragment, so
 * case and position do not matter.
 */
#include "HostIdentifier.h"

#include <string>

namespace iplug
{

EHost LookUpHost(const char* applicationName)
{
  if (!applicationName)
    return kHostUnknown;
  std::string lower(applicationName);
  for (char& c : lower)
  {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower.find("presonus") != std::string::npos)
    return kHostPreSonus;
  return kHostUnknown;
}

} // namespace iplug
