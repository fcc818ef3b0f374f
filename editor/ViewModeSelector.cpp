/*
 * Turns a left click on the half not chosen into a request for the other view, and keeps the
 * shared tooltip state in step with it. The switch holds no copy of the choice: click test,
 * rectangle and image all go through EduView, which reads the plug-in's flag.
 */
#include "ViewModeSelector.h"

#include "EditorResizeRequest.h"
#include "FaceplateGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

namespace
{
const iplug::IColor kHoverFrameColour(150, 199, 213, 228);
constexpr float kHoverFrameRadius = 8.f;
} // namespace

ViewModeSelector::ViewModeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const EditorAssets& assets,
                                   std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds), mPlug(plug), mAssets(assets), mState(std::move(state))
{
  SetMouseDblAsSingleClick(true);
}

// Without a plug-in the switch behaves as in the compact view.
bool ViewModeSelector::EduView() const { return mPlug != nullptr && mPlug->mEduView; }

void ViewModeSelector::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)y;
  iplug::IGraphics* ui = GetUI();
  if (!mod.L || mPlug == nullptr || ui == nullptr)
    return;
  // The middle is taken from the current view's rectangle; an x exactly on it asks for the
  // educational view.
  const bool wantEdu = x >= GetViewModeSelectorRect(EduView()).MW();
  if (wantEdu == EduView())
    return;

  // Pressed mark, detail page and alerts are reset before the request, so they are cleared even if
  // the change is refused.
  mState->mPressedId = talvern::kHoverIdNone;
  WriteHover(*mState, talvern::kHoverIdViewMode, mRECT);
  mState->mDetailPage = talvern::kDetailPageNone;
  mState->mGrAlertShown = false;
  mState->mReleaseAlertShown = false;
  // The current scale, not mUIScale: the corner resizer may have changed it without the host
  // reporting the new window size back. A refused change leaves the view as it was.
  RequestEditorViewAndScale(*mPlug, wantEdu, mPlug->mExpertPanelOpen, ui->GetDrawScale());
  // Written a second time because the request may have moved mRECT through OnResize; the first
  // write held the old place.
  WriteHover(*mState, talvern::kHoverIdViewMode, mRECT);
  // The graphics object is fetched anew, as the pointer taken before the resize may no longer
  // hold, and null is allowed for.
  if (iplug::IGraphics* after = GetUI())
    after->SetAllControlsDirty();
}

void ViewModeSelector::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, talvern::kHoverIdViewMode, mRECT);
  SetDirty(false);
}

void ViewModeSelector::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, talvern::kHoverIdViewMode);
  SetDirty(false);
}

void ViewModeSelector::OnResize() { SetTargetAndDrawRECTs(GetViewModeSelectorRect(EduView())); }

void ViewModeSelector::Draw(iplug::IGraphics& g)
{
  // The image shows which half is chosen.
  g.DrawBitmap(EduView() ? mAssets.mModeEdu : mAssets.mModePro, mRECT, 1);
  // The frame follows the shared active id, not a flag of its own, and comes after the bitmap so
  // that it lies on top.
  if (talvern::tooltip_visual::ActiveId(*mState) == talvern::kHoverIdViewMode)
    g.DrawRoundRect(kHoverFrameColour, mRECT, kHoverFrameRadius, nullptr, 1.f);
}
