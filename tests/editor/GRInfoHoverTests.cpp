// The gain-reduction card: shown while the mouse rests on the "GR" label, following it, hidden
// under the about panel and the restart notice, and ended by a resize.
#include "GeometryPrinters.h"
#include "OverlayTestSupport.h"

#include "editor/GRInfoHover.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using iplug::IRECT;
using tqtest::Attached;
using tqtest::EditorHarness;
using tqtest::RegionPixels;

// The zone is half open: its left and top edges hit, its right and bottom edges miss. In the
// educational view it runs from 672 to 714 across and 96 to 142 down, so 713.9, 141.9 is inside
// and x = 714 outside. The compact view's zone starts at x = 565 and ends before 607.
TEST(GRInfoHover, TheZoneIsTheGrLabelOfEachView)
{
  struct Case
  {
    bool edu;
    float x, y;
    bool hit;
  };
  const Case cases[] = {
    {true, 672.f, 96.f, true},    {true, 713.9f, 141.9f, true}, {true, 714.f, 120.f, false},
    {true, 671.9f, 120.f, false}, {true, 690.f, 142.f, false},  {true, 690.f, 95.9f, false},
    {false, 565.f, 96.f, true},   {false, 606.9f, 120.f, true}, {false, 607.f, 120.f, false},
    {false, 690.f, 120.f, false},
  };
  for (const bool expert : {false, true})
    for (const bool edu : {false, true})
    {
      EditorHarness editor({.mEduView = edu, .mExpertPanelOpen = expert});
      const GRInfoHover& card = Attached<GRInfoHover>(editor);
      // The control's rectangle is the whole window, 260 wider on the right with the expert panel
      // open, since the card may be drawn far from its zone.
      EXPECT_EQ(card.GetRECT(), IRECT(0, 0, edu ? 1280 : 800, edu ? 744 : 800).GetPadded(0, 0, expert ? 260 : 0, 0));
      for (const Case& c : cases)
      {
        if (c.edu != edu)
          continue;
        // Hit testing has to be narrower than the rectangle; otherwise this window-sized overlay
        // would take the mouse from the controls beneath it.
        EXPECT_EQ(editor.Graphics().GetMouseControl(c.x, c.y) == &card, c.hit) << c.x << ", " << c.y;
      }
    }
}

TEST(GRInfoHover, TheCardFollowsTheMouseInsideTheZoneAndGoesWhenItLeaves)
{
  EditorHarness editor({.mEduView = true});
  GRInfoHover& card = Attached<GRInfoHover>(editor);
  // Encloses the first card position checked below, so a card drawn there must change these
  // pixels.
  const IRECT cardArea(500, 0, 900, 120);
  editor.DrawFrame();
  const std::vector<Rgba8> without = RegionPixels(editor, cardArea);

  editor.Move(690.f, 120.f);
  ASSERT_TRUE(card.IsHovering());
  EXPECT_EQ(card.GetCardRect(), IRECT(510, 8, 870, 106)) << "centred on the mouse, kept 8 below the top";
  editor.DrawFrame();
  EXPECT_FALSE(RegionPixels(editor, cardArea) == without);

  // Moving by 10, 10 shifts the card by the same amount. It is 360 by 98 with its bottom edge 14
  // above the mouse: 130 - 14 = 116.
  editor.Move(700.f, 130.f);
  EXPECT_EQ(card.GetCardRect(), IRECT(520, 18, 880, 116));

  // x is still within the zone; y = 160 alone, below the edge at 142, ends the hover.
  editor.Move(690.f, 160.f);
  EXPECT_FALSE(card.IsHovering());
  editor.DrawFrame();
  EXPECT_TRUE(RegionPixels(editor, cardArea) == without);
}

TEST(GRInfoHover, NotShownUnderTheAboutPanelOrTheRestartNotice)
{
  for (const bool about : {true, false})
  {
    // A new editor for each notice, so the flag and hover of one pass cannot affect the other.
    EditorHarness editor({.mEduView = true});
    GRInfoHover& card = Attached<GRInfoHover>(editor);
    const IRECT cardArea(500, 0, 900, 120);
    editor.Move(690.f, 120.f);
    ASSERT_TRUE(card.IsHovering());
    (about ? editor.Plug().mAboutVisible : editor.Plug().mRestartNoticeVisible) = true;
    // The flag was set without a mouse event, so this frame has to leave the card out by itself.
    editor.DrawFrame();
    const std::vector<Rgba8> underNotice = RegionPixels(editor, cardArea);
    EXPECT_NE(editor.Graphics().GetMouseControl(690.f, 120.f), &card);

    editor.Move(10.f, 10.f);
    ASSERT_FALSE(card.IsHovering());
    editor.DrawFrame();
    // The frame drawn after the mouse has left is the reference without a card. Comparing against
    // a frame from before the notice would fail on the notice's own pixels.
    EXPECT_TRUE(RegionPixels(editor, cardArea) == underNotice) << "hidden at once, though the mouse had not moved";
  }
}

TEST(GRInfoHover, AResizeEndsTheHover)
{
  EditorHarness editor({.mEduView = true});
  GRInfoHover& card = Attached<GRInfoHover>(editor);
  editor.Move(690.f, 120.f);
  ASSERT_TRUE(card.IsHovering());
  // The flag has to be set before SetUIScale, which applies the new size even at an unchanged
  // scale: 1280 + 260 = 1540 wide.
  editor.Plug().mExpertPanelOpen = true;
  editor.Plug().SetUIScale(1.f);
  EXPECT_FALSE(card.IsHovering());
  EXPECT_EQ(card.GetRECT(), IRECT(0, 0, 1540, 744));
}
} // namespace
