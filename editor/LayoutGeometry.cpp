/*
 * Turns a slot number and a view flag into rectangles and points. A parameter index first becomes
 * a slot through GetKnobSlot; GetKnobRect and GetValueReadoutRect then place that slot, and the
 * centre and text anchor are derived from those rectangles, so moving a rectangle moves them too.
 * The educational view spaces its columns evenly, while the compact view reads kProColumnX and
 * gives slots 4 and 5 wide rows of their own. Nothing is stored between calls.
 */
#include "LayoutGeometry.h"

#include "core/EditorSize.h"

#include <algorithm>

namespace
{
// Parameter indices in state order; the editor addresses parameters only by these numbers.
constexpr int kParamThreshold = 0;
constexpr int kParamRatio = 1;
constexpr int kParamAttack = 2;
constexpr int kParamRelease = 3;
constexpr int kParamMakeup = 4;
constexpr int kParamDryWet = 8;
constexpr int kParamInputGain = 11;
constexpr int kParamOutputGain = 12;
constexpr int kParamPeakReduction = 14;
constexpr int kParamFetDrive = 15;
constexpr int kParamFetRatio = 16;
constexpr int kParamFetAttack = 17;
constexpr int kParamFetRelease = 18;
constexpr int kParamVcaThreshold = 20;
constexpr int kParamVcaRatio = 21;
constexpr int kParamVcaAttack = 22;
constexpr int kParamVcaRelease = 23;
constexpr int kParamExternalSidechain = 25;
constexpr int kParamSidechainHpf = 26;

constexpr float kEduWidth = static_cast<float>(kEduViewWidth);
constexpr float kCompactWidth = static_cast<float>(kCompactViewWidth);

// The compact view moves the knob row down by this much.
constexpr float kCompactRowDrop = 66.f;

// Columns are 149 apart, so slot 0 is at 103 and slot 5 at 848.
float EduColumnX(int slot) { return 103.f + 149.f * static_cast<float>(slot); }

// Keeps lookups in kProColumnX in range: -1 becomes 0 and 7 becomes 5.
int ClampRowSlot(int slot) { return std::clamp(slot, 0, kNumKnobRowSlots - 1); }

float KnobHalfWidth(int slot) { return slot <= 1 ? 43.f : 54.f; }
} // namespace

int GetKnobSlot(int paramIdx)
{
  // Parameters that return the same slot share one place on the faceplate. An index not listed,
  // such as 25, comes back as 25, and GetKnobRect answers that with an empty rectangle.
  switch (paramIdx)
  {
    case kParamThreshold:
    case kParamPeakReduction:
    case kParamFetDrive:
    case kParamVcaThreshold: return 0;
    case kParamRatio:
    case kParamFetRatio:
    case kParamVcaRatio: return 1;
    case kParamAttack:
    case kParamFetAttack:
    case kParamVcaAttack: return 2;
    case kParamRelease:
    case kParamFetRelease:
    case kParamVcaRelease: return 3;
    case kParamMakeup: return 4;
    case kParamDryWet: return 5;
    case kParamInputGain: return 6;
    case kParamOutputGain: return 7;
    default: return paramIdx;
  }
}

iplug::IRECT GetKnobRect(int slot, bool eduView)
{
  if (slot < 0 || slot >= kNumKnobSlots)
    return iplug::IRECT();

  // Must come before the column lookup below, because kProColumnX has entries for slots 0 to 5
  // only. In the compact view slot 6 is centred at 1137.5 - 483 = 654.5.
  if (slot >= kNumKnobRowSlots)
  {
    // The gain zones: 18 by 20 above the level meters.
    const float x = (slot == 6 ? 1137.5f : 1225.5f) - (eduView ? 0.f : 483.f);
    return iplug::IRECT(x - 9.f, 119.f, x + 9.f, 139.f);
  }

  // Slots 4 and 5 have the same x in kProColumnX, so the column formula would put them on top of
  // each other; they get stacked rows 60 apart instead.
  if (!eduView && slot == 4)
    return iplug::IRECT(598.f, 635.f, 770.f, 689.f);
  if (!eduView && slot == 5)
    return iplug::IRECT(598.f, 695.f, 770.f, 749.f);

  // Slot 2 in the compact view: x = 350, half = 54 and y0 = 66 give 296 to 404 across and 621 to
  // 751 down.
  const float x = eduView ? EduColumnX(slot) : kProColumnX[static_cast<size_t>(slot)];
  const float y0 = eduView ? 0.f : kCompactRowDrop;
  const float half = KnobHalfWidth(slot);
  return iplug::IRECT(x - half, y0 + 555.f, x + half, y0 + 685.f);
}

iplug::IRECT GetValueReadoutRect(int slot, bool eduView)
{
  if (slot < 0 || slot >= kNumKnobRowSlots)
    return iplug::IRECT();

  float x = 0.f;
  float y0 = 0.f;
  if (eduView)
  {
    x = EduColumnX(slot);
  }
  else if (slot <= 3)
  {
    x = kProColumnX[static_cast<size_t>(slot)];
    y0 = kCompactRowDrop;
  }
  else
  {
    // The wide Makeup and Mix rows carry their read-out at the right end.
    x = 718.f;
    // These offsets centre the read-out in its wide row: slot 4 spans 647 to 677, middle 662, as
    // does the row from 635 to 689.
    y0 = slot == 4 ? -6.f : 54.f;
  }
  return iplug::IRECT(x - 52.f, y0 + 653.f, x + 52.f, y0 + 683.f);
}

LayoutPoint GetKnobCentre(int slot, bool eduView)
{
  const iplug::IRECT knob = GetKnobRect(slot, eduView);
  if (knob.Empty())
    return {};
  if (slot >= kNumKnobRowSlots)
    return {knob.MW(), knob.MH()};
  // 598 + 27 = 625, the x that kProColumnX holds for these two slots.
  if (!eduView && slot >= 4)
    return {knob.L + 27.f, knob.MH()};
  return {knob.MW(), knob.T + 41.f};
}

float GetKnobSizeFactor(int slot, bool eduView)
{
  if (slot < 0 || slot >= kNumKnobRowSlots)
    return 0.f;
  if (eduView)
    return 0.8333333f;
  // With the 96-pixel base the faces are 72 and 52 pixels across, against 80 in the educational
  // view.
  return slot <= 3 ? 0.75f : 0.5416667f;
}

LayoutPoint GetValueTextAnchor(int slot, bool eduView)
{
  const iplug::IRECT readout = GetValueReadoutRect(slot, eduView);
  if (readout.Empty())
    return {};
  // The 23-pixel glyph row sits two pixels below the box's top.
  return {readout.MW(), readout.T + 2.f};
}

iplug::IRECT GetAssistToggleRect(int position, bool eduView)
{
  // Tests the position as given, before clamping; the switch ends 5 above the Makeup row.
  if (!eduView && position == 4)
    return iplug::IRECT(601.f, 613.f, 649.f, 630.f);

  const int column = ClampRowSlot(position);
  const float half = position == 2 ? 31.f : 24.f;
  float x = EduColumnX(column);
  float y0 = 0.f;
  if (!eduView)
  {
    x = kProColumnX[static_cast<size_t>(column)];
    // The Mix switch drops 60 further than the others, the distance between the two wide rows.
    y0 = position == 5 ? 126.f : kCompactRowDrop;
  }
  return iplug::IRECT(x - half, y0 + 545.f, x + half, y0 + 562.f);
}

iplug::IRECT GetExpertRowRect(int paramIdx, bool eduView)
{
  size_t row = 1; // the side-chain listen row, which has no parameter
  if (paramIdx == kParamExternalSidechain)
    row = 0;
  else if (paramIdx == kParamSidechainHpf)
    row = 2;
  return kExpertRowRects[row].GetHShifted(eduView ? kEduWidth : kCompactWidth);
}

float GetColumnOffset(int slot, bool eduView)
{
  if (eduView)
    return 0.f;
  const int column = ClampRowSlot(slot);
  // Negative when the column moves left: slot 2 gives 350 - 401 = -51.
  return kProColumnX[static_cast<size_t>(column)] - EduColumnX(column);
}

float GetColumnCentreX(int slot, bool eduView)
{
  if (eduView)
    return EduColumnX(slot);
  if (slot >= 4)
    return 718.f;
  // Slots from 4 up have already returned, so only negative ones still need limiting.
  return kProColumnX[static_cast<size_t>(std::max(slot, 0))];
}

float GetKnobRowOffset(int paramIdx, bool eduView)
{
  if (eduView)
    return 0.f;
  return GetKnobSlot(paramIdx) == 5 ? 126.f : kCompactRowDrop;
}
