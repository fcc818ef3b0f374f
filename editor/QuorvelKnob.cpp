/*
 * Edits one parameter by drag, wheel, double-click or menu, and draws it as a rotary knob or as a
 * small gain pointer. Each input handler updates the shared hover, press and advice-focus state,
 * then sets a normalised value. Stepped parameters pass through knob positions, which StepPosition
 * and StepValue translate to and from choice indices. Draw runs the mapping the other way, from
 * value to pointer position, and works out the locked look, the zone ring and the read-out. The
 * zone level is advanced as part of drawing, so its fall depends on the time between draws.
 */
#include "QuorvelKnob.h"

#include "EditorPalette.h"
#include "KnobFacePainter.h"
#include "KnobFallbackPainter.h"
#include "LayoutGeometry.h"
#include "ThresholdZoneRing.h"
#include "ValueFormatting.h"

#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
using talvern::tooltip_visual::ActiveId;
using talvern::tooltip_visual::SteadyNowSeconds;

// A stepped parameter's whole range takes this many pixels of vertical drag, with or without Shift.
constexpr double kStepDragPixels = 120.0;
constexpr double kTimedLabelSeconds = 1.0;

// Zone ring: the level falls with this time constant, a frame step counts at most kZoneMaxStep,
// and without a new history point for kZoneLiveSeconds the audio counts as stopped.
constexpr double kZoneFallSeconds = 0.045;
// At the cap exp(-0.25 / 0.045) is about 0.004, so a 60 dB gap has already closed to about 0.2 dB.
// Longer pauses between draws need no more than that.
constexpr double kZoneMaxStep = 0.25;
constexpr double kZoneLiveSeconds = 0.2;
constexpr float kZoneFloorDb = -60.f;
constexpr float kZoneSnapDb = -59.95f;
// Ring radius per unit of size factor: FET Drive's ring sits a little further out.
constexpr float kZoneRadius = 43.4f;
// Both radii are multiplied by the knob's size factor in Draw.
constexpr float kFetDriveZoneRadius = 44.9f;

// The FET ratio knob runs in order of ratio, not of choice index.
static_assert(kFetRatioChoiceAtPosition
              == std::array<int, kNumFetRatios>{kFetRatio4, kFetRatio8, kFetRatio12, kFetRatio20, kFetRatioAll});

// Replaces the parameter's own accent while the knob is locked. It is never brightened, because a
// locked knob is never highlighted.
const iplug::IColor kLockedAccent(255, 111, 123, 132);
constexpr int kHighlightBoost = 28;

const iplug::IColor kGainZoneRim(255, 100, 113, 125);
const iplug::IColor kGainZoneFace(255, 28, 36, 43);
const iplug::IColor kGainZonePointer(255, 203, 211, 218);
constexpr float kGainZoneRimRadius = 7.5f;
constexpr float kGainZoneFaceRadius = 6.5f;
constexpr float kGainZonePointerInner = 1.7f;
constexpr float kGainZonePointerOuter = 5.8f;
constexpr float kGainZonePointerWidth = 1.3f;
// The hit area is 18 wide and 20 high, a little larger than the 15 across of the drawn rim.
constexpr float kGainZoneHalfWidth = 9.f;
constexpr float kGainZoneTop = 119.f;
constexpr float kGainZoneBottom = 139.f;

constexpr int kReadoutGlyphSize = 2;
constexpr float kUnderlineHalfWidth = 34.f;
constexpr float kUnderlineTop = 680.f;
constexpr float kUnderlineBottom = 681.f;

bool IsAttackParam(int p) { return p == kAttack || p == kFetAttack || p == kVcaAttack; }
bool IsReleaseParam(int p) { return p == kRelease || p == kFetRelease || p == kVcaRelease; }
// These two turn backwards: Draw shows them at 1 - v, and drag and wheel negate their movement.
// All three must agree, or the pointer would run against the mouse.
bool IsReversedParam(int p) { return p == kFetAttack || p == kFetRelease; }
bool IsZoneParam(int p) { return p == kThreshold || p == kPeakReduction || p == kFetDrive || p == kVcaThreshold; }

bool IsOn(double value) { return value >= 0.5; }

// Adds the boost to each colour channel and stops at 255, so a channel of 240 becomes 255 and not
// 268. Alpha is kept.
iplug::IColor Brighter(const iplug::IColor& c)
{
  return iplug::IColor(c.A, std::min(c.R + kHighlightBoost, 255), std::min(c.G + kHighlightBoost, 255),
                       std::min(c.B + kHighlightBoost, 255));
}
} // namespace

// Both shared states are dereferenced without a test in the handlers and in drawing, so neither
// pointer may be null. A null plug is tolerated: the knob then draws nothing and is never hit.
QuorvelKnob::QuorvelKnob(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx, const GlyphSets& glyphs,
                         const iplug::IBitmap& knobWide, const iplug::IBitmap& knobHoverWide,
                         const iplug::IBitmap& knobSquare, const iplug::IBitmap& knobHoverSquare,
                         std::shared_ptr<talvern::tooltip_visual::State> state,
                         std::shared_ptr<NumericEditorState> editorState)
  : IKnobControlBase(bounds, paramIdx, iplug::EDirection::Vertical, kDefaultGearing)
  , mPlug(plug)
  , mGlyphs(glyphs)
  , mKnobBitmapWide(knobWide)
  , mKnobHoverBitmapWide(knobHoverWide)
  , mKnobBitmapSquare(knobSquare)
  , mKnobHoverBitmapSquare(knobHoverSquare)
  , mState(std::move(state))
  , mEditorState(std::move(editorState))
{
  SetHideCursorOnDrag(true);
  // Typed entry is the value read-out's; a quick second press resets the knob.
  DisablePrompt(true);
  // Without this the second press would arrive as another OnMouseDown, and OnMouseDblClick would
  // not get to reset the knob.
  SetMouseDblAsSingleClick(false);
}

// ---- Small queries ----------------------------------------------------------------------------------

int QuorvelKnob::Slot() const { return GetKnobSlot(mParamIdx); }

bool QuorvelKnob::EduView() const { return mPlug != nullptr && mPlug->mEduView; }

// The two gain parameters share this class but have their own hit area and drawing, show no
// read-out here and leave the advice focus alone.
bool QuorvelKnob::IsGainZone() const { return mParamIdx == kInputGain || mParamIdx == kOutputGain; }

bool QuorvelKnob::Editable() const { return mPlug != nullptr && mPlug->IsParamEditable(mParamIdx); }

float QuorvelKnob::GetKnobRowOffset() const { return ::GetKnobRowOffset(mParamIdx, EduView()); }

double QuorvelKnob::PlainValue() const
{
  const iplug::IParam* param = GetParam();
  return param != nullptr ? param->Value() : 0.0;
}

// The result doubles as the test for a stepped parameter. Callers check it for 0 before they
// divide by it or use it as a range.
int QuorvelKnob::StepCount() const
{
  switch (mParamIdx)
  {
    case kFetRatio: return kNumFetRatios - 1;
    case kVcaRatio: return kNumVcaRatios - 1;
    case kVcaAttack: return kNumVcaAttacks - 1;
    case kVcaRelease: return kNumVcaReleases - 1;
    default: return 0;
  }
}

// The clamp keeps the choice inside the table before it is looked up. For FET Ratio the result is
// the place in order of ratio; for the others, position and choice are the same number.
int QuorvelKnob::StepPosition() const
{
  const int n = StepCount();
  const int choice = std::clamp(TruncateToInt(PlainValue()), 0, n);
  return mParamIdx == kFetRatio ? FetRatioPositionOfChoice(choice) : choice;
}

// The inverse of StepPosition, ending in a normalised value. With five choices n is 4, so choice 3
// gives 0.75. A position out of range is clamped, and a continuous parameter gets its current
// value back.
double QuorvelKnob::StepValue(int position) const
{
  const int n = StepCount();
  if (n <= 0)
    return GetValue();
  const int p = std::clamp(position, 0, n);
  const int choice = mParamIdx == kFetRatio ? kFetRatioChoiceAtPosition[static_cast<size_t>(p)] : p;
  return static_cast<double>(choice) / static_cast<double>(n);
}

// ---- Shared-state bookkeeping -----------------------------------------------------------------------

void QuorvelKnob::Touch()
{
  if (mPlug != nullptr && !IsGainZone())
    mPlug->mAdviceFocus = mParamIdx;
}

// The id and the rectangle are written together, so that the hover state never pairs this knob's
// id with another's bounds.
void QuorvelKnob::SetHover()
{
  mState->mHoveredId = mParamIdx;
  mState->mHoveredRect = mRECT;
}

void QuorvelKnob::ShowTimedLabel()
{
  mState->mTimedParam = mParamIdx;
  mState->mTimedUntil = SteadyNowSeconds() + kTimedLabelSeconds;
}

// ---- Mouse ------------------------------------------------------------------------------------------

bool QuorvelKnob::IsHit(float x, float y) const
{
  if (mPlug == nullptr || !mPlug->IsParamUsedByModel(mParamIdx))
    return false;
  if (IsGainZone())
  {
    // The vertical range is half open: y = 119 hits and y = 139 does not.
    const LayoutPoint c = GetKnobCentre(Slot(), EduView());
    return std::fabs(x - c.x) <= kGainZoneHalfWidth && y >= kGainZoneTop && y < kGainZoneBottom;
  }
  // A press on the read-out belongs to the value read-out control above this one.
  return mRECT != iplug::IRECT() && mRECT.Contains(x, y) && !GetValueReadoutRect(Slot(), EduView()).Contains(x, y);
}

void QuorvelKnob::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  Touch();
  // Hover and press are recorded before the drag test, so a locked knob or a right-button press
  // still counts as touched.
  mState->mHoveredId = mState->mPressedId = mParamIdx;
  mState->mHoveredRect = mState->mPressedRect = mRECT;
  mState->mDetailPage = talvern::kDetailPageNone;
  // The unrounded drag position, 0..1 in knob order. GetValue runs in choice order, which for FET
  // Ratio is a different order, so its start is taken from the position instead.
  mStepDragValue =
    mParamIdx == kFetRatio ? static_cast<double>(StepPosition()) / static_cast<double>(StepCount()) : GetValue();

  // A locked knob or a right-button press starts no drag and opens nothing.
  mDragging = Editable() && mod.L && !mod.R && !GetValueReadoutRect(Slot(), EduView()).Contains(x, y);
  // The base gets a press only when a drag starts, and OnMouseUp passes on the release under the
  // same flag, so the two stay paired.
  if (mDragging)
    IKnobControlBase::OnMouseDown(x, y, mod);
}

void QuorvelKnob::OnMouseDrag(float x, float y, float dX, float dY, const iplug::IMouseMod& mod)
{
  // Editability is tested again on every move, since it can change while the button is held. An
  // open value entry also suspends the drag.
  if (!mDragging || !Editable() || mEditorState->mKnob != nullptr)
    return;
  if (const int n = StepCount(); n > 0)
  {
    // Steps are crossed half-way; Shift and Ctrl change nothing here.
    mStepDragValue = std::clamp(mStepDragValue - static_cast<double>(dY) / kStepDragPixels, 0.0, 1.0);
    // Rounding is applied to a copy, so small moves add up in mStepDragValue. With n = 4, starting
    // at position 1 (0.25), 15 pixels upward give 0.375, and 0.375 x 4 = 1.5 rounds to position 2.
    // Each further step takes 30 pixels.
    SetValueFromUserInput(StepValue(RoundHalfAwayToInt(mStepDragValue * n)));
  }
  else if (IsReversedParam(mParamIdx))
  {
    IKnobControlBase::OnMouseDrag(x, y, -dX, -dY, mod);
  }
  else
  {
    IKnobControlBase::OnMouseDrag(x, y, dX, dY, mod);
  }
}

void QuorvelKnob::OnMouseUp(float x, float y, const iplug::IMouseMod& mod)
{
  if (mDragging)
    IKnobControlBase::OnMouseUp(x, y, mod);
  mDragging = false;
  // Cleared only if the press is still this knob's, so a press recorded by another control
  // survives. The hover below is handled the same way.
  if (mState->mPressedId == mParamIdx)
    mState->mPressedId = talvern::kHoverIdNone;
  if (mRECT.Contains(x, y))
    SetHover();
  else if (mState->mHoveredId == mParamIdx)
    mState->mHoveredId = talvern::kHoverIdNone;
  // The false asks for a redraw without reporting a parameter change.
  SetDirty(false);
}

void QuorvelKnob::OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod)
{
  // The shared state is updated before the test below, so a double-click on a locked knob still
  // takes the hover and focus but resets nothing.
  mState->mDetailPage = talvern::kDetailPageNone;
  SetHover();
  Touch();
  // The read-out's double-click opens value entry instead.
  if (!mod.L || !Editable() || GetValueReadoutRect(Slot(), EduView()).Contains(x, y))
    return;
  SetValueToDefault();
  if (IsGainZone())
    ShowTimedLabel();
}

void QuorvelKnob::OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d)
{
  if (!Editable())
    return;
  // A zero delta has no direction and must not count as a step down, so it falls through to the
  // base.
  if (const int n = StepCount(); n > 0 && d != 0.f)
  {
    // One event is one choice, whatever its size.
    const int position = std::clamp(StepPosition() + (d > 0.f ? 1 : -1), 0, n);
    // The begin and end calls make each wheel step one complete edit for the host, which can then
    // record it as a single gesture.
    GetDelegate()->BeginInformHostOfParamChangeFromUI(mParamIdx);
    SetValueFromUserInput(StepValue(position));
    GetDelegate()->EndInformHostOfParamChangeFromUI(mParamIdx);
    return;
  }
  // Continuous knobs use the base's wheel handling, with the direction turned round for the two
  // reversed parameters.
  IKnobControlBase::OnMouseWheel(x, y, mod, IsReversedParam(mParamIdx) ? -d : d);
  if (IsGainZone())
  {
    SetHover();
    ShowTimedLabel();
    SetDirty(false);
  }
}

void QuorvelKnob::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IKnobControlBase::OnMouseOver(x, y, mod);
  // Hovering is enough to move the advice focus; no press is needed.
  Touch();
  SetHover();
  SetDirty(false);
}

void QuorvelKnob::OnMouseOut()
{
  IKnobControlBase::OnMouseOut();
  // If another control has already taken the hover, its id must stay.
  if (mState->mHoveredId == mParamIdx)
    mState->mHoveredId = talvern::kHoverIdNone;
  SetDirty(false);
}

void QuorvelKnob::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  const int n = StepCount();
  // A menu closed without a choice can arrive as a null pointer. Editability is tested here as
  // well, because the knob may have become locked while the menu was open.
  if (menu == nullptr || n <= 0 || !Editable())
    return;
  const int i = menu->GetChosenItemIdx();
  // Rejects -1, which means no item was chosen. The upper limit is i = n because n is the number
  // of choices minus one.
  if (i < 0 || i > n)
    return;
  GetDelegate()->BeginInformHostOfParamChangeFromUI(mParamIdx);
  // Item i is a knob position, so it must go through StepValue; used directly as a choice it could
  // select the wrong FET ratio.
  SetValueFromUserInput(StepValue(i));
  GetDelegate()->EndInformHostOfParamChangeFromUI(mParamIdx);
  GetUI()->SetAllControlsDirty();
}

void QuorvelKnob::OnResize() { SetTargetAndDrawRECTs(GetKnobRect(Slot(), EduView())); }

// ---- Drawing ----------------------------------------------------------------------------------------

float QuorvelKnob::UpdateZoneLevel()
{
  const double now = SteadyNowSeconds();
  const std::uint32_t count = mPlug->mGrHistoryWriteCount.load(std::memory_order_acquire);
  // Any difference counts as new audio, so the counter may wrap round without harm.
  if (count != mZoneHistoryCount)
  {
    mZoneHistoryCount = count;
    mZoneHistoryTime = now;
  }
  // FET Drive is measured against the detector's peak level, the other zone knobs against its
  // envelope.
  const float level = mParamIdx == kFetDrive ? static_cast<float>(mPlug->mDetectorPeakDb)
                                             : static_cast<float>(mPlug->mDetectorEnvelopeDb);
  const iplug::IParam* bypass = mPlug->GetParam(kBypass);
  const bool live = !(bypass != nullptr && IsOn(bypass->Value())) && now - mZoneHistoryTime < kZoneLiveSeconds;
  // A level that is not finite becomes the floor here, before it can enter the smoothed value and
  // stay there.
  const float target = live && std::isfinite(level) ? std::clamp(level, kZoneFloorDb, 0.f) : kZoneFloorDb;

  // On the first draw mZoneDrawTime is still 0 and dt can be huge; the clamp below limits it, and
  // also turns a negative step into none.
  const double dt = now - mZoneDrawTime;
  mZoneDrawTime = now;
  // A rise is taken over at once. A fall closes the gap exponentially: from -10 towards -40 dB, 45
  // ms later the level is -40 + 30 x 0.37, about -29 dB.
  if (target >= mZoneLevelDb)
    mZoneLevelDb = target;
  else
    mZoneLevelDb = target + (mZoneLevelDb - target)
                              * static_cast<float>(std::exp(-std::clamp(dt, 0.0, kZoneMaxStep) / kZoneFallSeconds));
  // The exponential never quite reaches its target, so the last 0.05 dB is cut off. With bypass on
  // or the audio stopped, the level drops to the floor at once, without the fall.
  if (!live || !(mZoneLevelDb >= kZoneSnapDb))
    mZoneLevelDb = kZoneFloorDb;
  return mZoneLevelDb;
}

float QuorvelKnob::ZoneThresholdDb() const
{
  switch (mParamIdx)
  {
    // Turning the knob up lowers the threshold: 0 gives +6 dB, 50 gives -30 dB and 100 gives -66
    // dB.
    case kPeakReduction: return static_cast<float>(6.0 - 0.72 * std::clamp(PlainValue(), 0.0, 100.0));
    case kFetDrive:
    {
      const iplug::IParam* ratio = mPlug->GetParam(kFetRatio);
      const int choice = ratio != nullptr ? TruncateToInt(ratio->Value()) : 0;
      // Drive is subtracted from the chosen ratio's threshold, so 10 more of drive moves the
      // ring's threshold 10 dB down, while the level it is compared with stays as measured.
      return static_cast<float>(FetThresholdDb(choice) - PlainValue());
    }
    default: return static_cast<float>(PlainValue());
  }
}

void QuorvelKnob::DrawGainZone(iplug::IGraphics& g, float v)
{
  const LayoutPoint c = GetKnobCentre(Slot(), EduView());
  const bool active = ActiveId(*mState) == mParamIdx;
  g.FillCircle(active ? kPaletteGold : kGainZoneRim, c.x, c.y, kGainZoneRimRadius);
  // Drawn over the larger circle, this leaves a rim one unit wide.
  g.FillCircle(kGainZoneFace, c.x, c.y, kGainZoneFaceRadius);
  // The pointer at position v: (v x 270 + 135) degrees clockwise from +x, y downward.
  const double a = (static_cast<double>(Clamp01(v)) * 270.0 + 135.0) * std::numbers::pi / 180.0;
  // At v = 0 the angle is 135 degrees, pointing to the lower left; 0.5 gives 270, straight up; 1
  // gives 405, the lower right.
  const float cx = static_cast<float>(std::cos(a));
  const float sy = static_cast<float>(std::sin(a));
  g.DrawLine(active ? kPaletteGold : kGainZonePointer, c.x + kGainZonePointerInner * cx,
             c.y + kGainZonePointerInner * sy, c.x + kGainZonePointerOuter * cx, c.y + kGainZonePointerOuter * sy,
             nullptr, kGainZonePointerWidth);
}

void QuorvelKnob::DrawReadout(iplug::IGraphics& g, bool dashed, bool automatic, bool fetSlow)
{
  if (mEditorState->mKnob != nullptr && mEditorState->mParam == mParamIdx)
    return; // value entry shows its own text in this place
  // Slow Attack holds FET Attack at a fixed 10 ms.
  const char* fixedText = fetSlow ? "10 ms" : dashed ? "---" : automatic ? "AUTO" : nullptr;
  // Left unfilled when a fixed text applies; the draw call below then takes the fixed text
  // instead.
  char text[32];
  if (fixedText == nullptr)
    FormatParamValue(mParamIdx, mPlug->GetDisplayValue(mParamIdx), text, sizeof(text));

  int colour = kGlyphGold;
  // Tested first, so a dashed or automatic knob has a white read-out even if it is an attack or
  // release knob.
  if (dashed || automatic)
    colour = kGlyphWhite;
  else if (IsAttackParam(mParamIdx))
    colour = kGlyphAttackBlue;
  else if (IsReleaseParam(mParamIdx))
    colour = kGlyphTeal;
  const LayoutPoint at = GetValueTextAnchor(Slot(), EduView());
  DrawGlyphText(mGlyphs, g, fixedText != nullptr ? fixedText : text, at.x, at.y, colour, true, kReadoutGlyphSize);
}

void QuorvelKnob::Draw(iplug::IGraphics& g)
{
  // The same test as in IsHit, so among the knobs stacked in a slot, one that is not drawn cannot
  // be hit either.
  if (mPlug == nullptr || !mPlug->IsParamUsedByModel(mParamIdx))
    return;

  const bool editable = Editable();
  const iplug::IParam* slowAttack = mPlug->GetParam(kFetSlowAttack);
  const bool fetSlow = mParamIdx == kFetAttack && slowAttack != nullptr && IsOn(slowAttack->Value());
  bool dashed = false;
  bool automatic = false;
  float v = static_cast<float>(GetValue());
  if (!editable)
  {
    // Tested before the automatic case, so a locked knob of the opto model shows dashes, not AUTO.
    // A locked knob that matches neither case keeps its real value and pointer position.
    if (mPlug->IsOptoModel() || fetSlow)
    {
      dashed = true;
      v = 0.5f;
    }
    else if (mParamIdx == kRelease || mParamIdx == kMakeup || mParamIdx == kVcaRelease)
    {
      automatic = true;
      v = 0.5f;
    }
  }
  v = Clamp01(v);
  // Applied after the clamp, so the result stays within 0..1. The 0.5 of a dashed or automatic
  // knob is unchanged by it.
  if (IsReversedParam(mParamIdx))
    v = 1.f - v;
  // Replaces v altogether, because the normalised value follows the choice index while the face
  // turns in order of ratio.
  if (mParamIdx == kFetRatio)
    v = static_cast<float>(StepPosition()) / static_cast<float>(StepCount());

  if (IsGainZone())
  {
    DrawGainZone(g, v);
    return;
  }

  const iplug::IColor accent = !editable                  ? kLockedAccent
                               : IsAttackParam(mParamIdx)  ? kPaletteAttackBlue
                               : IsReleaseParam(mParamIdx) ? kPaletteTeal
                                                           : kPaletteGold;
  const bool highlight = editable && ActiveId(*mState) == mParamIdx;
  const int slot = Slot();
  const bool edu = EduView();
  const LayoutPoint centre = GetKnobCentre(slot, edu);
  const float s = GetKnobSizeFactor(slot, edu);
  const bool thresholdStyle = mParamIdx == kThreshold || mParamIdx == kVcaThreshold;
  const bool peakStyle = mParamIdx == kPeakReduction;
  const iplug::IColor faceAccent = highlight ? Brighter(accent) : accent;
  // A false result means nothing usable came from the cache, and both the face and the pointer are
  // then painted by the fallback functions.
  const bool cached = DrawCachedKnob(mKnobCache, g, centre.x, centre.y, s, v, highlight, editable, dashed,
                                     thresholdStyle, peakStyle, faceAccent);
  if (!cached)
  {
    const iplug::IBitmap& face = edu ? (highlight ? mKnobHoverBitmapWide : mKnobBitmapWide)
                                     : (highlight ? mKnobHoverBitmapSquare : mKnobBitmapSquare);
    PaintFallbackKnobFace(g, face, centre.x, centre.y, s, v, highlight, editable, dashed, thresholdStyle, peakStyle,
                          faceAccent);
  }

  if (IsZoneParam(mParamIdx))
  {
    // This call also advances the fall, so it belongs here once per draw; a second call would find
    // almost no time elapsed.
    const float level = UpdateZoneLevel();
    const float threshold = ZoneThresholdDb();
    const float radius = (mParamIdx == kFetDrive ? kFetDriveZoneRadius : kZoneRadius) * s;
    if (!DrawThresholdZoneRing(g, centre.x, centre.y, radius, level, threshold))
      PaintFallbackZoneRing(g, centre.x, centre.y, radius, level, threshold);
  }
  // Painted after the ring, so that the ring cannot cover the pointer.
  if (!cached)
    PaintFallbackKnobPointer(g, centre.x, centre.y, s, v, editable);

  DrawReadout(g, dashed, automatic, fetSlow);

  // Marks the knob that holds the advice focus, in the wide view only. The height is fixed, while
  // the horizontal position follows the knob's centre.
  if (EduView() && mPlug->mAdviceFocus == mParamIdx)
  {
    const float cx = centre.x;
    g.FillRect(accent, iplug::IRECT(cx - kUnderlineHalfWidth, kUnderlineTop, cx + kUnderlineHalfWidth, kUnderlineBottom));
  }
}
