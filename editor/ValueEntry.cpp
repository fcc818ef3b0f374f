/*
 * Opens value entry for a knob and edits the text typed into it. OpenValueEntry takes one of two
 * roads: a stepped parameter gets a popup menu and leaves the editor state alone, while a
 * parameter with an entry spec fills the knob's NumericEditorState. FilterNumericChar then changes
 * that state one character at a time. A non-null mKnob in it marks entry as open and keeps a
 * second opening from overwriting the text.
 */
#include "ValueEntry.h"

#include "LayoutGeometry.h"
#include "NumericEditorState.h"
#include "QuorvelKnob.h"
#include "TooltipVisualState.h"
#include "ValueFormatting.h"

#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IParam.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Letters are refused, so a unit such as "ms" cannot be typed.
bool IsEntryCharacter(char c)
{
  return (c >= '0' && c <= '9') || c == '%' || c == '+' || c == '-' || c == '.' || c == ':';
}

// Zero means the parameter is not stepped and goes on to the text box.
int ChoiceCount(int param)
{
  switch (param)
  {
    case kFetRatio: return kNumFetRatios;
    case kVcaRatio: return kNumVcaRatios;
    case kVcaAttack: return kNumVcaAttacks;
    case kVcaRelease: return kNumVcaReleases;
    default: return 0;
  }
}

// The stepped parameters' menu, the current choice checked; the answer goes to the knob.
void OpenChoiceMenu(QuorvelKnob& knob, int param, int choices, double plain, bool eduView)
{
  iplug::IGraphics* g = knob.GetUI();
  if (g == nullptr)
    return;
  const int current = TruncateToInt(plain);
  iplug::IPopupMenu& menu = knob.mChoiceMenu;
  // The menu belongs to the knob and is used again at each opening; without this the items would
  // pile up.
  menu.Clear();
  for (int i = 0; i < choices; ++i)
  {
    char text[32];
    // For the FET ratio, list position and choice index differ: item 0 is choice 1, "4:1". The
    // check mark therefore compares choice, not i; with i, a stored choice 0 ("12:1") would tick
    // "4:1".
    int choice = i;
    if (param == kFetRatio)
    {
      // Item i is knob position i.
      choice = kFetRatioChoiceAtPosition[static_cast<size_t>(i)];
      std::snprintf(text, sizeof(text), "%s", FetRatioLabel(choice));
    }
    else
      FormatChoiceValue(param, i, text, sizeof(text));
    menu.AddItem(text, -1, choice == current ? iplug::IPopupMenu::Item::kChecked : iplug::IPopupMenu::Item::kNoFlags);
  }
  g->CreatePopupMenu(knob, menu, GetValueReadoutRect(GetKnobSlot(param), eduView), 0);
}
} // namespace

void FilterNumericChar(NumericEditorState& state, char c)
{
  // This has to come before the character test, which does not accept a comma.
  if (c == ',')
    c = '.';
  if (!IsEntryCharacter(c))
    return;
  // The length limit is tested only when nothing is selected, so a full box that is all selected
  // still takes a character, which replaces the whole text.
  if (state.mSelectAll)
  {
    state.mText.clear();
    state.mCaret = 0;
    state.mSelectAll = false;
  }
  else if (state.mText.size() >= kMaxValueEntryCharacters)
    return;
  // std::string::insert throws for a position past the end, so a stale caret is pulled back to the
  // end of the text.
  const size_t caret = std::min(state.mCaret, state.mText.size());
  state.mText.insert(caret, 1, c);
  state.mCaret = caret + 1;
  state.mParseError = false;
}

std::string ValueEntrySeedText(double plain, const ValueEntrySpec& spec)
{
  char buffer[32];
  // A value of 3.26 opens as "3.3" with a step of 0.5 and as "3" with a step of 1.
  FormatFixed(plain, spec.mStep < 1.0 ? 1 : 0, false, buffer, sizeof(buffer));
  // The printer ignores the locale already; the box holds "." whatever prints the value.
  std::replace(buffer, buffer + std::strlen(buffer), ',', '.');
  return buffer;
}

TalvernQuorvel* KnobPlug(const QuorvelKnob& knob)
{
  // The delegate of every control is the plug-in object.
  return dynamic_cast<TalvernQuorvel*>(knob.GetDelegate());
}

void OpenValueEntry(QuorvelKnob* knob)
{
  TalvernQuorvel* plug = knob != nullptr ? KnobPlug(*knob) : nullptr;
  if (plug == nullptr)
    return;
  talvern::tooltip_visual::State& state = knob->GetSharedState();
  NumericEditorState& editorState = knob->GetValueEntryState();
  const int param = knob->GetParamIdx();
  // These tests come before the split, so they hold back the choice menu as well as the box.
  if (GetKnobSlot(param) >= kNumKnobRowSlots || editorState.mKnob != nullptr || !plug->IsParamEditable(param))
    return;
  const bool eduView = plug->mEduView;
  const double plain = plug->GetParam(param)->Value();
  if (const int choices = ChoiceCount(param); choices > 0)
  {
    OpenChoiceMenu(*knob, param, choices, plain, eduView);
    return;
  }

  // These three take effect even if the checks below then return without opening the box.
  state.mDetailPage = talvern::kDetailPageNone;
  plug->mAdviceFocus = param;
  state.mPressedId = talvern::kHoverIdNone;
  const ValueEntrySpec* spec = FindValueEntrySpec(param);
  iplug::IGraphics* g = knob->GetUI();
  if (knob->GetParam() == nullptr || spec == nullptr || g == nullptr)
    return;
  editorState.mText = ValueEntrySeedText(plain, *spec);
  editorState.mCaret = editorState.mText.size();
  // The caret waits at the end, but the selection makes the first typed character replace the
  // seed.
  editorState.mSelectAll = true;
  editorState.mParseError = false;
  editorState.mKnob = knob;
  editorState.mParam = param;
  editorState.mSpec = spec;
  editorState.mBox = GetValueReadoutRect(GetKnobSlot(param), eduView);
  state.mValueEntryOpen = true;
  // Typing needs the keys the host would otherwise keep; closing gives them back.
  g->SetWantsKeyboardFocus(true);
  g->SetAllControlsDirty();
}
