// Where help bubbles, labels and the gain-reduction card go: next to their anchor, inside the
// editor, in every view, with and without the expert panel, at every scale.
#include "GeometryPrinters.h"
#include "OverlayTestSupport.h"

#include "editor/FaceplateGeometry.h"
#include "editor/GRInfoHover.h"
#include "editor/HoverBubble.h"
#include "editor/LayoutGeometry.h"
#include "editor/QuorvelTooltip.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using iplug::IRECT;
using tqtest::Attached;
using tqtest::EditorHarness;

// The educational view at its base size, without the expert panel.
const IRECT kEduBounds(0.f, 0.f, 1280.f, 744.f);

// The box is centred above the anchor with a gap of 6, goes below when there is no room above, and
// is then shifted to stay 8 inside the bounds. For the left edge case the centre is 5, so a width
// of 124 would start at -57 and is moved to 8, while the top is 300 - 6 - 45 = 249.
TEST(PlaceHoverBubble, CentresAboveOrBelowTheAnchorAndKeepsEightPixelsInside)
{
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* what;
    IRECT anchor, bounds;
    float w, h;
    IRECT expected;
  };
  // The sizes are the box's wanted width and height. A box too large for the bounds loses size
  // instead of its margins: 200 - 16 leaves 184 of the 300 wanted, and 50 - 16 leaves 34 of 64. In
  // bounds of 10 by 10 nothing is left, and the size stops at zero rather than turning negative.
  const Case cases[] = {
    {"Bypass label: no room above, 6 below", GetBypassToggleRect(true), kEduBounds, 124, 45, IRECT(911, 69, 1035, 114)},
    {"Threshold label above its knob", GetKnobRect(0, true), kEduBounds, 124, 45, IRECT(41, 504, 165, 549)},
    {"Output Gain label pushed left to end 8 inside", GetKnobRect(7, true), kEduBounds, 124, 45,
     IRECT(1148, 68, 1272, 113)},
    {"Delta bubble pushed left, below", GetDeltaToggleRect(true), kEduBounds, 300, 64, IRECT(972, 69, 1272, 133)},
    {"left edge", IRECT(0, 300, 10, 310), kEduBounds, 124, 45, IRECT(8, 249, 132, 294)},
    {"room neither above nor below: kept off the bottom", IRECT(100, 5, 120, 740), kEduBounds, 124, 45,
     IRECT(48, 691, 172, 736)},
    {"bounds not at the origin", IRECT(90, 120, 110, 130), IRECT(100, 50, 500, 400), 124, 45,
     IRECT(108, 69, 232, 114)},
    {"larger than the bounds: shrunk to them less the margins", IRECT(50, 20, 60, 30), IRECT(0, 0, 200, 50), 300, 64,
     IRECT(8, 8, 192, 42)},
    {"bounds smaller than the margins", IRECT(2, 2, 4, 4), IRECT(0, 0, 10, 10), 124, 45, IRECT(8, 8, 8, 8)},
    {"an anchor that is not a number lands in the corner", IRECT(kNaN, kNaN, kNaN, kNaN), kEduBounds, 124, 45,
     IRECT(8, 8, 132, 53)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceHoverBubble(c.anchor, c.bounds, c.w, c.h), c.expected) << c.what;
}

// The controls that explain themselves nearest the edges of each view, and all the knobs.
std::vector<IRECT> Anchors(bool edu)
{
  std::vector<IRECT> anchors;
  for (int slot = 0; slot < kNumKnobSlots; ++slot)
    anchors.push_back(GetKnobRect(slot, edu));
  // A control that a view does not have yields an empty rectangle, which is skipped because
  // nothing can be hovered there.
  for (const IRECT& r : {GetBypassToggleRect(edu), GetDeltaToggleRect(edu), GetViewModeSelectorRect(edu),
                         GetSizeSelectorRect(edu), GetRangeToggleRect(edu), GetSoftKneeToggleRect(edu),
                         GetAssistToggleRect(4, edu)})
    if (!r.Empty())
      anchors.push_back(r);
  return anchors;
}

// Opened in either view and then switched through every view, panel and scale, as a user does:
// the overlay follows the window, so nothing it draws is clipped at an old size or placed for it.
TEST(PlaceHoverBubble, BubblesLabelsAndTheCardStayInsideTheWindowInEveryViewPanelAndScale)
{
  for (const bool openedEdu : {false, true})
  {
    EditorHarness editor({.mEduView = openedEdu});
    TalvernQuorvel& plug = editor.Plug();
    QuorvelTooltip& tooltip = Attached<QuorvelTooltip>(editor);
    GRInfoHover& card = Attached<GRInfoHover>(editor);
    // Must be a reference: the hover written below has to reach the state that the tooltip itself
    // reads.
    auto& state = *tooltip.GetState();
    // Starts with the view the editor was not opened in, so the first pass already tests a switch
    // away from the opening size.
    for (const bool edu : {!openedEdu, openedEdu})
      for (const bool expert : {true, false})
        for (const float scale : {1.5f, 0.75f, 1.f})
        {
          plug.mEduView = edu;
          plug.mExpertPanelOpen = expert;
          // Called last, because it resizes the window from the two flags set just before.
          plug.SetUIScale(scale);
          const iplug::IGraphics& g = editor.Graphics();
          ASSERT_EQ(g.Width(), plug.GetBaseWidth());
          // Width and height are in unscaled layout units, as the check against GetBaseWidth
          // shows, so the same margin of 8 applies at each scale.
          const IRECT inside(8.f, 8.f, static_cast<float>(g.Width()) - 8.f, static_cast<float>(g.Height()) - 8.f);
          const std::string where = "view " + std::to_string(edu) + " expert " + std::to_string(expert) + " scale "
                                    + std::to_string(scale);
          EXPECT_EQ(tooltip.GetRECT(), g.GetBounds()) << where;
          EXPECT_EQ(card.GetRECT(), g.GetBounds()) << where;

          for (const IRECT& anchor : Anchors(edu))
            for (const int id : {static_cast<int>(kThreshold), static_cast<int>(talvern::kHoverIdViewMode)})
            {
              // Writing the hover directly reaches anchors without depending on where the mouse
              // would hit.
              state.mHoveredId = id; // a label, then a bubble
              state.mHoveredRect = anchor;
              const HoverHelp help = tooltip.GetHoverHelp();
              // Without this check an empty result could pass the containment test while showing
              // nothing.
              ASSERT_NE(help.mKind, HoverHelp::EKind::kNone);
              EXPECT_TRUE(inside.Contains(help.mBox)) << where << " anchor " << testing::PrintToString(anchor);
            }

          const IRECT zone = GetGrInfoZoneRect(edu);
          // The corners of the zone are the extreme mouse positions the card can follow. The right
          // and bottom edges are outside the zone, hence the half pixel inwards.
          for (const float x : {zone.L, zone.R - 0.5f})
            for (const float y : {zone.T, zone.B - 0.5f})
            {
              editor.Move(x, y);
              // Ensures that the rectangle checked next belongs to a card that is showing, not to
              // an earlier hover.
              ASSERT_TRUE(card.IsHovering()) << where;
              EXPECT_TRUE(inside.Contains(card.GetCardRect())) << where;
            }
        }
  }
}
} // namespace
