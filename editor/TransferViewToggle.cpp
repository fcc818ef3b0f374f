/*
 * Writes the clicked range into the plug-in's flag for the shown character, and reports hovering
 * through the tooltip state it shares.
 */
#include "TransferViewToggle.h"

#include "FaceplateGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"

#include <utility>

TransferViewToggle::TransferViewToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                                       std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds), mPlug(plug), mState(std::move(state))
{
  SetMouseDblAsSingleClick(true);
}

void TransferViewToggle::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)y;
  (void)mod; // any button
  if (mPlug == nullptr)
    return;
  // The detail page is reset by every press that gets here, even one that leaves the range as it
  // was.
  mState->mDetailPage = talvern::kDetailPageNone;
  // An x exactly on the middle counts as the 60 dB half.
  const bool wide = x >= GetRangeToggleRect(mPlug->mEduView).MW();
  mPlug->mCurveRange60[ShownCharacter(*mPlug)] = wide;
  SetDirty(false);
}

void TransferViewToggle::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, talvern::kHoverIdTransferView, mRECT);
  SetDirty(false);
}

void TransferViewToggle::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, talvern::kHoverIdTransferView);
  SetDirty(false);
}

// Without a plug-in the rectangle of the compact view is used.
void TransferViewToggle::OnResize() { SetTargetAndDrawRECTs(GetRangeToggleRect(mPlug != nullptr && mPlug->mEduView)); }
