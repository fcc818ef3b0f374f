/*
 * Passes mouse input over a knob's read-out on to that knob, and keeps the plug-in's advice focus
 * and the shared hover state in step with it. Hovering sets both, a press sets the focus alone,
 * and leaving clears the hover but lets the focus stay.
 */
#include "QuorvelValueHit.h"

#include "LayoutGeometry.h"
#include "QuorvelKnob.h"
#include "ValueEntry.h"

#include "core/TalvernQuorvel.h"

QuorvelValueHit::QuorvelValueHit(const iplug::IRECT& bounds, QuorvelKnob* knob, TalvernQuorvel* plug, int paramIdx,
                                 std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds)
  , mKnob(knob)
  , mPlug(plug)
  , mKnobParam(paramIdx)
  , mState(std::move(state))
{
}

void QuorvelValueHit::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  (void)mod;
  mPlug->mAdviceFocus = mKnobParam;
}

void QuorvelValueHit::OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  if (mod.L)
    OpenValueEntry(mKnob);
}

void QuorvelValueHit::OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d)
{
  mKnob->OnMouseWheel(x, y, mod, d);
}

void QuorvelValueHit::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  mPlug->mAdviceFocus = mKnobParam;
  mState->mHoveredId = mKnobParam;
  mState->mHoveredRect = mKnob->GetRECT();
  mKnob->SetDirty(false);
}

void QuorvelValueHit::OnMouseOut()
{
  IControl::OnMouseOut();
  // If another control has already written its own id, that hover must survive this late exit.
  if (mState->mHoveredId == mKnobParam)
    mState->mHoveredId = talvern::kHoverIdNone;
  mKnob->SetDirty(false);
}

void QuorvelValueHit::OnResize()
{
  SetTargetAndDrawRECTs(GetValueReadoutRect(GetKnobSlot(mKnobParam), mPlug->mEduView));
}

bool QuorvelValueHit::IsHit(float x, float y) const
{
  const iplug::IRECT& r = mTargetRECT;
  // Right and bottom edges are excluded, so zones that touch never both claim a point, and an
  // empty rectangle takes no hits.
  return mPlug->IsParamUsedByModel(mKnobParam) && r.L < r.R && r.T < r.B && x >= r.L && x < r.R && y >= r.T
      && y < r.B;
}
