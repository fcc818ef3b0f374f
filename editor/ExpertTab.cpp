#include "ExpertTab.h"

#include "EditorResizeRequest.h"
#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

ExpertTab::ExpertTab(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& closed,
                     const iplug::IBitmap& closedActive, const iplug::IBitmap& open,
                     const iplug::IBitmap& openActive)
  : IControl(bounds)
  , mPlug(plug)
  , mClosed(closed)
  , mClosedActive(closedActive)
  , mOpen(open)
  , mOpenActive(openActive)
{
  // A quick second click toggles back, as a second click does.
  SetMouseDblAsSingleClick(true);
}

bool ExpertTab::IsActive() const
{
  return mPlug->GetParam(kExternalSidechain)->Bool() || mPlug->GetParam(kSidechainHpf)->Bool()
      || mPlug->mSidechainListen.load();
}

const iplug::IBitmap& ExpertTab::GetImage() const
{
  const bool active = IsActive();
  if (mPlug->mExpertPanelOpen)
    return active ? mOpenActive : mOpen;
  return active ? mClosedActive : mClosed;
}

void ExpertTab::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x; (void)y;
  iplug::IGraphics* ui = GetUI();
  if (!mod.L || mPlug == nullptr || ui == nullptr)
    return;
  const bool closing = mPlug->mExpertPanelOpen;
  // Listening never stays on with its switch out of sight.
  if (closing)
    mPlug->mSidechainListen.exchange(false);
  // The graphics object's own scale: the corner resizer may have moved it from mUIScale. A change
  // the host refuses leaves the panel as it was.
  RequestEditorViewAndScale(*mPlug, mPlug->mEduView, !closing, ui->GetDrawScale());
  if (iplug::IGraphics* after = GetUI())
    after->SetAllControlsDirty();
}

void ExpertTab::OnResize()
{
  if (mPlug != nullptr)
    SetTargetAndDrawRECTs(GetExpertTabRect(mPlug->mEduView, mPlug->mExpertPanelOpen));
}

void ExpertTab::Draw(iplug::IGraphics& g)
{
  if (mPlug != nullptr)
    g.DrawBitmap(GetImage(), GetRECT(), 1);
}
