/*
 * Checks how a plug-in object picks up the stored language, changes it and offers it in the menu.
 * A test prepares the file and the variables first and then builds the object, because mLanguage
 * is already filled in when construction ends. SetLanguage is the path that reaches the file and
 * the restart notice; the tests of the shown language assign mLanguage directly and so leave the
 * disk alone. Cases that need a system language the process can't take are skipped, not failed.
 */
#include "core/LanguageMenu.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/platform/SystemLanguage.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// The preference is written in text mode: its line ends as the platform ends lines.
#if defined(_WIN32)
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

// Each test gets its own preference folder and an English or French system.
class LanguageSetting : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Redirecting the data folder before an object exists keeps the tests from reading or
    // replacing the real preference of the user who runs them.
    mEnv.Set("LOCALAPPDATA", mFolder.Path().string());
    SetSystemFrench(false);
  }

  // True when the system now has the asked language. Windows fixes the user's language for the
  // whole process, so only the cases of the language it runs in can be checked there (the Windows
  // suite runs these tests once in each).
  bool SetSystemFrench(bool french)
  {
    // These three are asked before LANG, so a value left in any of them would hide the one set
    // below.
    mEnv.Unset("LANGUAGE");
    mEnv.Unset("LC_ALL");
    mEnv.Unset("LC_MESSAGES");
    mEnv.Set("LANG", french ? "fr_CA.UTF-8" : "en_US.UTF-8");
    return iplug::IsSystemLanguageFrench() == french;
  }

  std::filesystem::path PreferencePath() const { return mFolder.Path() / "Talvern" / "Quorvel" / "language.txt"; }

  // An output stream doesn't create folders, so they are made first. Binary mode lets a test
  // choose the line end itself.
  void WritePreference(const std::string& bytes)
  {
    std::filesystem::create_directories(PreferencePath().parent_path());
    std::ofstream(PreferencePath(), std::ios::binary) << bytes;
  }

  std::string ReadPreference() const
  {
    std::ifstream file(PreferencePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  std::unique_ptr<TalvernQuorvel> NewPlug() { return std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{}); }

  // Members are destroyed in reverse order, so mEnv restores the variables before mFolder goes
  // away.
  TemporaryFolder mFolder;
  ScopedEnvironment mEnv;
};

TEST_F(LanguageSetting, NewInstancesReadThePreference)
{
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageAuto);   // no file yet
  WritePreference("fr\r\n");
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageFrench);
  WritePreference("en\n");
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageEnglish);
  // The file with "en" still exists under the old folder. Getting auto shows that the path is
  // worked out again for each new object and not kept from the first one.
  mEnv.Unset("LOCALAPPDATA");
  mEnv.Set("XDG_DATA_HOME", (mFolder.Path() / "elsewhere").string());
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageAuto);
}

TEST_F(LanguageSetting, SetLanguageWritesTheFileAndShowsTheRestartNotice)
{
  auto plug = NewPlug();
  // Set by hand so that the closing of the about view by SetLanguage can be seen.
  plug->mAboutVisible = true;
  plug->SetLanguage(kLanguageFrench);
  EXPECT_EQ(plug->mLanguage, kLanguageFrench);
  EXPECT_EQ(ReadPreference(), "fr" + kLineEnd);
  EXPECT_FALSE(plug->mAboutVisible);
  EXPECT_TRUE(plug->mRestartNoticeVisible);

  // Going back to auto writes the word "auto"; the file isn't deleted.
  plug->SetLanguage(kLanguageAuto);
  EXPECT_EQ(ReadPreference(), "auto" + kLineEnd);
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageAuto);
}

TEST_F(LanguageSetting, SameOrUnknownValueChangesNothing)
{
  auto plug = NewPlug();
  // The first value equals the current setting and the others match no language. The cast is
  // needed because a braced list in a range-for must hold a single type, and the enumerator would
  // not match the ints.
  for (int value : {static_cast<int>(kLanguageAuto), 3, -1, 1000})
  {
    plug->SetLanguage(value);
    EXPECT_EQ(plug->mLanguage, kLanguageAuto) << value;
    EXPECT_FALSE(plug->mRestartNoticeVisible) << value;
    EXPECT_FALSE(std::filesystem::exists(PreferencePath())) << value;
  }
}

TEST_F(LanguageSetting, UnwritablePreferenceStillChangesThisInstance)
{
  std::filesystem::create_directories(mFolder.Path() / "Talvern");
  // The unnamed stream closes at the end of the statement, so the blocking file is complete before
  // the object is built.
  std::ofstream(mFolder.Path() / "Talvern" / "Quorvel") << "in the way";
  auto plug = NewPlug();
  plug->SetLanguage(kLanguageEnglish);
  EXPECT_EQ(plug->mLanguage, kLanguageEnglish);
  EXPECT_TRUE(plug->mRestartNoticeVisible);
  EXPECT_EQ(NewPlug()->mLanguage, kLanguageAuto);
}

TEST_F(LanguageSetting, UseEnglishUIFollowsSettingThenSystem)
{
  struct Case { int language; bool systemFrench; bool english; };
  const Case cases[] = {
    {kLanguageAuto, false, true},   {kLanguageAuto, true, false},
    {kLanguageFrench, false, false}, {kLanguageFrench, true, false},
    {kLanguageEnglish, false, true}, {kLanguageEnglish, true, true},
  };
  // One object serves all the cases, although the system language changes after its construction,
  // so UseEnglishUI has to ask for it at each call.
  auto plug = NewPlug();
  for (const Case& c : cases)
  {
    if (!SetSystemFrench(c.systemFrench))
      continue;
    plug->mLanguage = c.language;
    EXPECT_EQ(plug->UseEnglishUI(), c.english) << c.language << " " << c.systemFrench;
  }
}

TEST_F(LanguageSetting, MenuHoldsThreeItemsInTheEditorLanguage)
{
  struct Case { int language; bool systemFrench; const char* first; int checked; };
  const Case cases[] = {
    {kLanguageAuto, false, "Auto (system)", 0},
    {kLanguageFrench, false, "Auto (syst\xC3\xA8me)", 1},
    {kLanguageEnglish, true, "Auto (system)", 2},
    {kLanguageAuto, true, "Auto (syst\xC3\xA8me)", 0},
  };
  auto plug = NewPlug();
  iplug::IPopupMenu menu;
  for (const Case& c : cases)
  {
    if (!SetSystemFrench(c.systemFrench))
      continue;
    plug->mLanguage = c.language;
    // Leftover items, a check mark and a chosen index show that FillLanguageMenu clears the menu
    // before filling it. Without that the count would be 5 in the first case.
    menu.AddItem("left over");
    menu.AddItem("from before", -1, iplug::IPopupMenu::Item::kChecked);
    menu.SetChosenItemIdx(1);
    FillLanguageMenu(menu, *plug);

    // Stops here on a wrong count, since the lines below use the items at 0 to 2 without a null
    // check.
    ASSERT_EQ(menu.NItems(), 3);
    EXPECT_EQ(menu.GetChosenItemIdx(), -1);
    EXPECT_STREQ(menu.GetItem(0)->GetText(), c.first);
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // "a" of "ais" is one. In "\xA8me" the "m" ends the escape by itself.
    EXPECT_EQ(std::string(menu.GetItem(1)->GetText()), "Fran\xC3\xA7" "ais");
    EXPECT_STREQ(menu.GetItem(2)->GetText(), "English");
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(menu.GetItem(i)->GetChecked(), i == c.checked) << c.language << " item " << i;
      EXPECT_EQ(menu.GetItem(i)->GetTag(), -1);
    }
  }
}
} // namespace
