/*
 * Offers attack times in a menu and puts the chosen one on the Attack knob. A press fills mMenu
 * and opens it, and the choice arrives separately in OnPopupMenuSelection. The item index alone
 * links the two, so menu order must stay table order. Both steps test whether Attack is editable,
 * since that can change while the menu is open.
 */
#include "AttackSource.h"

#include "FaceplateGeometry.h"
#include "QuorvelKnob.h"
#include "SwitchSupport.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IEditorDelegate.h"
#include "framework/plugin/IParam.h"

#include <array>
#include <utility>

namespace
{
struct AttackPreset
{
  const char* french;
  double attackMs;
};

// The English labels take their array size from this table. An extra label there fails to compile,
// but a forgotten one becomes a null pointer, so add to both together.
constexpr std::array<AttackPreset, 9> kAttackPresets = {{
  {"VOIX - 15 ms", 15.0},
  {"KICK - 18 ms", 18.0},
  {"SNARE - 14 ms", 14.0},
  {"BASSE - 25 ms", 25.0},
  {"GUITARE - 12 ms", 12.0},
  {"PIANO - 20 ms", 20.0},
  {"BUS - 30 ms", 30.0},
  {"MASTER - 35 ms", 35.0},
  {"PEAK CONTROL - 1 ms", 1.0},
}};

// The same presets, in the same order.
constexpr std::array<const char*, kAttackPresets.size()> kEnglishLabels = {
  "VOCALS - 15 ms", "KICK - 18 ms", "SNARE - 14 ms", "BASS - 25 ms", "GUITAR - 12 ms",
  "PIANO - 20 ms", "BUS - 30 ms", "MASTER - 35 ms", "PEAK CONTROL - 1 ms",
};
} // namespace

AttackSource::AttackSource(const iplug::IRECT& bounds, TalvernQuorvel* plug, QuorvelKnob* attackKnob,
                           const EditorAssets& assets, std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds), mPlug(plug), mAttackKnob(attackKnob), mAssets(assets), mState(std::move(state))
{
  SetMouseDblAsSingleClick(true);
}

bool AttackSource::AttackEditable() const
{
  // OPTO locks the Attack; FET and VCA do not use it.
  return mPlug != nullptr && mAttackKnob != nullptr && mPlug->IsParamEditable(mAttackKnob->GetParamIdx());
}

void AttackSource::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x;
  (void)y;
  iplug::IGraphics* ui = GetUI();
  if (!mod.L || ui == nullptr || !AttackEditable())
    return;
  mState->mDetailPage = talvern::kDetailPageNone;
  ClearHover(*mState, talvern::kHoverIdAttackSource);
  const bool english = mPlug->UseEnglishUI();
  // The menu is a member and keeps its items between presses; without clearing, a second press
  // would list 18. Refilling also picks up the current language.
  mMenu.Clear();
  for (size_t i = 0; i < kAttackPresets.size(); ++i)
    mMenu.AddItem(english ? kEnglishLabels[i] : kAttackPresets[i].french);
  ui->CreatePopupMenu(*this, mMenu, mRECT, 0);
}

void AttackSource::OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx)
{
  (void)valIdx;
  iplug::IEditorDelegate* delegate = GetDelegate();
  if (menu == nullptr || delegate == nullptr || !AttackEditable())
    return;
  const int choice = menu->GetChosenItemIdx();
  // Valid choices are 0 to 8; any other index leaves the knob alone and opens no gesture.
  if (choice < 0 || choice >= static_cast<int>(kAttackPresets.size()))
    return;
  const iplug::IParam* attack = mPlug->GetParam(kAttack);
  if (attack == nullptr)
    return;
  // The begin and end calls must stay paired around the value, with no return between them, or the
  // host would be left with an open gesture. Choice 3, for example, sends 25.0 ms converted to
  // Attack's normalized value.
  delegate->BeginInformHostOfParamChangeFromUI(kAttack);
  mAttackKnob->SetValueFromUserInput(attack->ToNormalized(kAttackPresets[static_cast<size_t>(choice)].attackMs), 0);
  delegate->EndInformHostOfParamChangeFromUI(kAttack);
  mPlug->mAdviceFocus = kAttack;
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

void AttackSource::OnMouseOver(float x, float y, const iplug::IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  WriteHover(*mState, talvern::kHoverIdAttackSource, mRECT);
}

void AttackSource::OnMouseOut()
{
  IControl::OnMouseOut();
  ClearHover(*mState, talvern::kHoverIdAttackSource);
}

void AttackSource::OnResize() { SetTargetAndDrawRECTs(GetAttackSourceRect(mPlug != nullptr && mPlug->mEduView)); }

void AttackSource::Draw(iplug::IGraphics& g)
{
  g.DrawBitmap(mAssets.mSourceButton, mRECT, 1);
  if (mPlug != nullptr && mPlug->IsNonCleanModel())
    DrawFixedVeil(g, mRECT);
}
