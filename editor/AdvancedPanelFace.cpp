/*
 * Paints the expert panel's background and, on top, one of three status images picked from the
 * side-chain state at draw time. The constructor and OnResize both take rectangle and visibility
 * from the plug-in's flags, so OnResize has to run after the view or the panel changes.
 */
#include "AdvancedPanelFace.h"

#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

AdvancedPanelFace::AdvancedPanelFace(TalvernQuorvel* plug, const iplug::IBitmap& panelPro,
                                     const iplug::IBitmap& panelEdu, const iplug::IBitmap& statusInternal,
                                     const iplug::IBitmap& statusActive, const iplug::IBitmap& statusInactive)
  : IControl(GetExpertPanelRect(plug != nullptr && plug->mEduView))
  , mPlug(plug)
  , mPanelPro(panelPro)
  , mPanelEdu(panelEdu)
  , mStatusInternal(statusInternal)
  , mStatusActive(statusActive)
  , mStatusInactive(statusInactive)
{
  SetIgnoreMouse(true);
  Hide(plug == nullptr || !plug->mExpertPanelOpen);
}

void AdvancedPanelFace::OnResize()
{
  if (mPlug == nullptr)
    return;
  SetTargetAndDrawRECTs(GetExpertPanelRect(mPlug->mEduView));
  Hide(!mPlug->mExpertPanelOpen);
}

// Needs a plug-in: Draw returns on null before calling this. The connection flag counts only while
// the external parameter is on.
const iplug::IBitmap& AdvancedPanelFace::GetStatusImage() const
{
  if (!mPlug->GetParam(kExternalSidechain)->Bool())
    return mStatusInternal;
  return mPlug->mSidechainConnected.load() ? mStatusActive : mStatusInactive;
}

void AdvancedPanelFace::Draw(iplug::IGraphics& g)
{
  if (mPlug == nullptr || !mPlug->mExpertPanelOpen)
    return;
  const bool edu = mPlug->mEduView;
  g.DrawBitmap(edu ? mPanelEdu : mPanelPro, GetExpertPanelRect(edu), 1);
  g.DrawBitmap(GetStatusImage(), GetExpertStatusLineRect(edu), 1);
}
