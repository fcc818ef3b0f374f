#include "AdviceClick.h"

#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

namespace
{
const iplug::IColor kHoverFrame(110, 132, 168, 190);
constexpr float kHoverFrameRadius = 7.f;

// Where a click picks an alert's page instead of the advice: the release badge up to the next
// badge, the gain-reduction badge a little past its right edge.
constexpr float kReleaseAlertClickL = kReleaseAlertRect.L;
constexpr float kGrAlertClickL = kGrAlertRect.L;
constexpr float kGrAlertClickR = 1001.f;
} // namespace

AdviceClick::AdviceClick(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                         std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds)
  , mPlug(plug)
  , mState(std::move(state))
{
  // Every click toggles a page: a quick second one closes what the first opened.
  SetMouseDblAsSingleClick(true);
}

bool AdviceClick::EduView() const { return mPlug != nullptr && mPlug->mEduView; }

void AdviceClick::OnResize()
{
  mHovered = false;
  Hide(!EduView());
}

bool AdviceClick::IsHit(float x, float y) const
{
  if (!EduView())
    return false;
  const iplug::IRECT& r = GetRECT();
  if (r.L == 0.f && r.T == 0.f && r.R == 0.f && r.B == 0.f)
    return false;
  return x >= r.L && x < r.R && y >= r.T && y < r.B;
}

void AdviceClick::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  mHovered = true;
  SetDirty(false);
}

void AdviceClick::OnMouseOut()
{
  IControl::OnMouseOut();
  mHovered = false;
  SetDirty(false);
}

void AdviceClick::Draw(iplug::IGraphics& g)
{
  if (EduView() && mHovered)
    g.DrawRoundRect(kHoverFrame, GetRECT(), kHoverFrameRadius, nullptr, 1.f);
}

void AdviceClick::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)y;
  (void)mod;
  if (!EduView() || !mState)
    return;
  talvern::tooltip_visual::State& state = *mState;
  int page = state.mAdvicePage;
  if (mPlug->IsNonCleanModel())
    page = mPlug->GetModelDetailPageId();
  else if (x >= kReleaseAlertClickL && x < kGrAlertClickL && state.mReleaseAlertShown)
    page = talvern::kDetailPageReleaseAlert;
  else if (x >= kGrAlertClickL && x < kGrAlertClickR && state.mGrAlertShown)
    page = talvern::kDetailPageGrAlert;
  state.mDetailPage = state.mDetailPage == page ? talvern::kDetailPageNone : page;
  SetDirty(false);
}
