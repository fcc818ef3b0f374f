/*
 * Works in two steps: a left click fills mMenu and passes it to CreatePopupMenu, and the choice
 * arrives in OnPopupMenuSelection. One index runs through both: it is the menu row, the entry in
 * kCharacterItems and, after scaling, the parameter value. The detail page and hover ids are in a
 * state object held by shared pointer, so a choice made here changes what its other holders see.
 */
#include "ModelSelector.h"

#include "FaceplateGeometry.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <array>
#include <utility>

namespace
{
struct CharacterItem
{
  const char* english;
  const char* french;
  int adviceFocus; // the control the advice strip talks about after the choice
  int detailPage;  // opened in the educational view
};

// The order is the order of the parameter's values; moving a row would make its text select
// another character.
constexpr std::array<CharacterItem, kNumCompressorTypes> kCharacterItems = {{
  {"CLEAN - Transparent compression", "CLEAN - Compression transparente", kThreshold, talvern::kDetailPageNone},
  {"OPTO - Optical compression", "OPTO - Compression optique", kPeakReduction, talvern::kDetailPageOpto},
  {"FET - FET compression", "FET - Compression a transistor", kFetDrive, talvern::kDetailPageFet},
  {"VCA - Bus compression", "VCA - Compression de bus", kVcaThreshold, talvern::kDetailPageVca},
}};

const iplug::IColor kChevronColour(255, 245, 166, 35);
constexpr float kChevronThickness = 1.4f;
} // namespace

ModelSelector::ModelSelector(const iplug::IRECT& bounds, TalvernQuorvel* plug,
                             std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds, kCompressorType), mPlug(plug), mState(std::move(state))
{
  SetMouseDblAsSingleClick(true);
}

void ModelSelector::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  iplug::IGraphics* ui = GetUI();
  if (!mod.L || mPlug == nullptr || ui == nullptr)
    return;
  const bool english = mPlug->UseEnglishUI();
  const int current = ShownCharacter(*mPlug);
  // The menu is a member and keeps its rows between clicks, so without this it would grow each
  // time.
  mMenu.Clear();
  for (int i = 0; i < kNumCompressorTypes; ++i)
  {
    const CharacterItem& item = kCharacterItems[static_cast<size_t>(i)];
    mMenu.AddItem(english ? item.english : item.french, -1,
                  i == current ? iplug::IPopupMenu::Item::kChecked : iplug::IPopupMenu::Item::kNoFlags);
  }
  ui->CreatePopupMenu(*this, mMenu, mRECT, 0);
}

void ModelSelector::OnResize() { SetTargetAndDrawRECTs(GetCharacterSelectorRect(mPlug != nullptr && mPlug->mEduView)); }

void ModelSelector::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  iplug::IEditorDelegate* delegate = GetDelegate();
  if (menu == nullptr || mPlug == nullptr || delegate == nullptr)
    return;
  const int choice = menu->GetChosenItemIdx();
  // Keeps the table lookup below in range; any other index leaves the parameter and the state
  // untouched.
  if (choice < 0 || choice >= kNumCompressorTypes)
    return;
  const CharacterItem& item = kCharacterItems[static_cast<size_t>(choice)];

  // Closes the old character's page before the edit; the compact view leaves it closed.
  mState->mDetailPage = talvern::kDetailPageNone;
  mState->mPressedId = talvern::kHoverIdNone;
  mState->mHoveredId = talvern::kHoverIdNone;
  delegate->BeginInformHostOfParamChangeFromUI(kCompressorType);
  // Scales the row to 0..1: with four characters OPTO, row 1, sends 1/3 and VCA sends 1. The begin
  // and end calls around it make this a single gesture for the host.
  SetValueFromUserInput(static_cast<double>(choice) / static_cast<double>(kNumCompressorTypes - 1), 0);
  delegate->EndInformHostOfParamChangeFromUI(kCompressorType);
  mPlug->mAdviceFocus = item.adviceFocus;
  if (mPlug->mEduView)
    mState->mDetailPage = item.detailPage;
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

void ModelSelector::Draw(iplug::IGraphics& g)
{
  const float x = mRECT.R - 15.f;
  // The educational view pins the chevron 14 below the top edge, while the compact view centres it
  // vertically.
  const float y = mPlug != nullptr && mPlug->mEduView ? mRECT.T + 14.f : mRECT.MH();
  g.DrawLine(kChevronColour, x - 4.f, y - 2.f, x, y + 2.f, nullptr, kChevronThickness);
  g.DrawLine(kChevronColour, x, y + 2.f, x + 4.f, y - 2.f, nullptr, kChevronThickness);
}
