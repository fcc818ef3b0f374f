#pragma once

#include "framework/graphics/IRECT.h"

#include <functional>

namespace talvern
{

/** Detail pages of the panel: the advice pages 0..22 (21 the gain-reduction alert, 22 the release
 *  alert) and the three character pages. */
enum EDetailPage : int
{
  kDetailPageNone = -1,
  kDetailPageGrAlert = 21,
  kDetailPageReleaseAlert = 22,
  kDetailPageOpto = 23,
  kDetailPageFet = 24,
  kDetailPageVca = 25,
};

/** Hover ids of the three controls that have no parameter of their own. They share numbers with
 *  the side-chain parameters, whose expert-panel controls never write the shared state. */
enum EHoverId : int
{
  kHoverIdNone = -1,
  kHoverIdTransferView = 25,
  kHoverIdViewMode = 26,
  kHoverIdAttackSource = 27,
};

namespace tooltip_visual
{

/** What the controls of one open editor share: the hovered and the pressed control, the open
 *  detail page, the advice strip's page and alerts, whether value entry is open, and a timed
 *  label. Plain fields, read and written directly by the controls on the UI thread. */
struct State
{
  int mHoveredId = kHoverIdNone;
  int mPressedId = kHoverIdNone;
  int mDetailPage = kDetailPageNone;
  int mAdvicePage = 1;
  bool mGrAlertShown = false;
  bool mReleaseAlertShown = false;
  bool mValueEntryOpen = false;
  iplug::IRECT mHoveredRect;
  iplug::IRECT mPressedRect;
  /** Parameter whose label the tooltip keeps showing until mTimedUntil; never reset. */
  int mTimedParam = -1;
  /** Steady-clock seconds (nanoseconds / 1e9). */
  double mTimedUntil = 0.0;
};

/** The control the user is dealing with: the pressed one when there is one, else the hovered one. */
inline int ActiveId(const State& s) { return s.mPressedId >= 0 ? s.mPressedId : s.mHoveredId; }
/** The rectangle that goes with ActiveId. */
inline const iplug::IRECT& ActiveRect(const State& s) { return s.mPressedId >= 0 ? s.mPressedRect : s.mHoveredRect; }

/** Seconds of the editor's clock, the time base of mTimedUntil and of every timed behaviour of the
 *  editor: the steady clock (nanoseconds / 1e9), unless a test or tool has installed its own. */
double SteadyNowSeconds();

/** Replaces the editor's clock for the whole process (tests and tools that step time themselves);
 *  an empty function puts the steady clock back. UI thread only. */
void SetEditorClock(std::function<double()> clock);

} // namespace tooltip_visual
} // namespace talvern
