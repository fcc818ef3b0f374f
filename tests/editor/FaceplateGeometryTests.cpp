/*
 * Pins the layout functions of the editor to literal coordinates, so that a shift of even one unit
 * in either view shows up. Most tests run a table of cases, with true for the educational view and
 * false for the compact one, and also feed in indices and values outside the range. Others check
 * relations between results, such as a face lying inside its knob or a read-out centred under its
 * column. No editor is opened and no state is shared, so the tests can run in any order.
 */
#include "editor/FaceplateGeometry.h"

#include "GeometryPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using iplug::IRECT;

namespace
{
// Stands for a meter value that isn't a number. The scale functions must turn it into a real
// coordinate at the resting end of the scale.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(KnobGeometry, FaceCentresSizeFactorsAndReadoutTextInBothViews)
{
  struct Case
  {
    int slot;
    LayoutPoint eduCentre, compactCentre;
    float eduSize, compactSize;
    LayoutPoint eduText, compactText;
  };
  // In the usual layout the read-out sits 59 below the centre: 596 + 59 = 655. In the compact
  // view's wide rows it sits 93 to the right and 13 above instead: 625 + 93 = 718, 662 - 13 = 649.
  // Slots 8 and -1 don't exist and must give default points and a size of 0.
  const Case cases[] = {
    {0, {103, 596}, {65, 662}, 0.8333333f, 0.75f, {103, 655}, {65, 721}},
    {1, {252, 596}, {212, 662}, 0.8333333f, 0.75f, {252, 655}, {212, 721}},
    {2, {401, 596}, {350, 662}, 0.8333333f, 0.75f, {401, 655}, {350, 721}},
    {3, {550, 596}, {488, 662}, 0.8333333f, 0.75f, {550, 655}, {488, 721}},
    // The compact view's wide Makeup and Mix rows: face at the left, read-out at the right.
    {4, {699, 596}, {625, 662}, 0.8333333f, 0.5416667f, {699, 655}, {718, 649}},
    {5, {848, 596}, {625, 722}, 0.8333333f, 0.5416667f, {848, 655}, {718, 709}},
    // Gain zones: a small dial, no face size and no read-out.
    {6, {1137.5f, 129}, {654.5f, 129}, 0, 0, {}, {}},
    {7, {1225.5f, 129}, {742.5f, 129}, 0, 0, {}, {}},
    {8, {}, {}, 0, 0, {}, {}},
    {-1, {}, {}, 0, 0, {}, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(GetKnobCentre(c.slot, true), c.eduCentre);
    EXPECT_EQ(GetKnobCentre(c.slot, false), c.compactCentre);
    EXPECT_FLOAT_EQ(GetKnobSizeFactor(c.slot, true), c.eduSize);
    EXPECT_FLOAT_EQ(GetKnobSizeFactor(c.slot, false), c.compactSize);
    EXPECT_EQ(GetValueTextAnchor(c.slot, true), c.eduText);
    EXPECT_EQ(GetValueTextAnchor(c.slot, false), c.compactText);
  }
}

TEST(KnobGeometry, EveryFaceLiesInsideItsKnobRectAndClearOfItsReadout)
{
  for (bool edu : {true, false})
  {
    for (int slot = 0; slot < kNumKnobRowSlots; ++slot)
    {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " edu " << edu);
      const LayoutPoint c = GetKnobCentre(slot, edu);
      // 48 is the face's radius at size factor 1. The factors give whole radii: 0.8333333 is 40,
      // 0.75 is 36 and 0.5416667 is 26.
      const float r = 48.f * GetKnobSizeFactor(slot, edu);
      // The square around the round face, so the check is slightly stricter than the circle needs.
      const IRECT face(c.x - r, c.y - r, c.x + r, c.y + r);
      EXPECT_TRUE(GetKnobRect(slot, edu).Contains(face));
      EXPECT_FALSE(face.Intersects(GetValueReadoutRect(slot, edu)));
    }
  }
}

TEST(FaceplateGeometry, MeterSegmentsSpanTheirColumnsInBothViews)
{
  struct Case
  {
    bool edu;
    IRECT grFirst, grLast, grColumn;
    float levelFirstTop, levelLastTop, levelHeight;
  };
  // Each column has 98 segments, 0 to 97, spaced 3 apart in the educational view and 4 in the
  // compact one: 171 + 97 * 3 = 462. Gain reduction counts down from the top, level counts up from
  // the bottom, so its last segment has the smallest top.
  const Case cases[] = {
    {true, {683, 171, 701, 173}, {683, 462, 701, 464}, {683, 171, 701, 464}, 469, 178, 2},
    {false, {575, 171, 593, 174}, {575, 559, 593, 562}, {575, 171, 593, 562}, 568, 180, 3},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.edu);
    EXPECT_EQ(GetGrSegmentRect(0, c.edu), c.grFirst);
    EXPECT_EQ(GetGrSegmentRect(97, c.edu), c.grLast);
    EXPECT_EQ(GetGrMeterColumnRect(c.edu), c.grColumn);
    // An index just outside 0 to 97 gives an empty rectangle; it is not clamped to the nearest
    // segment.
    EXPECT_TRUE(GetGrSegmentRect(-1, c.edu).Empty());
    EXPECT_TRUE(GetGrSegmentRect(98, c.edu).Empty());

    const float x = GetLevelBarOriginX(2, c.edu);
    EXPECT_EQ(GetLevelSegmentRect(x, 0, c.edu), IRECT(x + 2, c.levelFirstTop, x + 15, c.levelFirstTop + c.levelHeight));
    EXPECT_EQ(GetLevelSegmentRect(x, 97, c.edu), IRECT(x + 2, c.levelLastTop, x + 15, c.levelLastTop + c.levelHeight));
    EXPECT_TRUE(GetLevelSegmentRect(x, 98, c.edu).Empty());
    // The bar runs from the top of its last segment to the bottom of its first, since levels are
    // counted upwards.
    EXPECT_EQ(GetLevelBarRect(2, c.edu), IRECT(x + 2, c.levelLastTop, x + 15, c.levelFirstTop + c.levelHeight));
  }
}

TEST(FaceplateGeometry, LevelBarOriginsMoveByTheSameAmountBetweenViews)
{
  // The distance between the views is 483 for each of the four bars, for example 1117 - 634.
  const float edu[] = {1117, 1141, 1205, 1229};
  const float compact[] = {634, 658, 722, 746};
  for (int bar = 0; bar < 4; ++bar)
  {
    EXPECT_FLOAT_EQ(GetLevelBarOriginX(bar, true), edu[bar]);
    EXPECT_FLOAT_EQ(GetLevelBarOriginX(bar, false), compact[bar]);
  }
  // Unlike segments, bar indices are clamped: anything below 0 gives the first bar and anything
  // above 3 the last.
  EXPECT_FLOAT_EQ(GetLevelBarOriginX(-5, true), 1117);
  EXPECT_FLOAT_EQ(GetLevelBarOriginX(9, false), 746);
}

TEST(FaceplateGeometry, PeakMarkerCoversSegmentKMinusOneAndClampsK)
{
  // top 472 - 3k (educational) or 572 - 4k (compact), x + 1 .. x + 16.
  EXPECT_EQ(GetLevelPeakMarkerRect(1117, 1, true), IRECT(1118, 469, 1133, 471));
  // k counts lit segments from 1, so k = 98 marks segment 97, whose top is 472 - 3 * 98 = 178. The
  // marker reaches one unit further than the segment on both sides.
  EXPECT_EQ(GetLevelPeakMarkerRect(1117, 98, true), IRECT(1118, 178, 1133, 180));
  EXPECT_EQ(GetLevelPeakMarkerRect(634, 10, false), IRECT(635, 532, 650, 535));
  // k is held within 1 and 98, so a marker is placed even for 0 or 500.
  EXPECT_EQ(GetLevelPeakMarkerRect(634, 0, false), GetLevelPeakMarkerRect(634, 1, false));
  EXPECT_EQ(GetLevelPeakMarkerRect(634, 500, false), GetLevelPeakMarkerRect(634, 98, false));
}

TEST(FaceplateGeometry, MeterScalesMapTheirRangeOntoTheSegments)
{
  struct Case
  {
    bool edu;
    float db;
    float grY;
    float levelDb;
    float levelY;
  };
  // Gain reduction maps 0 to 18 dB downwards: 9 dB is 171 + 294 / 2 = 318. Level maps -60 to 0 dB
  // upwards: -12 dB in the compact view is 180 + 392 * 12 / 60 = 258.4. Values beyond the range
  // stop at its ends, and NaN reads as no reduction or as the lowest level.
  const Case cases[] = {
    {true, 0, 171, 0, 178},       {true, 18, 465, -60, 472},  {true, 9, 318, -30, 325},
    {true, 40, 465, 6, 178},      {true, -3, 171, -90, 472},  {true, kNaN, 171, kNaN, 472},
    {false, 0, 171, 0, 180},      {false, 18, 563, -60, 572}, {false, 6, 301.66667f, -12, 258.4f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "edu " << c.edu << " db " << c.db << " level " << c.levelDb);
    EXPECT_NEAR(GetGrMeterScaleY(c.db, c.edu), c.grY, 1e-3);
    EXPECT_NEAR(GetLevelMeterScaleY(c.levelDb, c.edu), c.levelY, 1e-3);
  }
}

TEST(FaceplateGeometry, ReadoutAnchorsOfTheMetersPlotsAndHistory)
{
  EXPECT_EQ(GetGrMeterReadoutAnchor(true), (LayoutPoint{692, 492}));
  EXPECT_EQ(GetGrMeterReadoutAnchor(false), (LayoutPoint{584, 585}));
  // Each level read-out is centred over a pair of bars. Bars 0 and 1 together span 1119 to 1156,
  // and their middle is 1137.5.
  EXPECT_EQ(GetLevelReadoutAnchor(0, true), (LayoutPoint{1137.5f, 145}));
  EXPECT_EQ(GetLevelReadoutAnchor(1, true), (LayoutPoint{1225.5f, 145}));
  EXPECT_EQ(GetLevelReadoutAnchor(0, false), (LayoutPoint{654.5f, 145}));
  EXPECT_EQ(GetLevelReadoutAnchor(1, false), (LayoutPoint{742.5f, 145}));
  EXPECT_EQ(GetTransferSettingsAnchor(true), (LayoutPoint{994, 142}));
  EXPECT_EQ(GetTransferSettingsAnchor(false), (LayoutPoint{467, 142}));
  EXPECT_EQ(GetTransferGrLabelOrigin(true), (LayoutPoint{789, 183}));
  EXPECT_EQ(GetTransferGrLabelOrigin(false), (LayoutPoint{92, 183}));
  EXPECT_EQ(kHistoryPeakReadoutAnchor, (LayoutPoint{597, 500}));
  // The meter read-outs sit under their columns.
  EXPECT_FLOAT_EQ(GetGrMeterReadoutAnchor(true).x, GetGrMeterColumnRect(true).MW());
  EXPECT_FLOAT_EQ(GetGrMeterReadoutAnchor(false).x, GetGrMeterColumnRect(false).MW());
}

TEST(FaceplateGeometry, HistoryAndTransferAxes)
{
  EXPECT_EQ(kHistoryPlotRect, IRECT(59, 179, 630, 464));
  // Time runs from right to left: 0 is the right edge of the plot, 3 the left edge, and anything
  // older stays at the left edge.
  EXPECT_FLOAT_EQ(GetHistoryTimeX(0), 630);
  EXPECT_FLOAT_EQ(GetHistoryTimeX(3), 59);
  EXPECT_NEAR(GetHistoryTimeX(1), 630 - 571.f / 3, 1e-3);
  EXPECT_FLOAT_EQ(GetHistoryTimeX(7), 59);
  EXPECT_FLOAT_EQ(GetHistoryGrY(0), 179);
  EXPECT_FLOAT_EQ(GetHistoryGrY(18), 464);
  EXPECT_FLOAT_EQ(GetHistoryGrY(25), 464);
  // NaN is drawn at the top, the same place as no reduction.
  EXPECT_FLOAT_EQ(GetHistoryGrY(kNaN), 179);

  EXPECT_EQ(GetTransferPlotRect(true), IRECT(776, 177, 1061, 466));
  EXPECT_EQ(GetTransferPlotRect(false), IRECT(79, 165, 481, 567));
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(-30, 30), 0);
  // The result is (value + range) / range, held within 0 and 1: -15 gives 0.5 with a range of 30
  // and 0.75 with a range of 60.
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(-15, 30), 0.5f);
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(-15, 60), 0.75f);
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(6, 60), 1);
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(-100, 60), 0);
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(kNaN, 30), 0);
  // A range of 0 must give 0 and not a division by zero.
  EXPECT_FLOAT_EQ(GetTransferAxisUnit(-10, 0), 0);
}

TEST(FaceplateGeometry, MenusSwitchesAndFooterInBothViews)
{
  struct Case
  {
    const char* what;
    // A plain function pointer, so one table can drive all the layout functions that take only the
    // view.
    IRECT (*rect)(bool);
    IRECT edu, compact;
  };
  // The delta toggle has a default rectangle in the compact view. The expert panel's parts all
  // move by 480 between the views, the difference in faceplate width, and so keep their place
  // within the panel.
  const Case cases[] = {
    {"range", GetRangeToggleRect, {998, 110, 1082, 136}, {425, 110, 509, 136}},
    {"character", GetCharacterSelectorRect, {963, 579, 1233, 626}, {184, 763, 350, 789}},
    {"size", GetSizeSelectorRect, {735, 25, 883, 63}, {550, 25, 654, 63}},
    {"language", GetLanguageSelectorRect, {482, 29, 558, 59}, {332, 29, 391, 59}},
    {"view mode", GetViewModeSelectorRect, {575, 25, 718, 63}, {399, 25, 542, 63}},
    {"knee", GetSoftKneeToggleRect, {147, 589, 208, 610}, {109, 655, 168, 676}},
    {"bypass", GetBypassToggleRect, {900, 25, 1046, 63}, {662, 25, 766, 63}},
    {"delta", GetDeltaToggleRect, {1058, 25, 1250, 63}, {}},
    {"brand", GetBrandRect, {1085, 701, 1245, 733}, {629, 760, 779, 792}},
    {"expert panel", GetExpertPanelRect, {1280, 0, 1540, 744}, {800, 0, 1060, 800}},
    {"status line", GetExpertStatusLineRect, {1308, 177, 1498, 199}, {828, 177, 1018, 199}},
    {"frequency knob", GetExpertFrequencyKnobRect, {1342, 457, 1464, 598}, {862, 457, 984, 598}},
    {"frequency read-out", GetExpertFrequencyReadoutRect, {1349, 559, 1457, 586}, {869, 559, 977, 586}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.rect(true), c.edu);
    EXPECT_EQ(c.rect(false), c.compact);
  }
  // The centre is that of the dial, not of the control: x = 1403 is the middle of 1342 to 1464,
  // but y = 504 lies above the middle, leaving room for the read-out below.
  EXPECT_EQ(GetExpertFrequencyKnobCentre(true), (LayoutPoint{1403, 504}));
  EXPECT_EQ(GetExpertFrequencyKnobCentre(false), (LayoutPoint{923, 504}));
}

TEST(FaceplateGeometry, ExpertTabHangsOnTheWindowsRightEdge)
{
  // The tab is 22 wide and its right edge is the window's width, so opening the panel moves it by
  // 260. Its height on the window depends on the view only.
  EXPECT_EQ(GetExpertTabRect(true, false), IRECT(1258, 276, 1280, 376));
  EXPECT_EQ(GetExpertTabRect(true, true), IRECT(1518, 276, 1540, 376));
  EXPECT_EQ(GetExpertTabRect(false, false), IRECT(778, 327.5f, 800, 427.5f));
  EXPECT_EQ(GetExpertTabRect(false, true), IRECT(1038, 327.5f, 1060, 427.5f));
}

TEST(FaceplateGeometry, FooterPartsFitInsideTheAdviceClickZoneWithoutOverlapping)
{
  const IRECT parts[] = {kAdviceIconRect, kAdviceStripRect, kReleaseAlertRect, kGrAlertRect};
  for (const IRECT& r : parts)
    EXPECT_TRUE(kAdviceClickRect.Contains(r));
  EXPECT_FALSE(kAdviceStripRect.Intersects(kAdviceIconRect));
  EXPECT_FALSE(kReleaseAlertRect.Intersects(kGrAlertRect));
  // Only the horizontal order is compared: the alert must end before the underline starts.
  EXPECT_LT(kGrAlertRect.R, kDetailUnderline.L);
  // A click on the brand must not count as a click on the advice, so the two areas may not touch
  // each other's space.
  EXPECT_FALSE(kAdviceClickRect.Intersects(GetBrandRect(true)));
  // The compact view's delta status lies on the faceplate, under the character and brand row.
  EXPECT_TRUE(IRECT(0, 0, GetFaceplateWidth(false), GetFaceplateHeight(false)).Contains(kDeltaStatusRect));
  EXPECT_FALSE(kDeltaStatusRect.Intersects(GetCharacterSelectorRect(false)));
}
} // namespace

namespace
{
TEST(FaceplateGeometry, NoticesAreCentredInTheWindowAndTheirHotAreasInsideTheImages)
{
  // The place is half of what the window leaves free. For the 520 by 336 panel in the 1540 by 744
  // window: (1540 - 520) / 2 = 510 and (744 - 336) / 2 = 204. The width of an open expert panel
  // counts, so the notice moves right by 130.
  EXPECT_EQ(GetAboutPanelRect(false, false), IRECT(140, 232, 660, 568));
  EXPECT_EQ(GetAboutPanelRect(true, true), IRECT(510, 204, 1030, 540));
  EXPECT_EQ(GetAboutPanelRect(true, false), IRECT(380, 204, 900, 540));
  EXPECT_EQ(GetRestartModalRect(false, false), IRECT(180, 296, 620, 504));
  EXPECT_EQ(GetRestartModalRect(false, true), IRECT(310, 296, 750, 504));

  // The hot areas are measured from the image's own top left corner, not from the window's, so
  // they are checked against a rectangle of the image's size at 0, 0.
  const IRECT about(0, 0, 520, 336);
  const IRECT aboutAreas[] = {kAboutCloseBoxRect, kAboutLanguageRect, kAboutBrandLinkRect, kAboutDownloadLinkRect};
  for (const IRECT& r : aboutAreas)
    EXPECT_TRUE(about.Contains(r));
  // The two links must stay apart, or one click could belong to both.
  EXPECT_FALSE(kAboutBrandLinkRect.Intersects(kAboutDownloadLinkRect));
  const IRECT notice(0, 0, 440, 208);
  EXPECT_TRUE(notice.Contains(kRestartOkRect));
  EXPECT_TRUE(notice.Contains(kRestartCloseBoxRect));
}
} // namespace
