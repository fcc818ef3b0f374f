/*
 * Pins the editor's control geometry to literal pixel rectangles in two views, edu (flag true) and
 * compact (flag false). A parameter index goes through GetKnobSlot to a slot, and the slot selects
 * a knob rectangle, a readout rectangle, a column centre and a column offset. The knob and readout
 * lookups answer an unknown slot with an empty rectangle, while the column and toggle lookups fall
 * back to a column of the row, so callers cannot treat the two kinds alike.
 */
#include "editor/LayoutGeometry.h"

#include "core/TalvernQuorvel.h"

#include "GeometryPrinters.h"

#include <gtest/gtest.h>

using iplug::IRECT;

namespace
{
// Rectangles are in IRECT order: left, top, right, bottom. They are compared exactly, which works
// because whole and half pixels have exact float values.
struct SlotRects
{
  int slot;
  IRECT edu;
  IRECT compact;
};

TEST(LayoutGeometry, KnobRectsOfEverySlotInBothViews)
{
  // Compact slots 0 to 3 are the edu rectangles moved by the column and row offsets: slot 0 goes
  // from 60 - 38 to 22 and from 555 + 66 to 621. Slots 4 and 5 change shape instead, from 108 x
  // 130 to 172 x 54, stacked 60 apart. Slots 6 and 7 move 483 to the left and keep their height.
  const SlotRects cases[] = {
    {0, {60, 555, 146, 685}, {22, 621, 108, 751}},
    {1, {209, 555, 295, 685}, {169, 621, 255, 751}},
    {2, {347, 555, 455, 685}, {296, 621, 404, 751}},
    {3, {496, 555, 604, 685}, {434, 621, 542, 751}},
    {4, {645, 555, 753, 685}, {598, 635, 770, 689}},
    {5, {794, 555, 902, 685}, {598, 695, 770, 749}},
    {6, {1128.5f, 119, 1146.5f, 139}, {645.5f, 119, 663.5f, 139}},
    {7, {1216.5f, 119, 1234.5f, 139}, {733.5f, 119, 751.5f, 139}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(GetKnobRect(c.slot, true), c.edu);
    EXPECT_EQ(GetKnobRect(c.slot, false), c.compact);
  }
}

TEST(LayoutGeometry, ValueReadoutsSitUnderTheKnobRowAndTheGainZonesHaveNone)
{
  // A readout is 104 wide and centred on its column: edu slot 1 has its centre at 103 + 149 = 252,
  // which gives 200 to 304.
  const SlotRects cases[] = {
    {0, {51, 653, 155, 683}, {13, 719, 117, 749}},
    {1, {200, 653, 304, 683}, {160, 719, 264, 749}},
    {2, {349, 653, 453, 683}, {298, 719, 402, 749}},
    {3, {498, 653, 602, 683}, {436, 719, 540, 749}},
    {4, {647, 653, 751, 683}, {666, 647, 770, 677}},
    {5, {796, 653, 900, 683}, {666, 707, 770, 737}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(GetValueReadoutRect(c.slot, true), c.edu);
    EXPECT_EQ(GetValueReadoutRect(c.slot, false), c.compact);
  }
  for (int slot : {6, 7, -1, 8, 100})
  {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(GetValueReadoutRect(slot, true).Empty());
    EXPECT_TRUE(GetValueReadoutRect(slot, false).Empty());
  }
}

TEST(LayoutGeometry, SlotsOutsideTheKnobTableGiveNoKnob)
{
  for (int slot : {-1, 8, 13, -1000})
  {
    EXPECT_TRUE(GetKnobRect(slot, true).Empty());
    EXPECT_TRUE(GetKnobRect(slot, false).Empty());
  }
}

TEST(LayoutGeometry, KnobSlotTableSharesSlotsAcrossCharacters)
{
  struct Case
  {
    int param;
    int slot;
  };
  // Written with the core's enumerators, so the editor's own index table cannot drift from them.
  const Case cases[] = {
    {kThreshold, 0}, {kPeakReduction, 0}, {kFetDrive, 0}, {kVcaThreshold, 0},
    {kRatio, 1},     {kFetRatio, 1},      {kVcaRatio, 1},
    {kAttack, 2},    {kFetAttack, 2},     {kVcaAttack, 2},
    {kRelease, 3},   {kFetRelease, 3},    {kVcaRelease, 3},
    {kMakeup, 4},    {kDryWet, 5},        {kInputGain, 6},     {kOutputGain, 7},
    // Outside the table the index comes back unchanged (the switches included).
    {kBypass, 5},    {kDelta, 6},         {kSoftKnee, 7},      {kAutoMakeup, 9},
    {kCompressorType, 13}, {kSidechainHpfFreq, 27}, {-1, -1},  {99, 99},
  };
  // An unchanged index can look like a real slot: kBypass gives 5, the same as kDryWet. The result
  // alone therefore does not tell whether the parameter has a knob.
  for (const auto& c : cases)
    EXPECT_EQ(GetKnobSlot(c.param), c.slot) << "param " << c.param;
}

TEST(LayoutGeometry, TheFourSlotZeroKnobsShareTheirRectangles)
{
  for (bool edu : {true, false})
  {
    for (int param : {kPeakReduction, kFetDrive, kVcaThreshold})
    {
      EXPECT_EQ(GetKnobRect(GetKnobSlot(param), edu), GetKnobRect(GetKnobSlot(0), edu));
      EXPECT_EQ(GetValueReadoutRect(GetKnobSlot(param), edu), GetValueReadoutRect(0, edu));
    }
  }
}

TEST(LayoutGeometry, ColumnCentresAndOffsets)
{
  const float compactCentres[] = {65, 212, 350, 488, 718, 718, 718};
  // For slots 0 to 3 the offset is the move of the centre, 65 - 103 = -38. Slot 4 breaks that: its
  // centre moves from 699 to 718, but -74 is what takes its assist toggle from 675 to 601.
  const float compactOffsets[] = {-38, -40, -51, -62, -74, -223};
  for (int slot = 0; slot < 7; ++slot)
  {
    SCOPED_TRACE(slot);
    EXPECT_FLOAT_EQ(GetColumnCentreX(slot, true), 103.f + 149.f * slot);
    EXPECT_FLOAT_EQ(GetColumnCentreX(slot, false), compactCentres[slot]);
  }
  for (int slot = 0; slot < 6; ++slot)
  {
    SCOPED_TRACE(slot);
    EXPECT_FLOAT_EQ(GetColumnOffset(slot, true), 0.f);
    EXPECT_FLOAT_EQ(GetColumnOffset(slot, false), compactOffsets[slot]);
  }
  // Out-of-table slots read the nearest column instead of past the table.
  EXPECT_FLOAT_EQ(GetColumnOffset(9, false), -223.f);
  EXPECT_FLOAT_EQ(GetColumnOffset(-3, false), -38.f);
  EXPECT_FLOAT_EQ(GetColumnCentreX(-3, false), 65.f);
}

TEST(LayoutGeometry, KnobRowOffsetDropsTheMixRowFurtherInTheCompactView)
{
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kThreshold, true), 0.f);
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kDryWet, true), 0.f);
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kThreshold, false), 66.f);
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kMakeup, false), 66.f);
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kDryWet, false), 126.f);
  EXPECT_FLOAT_EQ(GetKnobRowOffset(kVcaRelease, false), 66.f);
}

TEST(LayoutGeometry, AssistTogglesOfThePlacedPositionsAndTheFormula)
{
  // Position 3 follows the formula: 526 - 62 = 464 and 545 + 66 = 611. Position 4 is placed by
  // hand in the compact view, at 613 where the formula would give 611.
  EXPECT_EQ(GetAssistToggleRect(3, true), IRECT(526, 545, 574, 562));
  EXPECT_EQ(GetAssistToggleRect(3, false), IRECT(464, 611, 512, 628));
  EXPECT_EQ(GetAssistToggleRect(4, true), IRECT(675, 545, 723, 562));
  EXPECT_EQ(GetAssistToggleRect(4, false), IRECT(601, 613, 649, 630));
  // Position 2 is wider (the attack-source place); position 5 sits on the compact view's lower Mix row.
  EXPECT_EQ(GetAssistToggleRect(2, true), IRECT(370, 545, 432, 562));
  EXPECT_EQ(GetAssistToggleRect(2, false), IRECT(319, 611, 381, 628));
  EXPECT_EQ(GetAssistToggleRect(5, false), IRECT(601, 671, 649, 688));
  // A position past the row reads the last column, never past the table.
  EXPECT_EQ(GetAssistToggleRect(12, false), IRECT(601, 611, 649, 628));
}

TEST(LayoutGeometry, ExpertRowsFollowTheFaceplateWidth)
{
  // One member is enough here, because the row lookup takes the view from mEduView of whatever
  // object it is given.
  struct FakePlug
  {
    bool mEduView;
  };
  const FakePlug edu{true};
  const FakePlug compact{false};

  EXPECT_EQ(GetExpertRowRect(&edu, kExternalSidechain), IRECT(1308, 126, 1498, 169));
  // An unknown parameter gets the same row as kSoftKnee, top 236. Between the views the rows move
  // by 480 in x and keep their height.
  EXPECT_EQ(GetExpertRowRect(&edu, -1), IRECT(1308, 236, 1498, 279));
  EXPECT_EQ(GetExpertRowRect(&edu, kSidechainHpf), IRECT(1308, 397, 1498, 439));
  EXPECT_EQ(GetExpertRowRect(&compact, kExternalSidechain), IRECT(828, 126, 1018, 169));
  EXPECT_EQ(GetExpertRowRect(&compact, kSoftKnee), IRECT(828, 236, 1018, 279));
  EXPECT_EQ(GetExpertRowRect(&compact, kSidechainHpf), IRECT(828, 397, 1018, 439));
}
} // namespace
