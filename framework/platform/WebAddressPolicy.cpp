/*
 * Accepts or rejects an address by its bytes alone, looking no further into the host than its
 * first character.
 */
#include "WebAddressOpener.h"

#include <cstring>

namespace iplug
{
namespace
{
constexpr size_t kMaxWebAddressLength = 2048;
} // namespace

bool IsOpenableWebAddress(const char* url)
{
  if (!url)
    return false;
  const size_t length = std::strlen(url);
  constexpr char kScheme[] = "https://";
  constexpr size_t kSchemeLength = sizeof(kScheme) - 1;
  // Eight bytes would be the bare scheme, so nine is the shortest length that passes; 2048 passes
  // and 2049 does not.
  if (length <= kSchemeLength || length > kMaxWebAddressLength)
    return false;
  for (size_t i = 0; i < kSchemeLength; ++i)
  {
    char c = url[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i])
      return false;
  }
  const char first = url[kSchemeLength];
  if (first == '/' || first == '?' || first == '#')
    return false; // no host
  for (size_t i = 0; i < length; ++i)
  {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c >= 0x7F)
      return false;
  }
  return true;
}

} // namespace iplug
