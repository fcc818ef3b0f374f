// The plug-in's language setting: English, French or the system's choice. It follows the shared
// preference file and takes full effect at the next editor opening.

#include "TalvernQuorvel.h"

#include "LanguagePreference.h"
#include "framework/platform/SystemLanguage.h"

void TalvernQuorvel::SetLanguage(int language)
{
  // Only the three known settings are stored: a stray menu index must not become a setting that
  // the file cannot hold and the menu cannot show.
  if (language < kLanguageAuto || language > kLanguageEnglish)
    return;
  if (language == mLanguage)
    return;
  mLanguage = language;
  // A failed write keeps the new setting for this instance only; nothing to report.
  WriteLanguageFile(GetLanguageFilePath(), language);
  mAboutVisible = false;
  mRestartNoticeVisible = true;
}

bool TalvernQuorvel::UseEnglishUI() const
{
  switch (mLanguage)
  {
    case kLanguageFrench: return false;
    case kLanguageEnglish: return true;
    default: return !iplug::IsSystemLanguageFrench();
  }
}
