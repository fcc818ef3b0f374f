/*
 * Drives the popup menu through the editor's own mouse and key entry points and checks where it
 * opens, what it draws and which answer comes back. A press on the menu control opens the menu,
 * and the next press or key is taken by the menu instead of the controls. The answer arrives in
 * OnPopupMenuSelection, with a null menu for a dismissal, and lands in the log. Tests therefore
 * mostly run as open, act, then compare the log.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

using namespace iplug;
using tqtest::PixelAt;
using tqtest::RecordingControl;
using tqtest::RecordingDelegate;

namespace
{
/** A control that owns its menu, as the editor's selectors do, and opens it on a press. */
class MenuControl : public RecordingControl
{
public:
  MenuControl(const IRECT& r, std::vector<std::string>& log) : RecordingControl(r, "menu", log) {}

  void OnMouseDown(float, float, const IMouseMod&) override
  {
    // Refilled on each press. The separator takes an index too, so the items are 0 Compact, 1
    // Éducatif, 2 separator, 3 disabled and 4 checked, which the tests below rely on.
    mMenu.Clear();
    mMenu.AddItem("Compact")->SetTag(10);
    mMenu.AddItem("Éducatif");
    mMenu.AddSeparator();
    mMenu.AddItem("Disabled", -1, IPopupMenu::Item::kDisabled);
    mMenu.AddItem("Checked")->SetChecked(true);
    GetUI()->CreatePopupMenu(*this, mMenu, GetRECT());
  }

  IPopupMenu mMenu;
};

class PopupMenuTest : public ::testing::Test
{
protected:
  PopupMenuTest() : mGraphics(std::make_unique<IGraphics>(mDelegate, 400, 300, 1.f))
  {
    mGraphics->EnableMouseOver(true);
    mGraphics->SetDoubleClickTime(0.0); // repeated clicks here are single clicks
    mGraphics->AttachPanelBackground(IColor(255, 12, 17, 23));
    // Covers the whole editor, so a press that slipped past the menu would show up in the log.
    mBelow = static_cast<RecordingControl*>(mGraphics->AttachControl(new RecordingControl(IRECT(0, 0, 400, 300), "below", mLog)));
    mMenuControl = static_cast<MenuControl*>(mGraphics->AttachControl(new MenuControl(IRECT(20, 20, 120, 40), mLog)));
  }

  void Open()
  {
    mGraphics->OnMouseDown(30, 30, IMouseMod(true));
    mGraphics->OnMouseUp(30, 30, IMouseMod(true));
    // Drops what setup and the opening click logged, so a test sees only what happens after the
    // menu is open.
    mLog.clear();
    ASSERT_TRUE(mGraphics->IsPopupMenuOpen());
  }

  void ClickItem(int i)
  {
    const IRECT r = mGraphics->GetPopupMenuItemRect(i);
    mGraphics->OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
    mGraphics->OnMouseUp(r.MW(), r.MH(), IMouseMod(true));
  }

  // The log and the delegate come before mGraphics and so outlive it; the controls still write to
  // the log while the editor is being destroyed.
  std::vector<std::string> mLog;
  RecordingDelegate mDelegate;
  // Held by pointer so that a test can destroy the editor early and then look at the log.
  std::unique_ptr<IGraphics> mGraphics;
  RecordingControl* mBelow = nullptr;
  MenuControl* mMenuControl = nullptr;
};
} // namespace

TEST(IPopupMenu, ItemsTextFlagsTagsAndInsertion)
{
  IPopupMenu menu;
  menu.AddItem("b");
  // Inserting at 0 pushes "b" to index 1. The null text that follows is stored as an empty string.
  menu.AddItem("a", 0)->SetTag(7);
  menu.AddItem(nullptr);
  EXPECT_EQ(menu.NItems(), 3);
  EXPECT_STREQ(menu.GetItemText(0), "a");
  EXPECT_STREQ(menu.GetItemText(2), "");
  EXPECT_EQ(menu.GetItem(0)->GetTag(), 7);
  menu.CheckItemAlone(1);
  EXPECT_TRUE(menu.GetItem(1)->GetChecked());
  EXPECT_FALSE(menu.GetItem(0)->GetChecked());
  EXPECT_EQ(menu.GetItem(3), nullptr);
  // Index 9 is beyond the three items, so the choice becomes -1 instead of being kept.
  menu.SetChosenItemIdx(9);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  menu.SetChosenItemIdx(1);
  menu.Clear();
  EXPECT_EQ(menu.NItems(), 0);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
}

TEST_F(PopupMenuTest, OpensBelowTheControlInsideTheEditorAndDrawsAboveEveryControl)
{
  Open();
  const IRECT menu = mGraphics->GetPopupMenuRect();
  EXPECT_FLOAT_EQ(menu.L, 20.f);
  EXPECT_FLOAT_EQ(menu.T, 40.f);
  EXPECT_GE(menu.W(), 100.f);
  mGraphics->Draw();
  // The menu background covers the red control below it.
  const IColor inside = PixelAt(*mGraphics, menu.R - 3, menu.B - 3);
  // The control underneath is drawn with red 200, so a value under 60 can only mean the menu
  // covers it.
  EXPECT_LT(inside.R, 60);
}

TEST_F(PopupMenuTest, MenuAtTheBottomRightCornerStaysInsideTheWindow)
{
  mMenuControl->SetTargetAndDrawRECTs(IRECT(350, 280, 400, 300));
  // The control's top is at 280 and only 20 units lie below that, so the menu has to open upwards.
  mGraphics->OnMouseDown(360, 290, IMouseMod(true));
  const IRECT menu = mGraphics->GetPopupMenuRect();
  EXPECT_LE(menu.R, 400.f);
  EXPECT_LE(menu.B, 300.f);
  EXPECT_GE(menu.T, 0.f);
  EXPECT_LE(menu.B, 280.f); // opened above the control, where there is room
}

TEST_F(PopupMenuTest, ChoiceReturnsToTheReceivingControlWithTheChosenItem)
{
  Open();
  ClickItem(1);
  EXPECT_FALSE(mGraphics->IsPopupMenuOpen());
  // The first "menu" is the control's name and the rest is the logged answer. One entry also
  // proves that the press did not reach the control below.
  EXPECT_EQ(mLog, (std::vector<std::string>{"menu menu 1"}));
  EXPECT_STREQ(mMenuControl->mMenu.GetChosenItem()->GetText(), "Éducatif");
}

TEST_F(PopupMenuTest, SeparatorsAndDisabledItemsAreNotChosenAndKeepTheMenuOpen)
{
  Open();
  ClickItem(2);
  ClickItem(3);
  EXPECT_TRUE(mGraphics->IsPopupMenuOpen());
  EXPECT_TRUE(mLog.empty());
}

TEST_F(PopupMenuTest, EscapeOrAClickOutsideDismissesAndTheClickGoesNoFurther)
{
  Open();
  EXPECT_TRUE(mGraphics->OnKeyDown(30, 30, IKeyPress("", kVK_ESCAPE)));
  EXPECT_FALSE(mGraphics->IsPopupMenuOpen());
  Open();
  mGraphics->OnMouseDown(300, 250, IMouseMod(true));
  mGraphics->OnMouseUp(300, 250, IMouseMod(true));
  EXPECT_FALSE(mGraphics->IsPopupMenuOpen());
  // The second Open cleared the answer to Escape, so this single entry belongs to the click
  // outside.
  EXPECT_EQ(mLog, (std::vector<std::string>{"menu menu none"}));
  EXPECT_EQ(mMenuControl->mMenu.GetChosenItemIdx(), -1);
}

TEST_F(PopupMenuTest, HoverHighlightsAndKeysChoose)
{
  Open();
  const IRECT item = mGraphics->GetPopupMenuItemRect(0);
  mGraphics->OnMouseOver(item.MW(), item.MH(), IMouseMod());
  mGraphics->Draw();
  // Sampled near the right edge, away from the item's text, so the colour is that of the highlight
  // itself.
  const IColor highlight = PixelAt(*mGraphics, item.R - 6, item.MH());
  EXPECT_GT(highlight.R, 200); // gold
  EXPECT_GT(highlight.G, 130);
  // While the menu is open the control under it hears nothing of the mouse.
  EXPECT_TRUE(mLog.empty() || mLog == std::vector<std::string>{"below out"});

  mLog.clear();
  // The hover left item 0 current, so the first step goes to 1 and the second skips 2 and 3 to
  // reach 4.
  mGraphics->OnKeyDown(0, 0, IKeyPress("", kVK_DOWN)); // past the separator and the disabled item
  mGraphics->OnKeyDown(0, 0, IKeyPress("", kVK_DOWN));
  mGraphics->OnKeyDown(0, 0, IKeyPress("\r", kVK_RETURN));
  EXPECT_EQ(mLog, (std::vector<std::string>{"menu menu 4"}));
}

TEST_F(PopupMenuTest, CheckMarkIsDrawnForCheckedItemsOnly)
{
  Open();
  // Moves the pointer off the menu so that no highlighted row adds bright pixels to the count.
  mGraphics->OnMouseOver(-1, -1, IMouseMod());
  mGraphics->Draw();
  const auto brightIn = [this](const IRECT& r) {
    int bright = 0;
    // Scans a strip 16 units wide at the left of the item, where the mark is drawn, and counts
    // pixels with red above 150.
    for (float x = r.L + 4; x < r.L + 20; x += 1)
      for (float y = r.T + 3; y < r.B - 3; y += 1)
        bright += PixelAt(*mGraphics, x, y).R > 150;
    return bright;
  };
  EXPECT_GT(brightIn(mGraphics->GetPopupMenuItemRect(4)), 3);
  EXPECT_EQ(brightIn(mGraphics->GetPopupMenuItemRect(0)), 0);
}

TEST_F(PopupMenuTest, ResizeDismissesWithNoChoice)
{
  Open();
  mGraphics->Resize(400, 300, 1.25f, false);
  EXPECT_FALSE(mGraphics->IsPopupMenuOpen());
  // Only the first entry is compared, because the resize itself may log more after the dismissal.
  EXPECT_EQ(mLog.front(), "menu menu none");
}

TEST_F(PopupMenuTest, ClosingTheEditorWithAMenuOpenSendsNothingToTheDestroyedControls)
{
  Open();
  mGraphics.reset();
  // Only destruction, in reverse attach order; no answer reached the menu's control.
  EXPECT_EQ(mLog, (std::vector<std::string>{"menu destroyed", "below destroyed"}));
}

TEST_F(PopupMenuTest, MalformedUtf8TextIsDrawnWithoutBreakingLaterDrawing)
{
  Open();
  // The byte C3 announces a two-byte character but a space follows, and FF never occurs in UTF-8.
  mMenuControl->mMenu.GetItem(0)->SetText("bad \xC3 \xFF text");
  mGraphics->Draw();
  // A cairo context keeps its first error and ignores all later drawing, so one bad string could
  // blank the editor from then on.
  EXPECT_EQ(cairo_status(mGraphics->GetDrawContext()), CAIRO_STATUS_SUCCESS);
  mGraphics->OnKeyDown(0, 0, IKeyPress("", kVK_ESCAPE));
  mGraphics->Draw();
  EXPECT_EQ(cairo_status(mGraphics->GetDrawContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_GT(PixelAt(*mGraphics, 200, 200).R, 150); // the control below is drawn again
}

TEST_F(PopupMenuTest, AnswerMayOpenTheNextMenu)
{
  class ReopeningControl : public MenuControl
  {
  public:
    using MenuControl::MenuControl;
    void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
    {
      MenuControl::OnPopupMenuSelection(menu, valIdx);
      // Only the first real choice reopens the menu, from inside the answer to the previous one.
      // Dismissals are not counted, because the null check comes first.
      if (menu && ++mAnswers == 1)
        GetUI()->CreatePopupMenu(*this, mMenu, GetRECT());
    }
    int mAnswers = 0;
  };
  auto* c = static_cast<ReopeningControl*>(mGraphics->AttachControl(new ReopeningControl(IRECT(200, 20, 300, 40), mLog)));
  mGraphics->OnMouseDown(210, 30, IMouseMod(true));
  ClickItem(0);
  // The menu opened during the answer must survive the closing of the old one, and it must take a
  // choice of its own.
  EXPECT_TRUE(mGraphics->IsPopupMenuOpen());
  ClickItem(4);
  EXPECT_FALSE(mGraphics->IsPopupMenuOpen());
  EXPECT_EQ(c->mAnswers, 2);
}
