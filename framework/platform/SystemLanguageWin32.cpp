#include "SystemLanguage.h"

#include <windows.h>

namespace iplug
{

bool IsSystemLanguageFrench()
{
  // The primary language is the low ten bits of a language identifier; French has the same one
  // in every region.
  constexpr unsigned kPrimaryLanguageMask = 0x3FF;
  return (static_cast<unsigned>(GetUserDefaultUILanguage()) & kPrimaryLanguageMask) == LANG_FRENCH;
}

} // namespace iplug
