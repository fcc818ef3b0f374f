/*
 * Hit testing and clicking share the test in Active(), and a click does no more than change
 * mDetailPage in the shared state and ask for a full repaint.
 */
#include "ModelInfo.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

ModelInfo::ModelInfo(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                     std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds)
  , mPlug(plug)
  , mState(std::move(state))
{
  // Open and close are two clicks however quickly they follow each other.
  SetMouseDblAsSingleClick(true);
}

bool ModelInfo::Active() const { return mPlug != nullptr && mState && mPlug->mEduView && mPlug->IsNonCleanModel(); }

bool ModelInfo::IsHit(float x, float y) const { return Active() && mRECT.Contains(x, y); }

void ModelInfo::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  if (!mod.L || !Active())
    return;
  const int page = mPlug->GetModelDetailPageId();
  // Page ids are compared, so a different page that is open is replaced, not closed.
  mState->mDetailPage = mState->mDetailPage == page ? talvern::kDetailPageNone : page;
  if (iplug::IGraphics* g = GetUI())
    g->SetAllControlsDirty();
}
