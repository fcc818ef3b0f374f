#include "GRInfoHover.h"

#include "HoverBubble.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

namespace
{
// Half the size of the anchor the card is placed against, around the mouse.
constexpr float kMouseAnchorHalf = 8.f;
} // namespace

iplug::IRECT GetGrInfoZoneRect(bool eduView)
{
  const float left = eduView ? 672.f : 565.f;
  return iplug::IRECT(left, 96.f, left + 42.f, 142.f);
}

GRInfoHover::GRInfoHover(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& card)
  : IControl(bounds)
  , mPlug(plug)
  , mCard(card)
{
  // It only follows the mouse; a quick second click over the label is a click like the first.
  SetMouseDblAsSingleClick(true);
}

bool GRInfoHover::NoticeUp() const
{
  return mPlug == nullptr || mPlug->mAboutVisible || mPlug->mRestartNoticeVisible;
}

bool GRInfoHover::IsHit(float x, float y) const
{
  return !NoticeUp() && GetGrInfoZoneRect(mPlug->mEduView).Contains(x, y);
}

void GRInfoHover::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  mMouseX = x;
  mMouseY = y;
  mHovering = true;
  SetDirty(false);
}

void GRInfoHover::OnMouseOut()
{
  IControl::OnMouseOut();
  mHovering = false;
  SetDirty(false);
}

void GRInfoHover::OnResize()
{
  mHovering = false;
  if (mPlug != nullptr)
    SetTargetAndDrawRECTs(iplug::IRECT(0.f, 0.f, static_cast<float>(mPlug->GetBaseWidth()),
                                       static_cast<float>(mPlug->GetBaseHeight())));
}

iplug::IRECT GRInfoHover::GetCardRect() const
{
  const iplug::IGraphics* g = GetUI();
  const iplug::IRECT anchor(mMouseX - kMouseAnchorHalf, mMouseY - kMouseAnchorHalf, mMouseX + kMouseAnchorHalf,
                            mMouseY + kMouseAnchorHalf);
  return PlaceHoverBubble(anchor, g != nullptr ? g->GetBounds() : mRECT, kGrInfoCardWidth, kGrInfoCardHeight);
}

void GRInfoHover::Draw(iplug::IGraphics& g)
{
  if (!mHovering || NoticeUp())
    return;
  // The card carries its own frame.
  g.DrawBitmap(mCard, GetCardRect());
}
