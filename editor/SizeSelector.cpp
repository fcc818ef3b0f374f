#include "SizeSelector.h"

#include "EditorResizeRequest.h"
#include "FaceplateGeometry.h"
#include "SizeMenu.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <utility>

namespace
{
constexpr int kReadoutGlyphSize = 1;
constexpr float kReadoutTop = 35.f;
constexpr float kReadoutCentreXEdu = 824.f;
constexpr float kReadoutCentreXCompact = 612.f;
} // namespace

SizeSelector::SizeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                           std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds), mPlug(plug), mGlyphs(glyphs), mState(std::move(state))
{
  SetMouseDblAsSingleClick(true);
}

void SizeSelector::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  (void)mod; // any button
  iplug::IGraphics* ui = GetUI();
  if (mPlug == nullptr || ui == nullptr)
    return;
  mState->mDetailPage = talvern::kDetailPageNone;
  FillSizeMenu(mMenu, ui->GetDrawScale(), mPlug->UseEnglishUI());
  ui->CreatePopupMenu(*this, mMenu, mRECT, 0);
}

void SizeSelector::OnResize() { SetTargetAndDrawRECTs(GetSizeSelectorRect(mPlug != nullptr && mPlug->mEduView)); }

void SizeSelector::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  if (menu == nullptr || mPlug == nullptr)
    return;
  float scale = 1.f;
  if (!GetSizeMenuScale(menu->GetChosenItemIdx(), scale))
    return;
  // The resize redraws everything.
  RequestEditorViewAndScale(*mPlug, mPlug->mEduView, scale);
}

void SizeSelector::Draw(iplug::IGraphics& g)
{
  char text[16];
  FormatScalePercent(g.GetDrawScale(), text, sizeof(text));
  const float centreX = mPlug != nullptr && mPlug->mEduView ? kReadoutCentreXEdu : kReadoutCentreXCompact;
  DrawGlyphText(mGlyphs, g, text, centreX, kReadoutTop, kGlyphWhite, true, kReadoutGlyphSize);
}
