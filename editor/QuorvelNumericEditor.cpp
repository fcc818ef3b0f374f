/*
 * Runs inline value entry: turns keys and clicks into edits of a shared NumericEditorState and
 * draws the box from it. A non-null knob in that state means open, and the input handlers test
 * this through IsOpen before they act. Keys change the text, caret and selection; Enter or a click
 * outside the box leads to Commit, which parses the text, closes through Cancel and then sends the
 * value. Cancel is the single place that closes, so focus, hover ids and the value-entry flag are
 * released together.
 */
#include "QuorvelNumericEditor.h"

#include "EditorPalette.h"
#include "GlyphMetrics.h"
#include "QuorvelKnob.h"
#include "ValueEntry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/VirtualKeyCodes.h"
#include "framework/plugin/IEditorDelegate.h"
#include "framework/plugin/IParam.h"

#include <algorithm>
#include <string>

namespace
{
constexpr iplug::IColor kBoxFill(255, 10, 15, 20);
constexpr iplug::IColor kSelection(255, 57, 90, 115);

constexpr float kBoxRadius = 5.f;
constexpr float kFrameThickness = 1.3f;
constexpr float kSelectionRadius = 2.f;
// Room the text leaves inside the box before a smaller glyph size is taken.
constexpr int kTextMargin = 12;

// Left <= x < right and top <= y < bottom; an empty box contains nothing.
bool BoxContains(const iplug::IRECT& box, float x, float y)
{
  return box.L < box.R && box.T < box.B && x >= box.L && x < box.R && y >= box.T && y < box.B;
}

// The character a key types: its text when that is one byte, else the keypad's digits, point and
// minus; 0 for a key that types nothing.
char TypedCharacter(const iplug::IKeyPress& key)
{
  // A character of two or more UTF-8 bytes fails the second-byte test and goes on to the keypad
  // checks, so an accented letter types nothing.
  if (key.utf8[0] != '\0' && key.utf8[1] == '\0')
    return key.utf8[0];
  // The offset from the first keypad code is the digit itself: NUMPAD7 gives '0' + 7, which is
  // '7'.
  if (key.VK >= iplug::kVK_NUMPAD0 && key.VK <= iplug::kVK_NUMPAD9)
    return static_cast<char>('0' + (key.VK - iplug::kVK_NUMPAD0));
  if (key.VK == iplug::kVK_DECIMAL)
    return '.';
  if (key.VK == iplug::kVK_SUBTRACT)
    return '-';
  return '\0';
}

// Everything typed goes when the whole text is selected.
void ClearText(NumericEditorState& s)
{
  // The caret goes to 0 along with the text, because a caret beyond the end would make a later
  // erase throw.
  s.mText.clear();
  s.mCaret = 0;
  s.mSelectAll = false;
}

void SelectAll(NumericEditorState& s)
{
  s.mCaret = s.mText.size();
  s.mSelectAll = true;
}
} // namespace

QuorvelNumericEditor::QuorvelNumericEditor(const iplug::IRECT& bounds, const GlyphSets& glyphs,
                                           std::shared_ptr<talvern::tooltip_visual::State> state,
                                           std::shared_ptr<NumericEditorState> editorState)
  : IControl(bounds)
  , mGlyphs(glyphs)
  , mState(std::move(state))
  , mEditorState(std::move(editorState))
{
}

void QuorvelNumericEditor::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  // Other buttons are still hit while open, so they stop here and do not reach the knobs
  // underneath.
  if (!mod.L || !IsOpen())
    return;
  NumericEditorState& s = *mEditorState;
  if (BoxContains(s.mBox, x, y))
  {
    SelectAll(s);
    SetDirty(false);
    return;
  }
  double value = 0.0;
  // The text is parsed here first because Commit keeps the box open on a failure. A missing spec
  // also leads to Cancel, since Commit would return without closing.
  if (s.mSpec != nullptr && ParseValueWithUnits(s.mText, *s.mSpec, &value))
    Commit();
  else
    Cancel();
}

bool QuorvelNumericEditor::OnKeyDown(float x, float y, const iplug::IKeyPress& key)
{
  (void)x;
  (void)y;
  if (!IsOpen())
    return false;
  NumericEditorState& s = *mEditorState;
  // The state is shared, so the caret is brought back inside the text before use: caret 5 with
  // text "12" becomes 2. The erase calls below throw for a position past the end.
  s.mCaret = std::min(s.mCaret, s.mText.size());
  // Any other Ctrl combination is swallowed with the text unchanged.
  if (key.C)
  {
    // Ctrl+A, by the letter's code or by its lower-case character code.
    if (key.VK == iplug::kVK_A || key.VK == 'a')
    {
      SelectAll(s);
      SetDirty(false);
    }
    return true;
  }
  if (key.A)
    return true;

  switch (key.VK)
  {
    case iplug::kVK_BACK:
      // The caret steps back before the erase, so it already stands on the character to remove:
      // "12.5" with caret 4 becomes "12." with caret 3. At caret 0 nothing is removed.
      if (s.mSelectAll)
        ClearText(s);
      else if (s.mCaret > 0)
        s.mText.erase(--s.mCaret, 1);
      s.mParseError = false;
      break;
    // Enter and Escape return directly, because Commit and Cancel ask for their own redraw.
    case iplug::kVK_RETURN: Commit(); return true;
    case iplug::kVK_ESCAPE: Cancel(); return true;
    case iplug::kVK_END:
      s.mCaret = s.mText.size();
      s.mSelectAll = false;
      break;
    case iplug::kVK_HOME:
      s.mCaret = 0;
      s.mSelectAll = false;
      break;
    case iplug::kVK_LEFT:
      // With everything selected, an arrow key only collapses the selection to its own side; the
      // next press moves by one character.
      if (s.mSelectAll)
      {
        s.mCaret = 0;
        s.mSelectAll = false;
      }
      else if (s.mCaret > 0)
        --s.mCaret;
      break;
    case iplug::kVK_RIGHT:
      if (s.mSelectAll)
      {
        s.mCaret = s.mText.size();
        s.mSelectAll = false;
      }
      else if (s.mCaret < s.mText.size())
        ++s.mCaret;
      break;
    case iplug::kVK_DELETE:
      if (s.mSelectAll)
        ClearText(s);
      else if (s.mCaret < s.mText.size())
        s.mText.erase(s.mCaret, 1);
      // An edit drops the red frame until the next Commit judges the text again.
      s.mParseError = false;
      break;
    default:
      // A zero character skips the filter, so a key that types nothing leaves the text alone yet
      // still counts as handled.
      if (const char c = TypedCharacter(key))
        FilterNumericChar(s, c);
      break;
  }
  SetDirty(false);
  return true;
}

bool QuorvelNumericEditor::OnKeyUp(float x, float y, const iplug::IKeyPress& key)
{
  (void)x;
  (void)y;
  (void)key;
  // After an Enter or Escape that closed the box on the way down, the release finds it closed and
  // returns false.
  return IsOpen();
}

bool QuorvelNumericEditor::IsHit(float x, float y) const
{
  (void)x;
  (void)y;
  return IsOpen();
}

void QuorvelNumericEditor::OnResize()
{
  if (IsOpen())
    Cancel();
  if (const iplug::IGraphics* g = GetUI())
    SetTargetAndDrawRECTs(g->GetBounds());
}

bool QuorvelNumericEditor::IsDirty()
{
  // While open, the control reports dirty at every check, so changes made to the shared state from
  // outside also get drawn.
  return IsOpen() || IControl::IsDirty();
}

void QuorvelNumericEditor::Commit()
{
  NumericEditorState& s = *mEditorState;
  if (!IsOpen() || s.mSpec == nullptr)
    return;
  double value = 0.0;
  // Sets the error flag on failure and clears it on success, so a corrected text loses its red
  // frame here.
  s.mParseError = !ParseValueWithUnits(s.mText, *s.mSpec, &value);
  if (s.mParseError)
  {
    SetDirty(false);
    return;
  }
  // Closing clears the state's knob and parameter, so both are kept for the value sent after it.
  QuorvelKnob* knob = s.mKnob;
  const int param = s.mParam;
  // The editor keeps no pointer of its own to the plug-in: it asks the knob's.
  const TalvernQuorvel* plug = KnobPlug(*knob);
  iplug::IEditorDelegate* delegate = knob->GetDelegate();
  // Tested at the moment of sending, since the parameter may have been locked while the user was
  // typing; the parsed value is then dropped.
  if (plug == nullptr || !plug->IsParamEditable(param))
  {
    Cancel();
    return;
  }
  const iplug::IParam* target = knob->GetParam();
  Cancel();
  if (target == nullptr)
    return;
  // A value equal to the current one sends nothing: the gesture stays empty and never reaches the host.
  delegate->BeginInformHostOfParamChangeFromUI(param);
  // The parsed value is in the parameter's own units, while the control takes a normalized one.
  // Begin and End must enclose this call with the same parameter index and no return between them.
  knob->SetValueFromUserInput(target->ToNormalized(value));
  delegate->EndInformHostOfParamChangeFromUI(param);
}

void QuorvelNumericEditor::Cancel()
{
  NumericEditorState& s = *mEditorState;
  // Clearing the knob is what makes IsOpen false. Text, caret, selection and error flag keep their
  // last values.
  s.mKnob = nullptr;
  s.mParam = -1;
  s.mSpec = nullptr;
  // The tooltip tests this flag, so hover help and clicks on its page work again from here on.
  mState->mValueEntryOpen = false;
  mState->mPressedId = talvern::kHoverIdNone;
  mState->mHoveredId = talvern::kHoverIdNone;
  if (iplug::IGraphics* g = GetUI())
  {
    g->SetWantsKeyboardFocus(false);
    // A closed editor draws nothing, so the controls that lay under the box have to repaint its
    // area.
    g->SetAllControlsDirty();
  }
}

void QuorvelNumericEditor::Draw(iplug::IGraphics& g)
{
  if (!IsOpen())
    return;
  const NumericEditorState& s = *mEditorState;
  const iplug::IRECT& box = s.mBox;
  g.FillRoundRect(kBoxFill, box, kBoxRadius);
  g.DrawRoundRect(s.mParseError ? kPaletteRed : kPaletteGold, box, kBoxRadius, nullptr, kFrameThickness);

  const char* text = s.mText.c_str();
  int size = 0;
  // The larger size is tried first, and size 0 remains as the fallback even if it does not fit. In
  // a box 60 wide, a text 50 wide at size 2 needs 62, so size 1 is tried next.
  for (int candidate : {2, 1})
  {
    if (static_cast<float>(GetGlyphTextWidth(text, candidate) + kTextMargin) <= box.R - box.L)
    {
      size = candidate;
      break;
    }
  }
  const float w = static_cast<float>(GetGlyphTextWidth(text, size));
  const float centreX = (box.L + box.R) / 2.f;
  // Left edge of the centred text, from which highlight and caret are placed: a box from 100 to
  // 160 with text 40 wide gives 130 - 20 = 110.
  const float x0 = centreX - w / 2.f;
  const float y = (box.T + box.B) / 2.f - static_cast<float>(kGlyphCellHeight[static_cast<size_t>(size)]) / 2.f;

  if (s.mSelectAll && w > 0.f)
    g.FillRoundRect(kSelection, iplug::IRECT(x0 - 2.f, box.T + 4.f, x0 + w + 3.f, box.B - 4.f), kSelectionRadius);
  DrawGlyphText(mGlyphs, g, text, centreX, y, kGlyphWhite, true, size);
  if (!s.mSelectAll)
  {
    // Draw only reads the state, so it limits the caret for itself; substr throws past the end.
    // The width of the text before the caret gives its position.
    const std::string beforeCaret = s.mText.substr(0, std::min(s.mCaret, s.mText.size()));
    const float caretX = x0 + static_cast<float>(GetGlyphTextWidth(beforeCaret.c_str(), size));
    g.DrawLine(kPaletteOffWhite, caretX, box.T + 5.f, caretX, box.B - 5.f, nullptr, 1.f);
  }
}
