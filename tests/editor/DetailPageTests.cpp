// The detail pages of the educational view: which page shows in which character and view, where
// its panel lies, opening and closing by the character description and by a click on the page,
// also when the clicks come quickly, and a page that stays while a value is typed.
#include "GeometryPrinters.h"
#include "OverlayTestSupport.h"

#include "editor/FaceplateGeometry.h"
#include "editor/GRInfoHover.h"
#include "editor/ModelInfo.h"
#include "editor/QuorvelTooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using iplug::IRECT;
using tqtest::Attached;
using tqtest::EditorHarness;
using tqtest::RegionPixels;

// Looks the overlay up on each call and returns the state it works with, not a copy. Writing
// mDetailPage through it is how these tests open and close a page without a click.
talvern::tooltip_visual::State& StateOf(EditorHarness& editor)
{
  return *Attached<QuorvelTooltip>(editor).GetState();
}

// Cuts the 7 characters of product and language prefix and the 4 of ".png", so the checks hold in
// either language: "ZTQ_EN_Detail_00.png" has 20 characters, and the 9 from position 7 are
// "Detail_00". Names of 11 characters or fewer come back whole, which also keeps the subtraction
// from wrapping around.
std::string ImageName(const iplug::IBitmap& b)
{
  const std::string& name = b.GetResourceName();
  return name.size() > 11 ? name.substr(7, name.size() - 11) : name;
}

TEST(DetailPage, CleanShowsTheAdvicePagesAndTheOthersOnlyTheirOwnInTheEducationalView)
{
  // stored is the page left in the state, shown the one the view may display, with -1 for none.
  struct Case
  {
    int character;
    bool edu;
    int stored;
    int shown;
  };
  const Case cases[] = {
    {kCompressorClean, true, 5, 5},
    {kCompressorClean, true, 0, 0},
    {kCompressorClean, true, talvern::kDetailPageReleaseAlert, talvern::kDetailPageReleaseAlert},
    {kCompressorClean, true, talvern::kDetailPageOpto, -1}, // left from before the host changed the character
    {kCompressorClean, true, 40, -1},
    {kCompressorClean, true, -1, -1},
    {kCompressorClean, false, 5, -1}, // the compact view has no page
    {kCompressorOpto, true, talvern::kDetailPageOpto, talvern::kDetailPageOpto},
    {kCompressorOpto, true, 5, -1},
    {kCompressorOpto, true, talvern::kDetailPageFet, -1},
    {kCompressorFet, true, talvern::kDetailPageFet, talvern::kDetailPageFet},
    {kCompressorFet, false, talvern::kDetailPageFet, -1},
    {kCompressorVca, true, talvern::kDetailPageVca, talvern::kDetailPageVca},
  };
  // One editor serves all cases, so each case has to set character, view and page itself. The page
  // is written last, so that nothing the change of character does can overwrite it.
  EditorHarness editor({.mEduView = true});
  for (const Case& c : cases)
  {
    editor.SetParam(kCompressorType, c.character);
    // Flipping the flag without a resize is enough here, because no frame is drawn and
    // GetShownDetailPage is asked directly.
    editor.Plug().mEduView = c.edu;
    StateOf(editor).mDetailPage = c.stored;
    EXPECT_EQ(GetShownDetailPage(editor.Plug(), StateOf(editor)), c.shown)
      << "character " << c.character << " edu " << c.edu << " stored " << c.stored;
  }
}

TEST(DetailPage, PanelsAndImagesOfTheAdviceAndCharacterPages)
{
  // All panels share left, right and bottom edges and are 595 wide. Advice and alert pages are 146
  // high, character pages 210, growing upwards from 498.
  EXPECT_EQ(GetDetailPanelRect(5), IRECT(41, 352, 636, 498));
  EXPECT_EQ(GetDetailPanelRect(talvern::kDetailPageGrAlert), IRECT(41, 352, 636, 498));
  EXPECT_EQ(GetDetailPanelRect(talvern::kDetailPageFet), IRECT(41, 288, 636, 498));

  EditorHarness editor({.mEduView = true});
  const QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(0)), "Detail_00");
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(21)), "Detail_21");
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(talvern::kDetailPageOpto)), "OptoDetail");
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(talvern::kDetailPageFet)), "FetDetail");
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(talvern::kDetailPageVca)), "VcaDetail");
  // A stale id never reads past the pages.
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(40)), "Detail_22");
  // Ids out of range are clamped at both ends: 40 gave page 22 and -7 gives page 0.
  EXPECT_EQ(ImageName(tooltip.GetDetailPageImage(-7)), "Detail_00");
  // Relies on the page ids running without gaps from 0 to kDetailPageVca. A new page or a changed
  // panel size needs an image of exactly the matching size.
  for (int page = 0; page <= talvern::kDetailPageVca; ++page)
  {
    const iplug::IBitmap& image = tooltip.GetDetailPageImage(page);
    EXPECT_EQ(image.W(), GetDetailPanelRect(page).W()) << page;
    EXPECT_EQ(image.H(), GetDetailPanelRect(page).H()) << "the image fills its panel, page " << page;
  }
}

// The panel is drawn where the page says, and nowhere while no page is shown.
TEST(DetailPage, ThePageIsDrawnInItsPanel)
{
  for (const int character : {kCompressorClean, kCompressorFet})
  {
    EditorHarness editor({.mEduView = true, .mCharacter = character});
    const int page = character == kCompressorFet ? talvern::kDetailPageFet : 5;
    const IRECT panel = GetDetailPanelRect(page);
    // A strip 16 high that ends 4 above the panel. For page 5 it covers 332 to 348, which lies
    // inside the taller character panel, so an advice page drawn at the wrong height shows up
    // here.
    const IRECT above(panel.L, panel.T - 20.f, panel.R, panel.T - 4.f);
    editor.DrawFrame();
    const std::vector<Rgba8> before = RegionPixels(editor, panel);
    const std::vector<Rgba8> aboveBefore = RegionPixels(editor, above);
    StateOf(editor).mDetailPage = page;
    editor.DrawFrame();
    EXPECT_FALSE(RegionPixels(editor, panel) == before);
    EXPECT_TRUE(RegionPixels(editor, above) == aboveBefore) << "nothing above the panel";
    // Back to no page: the panel's area must match the first frame pixel for pixel.
    StateOf(editor).mDetailPage = -1;
    editor.DrawFrame();
    EXPECT_TRUE(RegionPixels(editor, panel) == before);
  }
}

TEST(DetailPage, ALeftClickOnThePageClosesItAndNothingElseOfTheOverlayTakesTheMouse)
{
  EditorHarness editor({.mEduView = true});
  auto& s = StateOf(editor);
  s.mDetailPage = 5;
  const QuorvelTooltip* tooltip = &Attached<QuorvelTooltip>(editor);

  // y 345 is above the advice panel's top at 352 but would be inside a character panel, which
  // starts at 288. The hit area has to follow the page shown.
  EXPECT_NE(editor.Graphics().GetMouseControl(300.f, 345.f), tooltip) << "above the advice page's panel";
  EXPECT_NE(editor.Graphics().GetMouseControl(640.f, 400.f), tooltip);
  // The top left corner belongs to the panel; the right edge at 636 does not.
  EXPECT_EQ(editor.Graphics().GetMouseControl(41.f, 352.f), tooltip);
  EXPECT_NE(editor.Graphics().GetMouseControl(636.f, 497.f), tooltip) << "right edge excluded";

  editor.Click(300.f, 400.f, iplug::IMouseMod(false, true));
  EXPECT_EQ(s.mDetailPage, 5) << "a right click leaves it";
  editor.Click(300.f, 400.f);
  EXPECT_EQ(s.mDetailPage, -1);
  EXPECT_NE(editor.Graphics().GetMouseControl(300.f, 400.f), tooltip) << "no page, no hit";

  // The character pages reach higher.
  EditorHarness fet({.mEduView = true, .mCharacter = kCompressorFet});
  StateOf(fet).mDetailPage = talvern::kDetailPageFet;
  // y 300 is hit only because the character panel starts at 288; on an advice page this click
  // would miss.
  fet.Click(300.f, 300.f);
  EXPECT_EQ(StateOf(fet).mDetailPage, -1);
}

TEST(DetailPage, WhileAValueIsTypedThePageStaysAndTakesNoClick)
{
  EditorHarness editor({.mEduView = true});
  auto& s = StateOf(editor);
  s.mDetailPage = 5;
  // Set by hand in place of opening a real entry field. The page is still reported as shown, yet
  // the overlay gives up the mouse over it.
  s.mValueEntryOpen = true;
  EXPECT_EQ(GetShownDetailPage(editor.Plug(), s), 5);
  EXPECT_NE(editor.Graphics().GetMouseControl(300.f, 400.f), &Attached<QuorvelTooltip>(editor));
  editor.Click(300.f, 400.f);
  EXPECT_EQ(s.mDetailPage, 5);
}

TEST(ModelInfo, TheCharacterDescriptionTogglesTheCharactersPageEvenWhenClickedQuickly)
{
  const IRECT& info = kCharacterInfoRect;
  const float x = info.MW();
  const float y = info.MH();
  for (const int character : {kCompressorOpto, kCompressorFet, kCompressorVca})
  {
    EditorHarness editor({.mEduView = true, .mCharacter = character});
    auto& s = StateOf(editor);
    // Asked of the plugin, which knows its current character, so the loop needs no table of pages.
    const int page = editor.Plug().GetModelDetailPageId();
    // Without this hit the clicks below would go to another control, and the checks for -1 could
    // pass for the wrong reason.
    ASSERT_EQ(editor.Graphics().GetMouseControl(x, y), &Attached<ModelInfo>(editor));
    editor.Click(x, y);
    EXPECT_EQ(s.mDetailPage, page);
    editor.Click(x, y);
    EXPECT_EQ(s.mDetailPage, -1);
    // The second press of a double click must count as a click of its own. If it were swallowed,
    // the page would stay open.
    editor.DoubleClick(x, y);
    EXPECT_EQ(s.mDetailPage, -1) << "opened and closed again";
    editor.Click(x, y, iplug::IMouseMod(false, true));
    EXPECT_EQ(s.mDetailPage, -1) << "the right button does nothing";
    // Page 5 is stored but not shown in these characters. The toggle must therefore compare with
    // the character's own page: treating any stored page as open would close it here instead of
    // switching.
    s.mDetailPage = 5; // an advice page from CLEAN
    editor.Click(x, y);
    EXPECT_EQ(s.mDetailPage, page) << "switches to the character's page";
  }

  // CLEAN has no character page, the compact view no pages at all: nothing there to click.
  for (const auto& [character, edu] : {std::pair{kCompressorClean, true}, std::pair{kCompressorFet, false}})
  {
    EditorHarness editor({.mEduView = edu, .mCharacter = character});
    EXPECT_NE(editor.Graphics().GetMouseControl(x, y), &Attached<ModelInfo>(editor));
    editor.Click(x, y);
    // A fresh editor starts at -1, and the click must leave it there.
    EXPECT_EQ(StateOf(editor).mDetailPage, -1);
  }
}

TEST(ModelInfo, TheOverlayRowsComeInTheirPlacesOfTheAttachOrder)
{
  EditorHarness editor({.mEduView = true});
  const iplug::IGraphics& g = editor.Graphics();
  const ModelInfo& info = Attached<ModelInfo>(editor);
  // Only the relative order is checked, not the numbers in these names. It matters because
  // controls attached later are drawn above earlier ones and get the mouse first.
  const int row36 = tqtest::AttachIndex(g, &info);
  const int row54 = tqtest::AttachIndex(g, &Attached<QuorvelTooltip>(editor));
  const int row56 = tqtest::AttachIndex(g, &Attached<GRInfoHover>(editor));
  EXPECT_GT(row36, 1);
  EXPECT_GT(row54, row36);
  EXPECT_GT(row56, row54);
  EXPECT_EQ(info.GetRECT(), IRECT(960, 627, 1235, 681));
}
} // namespace
