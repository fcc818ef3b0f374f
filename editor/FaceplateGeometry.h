#pragma once

// Where the faceplate's live displays, menus, switches and the expert panel sit in both views:
// meters, plots, read-out anchors, selector boxes, the advice strip, the brand and the expert
// panel's parts. Pure functions of the view flags in unscaled base coordinates, shared by the
// controls that draw there and the artwork generator that paints what lies under them, so the two
// cannot drift apart. Depends on IRECT and the editor sizes of core/EditorSize.h only.

#include "LayoutGeometry.h"

#include "framework/graphics/IRECT.h"

// Faceplate size: 1280 by 744 in the educational view, 800 by 800 in the compact view.
float GetFaceplateWidth(bool eduView);
float GetFaceplateHeight(bool eduView);

// ---- Meters -------------------------------------------------------------------------------------

// Both meters are 98 segments; the gain-reduction meter grows down, the level bars grow up.
inline constexpr int kNumMeterSegments = 98;
inline constexpr float kGrMeterRangeDb = 18.f;
inline constexpr float kLevelMeterRangeDb = 60.f;

// Distance from one segment's top to the next: 3 (educational) or 4 (compact); segments are one
// pixel shorter than the pitch.
float GetMeterSegmentPitch(bool eduView);
float GetMeterSegmentHeight(bool eduView);

// Gain-reduction segment i (0 at the top); empty outside 0 to 97.
iplug::IRECT GetGrSegmentRect(int segment, bool eduView);

// The whole gain-reduction column, top of segment 0 to the bottom of segment 97.
iplug::IRECT GetGrMeterColumnRect(bool eduView);

// y of a gain reduction on the meter's scale: 0 dB at the column's top, 18 dB one pitch below
// segment 97's top (clamped to 0 to 18 dB).
float GetGrMeterScaleY(float grDb, bool eduView);

// Left edge of level bar 0 to 3 (input left, input right, output left, output right); bars outside
// the table read the nearest one.
float GetLevelBarOriginX(int bar, bool eduView);

// Level segment i of the bar whose origin is originX (0 at the bottom); empty outside 0 to 97.
iplug::IRECT GetLevelSegmentRect(float originX, int segment, bool eduView);

// The whole lit area of a bar, segment 97's top to segment 0's bottom.
iplug::IRECT GetLevelBarRect(int bar, bool eduView);

// Recent-peak marker over segment k - 1 (k 1 to 98, clamped), a pixel wider than the segments.
iplug::IRECT GetLevelPeakMarkerRect(float originX, int k, bool eduView);

// y of a level in dBFS on the bars' scale: 0 dBFS at segment 97's top, -60 one pitch below
// segment 0's top (clamped to -60 to 0).
float GetLevelMeterScaleY(float levelDb, bool eduView);

// Centre x and top y of the read-outs: the gain-reduction meter's, and the recent peak of the input
// (pair 0) or output (pair 1) level bars.
LayoutPoint GetGrMeterReadoutAnchor(bool eduView);
LayoutPoint GetLevelReadoutAnchor(int pair, bool eduView);

// ---- Gain-reduction history (educational view only) ---------------------------------------------

// The plot: time from 3 s ago (left) to now (right), gain reduction 0 dB (top) to 18 dB (bottom).
inline constexpr iplug::IRECT kHistoryPlotRect = iplug::IRECT(59.f, 179.f, 630.f, 464.f);
inline constexpr float kHistorySeconds = 3.f;
inline constexpr float kHistoryRangeDb = 18.f;
// The waveform history is centred on this line, full scale this many pixels either way.
inline constexpr float kWaveformCentreY = 322.f;
inline constexpr float kWaveformFullScale = 129.f;

// x of a moment secondsAgo before now, y of a gain reduction (both clamped to the plot).
float GetHistoryTimeX(float secondsAgo);
float GetHistoryGrY(float grDb);

// Centre x and top y of the recent gain-reduction peak read-out.
inline constexpr LayoutPoint kHistoryPeakReadoutAnchor = {597.f, 500.f};

// ---- Transfer curve -------------------------------------------------------------------------------

// The plot, input level along x and output level up y, over the current range.
iplug::IRECT GetTransferPlotRect(bool eduView);

// Where a level e lies on an axis of rangeDb (30 or 60) dB: u from 0 (at -rangeDb) to 1 (at 0 dB),
// clamped; not-a-number gives 0.
float GetTransferAxisUnit(float levelDb, float rangeDb);

// Centre x and top y of the settings label over the plot; top-left of the live "GR" label inside it.
LayoutPoint GetTransferSettingsAnchor(bool eduView);
LayoutPoint GetTransferGrLabelOrigin(bool eduView);

// ---- Menus and switches ---------------------------------------------------------------------------

iplug::IRECT GetRangeToggleRect(bool eduView);      // the 30 dB / 60 dB range switch of the plot
iplug::IRECT GetCharacterSelectorRect(bool eduView);
iplug::IRECT GetSizeSelectorRect(bool eduView);
iplug::IRECT GetLanguageSelectorRect(bool eduView);
iplug::IRECT GetViewModeSelectorRect(bool eduView);
iplug::IRECT GetSoftKneeToggleRect(bool eduView);
iplug::IRECT GetBypassToggleRect(bool eduView);
iplug::IRECT GetDeltaToggleRect(bool eduView); // empty in the compact view, which hides the switch
// The attack-by-source button above the Attack knob; the FET slow-attack switch shares its place.
iplug::IRECT GetAttackSourceRect(bool eduView);

// The click zone of the character description under the character menu (educational view).
inline constexpr iplug::IRECT kCharacterInfoRect = iplug::IRECT(960.f, 627.f, 1235.f, 681.f);

// ---- Footer ---------------------------------------------------------------------------------------

// Advice strip of the educational view.
inline constexpr LayoutPoint kAdviceDotCentre = {31.f, 718.f};
inline constexpr float kAdviceDotRadius = 7.5f;
inline constexpr float kAdviceDotHaloRadius = 9.f;
inline constexpr iplug::IRECT kAdviceIconRect = iplug::IRECT(23.f, 710.f, 39.f, 726.f);
inline constexpr iplug::IRECT kAdviceStripRect = iplug::IRECT(49.f, 704.f, 984.f, 732.f);
inline constexpr iplug::IRECT kReleaseAlertRect = iplug::IRECT(802.f, 708.f, 898.f, 728.f);
inline constexpr iplug::IRECT kGrAlertRect = iplug::IRECT(900.f, 708.f, 998.f, 728.f);
inline constexpr iplug::IRECT kAdviceClickRect = iplug::IRECT(15.f, 703.f, 1081.f, 733.f);
// The line under "LEARN" while a detail page is open: from (L, T) to (R, T).
inline constexpr iplug::IRECT kDetailUnderline = iplug::IRECT(1005.f, 728.f, 1068.f, 728.f);

// The brand button in the faceplate's corner.
iplug::IRECT GetBrandRect(bool eduView);

// The delta status of the compact view, shown while Delta is on and Bypass off.
inline constexpr iplug::IRECT kDeltaStatusRect = iplug::IRECT(650.f, 763.f, 740.f, 789.f);

// ---- Expert panel ---------------------------------------------------------------------------------

// The panel right of the faceplate, kExpertPanelWidth (core/EditorSize.h) wide, whether or not it
// is open.
iplug::IRECT GetExpertPanelRect(bool eduView);
iplug::IRECT GetExpertStatusLineRect(bool eduView);
iplug::IRECT GetExpertFrequencyKnobRect(bool eduView);
LayoutPoint GetExpertFrequencyKnobCentre(bool eduView);
iplug::IRECT GetExpertFrequencyReadoutRect(bool eduView);

// The tab that opens and closes the panel, on the right edge of the window.
iplug::IRECT GetExpertTabRect(bool eduView, bool expertPanelOpen);

// ---- Notices --------------------------------------------------------------------------------------

// The about panel (520 by 336) and the restart notice (440 by 208), centred in the window of the
// current view and expert panel.
iplug::IRECT GetAboutPanelRect(bool eduView, bool expertPanelOpen);
iplug::IRECT GetRestartModalRect(bool eduView, bool expertPanelOpen);

// Hot areas relative to the image's top-left corner.
inline constexpr iplug::IRECT kAboutCloseBoxRect = iplug::IRECT(462.f, 21.f, 497.f, 58.f);
inline constexpr iplug::IRECT kAboutLanguageRect = iplug::IRECT(310.f, 169.f, 489.f, 237.f);
inline constexpr iplug::IRECT kAboutBrandLinkRect = iplug::IRECT(27.f, 253.f, 218.f, 304.f);
inline constexpr iplug::IRECT kAboutDownloadLinkRect = iplug::IRECT(291.f, 257.f, 496.f, 303.f);
inline constexpr iplug::IRECT kRestartOkRect = iplug::IRECT(332.f, 162.f, 412.f, 190.f);
inline constexpr iplug::IRECT kRestartCloseBoxRect = iplug::IRECT(404.f, 13.f, 433.f, 45.f);
