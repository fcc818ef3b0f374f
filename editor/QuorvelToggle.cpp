/*
 * Handles the presses, hover and drawing of three switches that share one class and differ by
 * parameter index. A press first records itself in the shared state, which the tooltip reads, and
 * then sends the new value; release and pointer movement keep the hover entry current. The view
 * and the compressor character are read from the plug-in at each use, so they decide anew whether
 * a switch is shown, fixed or muted. Only the rectangle and the hide flag are stored, and OnResize
 * must run after a view change to renew them.
 */
#include "QuorvelToggle.h"

#include "FaceplateGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IParam.h"

#include <utility>

namespace
{
// The first number of a colour is its alpha, so 25 of 255 leaves the faceplate print readable
// through the fill.
const iplug::IColor kKneeHalfFill(25, 245, 166, 35);
const iplug::IColor kKneeHalfLine(255, 245, 166, 35);
constexpr float kKneeHalfInset = 2.f;
constexpr float kKneeHalfRadius = 3.f;
constexpr float kKneeLineInset = 7.f;
constexpr float kKneeLineThickness = 1.5f;

const iplug::IColor kHoverFrameGold(180, 245, 166, 35);
const iplug::IColor kHoverFrameTeal(180, 79, 209, 197);
constexpr float kHoverFrameRadius = 8.f;
constexpr float kHoverFrameThickness = 1.3f;

iplug::IRECT ToggleRect(int param, bool eduView)
{
  switch (param)
  {
    case kSoftKnee: return GetSoftKneeToggleRect(eduView);
    case kDelta: return GetDeltaToggleRect(eduView);
    // Every index other than Soft Knee and Delta gets the Bypass rectangle, so a new switch needs
    // its own case here.
    default: return GetBypassToggleRect(eduView);
  }
}
} // namespace

QuorvelToggle::QuorvelToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx,
                             std::shared_ptr<talvern::tooltip_visual::State> state, const EditorAssets& assets)
  : IControl(bounds, paramIdx), mPlug(plug), mParam(paramIdx), mState(std::move(state)), mAssets(assets)
{
  // A quick second click is a second click: the framework would otherwise reset the switch.
  SetMouseDblAsSingleClick(true);
}

// Without a plug-in the compact view is assumed, which also hides Delta.
bool QuorvelToggle::EduView() const { return mPlug != nullptr && mPlug->mEduView; }

bool QuorvelToggle::IsOn() const { return GetValue() > 0.5; }

bool QuorvelToggle::IsShown() const { return mParam != kDelta || EduView(); }

bool QuorvelToggle::IsKneeFixed() const { return mParam == kSoftKnee && mPlug != nullptr && mPlug->IsNonCleanModel(); }

void QuorvelToggle::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)y;
  (void)mod; // every button switches
  // Tested before anything is written, so a press on a fixed knee leaves the hover state, the open
  // page and the advice focus unchanged.
  if (!IsShown() || IsKneeFixed() || mPlug == nullptr)
    return;
  // Id and rectangle are written together because the tooltip places its help beside the rectangle
  // of the active id.
  mState->mHoveredId = mState->mPressedId = mParam;
  mState->mHoveredRect = mState->mPressedRect = mRECT;
  // A press on a switch also closes an open detail page.
  mState->mDetailPage = talvern::kDetailPageNone;
  mPlug->mAdviceFocus = mParam;

  double value = IsOn() ? 0.0 : 1.0;
  // Soft Knee sets a side and does not flip. With a rectangle from 100 to 160 the centre is 130: a
  // click at 129 gives 0 and one at 130 gives 1.
  if (mParam == kSoftKnee)
    value = x >= mRECT.MW() ? 1.0 : 0.0; // the half the click lands on; the centre is "soft"
  // Nothing reaches the host when the value stays (the chosen half clicked again).
  SetValueFromUserInput(value, 0);
}

void QuorvelToggle::OnMouseUp(float x, float y, const iplug::IMouseMod& mod)
{
  (void)mod;
  // Cleared only if the press is still this switch's own, so another control's press id survives.
  if (mState->mPressedId == mParam)
    mState->mPressedId = talvern::kHoverIdNone;
  // The pointer may have been dragged off during the press, so the release position decides
  // whether the hover stays.
  if (mRECT.Contains(x, y))
    WriteHover(*mState, mParam, mRECT);
  else
    ClearHover(*mState, mParam);
  SetDirty(false);
}

void QuorvelToggle::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  // The base class keeps its own mouse-over flag, so its handler has to run as well.
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, mParam, mRECT);
  if (mPlug != nullptr)
    mPlug->mAdviceFocus = mParam;
  SetDirty(false);
}

void QuorvelToggle::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, mParam);
  SetDirty(false);
}

void QuorvelToggle::OnResize()
{
  const bool edu = EduView();
  SetTargetAndDrawRECTs(ToggleRect(mParam, edu));
  // Set directly: a resize redraws everything anyway.
  mHide = mParam == kDelta && !edu;
}

bool QuorvelToggle::IsHit(float x, float y) const
{
  // mHide dates from the last resize while IsShown reads the present view; both must allow the
  // hit.
  if (mHide || !IsShown() || mRECT.Empty())
    return false;
  return mRECT.Contains(x, y);
}

bool QuorvelToggle::IsDirty()
{
  // What these two draw depends on values other than their own, and a change of those does not
  // mark this control dirty.
  if (mParam == kDelta || mParam == kSoftKnee)
    return true;
  return IControl::IsDirty();
}

void QuorvelToggle::Draw(iplug::IGraphics& g)
{
  if (!IsShown())
    return;
  if (mParam == kSoftKnee)
    DrawKnee(g);
  else
    DrawButton(g);
}

void QuorvelToggle::DrawKnee(iplug::IGraphics& g)
{
  if (IsKneeFixed())
  {
    DrawFixedVeil(g, mRECT);
    return;
  }
  // The marker covers one half, the right one when on. For a rectangle from 100 to 160, h is 30,
  // so "on" gives x = 130 and a fill from 132 to 158.
  const float h = mRECT.W() / 2.f;
  const float x = IsOn() ? mRECT.L + h : mRECT.L;
  g.FillRoundRect(kKneeHalfFill,
                  iplug::IRECT(x + kKneeHalfInset, mRECT.T + kKneeHalfInset, x + h - kKneeHalfInset,
                               mRECT.B - kKneeHalfInset),
                  kKneeHalfRadius);
  // One line near the top edge and one near the bottom; in the same example they run from 137 to
  // 153.
  for (const float y : {mRECT.T + 1.f, mRECT.B - 1.f})
    g.DrawLine(kKneeHalfLine, x + kKneeLineInset, y, x + h - kKneeLineInset, y, nullptr, kKneeLineThickness);
}

void QuorvelToggle::DrawButton(iplug::IGraphics& g)
{
  const bool on = IsOn();
  const iplug::IParam* bypass = mPlug != nullptr ? mPlug->GetParam(kBypass) : nullptr;
  // Read from the plug-in because this control's own value is Delta's when Delta is drawn. A
  // missing parameter counts as not bypassed.
  const bool bypassOn = bypass != nullptr && bypass->Value() >= 0.5;
  const bool muted = mParam == kDelta && on && bypassOn;

  const iplug::IBitmap* image = nullptr;
  // Off wins over Bypass: the muted image needs Delta on and Bypass on together.
  if (mParam == kDelta)
    image = !on ? &mAssets.mDeltaOff : (bypassOn ? &mAssets.mDeltaMuted : &mAssets.mDeltaOn);
  else if (EduView())
    image = on ? &mAssets.mBypassOn : &mAssets.mBypassOff;
  else
    image = on ? &mAssets.mBypassProOn : &mAssets.mBypassProOff;
  g.DrawBitmap(*image, mRECT, 1);

  // The frame belongs to the shared state's active control, so the other switches stop here.
  if (talvern::tooltip_visual::ActiveId(*mState) != mParam)
    return;
  // Delta's frame is teal, but gold while Bypass silences it.
  const iplug::IColor& frame = mParam == kDelta && !muted ? kHoverFrameTeal : kHoverFrameGold;
  g.DrawRoundRect(frame, iplug::IRECT(mRECT.L + 1.f, mRECT.T + 1.f, mRECT.R - 1.f, mRECT.B - 3.f), kHoverFrameRadius,
                  nullptr, kHoverFrameThickness);
}
