/*
 * Shows the current draw scale and lets the user pick another from a popup menu. A press fills the
 * menu and hands it to the graphics, the choice comes back through OnPopupMenuSelection, and the
 * new scale goes out as a resize request that keeps the current view and expert panel state. Draw
 * reads the scale from the graphics each time, so no copy of it is stored here.
 */
#include "SizeSelector.h"

#include "EditorResizeRequest.h"
#include "FaceplateGeometry.h"
#include "ValueFormatting.h"

#include "core/EditorSize.h"
#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
struct SizeItem
{
  const char* english;
  const char* french;
};

// One a scale of kUIScales, in its order.
constexpr std::array<SizeItem, kUIScales.size()> kSizeItems = {{
  {"Small - 75%", "Petit - 75%"},
  {"Default - 85%", "Par d\xC3\xA9" "faut - 85%"},
  {"Medium - 100%", "Moyen - 100%"},
  {"Large - 125%", "Grand - 125%"},
  {"XL - 150%", "XL - 150%"},
}};

constexpr float kCheckedScaleTolerance = 0.005f;

void FillSizeMenu(iplug::IPopupMenu& menu, float currentScale, bool english)
{
  menu.Clear();
  for (size_t i = 0; i < kSizeItems.size(); ++i)
  {
    // A tolerance, because a scale that was dragged or computed seldom equals a table value
    // exactly: 1.003 checks the 100% item, while 0.9 checks none.
    const bool checked = std::fabs(currentScale - kUIScales[i]) < kCheckedScaleTolerance;
    menu.AddItem(english ? kSizeItems[i].english : kSizeItems[i].french, -1,
                 checked ? iplug::IPopupMenu::Item::kChecked : iplug::IPopupMenu::Item::kNoFlags);
  }
}

// The scale of a size menu item; false for an index outside the menu.
bool GetSizeMenuScale(int item, float& scale)
{
  if (item < 0 || item >= static_cast<int>(kUIScales.size()))
    return false;
  scale = kUIScales[static_cast<size_t>(item)];
  return true;
}

constexpr int kReadoutGlyphSize = 1;
constexpr float kReadoutTop = 35.f;
constexpr float kReadoutCentreXEdu = 824.f;
constexpr float kReadoutCentreXCompact = 612.f;
} // namespace

void FormatScalePercent(float scale, char* buffer, size_t bufferSize)
{
  TextBuilder text;
  // A scale of 0.856 gives 85.6 and prints as "86%", although no menu item is checked for it.
  text.Fixed(RoundHalfAwayToInt(static_cast<double>(scale) * 100.0), 0);
  text.Text("%");
  text.CopyTo(buffer, bufferSize);
}

SizeSelector::SizeSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                           std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds), mPlug(plug), mGlyphs(glyphs), mState(std::move(state))
{
  // A quick second click then arrives as another OnMouseDown instead of being lost as a
  // double-click.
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
  // Refilled on each press, since the scale and the language may have changed since the last one.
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
  // A negative index, as when nothing was chosen, ends here without a resize.
  if (!GetSizeMenuScale(menu->GetChosenItemIdx(), scale))
    return;
  // The resize redraws everything.
  RequestEditorViewAndScale(*mPlug, mPlug->mEduView, mPlug->mExpertPanelOpen, scale);
}

void SizeSelector::Draw(iplug::IGraphics& g)
{
  char text[16];
  FormatScalePercent(g.GetDrawScale(), text, sizeof(text));
  // Without a plug-in the compact position is used, matching the rectangle chosen in OnResize.
  const float centreX = mPlug != nullptr && mPlug->mEduView ? kReadoutCentreXEdu : kReadoutCentreXCompact;
  DrawGlyphText(mGlyphs, g, text, centreX, kReadoutTop, kGlyphWhite, true, kReadoutGlyphSize);
}
