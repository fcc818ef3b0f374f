// The automatic language follows the user's interface language, which Wine takes from LANG when
// the process starts; the test run sets both LANG and the language it expects.
#include "core/TalvernQuorvel.h"
#include "framework/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

TEST(SystemLanguage, FollowsTheUserInterfaceLanguage)
{
  const char* expected = std::getenv("TQ_EXPECTED_UI_LANGUAGE");
  if (expected == nullptr)
    GTEST_SKIP() << "run with TQ_EXPECTED_UI_LANGUAGE=fr or en";
  const bool french = std::string(expected) == "fr";
  EXPECT_EQ(iplug::IsSystemLanguageFrench(), french) << "language id " << std::hex << GetUserDefaultUILanguage();

  TalvernQuorvel plug{iplug::InstanceInfo{}};
  plug.mLanguage = kLanguageAuto;
  EXPECT_EQ(plug.UseEnglishUI(), !french);
}
