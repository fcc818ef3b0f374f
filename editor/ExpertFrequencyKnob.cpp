/*
 * Turns mouse movement into values of kSidechainHpfFreq and paints the result. The drag,
 * double-click and wheel handlers each work out a frequency in Hz and hand it to
 * SetFrequencyFromUser, which drops it when nothing would change and otherwise sends it to the
 * plug-in. Drawing reads the parameter afresh, so no second copy of the value can go stale.
 * mDragging and mGestureBegun are separate because a drag starts at the press but its host gesture
 * only at the first changed value; EndDrag clears both.
 */
#include "ExpertFrequencyKnob.h"

#include "AdvancedSetting.h"
#include "EditorPalette.h"
#include "FaceplateGeometry.h"
#include "KnobFacePainter.h"
#include "ValueFormatting.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
const iplug::IColor kFallbackRim(255, 83, 94, 103);
const iplug::IColor kFallbackFace(255, 39, 49, 58);

// Above the middle of the bounds, 457 to 598, to leave room for the read-out.
// GetExpertFrequencyKnobCentre holds the same height, so the two must change together.
constexpr float kFaceCentreY = 504.f;
constexpr float kFaceSizeFactor = 1.f; // 96 pixels across
constexpr double kDragHzPerPixel = 4.0;
constexpr double kFineDragHzPerPixel = 0.4;
constexpr double kWheelStepHz = 5.0;
constexpr double kFineWheelStepHz = 1.0;

// The read-out: glyphs of size 2 from this top, the unit image 3 pixels after them.
constexpr int kReadoutGlyphSize = 2;
constexpr float kReadoutTextTop = 561.f;
constexpr float kReadoutTextBottom = 584.f;
constexpr float kUnitGap = 3.f;
constexpr float kUnitWidth = 24.f;

// A null plug-in counts as a closed panel, so a handler that passes this test may use mPlug
// without another check.
bool PanelOpen(const TalvernQuorvel* plug) { return plug != nullptr && plug->mExpertPanelOpen; }
} // namespace

ExpertFrequencyKnob::ExpertFrequencyKnob(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                                         const iplug::IBitmap& hzImage)
  : IControl(bounds)
  , mPlug(plug)
  , mGlyphs(glyphs)
  , mHzImage(hzImage)
{
  Hide(!PanelOpen(plug));
}

// The editor can close in the middle of a drag; the host must not be left with an open gesture.
ExpertFrequencyKnob::~ExpertFrequencyKnob() { EndDrag(); }

double ExpertFrequencyKnob::CurrentHz() const { return mPlug->GetParam(kSidechainHpfFreq)->Value(); }

double ExpertFrequencyKnob::ToNormalized(double hz) const
{
  return mPlug->GetParam(kSidechainHpfFreq)->ToNormalized(std::clamp(hz, kMinHz, kMaxHz));
}

bool ExpertFrequencyKnob::ChangesFrequency(double hz) const
{
  // Finiteness is tested first because a clamp lets not-a-number through. Comparing after the
  // clamp makes a request for 700 Hz count as no change when the knob is already at 500.
  return std::isfinite(hz) && ToNormalized(hz) != mPlug->GetParam(kSidechainHpfFreq)->GetNormalized();
}

bool ExpertFrequencyKnob::SetFrequencyFromUser(double hz)
{
  if (mPlug == nullptr || !ChangesFrequency(hz))
    return false;
  mPlug->SendParameterValueFromUI(kSidechainHpfFreq, ToNormalized(hz));
  return true;
}

void ExpertFrequencyKnob::EndDrag()
{
  mDragging = false;
  if (mGestureBegun)
  {
    // Cleared before the host is told, so a call that comes back here meanwhile cannot end the
    // gesture twice.
    mGestureBegun = false;
    mPlug->EndInformHostOfParamChangeFromUI(kSidechainHpfFreq);
  }
}

void ExpertFrequencyKnob::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x; (void)y;
  if (!mod.L || !PanelOpen(mPlug))
    return;
  EndDrag(); // a press whose release never came
  mDragging = true;
  mDragValueHz = CurrentHz();
}

void ExpertFrequencyKnob::OnMouseDrag(float x, float y, float dX, float dY, const iplug::IMouseMod& mod)
{
  (void)x; (void)y; (void)dX;
  if (!mDragging || !PanelOpen(mPlug) || !std::isfinite(dY))
    return;
  const double gearing = mod.S ? kFineDragHzPerPixel : kDragHzPerPixel;
  // Upward movement has a negative dY: 10 pixels up from 80 Hz gives 120. Clamping the accumulator
  // itself lets the knob respond at once when the mouse turns back after overshooting a limit.
  mDragValueHz = std::clamp(mDragValueHz - static_cast<double>(dY) * gearing, kMinHz, kMaxHz);
  // Only the value sent is whole; the accumulator keeps its fraction so slow fine drags add up.
  const double hz = std::round(mDragValueHz);
  if (!ChangesFrequency(hz))
    return;
  // The gesture opens once a changed value is certain, and before that value is sent.
  if (!mGestureBegun)
  {
    mGestureBegun = true;
    mPlug->BeginInformHostOfParamChangeFromUI(kSidechainHpfFreq);
  }
  SetFrequencyFromUser(hz);
}

void ExpertFrequencyKnob::OnMouseUp(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x; (void)y; (void)mod;
  if (mDragging)
    EndDrag();
}

void ExpertFrequencyKnob::OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x; (void)y;
  if (!mod.L || !PanelOpen(mPlug))
    return;
  // Closes a running drag's gesture first, so the reset goes out as a separate one.
  EndDrag();
  SetFrequencyFromUser(kResetHz);
}

void ExpertFrequencyKnob::OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d)
{
  (void)x; (void)y;
  if (!PanelOpen(mPlug) || d == 0.f)
    return;
  const double step = mod.S ? kFineWheelStepHz : kWheelStepHz;
  // Only the sign of d counts, not its size. From 498 Hz a notch up asks for 503 and is clamped to
  // 500.
  SetFrequencyFromUser(CurrentHz() + (d > 0.f ? step : -step));
}

void ExpertFrequencyKnob::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  mHover = true;
}

void ExpertFrequencyKnob::OnMouseOut()
{
  IControl::OnMouseOut();
  mHover = false;
}

void ExpertFrequencyKnob::OnResize()
{
  if (mPlug == nullptr)
    return;
  // The knob may move or disappear under the mouse, so the drag and the hover state do not survive
  // a resize.
  EndDrag();
  SetTargetAndDrawRECTs(GetExpertFrequencyKnobRect(mPlug->mEduView));
  mHover = false;
  Hide(!mPlug->mExpertPanelOpen);
}

bool ExpertFrequencyKnob::IsHit(float x, float y) const { return IsExpertControlHit(mPlug, GetRECT(), x, y); }

void ExpertFrequencyKnob::Draw(iplug::IGraphics& g)
{
  if (!PanelOpen(mPlug))
    return;
  const float cx = GetRECT().MW();
  const iplug::IParam* param = mPlug->GetParam(kSidechainHpfFreq);
  const double hz = param->Value();
  const float v = static_cast<float>(param->ToNormalized(hz));
  const iplug::IColor& accent = mPlug->GetParam(kSidechainHpf)->Bool() ? kPaletteGold : kPaletteGreyBlue;
  if (!DrawCachedKnob(mKnobCache, g, cx, kFaceCentreY, kFaceSizeFactor, v, mHover, true, false, false, false, accent))
    DrawFallbackFace(g, cx, kFaceCentreY, v, accent);
  DrawReadout(g, cx, hz);
}

void ExpertFrequencyKnob::DrawFallbackFace(iplug::IGraphics& g, float cx, float cy, float v,
                                           const iplug::IColor& accent) const
{
  g.FillCircle(kPaletteDark, cx, cy, 35.f);
  g.FillCircle(kFallbackRim, cx, cy, 32.f);
  g.FillCircle(kFallbackFace, cx, cy, 30.f);
  g.DrawArc(kPaletteSlate, cx, cy, 40.f, -135.f, 135.f, nullptr, 3.f);
  if (v > 0.f)
    g.DrawArc(accent, cx, cy, 40.f, -135.f, ValueToKnobAngle(v), nullptr, 3.f);
  // The pointer, along (v x 270 + 135) degrees clockwise from the positive x axis, y downward.
  const double a = (static_cast<double>(Clamp01(v)) * 270.0 + 135.0) * std::numbers::pi / 180.0;
  // At v = 0 the angle is 135, down and to the left; at 0.5 it is 270, straight up.
  const auto cosA = static_cast<float>(std::cos(a));
  const auto sinA = static_cast<float>(std::sin(a));
  g.DrawLine(kPaletteOffWhite, cx + 9.f * cosA, cy + 9.f * sinA, cx + 24.f * cosA, cy + 24.f * sinA, nullptr, 2.f);
}

void ExpertFrequencyKnob::DrawReadout(iplug::IGraphics& g, float cx, double hz) const
{
  char text[32];
  FormatFixed(hz, 0, false, text, sizeof(text));
  const auto w = static_cast<float>(GetGlyphTextWidth(text, kReadoutGlyphSize));
  const iplug::IRECT box = GetExpertFrequencyReadoutRect(mPlug->mEduView);
  g.FillRoundRect(kPaletteDark, box, 5.f);
  g.DrawRoundRect(kPaletteSlate, box, 5.f, nullptr, 1.f);
  // Text and unit together span w + 27 and sit 3 pixels right of the knob's centre.
  const float x0 = cx - (w + 21.f) / 2.f;
  DrawGlyphText(mGlyphs, g, text, x0, kReadoutTextTop, kGlyphGold, false, kReadoutGlyphSize);
  // With text 36 wide, x0 is cx - 28.5 and the unit runs from cx + 10.5 to cx + 34.5, within the
  // box's 54 either side.
  const float unitLeft = x0 + w + kUnitGap;
  g.DrawBitmap(mHzImage, iplug::IRECT(unitLeft, kReadoutTextTop, unitLeft + kUnitWidth, kReadoutTextBottom), 1);
}
