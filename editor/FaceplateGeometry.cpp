/*
 * Turns the view flag, and for some places the expert-panel flag, into rectangles, anchors and
 * meter positions in unscaled editor coordinates. Places that differ freely between the views come
 * from two-entry tables; the meters are computed from a segment pitch, and the expert panel's
 * parts are offsets from the faceplate's right edge. Meter rectangles and meter scales use the
 * same pitch and origins, so marks stay aligned with segments. Nothing is remembered between
 * calls: a control has to ask again after the view or the panel changes.
 */
#include "FaceplateGeometry.h"

#include "core/EditorSize.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float kPanelWidth = static_cast<float>(kExpertPanelWidth);

// Everything right of the compact faceplate's knob panel sits this much left of the educational one.
constexpr float kCompactMeterShift = 483.f;

constexpr float kGrColumnLeft = 683.f;
constexpr float kGrColumnRight = 701.f;
constexpr float kCompactGrColumnShift = 108.f;
constexpr float kGrColumnTop = 171.f;

// Two pairs of bars, 24 pixels apart within a pair. An origin lies 2 pixels left of the segments:
// bar 0 fills 1119 to 1132 in the educational view.
constexpr std::array<float, 4> kLevelBarOriginX = {1117.f, 1141.f, 1205.f, 1229.f};

// A rectangle that has one place in each view.
struct ViewRects
{
  iplug::IRECT edu;
  iplug::IRECT compact;
};

// Returns a reference into the table it is given, so that table must outlive the use of the
// result.
const iplug::IRECT& ByView(const ViewRects& rects, bool eduView) { return eduView ? rects.edu : rects.compact; }

constexpr ViewRects kTransferPlotRect = {iplug::IRECT(776.f, 177.f, 1061.f, 466.f),
  iplug::IRECT(79.f, 165.f, 481.f, 567.f)};
constexpr ViewRects kRangeToggleRect = {iplug::IRECT(998.f, 110.f, 1082.f, 136.f),
  iplug::IRECT(425.f, 110.f, 509.f, 136.f)};
constexpr ViewRects kCharacterSelectorRect = {iplug::IRECT(963.f, 579.f, 1233.f, 626.f),
  iplug::IRECT(184.f, 763.f, 350.f, 789.f)};
constexpr ViewRects kSizeSelectorRect = {iplug::IRECT(735.f, 25.f, 883.f, 63.f),
  iplug::IRECT(550.f, 25.f, 654.f, 63.f)};
constexpr ViewRects kLanguageSelectorRect = {iplug::IRECT(482.f, 29.f, 558.f, 59.f),
  iplug::IRECT(332.f, 29.f, 391.f, 59.f)};
constexpr ViewRects kViewModeSelectorRect = {iplug::IRECT(575.f, 25.f, 718.f, 63.f),
  iplug::IRECT(399.f, 25.f, 542.f, 63.f)};
constexpr ViewRects kSoftKneeToggleRect = {iplug::IRECT(147.f, 589.f, 208.f, 610.f),
  iplug::IRECT(109.f, 655.f, 168.f, 676.f)};
constexpr ViewRects kBypassToggleRect = {iplug::IRECT(900.f, 25.f, 1046.f, 63.f),
  iplug::IRECT(662.f, 25.f, 766.f, 63.f)};
// The compact view hides the Delta switch.
constexpr ViewRects kDeltaToggleRect = {iplug::IRECT(1058.f, 25.f, 1250.f, 63.f),
  iplug::IRECT()};
constexpr ViewRects kBrandRect = {iplug::IRECT(1085.f, 701.f, 1245.f, 733.f),
  iplug::IRECT(629.f, 760.f, 779.f, 792.f)};

// Top of level segment 0, the lowest.
float LevelSegmentZeroTop(bool eduView) { return eduView ? 469.f : 568.f; }

bool IsSegment(int segment) { return segment >= 0 && segment < kNumMeterSegments; }

// Clamps to [lo, hi]; not-a-number becomes lo.
float ClampOrLow(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }
} // namespace

float GetFaceplateWidth(bool eduView) { return static_cast<float>(eduView ? kEduViewWidth : kCompactViewWidth); }

float GetFaceplateHeight(bool eduView) { return static_cast<float>(eduView ? kEduViewHeight : kCompactViewHeight); }

float GetMeterSegmentPitch(bool eduView) { return eduView ? 3.f : 4.f; }

// One pixel less than the pitch, which leaves a one-pixel gap between segments.
float GetMeterSegmentHeight(bool eduView) { return GetMeterSegmentPitch(eduView) - 1.f; }

// Segment 0 is the topmost and higher numbers go down. In the compact view segment 10 spans 575 to
// 593 across and 211 to 214 down. A number out of range gives an empty rectangle.
iplug::IRECT GetGrSegmentRect(int segment, bool eduView)
{
  if (!IsSegment(segment))
    return iplug::IRECT();
  const float shift = eduView ? 0.f : kCompactGrColumnShift;
  const float top = kGrColumnTop + GetMeterSegmentPitch(eduView) * static_cast<float>(segment);
  return iplug::IRECT(kGrColumnLeft - shift, top, kGrColumnRight - shift, top + GetMeterSegmentHeight(eduView));
}

iplug::IRECT GetGrMeterColumnRect(bool eduView)
{
  return GetGrSegmentRect(0, eduView).Union(GetGrSegmentRect(kNumMeterSegments - 1, eduView));
}

// 0 dB is the top of segment 0 and the full range lies one pixel below the column's rectangle,
// because the span counts the last segment's gap too. Not-a-number reads as 0 dB.
float GetGrMeterScaleY(float grDb, bool eduView)
{
  const float span = GetMeterSegmentPitch(eduView) * static_cast<float>(kNumMeterSegments);
  return kGrColumnTop + ClampOrLow(grDb, 0.f, kGrMeterRangeDb) / kGrMeterRangeDb * span;
}

float GetLevelBarOriginX(int bar, bool eduView)
{
  const float x = kLevelBarOriginX[static_cast<size_t>(std::clamp(bar, 0, 3))];
  return eduView ? x : x - kCompactMeterShift;
}

// Unlike the gain-reduction column, this one counts upward: in the educational view segment 0
// starts at 469 and segment 10 at 439.
iplug::IRECT GetLevelSegmentRect(float originX, int segment, bool eduView)
{
  if (!IsSegment(segment))
    return iplug::IRECT();
  const float top = LevelSegmentZeroTop(eduView) - GetMeterSegmentPitch(eduView) * static_cast<float>(segment);
  return iplug::IRECT(originX + 2.f, top, originX + 15.f, top + GetMeterSegmentHeight(eduView));
}

iplug::IRECT GetLevelBarRect(int bar, bool eduView)
{
  const float x = GetLevelBarOriginX(bar, eduView);
  return GetLevelSegmentRect(x, 0, eduView).Union(GetLevelSegmentRect(x, kNumMeterSegments - 1, eduView));
}

// k counts from 1, so k = 1 marks segment 0. Values of 0 or less also land there, and values too
// high land on the top segment.
iplug::IRECT GetLevelPeakMarkerRect(float originX, int k, bool eduView)
{
  const iplug::IRECT segment = GetLevelSegmentRect(originX, std::clamp(k, 1, kNumMeterSegments) - 1, eduView);
  return iplug::IRECT(segment.L - 1.f, segment.T, segment.R + 1.f, segment.B);
}

// The lowest level maps to one pitch below the top of segment 0 (472 in the educational view), and
// 0 dB to the top edge of the highest segment. Minus infinity and not-a-number both give the
// bottom.
float GetLevelMeterScaleY(float levelDb, bool eduView)
{
  const float pitch = GetMeterSegmentPitch(eduView);
  const float bottom = LevelSegmentZeroTop(eduView) + pitch;
  const float unit = (ClampOrLow(levelDb, -kLevelMeterRangeDb, 0.f) + kLevelMeterRangeDb) / kLevelMeterRangeDb;
  return bottom - unit * pitch * static_cast<float>(kNumMeterSegments);
}

// Each x is the middle of the gain-reduction column in that view: 683 to 701, or 575 to 593.
LayoutPoint GetGrMeterReadoutAnchor(bool eduView)
{
  return eduView ? LayoutPoint{692.f, 492.f} : LayoutPoint{584.f, 585.f};
}

LayoutPoint GetLevelReadoutAnchor(int pair, bool eduView)
{
  // Centred over its pair of bars, where the gain dial of the same side sits.
  return {GetKnobCentre(pair == 0 ? 6 : 7, eduView).x, 145.f};
}

// The present is at the right edge and older moments lie further left; a negative age is drawn as
// the present.
float GetHistoryTimeX(float secondsAgo)
{
  const float age = ClampOrLow(secondsAgo, 0.f, kHistorySeconds);
  return kHistoryPlotRect.R - age / kHistorySeconds * kHistoryPlotRect.W();
}

float GetHistoryGrY(float grDb)
{
  return kHistoryPlotRect.T + ClampOrLow(grDb, 0.f, kHistoryRangeDb) / kHistoryRangeDb * kHistoryPlotRect.H();
}

iplug::IRECT GetTransferPlotRect(bool eduView) { return ByView(kTransferPlotRect, eduView); }

float GetTransferAxisUnit(float levelDb, float rangeDb)
{
  // Written as a negation so that a not-a-number range is caught along with zero and negative
  // ones, before the division.
  if (!(rangeDb > 0.f))
    return 0.f;
  // A level of -15 dB gives 0.5 on a 30 dB range and 0.75 on a 60 dB one.
  return ClampOrLow((levelDb + rangeDb) / rangeDb, 0.f, 1.f);
}

LayoutPoint GetTransferSettingsAnchor(bool eduView) { return {eduView ? 994.f : 467.f, 142.f}; }

// Only x follows the plot; y is the same in both views, 6 pixels below the educational plot's top
// and 18 below the compact one's.
LayoutPoint GetTransferGrLabelOrigin(bool eduView) { return {GetTransferPlotRect(eduView).L + 13.f, 183.f}; }

iplug::IRECT GetRangeToggleRect(bool eduView) { return ByView(kRangeToggleRect, eduView); }

iplug::IRECT GetCharacterSelectorRect(bool eduView) { return ByView(kCharacterSelectorRect, eduView); }

iplug::IRECT GetSizeSelectorRect(bool eduView) { return ByView(kSizeSelectorRect, eduView); }

iplug::IRECT GetLanguageSelectorRect(bool eduView) { return ByView(kLanguageSelectorRect, eduView); }

iplug::IRECT GetViewModeSelectorRect(bool eduView) { return ByView(kViewModeSelectorRect, eduView); }

iplug::IRECT GetSoftKneeToggleRect(bool eduView) { return ByView(kSoftKneeToggleRect, eduView); }

iplug::IRECT GetBypassToggleRect(bool eduView) { return ByView(kBypassToggleRect, eduView); }

iplug::IRECT GetDeltaToggleRect(bool eduView) { return ByView(kDeltaToggleRect, eduView); }

// The widest of the row's AUTO-switch places, over the Attack column.
iplug::IRECT GetAttackSourceRect(bool eduView) { return GetAssistToggleRect(2, eduView); }

iplug::IRECT GetBrandRect(bool eduView) { return ByView(kBrandRect, eduView); }

iplug::IRECT GetExpertPanelRect(bool eduView)
{
  const float w = GetFaceplateWidth(eduView);
  return iplug::IRECT(w, 0.f, w + kPanelWidth, GetFaceplateHeight(eduView));
}

iplug::IRECT GetExpertStatusLineRect(bool eduView)
{
  // The x values are measured from the panel's left edge, which is the faceplate's right edge, so
  // the line keeps its place in the panel in both views.
  return iplug::IRECT(28.f, 177.f, 218.f, 199.f).GetHShifted(GetFaceplateWidth(eduView));
}

iplug::IRECT GetExpertFrequencyKnobRect(bool eduView)
{
  return iplug::IRECT(62.f, 457.f, 184.f, 598.f).GetHShifted(GetFaceplateWidth(eduView));
}

LayoutPoint GetExpertFrequencyKnobCentre(bool eduView)
{
  // The height is that of the knob's face, not the middle of the rectangle, which also covers the
  // read-out.
  return {GetExpertFrequencyKnobRect(eduView).MW(), 504.f};
}

iplug::IRECT GetExpertFrequencyReadoutRect(bool eduView)
{
  const float cx = GetExpertFrequencyKnobCentre(eduView).x;
  return iplug::IRECT(cx - 54.f, 559.f, cx + 54.f, 586.f);
}

// The tab hugs the window's right edge, so it moves by the panel's width when the panel opens. The
// new flag must therefore be set before the resize that makes the tab ask for its place.
iplug::IRECT GetExpertTabRect(bool eduView, bool expertPanelOpen)
{
  const float right = GetFaceplateWidth(eduView) + (expertPanelOpen ? kPanelWidth : 0.f);
  // Centred on the height above the footer: 652 / 2 or 755 / 2.
  const float centre = eduView ? 326.f : 377.5f;
  return iplug::IRECT(right - 22.f, centre - 50.f, right, centre + 50.f);
}

namespace
{
// Centres over the whole window: an open panel shifts the result right by half the panel's width.
iplug::IRECT CentredInWindow(float w, float h, bool eduView, bool expertPanelOpen)
{
  const float windowW = GetFaceplateWidth(eduView) + (expertPanelOpen ? kPanelWidth : 0.f);
  return iplug::IRECT(0.f, 0.f, windowW, GetFaceplateHeight(eduView)).GetCentredInside(w, h);
}
} // namespace

iplug::IRECT GetAboutPanelRect(bool eduView, bool expertPanelOpen)
{
  return CentredInWindow(520.f, 336.f, eduView, expertPanelOpen);
}

iplug::IRECT GetRestartModalRect(bool eduView, bool expertPanelOpen)
{
  return CentredInWindow(440.f, 208.f, eduView, expertPanelOpen);
}
