// The brand, the about panel and the language restart notice as a user meets them: what a click
// shows and hides, where the links go, and the notice that a new language brings.
#include "EditorControlLookup.h"
#include "EditorHarness.h"
#include "GeometryPrinters.h"

#include "editor/BrennickAbout.h"
#include "editor/BrennickBrand.h"
#include "editor/FaceplateGeometry.h"
#include "editor/LanguageRestartModal.h"
#include "editor/ProductLinks.h"
#include "editor/QuorvelFaceplate.h"
#include "framework/graphics/BitmapCache.h"
#include "framework/graphics/IGraphicsPlatform.h"
#include "tests/core/ScopedEnvironment.h"
#include "tests/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::EditorOptions;

// The window's side of opening a web address: what reached it, and whether it "opened".
class RecordingPlatform : public iplug::IGraphicsPlatform
{
public:
  void HideMouseCursor(bool hide) override { (void)hide; }
  bool OpenURL(const char* url) override
  {
    // The address is recorded before the result is known, so a refused opening still appears in
    // mOpened.
    mOpened.emplace_back(url);
    return mSucceeds;
  }
  std::vector<std::string> mOpened;
  // What OpenURL reports back. The links test sets it to false before its second click.
  bool mSucceeds = true;
};

// Each test writes its language choices into a folder of its own, on an English system.
class AboutPanel : public ::testing::Test
{
protected:
  // Runs before the test body, so the environment is in place before Open builds an editor.
  // LANGUAGE, LC_ALL and LC_MESSAGES would take precedence over LANG; one left over from the
  // developer's machine could change what the automatic language resolves to.
  void SetUp() override
  {
    mEnv.Set("LOCALAPPDATA", mFolder.Path().string());
    mEnv.Unset("LANGUAGE");
    mEnv.Unset("LC_ALL");
    mEnv.Unset("LC_MESSAGES");
    mEnv.Set("LANG", "en_US.UTF-8");
  }

  // The caller owns the editor, and the references and control pointers a test takes from it last
  // no longer than it does. The language defaults to English, not to automatic.
  std::unique_ptr<EditorHarness> Open(bool edu, bool expert, int language = kLanguageEnglish)
  {
    EditorOptions o;
    o.mEduView = edu;
    o.mExpertPanelOpen = expert;
    o.mLanguage = language;
    return std::make_unique<EditorHarness>(o);
  }

  static void ClickCentre(EditorHarness& editor, const iplug::IRECT& r) { editor.Click(r.MW(), r.MH()); }

  // Turns an area measured from the panel's top left corner into window coordinates. The compact
  // panel starts at (140, 232), so an area at (10, 20) lands at (150, 252). View and expert panel
  // are read from the plugin on each call, because both move the panel.
  static iplug::IRECT AboutArea(const TalvernQuorvel& plug, const iplug::IRECT& area)
  {
    const iplug::IRECT panel = GetAboutPanelRect(plug.mEduView, plug.mExpertPanelOpen);
    return area.GetTranslated(panel.L, panel.T);
  }

  // The same shift for areas of the restart card, which has its own origin: (180, 296) in the
  // compact view.
  static iplug::IRECT NoticeArea(const TalvernQuorvel& plug, const iplug::IRECT& area)
  {
    const iplug::IRECT card = GetRestartModalRect(plug.mEduView, plug.mExpertPanelOpen);
    return area.GetTranslated(card.L, card.T);
  }

  // Opens the about panel's language menu and chooses item i.
  static void ChooseLanguage(EditorHarness& editor, int i)
  {
    // The about panel must already be open, or this click finds no language area. Callers pass the
    // kLanguage constants as i, so the order of the menu items has to match their values. A failed
    // ASSERT_TRUE returns from this helper only; the calling test goes on.
    ClickCentre(editor, AboutArea(editor.Plug(), kAboutLanguageRect));
    ASSERT_TRUE(editor.Graphics().IsPopupMenuOpen());
    ClickCentre(editor, editor.Graphics().GetPopupMenuItemRect(i));
  }

  // A veil (alpha, 2, 7, 12) laid over what was there before: 197 for the about panel, 203 for
  // the restart notice.
  static ::testing::AssertionResult IsVeiled(const Rgba8& before, const Rgba8& after, int alpha = 197)
  {
    // Plain alpha blending in whole numbers. A red of 220 under alpha 197 gives (220 * 58 + 2 *
    // 197) / 255 = 51, and under alpha 203 it gives 46.
    const auto veiled = [alpha](int under, int veil) { return (under * (255 - alpha) + veil * alpha) / 255; };
    const Rgba8 expected{veiled(before.r, 2), veiled(before.g, 7), veiled(before.b, 12), 255};
    // Two steps per channel allow for rounding. That still separates the two veils on a bright
    // pixel (51 against 46), but not on a dark one: a red of 10 gives 3 under both. The alpha
    // channel is not compared.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (near(after.r, expected.r) && near(after.g, expected.g) && near(after.b, expected.b))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << after.r << ", " << after.g << ", " << after.b << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
  }

  // The brightest pixel of the product name in the header, where a veil shows most.
  static std::pair<float, float> BrightestTitlePixel(EditorHarness& editor)
  {
    // Draws first, so the search sees the current state. Call it with both notices hidden, or the
    // pixel found is already veiled.
    editor.DrawFrame();
    std::pair<float, float> best{20.f, 20.f};
    // Starting below zero lets the first pixel win even if it is black. Later ones must be
    // strictly brighter, so among equals the topmost, then leftmost, is kept.
    int bestSum = -1;
    for (float y = 20.f; y < 60.f; y += 1.f)
      for (float x = 20.f; x < 200.f; x += 1.f)
      {
        const Rgba8 p = editor.PixelAt(x, y);
        if (p.r + p.g + p.b > bestSum)
        {
          bestSum = p.r + p.g + p.b;
          best = {x, y};
        }
      }
    return best;
  }

  TemporaryFolder mFolder;
  ScopedEnvironment mEnv;
};

TEST_F(AboutPanel, TheBrandShowsTheVeilAndPanelAndAClickOutsideOrOnTheCloseBoxHidesThem)
{
  struct Case
  {
    bool edu, expert;
    iplug::IRECT panel;
  };
  const Case cases[] = {
    {false, false, iplug::IRECT(140.f, 232.f, 660.f, 568.f)},
    {true, true, iplug::IRECT(510.f, 204.f, 1030.f, 540.f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.edu ? "educational, expert panel open" : "compact");
    auto editor = Open(c.edu, c.expert);
    TalvernQuorvel& plug = editor->Plug();
    // Both expected rectangles are 520 by 336; only the position follows the view. Once this
    // holds, c.panel can serve for the clicks below.
    ASSERT_EQ(GetAboutPanelRect(c.edu, c.expert), c.panel);
    // The search stays above y = 60 and the panels start at 204 and 232, so this pixel can be
    // covered by the veil but never by the panel.
    const auto [outsideX, outsideY] = BrightestTitlePixel(*editor);
    const Rgba8 before = editor->PixelAt(outsideX, outsideY);
    // On a dark pixel the veil check would pass with or without a veil, so the test stops here if
    // the title is not bright.
    ASSERT_GT(before.r, 200);

    ClickCentre(*editor, GetBrandRect(c.edu));
    ASSERT_TRUE(plug.mAboutVisible);
    editor->DrawFrame();
    EXPECT_TRUE(IsVeiled(before, editor->PixelAt(outsideX, outsideY)));

    // An empty part of the panel (its text) does nothing.
    editor->Click(c.panel.L + 100.f, c.panel.T + 130.f);
    EXPECT_TRUE(plug.mAboutVisible);
    ClickCentre(*editor, AboutArea(plug, kAboutCloseBoxRect));
    EXPECT_FALSE(plug.mAboutVisible);
    editor->DrawFrame();
    // Compared exactly, without the tolerance of the veil check: closing has to bring back the
    // very same pixel.
    EXPECT_EQ(editor->PixelAt(outsideX, outsideY), before);

    // A click outside closes it, and reaches nothing under the veil: the tab stays as it was.
    ClickCentre(*editor, GetBrandRect(c.edu));
    ClickCentre(*editor, GetExpertTabRect(c.edu, c.expert));
    EXPECT_FALSE(plug.mAboutVisible);
    EXPECT_EQ(plug.mExpertPanelOpen, c.expert);
    EXPECT_TRUE(editor->Handler().Events().empty());
  }
}

TEST_F(AboutPanel, TheLinksReachTheWindowsOpenerWithTheProductsHttpsAddresses)
{
  auto editor = Open(true, false);
  TalvernQuorvel& plug = editor->Plug();
  RecordingPlatform platform;
  editor->Graphics().SetPlatform(&platform);
  ClickCentre(*editor, GetBrandRect(true));
  ClickCentre(*editor, AboutArea(plug, kAboutBrandLinkRect));
  platform.mSucceeds = false; // no browser: nothing happens, the panel stays
  ClickCentre(*editor, AboutArea(plug, kAboutDownloadLinkRect));
  // One entry per click, in click order. The second is there although its opening failed.
  EXPECT_EQ(platform.mOpened, (std::vector<std::string>{kBrandPageUrl, kDownloadPageUrl}));
  // Searching backwards from position 0 can match only at the very start, so this tests for the
  // prefix and not for an address that merely contains it.
  for (const std::string& url : platform.mOpened)
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_TRUE(plug.mAboutVisible);
  // platform is declared after editor and is therefore destroyed first. Without this line the
  // editor would be left with a pointer to a dead object during its own destruction.
  editor->Graphics().SetPlatform(nullptr);
}

TEST_F(AboutPanel, ANewLanguageBringsTheRestartNoticeInThatLanguageUntilOkOrReopening)
{
  auto editor = Open(false, false);
  TalvernQuorvel& plug = editor->Plug();
  iplug::IGraphics& g = editor->Graphics();
  // Used only until the editor is closed; after reopening, the control is looked up again.
  LanguageRestartModal* notice = tqtest::FindControl<LanguageRestartModal>(g);
  ASSERT_NE(notice, nullptr);
  ClickCentre(*editor, GetBrandRect(false));

  // The menu of the current language checks it; choosing it, or nothing, changes nothing.
  ClickCentre(*editor, AboutArea(plug, kAboutLanguageRect));
  ASSERT_TRUE(g.IsPopupMenuOpen());
  // This point lies outside the about panel too. The click may only dismiss the menu: if it also
  // closed the panel, the next ChooseLanguage would find no menu to open.
  editor->Click(5.f, 5.f);
  EXPECT_FALSE(g.IsPopupMenuOpen());
  ChooseLanguage(*editor, kLanguageEnglish);
  EXPECT_TRUE(plug.mAboutVisible);
  EXPECT_FALSE(plug.mRestartNoticeVisible);

  ChooseLanguage(*editor, kLanguageFrench);
  // The choice is stored at once and the notice switches to French images, while the faceplate
  // keeps its English ones until the editor is reopened.
  EXPECT_EQ(plug.mLanguage, kLanguageFrench);
  EXPECT_FALSE(plug.mAboutVisible);
  ASSERT_TRUE(plug.mRestartNoticeVisible);
  EXPECT_EQ(notice->GetNoticeImage().GetResourceName(), "ZTQ_FR_LanguageRestart.png");
  auto* faceplate = tqtest::FindControl<QuorvelFaceplate>(g);
  EXPECT_EQ(faceplate->GetBackground().GetResourceName().rfind("ZTQ_EN_", 0), 0u) << "the rest waits for reopening";
  const iplug::IRECT card = GetRestartModalRect(false, false);
  EXPECT_EQ(card, iplug::IRECT(180.f, 296.f, 620.f, 504.f));
  EXPECT_FALSE(plug.mAboutVisible);
  // The flag is cleared by hand just to measure the unveiled title, then set again, so that the
  // same pixel can be compared under the notice's stronger veil.
  plug.mRestartNoticeVisible = false;
  const auto [titleX, titleY] = BrightestTitlePixel(*editor);
  const Rgba8 before = editor->PixelAt(titleX, titleY);
  plug.mRestartNoticeVisible = true;
  editor->DrawFrame();
  EXPECT_TRUE(IsVeiled(before, editor->PixelAt(titleX, titleY), 203));
  const Rgba8 okButton = editor->PixelAt(card.L + kRestartOkRect.L + 5.f, card.T + kRestartOkRect.MH());
  EXPECT_GT(okButton.r, okButton.b + 30) << "the card's amber OK button";

  // Modal: the brand, the tab and the card's own text do nothing; OK closes it.
  ClickCentre(*editor, GetBrandRect(false));
  ClickCentre(*editor, GetExpertTabRect(false, false));
  editor->Click(card.L + 60.f, card.T + 100.f);
  EXPECT_TRUE(plug.mRestartNoticeVisible);
  EXPECT_FALSE(plug.mAboutVisible);
  EXPECT_FALSE(plug.mExpertPanelOpen);
  ClickCentre(*editor, NoticeArea(plug, kRestartOkRect));
  EXPECT_FALSE(plug.mRestartNoticeVisible);

  // Back to automatic (English here) from the about panel; its close box hides the notice too.
  ClickCentre(*editor, GetBrandRect(false));
  // Going from French to automatic counts as a new language and brings the notice again. Its image
  // is English because SetUp made the system English.
  ChooseLanguage(*editor, kLanguageAuto);
  ASSERT_TRUE(plug.mRestartNoticeVisible);
  EXPECT_EQ(notice->GetNoticeImage().GetResourceName(), "ZTQ_EN_LanguageRestart.png");
  ClickCentre(*editor, NoticeArea(plug, kRestartCloseBoxRect));
  EXPECT_FALSE(plug.mRestartNoticeVisible);

  // Reopening the editor with a notice up shows none.
  plug.SetLanguage(kLanguageFrench);
  ASSERT_TRUE(plug.mRestartNoticeVisible);
  editor->Close();
  editor->Open();
  EXPECT_FALSE(plug.mRestartNoticeVisible);
  EXPECT_FALSE(plug.mAboutVisible);
  editor->DrawFrame();
  EXPECT_FALSE(tqtest::FindControl<LanguageRestartModal>(editor->Graphics())->IsHit(10.f, 10.f));
  EXPECT_EQ(tqtest::FindControl<QuorvelFaceplate>(editor->Graphics())->GetBackground().GetResourceName().rfind(
              "ZTQ_FR_", 0),
            0u);
  // Nothing in this whole test, language changes included, may reach the host as a parameter
  // event.
  EXPECT_TRUE(editor->Handler().Events().empty());
}

TEST_F(AboutPanel, TheNoticesComeLastWithTheRestartNoticeOnTopAndBothLanguagesLoaded)
{
  // The bitmap cache is shared by all editors. The second round therefore also shows that the
  // English images left it with the first editor, which is destroyed at the end of its round.
  for (const bool english : {true, false})
  {
    auto editor = Open(true, true, english ? kLanguageEnglish : kLanguageFrench);
    const iplug::IGraphics& g = editor->Graphics();
    const int n = g.NControls();
    ASSERT_GE(n, 3);
    // Controls attached later are drawn over earlier ones, so the last three places decide what
    // covers what: brand, then about panel, then restart notice.
    EXPECT_NE(dynamic_cast<BrennickBrand*>(g.GetControl(n - 3)), nullptr);
    EXPECT_NE(dynamic_cast<BrennickAbout*>(g.GetControl(n - 2)), nullptr);
    auto* notice = dynamic_cast<LanguageRestartModal*>(g.GetControl(n - 1));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(g.GetControl(n - 3)->GetRECT(), iplug::IRECT(1085.f, 701.f, 1245.f, 733.f));
    // Both notices span the whole window and not just their panel or card, which lets them veil
    // everything and catch clicks outside.
    EXPECT_EQ(g.GetControl(n - 2)->GetRECT(), iplug::IRECT(0.f, 0.f, 1540.f, 744.f));
    EXPECT_EQ(notice->GetRECT(), iplug::IRECT(0.f, 0.f, 1540.f, 744.f));
    EXPECT_FALSE(g.GetControl(n - 2)->IsHit(10.f, 10.f)) << "hidden notices take no clicks";

    iplug::BitmapCache& cache = iplug::BitmapCache::Get();
    const char* own = english ? "ZTQ_EN_" : "ZTQ_FR_";
    const char* other = english ? "ZTQ_FR_" : "ZTQ_EN_";
    for (const char* name : {"ScInactive", "ScActive", "ScInternal", "AdvancedPanelEdu", "AdvancedPanelPro", "ScHz",
                             "ExpertOpenActive", "ExpertOpen", "ExpertClosedActive", "ExpertClosed", "AboutPanel"})
    {
      EXPECT_NE(cache.Find((std::string(own) + name + ".png").c_str()), nullptr) << own << name;
      EXPECT_EQ(cache.Find((std::string(other) + name + ".png").c_str()), nullptr) << other << name;
    }
    // The notice speaks the newly chosen language while the rest still shows the old one, so it
    // needs both images whichever language the editor opened in.
    EXPECT_NE(cache.Find("ZTQ_EN_LanguageRestart.png"), nullptr);
    EXPECT_NE(cache.Find("ZTQ_FR_LanguageRestart.png"), nullptr);
  }
}
} // namespace
