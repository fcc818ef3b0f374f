// Typing a value in place of a knob's read-out, through the whole editor as the layout builds it:
// the read-out zones, the inline value editor, the key handler and what the host receives.
#include "EditorControlLookup.h"
#include "EditorHarness.h"

#include "editor/KeyHandlerLambda.h"
#include "editor/LayoutGeometry.h"
#include "editor/QuorvelKnob.h"
#include "editor/QuorvelNumericEditor.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/VirtualKeyCodes.h"
#include "tests/ScopedNumericLocale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::EditorOptions;
using tqtest::GestureLines;

EditorOptions Educational(int character = kCompressorClean) { return tqtest::ViewOptions(true, character); }

// The middle of the read-out under the knob of a slot, educational view.
iplug::IRECT ReadOut(int slot) { return GetValueReadoutRect(slot, true); }
float ReadOutX(int slot) { return ReadOut(slot).MW(); }
float ReadOutY(int slot) { return ReadOut(slot).MH(); }

// Each test gets its own editor. The accessors look the value editor up through the graphics on
// each call, so no pointer is kept across a layout change.
class InlineValueEntry : public ::testing::Test
{
protected:
  // Takes options so that a derived fixture can start in another compressor character.
  explicit InlineValueEntry(const EditorOptions& options = Educational()) : mEditor(options) {}

  // Editor() dereferences the lookup without a check. A fatal failure here keeps the test body
  // from running, so that dereference is never reached with a null pointer.
  void SetUp() override { ASSERT_NE(tqtest::FindControl<QuorvelNumericEditor>(mEditor.Graphics()), nullptr); }

  QuorvelNumericEditor& Editor() { return *tqtest::FindControl<QuorvelNumericEditor>(mEditor.Graphics()); }
  const NumericEditorState& Entry() { return Editor().EditorState(); }
  const talvern::tooltip_visual::State& Shared() { return Editor().SharedState(); }

  // Null when no knob currently carries the parameter. Slots change their parameter with the
  // character, so a caller that dereferences the result must first have selected a character that
  // shows it.
  QuorvelKnob* Knob(int param)
  {
    for (QuorvelKnob* knob : tqtest::FindControls<QuorvelKnob>(mEditor.Graphics()))
      if (knob->GetParamIdx() == param)
        return knob;
    return nullptr;
  }

  // Does not assert that the box opened: for stepped parameters a menu opens instead, and for
  // fixed ones nothing does.
  void Open(int slot) { mEditor.DoubleClick(ReadOutX(slot), ReadOutY(slot)); }

  // Keys as a keyboard sends them: digits with their key codes, the signs with their OEM keys.
  void Type(const std::string& text)
  {
    for (char c : text)
    {
      const char utf8[2] = {c, 0};
      // Stays kVK_NONE for characters without a case below, such as the colon in "4:1"; the editor
      // then has to go by the text alone.
      int vk = iplug::kVK_NONE;
      // Virtual key codes of digits and capital letters equal their ASCII codes. The percent sign
      // is sent as the 5 key, so an editor that looked at the code before the text would enter a
      // 5.
      if (c >= '0' && c <= '9')
        vk = c;
      else if (c >= 'a' && c <= 'z')
        vk = c - 'a' + 'A';
      else if (c == '-')
        vk = iplug::kVK_OEM_MINUS;
      else if (c == ',')
        vk = iplug::kVK_OEM_COMMA;
      else if (c == '.')
        vk = iplug::kVK_OEM_PERIOD;
      else if (c == '%')
        vk = '5';
      mEditor.Key(vk, utf8);
    }
  }

  std::vector<std::string> Gestures() { return GestureLines(mEditor.Handler()); }

  // Closing has to undo each effect of opening: the shared flag that an entry is open, the hover
  // and pressed ids, and the hold on the keyboard. A leftover focus would keep keys from the host.
  void ExpectClosedWithFocusGiven()
  {
    EXPECT_FALSE(Editor().IsOpen());
    EXPECT_FALSE(Shared().mValueEntryOpen);
    EXPECT_EQ(Shared().mHoveredId, -1);
    EXPECT_EQ(Shared().mPressedId, -1);
    EXPECT_FALSE(mEditor.Graphics().WantsKeyboardFocus()) << "the host gets its keys back";
  }

  EditorHarness mEditor;
};

// The line GestureLines writes for a plain value of param.
std::string Perform(int param, double plain, EditorHarness& editor)
{
  // Normalized through the parameter itself, so the expected line goes through the same range
  // mapping as the sent value.
  return tqtest::PerformLine(param, editor.Plug().GetParam(param)->ToNormalized(plain));
}

TEST_F(InlineValueEntry, ADoubleClickOnAReadOutOpensTheBoxSeededAndSelected)
{
  mEditor.Click(ReadOutX(3), ReadOutY(3));
  EXPECT_FALSE(Editor().IsOpen()) << "a single click only moves the advice focus";
  EXPECT_EQ(mEditor.Plug().mAdviceFocus, kRelease);

  // Moves the focus elsewhere, so that the check for kRelease below proves the double-click sets
  // it and not the single click before.
  mEditor.Plug().mAdviceFocus = kAttack;
  Open(3);
  ASSERT_TRUE(Editor().IsOpen());
  EXPECT_EQ(Entry().mKnob, Knob(kRelease));
  EXPECT_EQ(Entry().mParam, kRelease);
  EXPECT_EQ(Entry().mText, "80");
  EXPECT_EQ(Entry().mCaret, 2u);
  // With the seed selected, the first typed character replaces it; the caret at 2 is the end of
  // "80".
  EXPECT_TRUE(Entry().mSelectAll);
  EXPECT_FALSE(Entry().mParseError);
  EXPECT_EQ(Entry().mBox, ReadOut(3));
  EXPECT_TRUE(Shared().mValueEntryOpen);
  EXPECT_EQ(Shared().mPressedId, -1);
  EXPECT_EQ(mEditor.Plug().mAdviceFocus, kRelease);
  EXPECT_TRUE(mEditor.Graphics().WantsKeyboardFocus()) << "typing takes the keyboard from the host";
  // Opening alone must not touch the parameter, or the host would record an edit that nobody made.
  EXPECT_TRUE(Gestures().empty());
}

TEST_F(InlineValueEntry, EnterSendsOneWholeGestureAndEscapeNothing)
{
  struct Case
  {
    int slot;
    int param;
    const char* typed;
    int key;
    bool sends;
    double plain; // the parameter's value afterwards
  };
  // The cases share one editor and their order matters: 250 is sent, 1 is clamped to 10, Escape
  // leaves that 10, and typing 10 then changes nothing. "-3,46" shows that a comma serves as the
  // decimal sign and that the value is rounded to one decimal, -3.5.
  const Case cases[] = {
    {3, kRelease, "250", iplug::kVK_RETURN, true, 250},
    {3, kRelease, "1", iplug::kVK_RETURN, true, 10},       // clamped to the range's low end
    {3, kRelease, "2000", iplug::kVK_ESCAPE, false, 10},   // Escape: nothing sent
    {3, kRelease, "10", iplug::kVK_RETURN, false, 10},     // the value it has: no empty gesture
    {0, kThreshold, "-3,46", iplug::kVK_RETURN, true, -3.5},
    {5, kDryWet, "50%", iplug::kVK_RETURN, true, 50},
    {1, kRatio, "4:1", iplug::kVK_RETURN, true, 4},
  };
  for (const Case& c : cases)
  {
    // The handler accumulates its log, so the lines of the case before have to go.
    mEditor.Handler().Clear();
    Open(c.slot);
    ASSERT_TRUE(Editor().IsOpen()) << c.typed;
    Type(c.typed);
    EXPECT_TRUE(mEditor.Key(c.key)) << c.typed;
    std::vector<std::string> expected;
    // One begin, one value and one end: the host sees a typed value as a single edit.
    if (c.sends)
      expected = {"begin " + std::to_string(c.param), Perform(c.param, c.plain, mEditor),
                  "end " + std::to_string(c.param)};
    EXPECT_EQ(Gestures(), expected) << c.typed;
    // The value has been through its normalized form and back, hence a tolerance.
    EXPECT_NEAR(mEditor.Plug().GetParam(c.param)->Value(), c.plain, 1e-9) << c.typed;
    ExpectClosedWithFocusGiven();
  }
}

// The same "50%" that Dry/Wet accepts does not parse for Threshold. Enter then keeps the box open
// for correction, while a click outside gives the text up.
TEST_F(InlineValueEntry, AnUnparsableTextTurnsTheFrameRedAndKeepsTheBoxOpen)
{
  Open(0);
  Type("50%");
  mEditor.Key(iplug::kVK_RETURN);
  EXPECT_TRUE(Editor().IsOpen());
  EXPECT_TRUE(Entry().mParseError);
  EXPECT_TRUE(mEditor.Graphics().WantsKeyboardFocus());
  EXPECT_TRUE(Gestures().empty());
  mEditor.DrawFrame();
  const iplug::IRECT box = ReadOut(0);
  // Just inside the top edge and midway across, where the frame is drawn and no text reaches.
  const auto red = mEditor.PixelAt(box.MW(), box.T + 0.2f);
  EXPECT_GT(red.r, red.g + 60) << "the frame is red";

  // The error left the caret at the end, so Backspace removes just the percent sign.
  mEditor.Key(iplug::kVK_BACK);
  EXPECT_FALSE(Entry().mParseError) << "the next edit clears the error";
  EXPECT_EQ(Entry().mText, "50");
  mEditor.DrawFrame();
  const auto gold = mEditor.PixelAt(box.MW(), box.T + 0.2f);
  EXPECT_GT(gold.g, gold.b + 40) << "the frame is gold again";
  EXPECT_GT(gold.r, gold.g);

  // Makes the text invalid again, so the click outside meets a text it cannot commit.
  Type("%");
  mEditor.Click(640.f, 300.f);
  EXPECT_TRUE(Gestures().empty()) << "a click outside cancels a text that does not parse";
  ExpectClosedWithFocusGiven();
}

TEST_F(InlineValueEntry, KeysEditTheTextAtTheCaret)
{
  using namespace iplug;
  struct Step
  {
    int vk;
    const char* text;
    bool ctrl;
    bool alt;
  };
  // The state expected after the keys, starting from the seed "80" with everything selected.
  struct Case
  {
    std::vector<Step> keys;
    const char* expected;
    size_t caret;
    bool selectAll;
  };
  // Left and Right first collapse the selection to its start or end: Left then 5 gives "580" with
  // the caret at 1, Right then Backspace gives "8". Backspace or Delete on the selection empties
  // the text. Ctrl+A selects again, while Ctrl+C and Alt+5 change nothing. Letters, Space and F1
  // are ignored and even leave the selection standing. A typed comma is stored as a point.
  const Case cases[] = {
    {{{kVK_LEFT, nullptr, false, false}, {'5', "5", false, false}}, "580", 1, false},
    {{{kVK_RIGHT, nullptr, false, false}, {kVK_BACK, nullptr, false, false}}, "8", 1, false},
    {{{kVK_HOME, nullptr, false, false}, {kVK_DELETE, nullptr, false, false}}, "0", 0, false},
    {{{kVK_END, nullptr, false, false}, {kVK_LEFT, nullptr, false, false}, {kVK_LEFT, nullptr, false, false},
      {kVK_LEFT, nullptr, false, false}},
     "80", 0, false},
    {{{kVK_BACK, nullptr, false, false}}, "", 0, false},
    {{{kVK_DELETE, nullptr, false, false}}, "", 0, false},
    {{{kVK_HOME, nullptr, false, false}, {'A', "a", true, false}}, "80", 2, true},
    {{{kVK_HOME, nullptr, false, false}, {'C', "c", true, false}, {'5', "5", false, true}}, "80", 0, false},
    {{{'X', "x", false, false}, {kVK_SPACE, " ", false, false}, {kVK_F1, nullptr, false, false}}, "80", 2, true},
    {{{kVK_NUMPAD7, nullptr, false, false}, {kVK_DECIMAL, nullptr, false, false},
      {kVK_SUBTRACT, nullptr, false, false}},
     "7.-", 3, false},
    {{{kVK_OEM_COMMA, ",", false, false}, {'5', "5", false, false}}, ".5", 2, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    // Each case needs the seed "80" afresh; the Escape at the end of the loop leaves the parameter
    // unchanged, so it is the same each time.
    Open(3);
    ASSERT_TRUE(Editor().IsOpen());
    for (const Step& k : cases[i].keys)
    {
      const IKeyPress key(k.text, k.vk, false, k.ctrl, k.alt);
      // Ignored keys count as handled too. Otherwise a stray Space or letter would trigger a host
      // shortcut in the middle of typing.
      EXPECT_TRUE(mEditor.Graphics().OnKeyDown(0.f, 0.f, key)) << "case " << i << ": every key is taken while open";
    }
    EXPECT_EQ(Entry().mText, cases[i].expected) << "case " << i;
    EXPECT_EQ(Entry().mCaret, cases[i].caret) << "case " << i;
    EXPECT_EQ(Entry().mSelectAll, cases[i].selectAll) << "case " << i;
    mEditor.Key(kVK_ESCAPE);
  }

  Open(3);
  // The first digit replaces the selected seed, so the limit of 12 applies to the typed digits
  // alone.
  Type("1234567890123");
  EXPECT_EQ(Entry().mText, "123456789012") << "a thirteenth character is dropped";
  mEditor.Key(kVK_ESCAPE);
  EXPECT_TRUE(Gestures().empty());
}

TEST_F(InlineValueEntry, TheKeyHandlerTakesKeysOnlyWhileTyping)
{
  // The second argument of the call is true for key-up. The result tells whether the key was
  // taken; false passes it on.
  const KeyHandlerLambda handler{&Editor()};
  const iplug::IKeyPress five("5", '5');
  const iplug::IKeyPress space(" ", iplug::kVK_SPACE);
  EXPECT_FALSE(handler(five, false)) << "closed: keys go on to the host";
  EXPECT_FALSE(handler(five, true));
  EXPECT_FALSE(mEditor.Graphics().OnKeyDown(640.f, 300.f, space)) << "Space reaches the host's transport";
  EXPECT_FALSE(mEditor.Graphics().OnKeyUp(640.f, 300.f, space));

  Open(3);
  EXPECT_TRUE(handler(five, false));
  EXPECT_EQ(Entry().mText, "5") << "key-down reaches the editor through the handler";
  // A host that received the release of a key whose press it never saw could act on it, so both
  // halves are taken.
  EXPECT_TRUE(handler(five, true)) << "key-up is swallowed while typing";
  EXPECT_TRUE(mEditor.Graphics().OnKeyUp(640.f, 300.f, five));
  // Escape closes the box through the same handler, after which key-ups pass to the host again.
  handler(iplug::IKeyPress(nullptr, iplug::kVK_ESCAPE), false);
  EXPECT_FALSE(handler(five, true));
}

TEST_F(InlineValueEntry, AClickOutsideCommitsAParsableTextAndInsideSelectsAll)
{
  Open(3);
  Type("25");
  // 30 off the centre is still inside the box, so this is a click in the text and not a commit.
  mEditor.Click(ReadOutX(3) + 30.f, ReadOutY(3));
  EXPECT_TRUE(Editor().IsOpen()) << "a click in the box keeps it open";
  EXPECT_TRUE(Entry().mSelectAll);
  // A second double-click must not open the entry anew, which would replace the typed "25" with
  // the seed.
  mEditor.DoubleClick(ReadOutX(3) - 30.f, ReadOutY(3));
  EXPECT_TRUE(Editor().IsOpen()) << "so does a double-click";
  EXPECT_TRUE(Entry().mSelectAll);
  // End drops the selection. Without it the 0 would replace "25"; with it the text becomes "250",
  // which also proves that the text outlived the clicks.
  mEditor.Key(iplug::kVK_END);
  Type("0");

  const double threshold = mEditor.Plug().GetParam(kThreshold)->Value();
  const iplug::IRECT thresholdKnob = GetKnobRect(0, true);
  // The click lands on another knob on purpose: it must commit the entry and go no further, so
  // that knob's value stays as it was.
  mEditor.Click(thresholdKnob.MW(), thresholdKnob.MH());
  EXPECT_EQ(Gestures(), (std::vector<std::string>{"begin 3", Perform(kRelease, 250, mEditor), "end 3"}));
  EXPECT_EQ(mEditor.Plug().GetParam(kThreshold)->Value(), threshold) << "the click does not reach the knob";
  ExpectClosedWithFocusGiven();
}

TEST_F(InlineValueEntry, AResizeWhileTypingCancels)
{
  Open(3);
  Type("500");
  // The resize counts as a cancel, not a commit: the 500 would parse and lie in range, yet nothing
  // is sent.
  mEditor.Plug().SetUIScale(1.25f);
  EXPECT_TRUE(Gestures().empty());
  ExpectClosedWithFocusGiven();
  // The rectangle is in unscaled units and so stays 1280 by 744 at scale 1.25.
  EXPECT_EQ(Editor().GetRECT(), iplug::IRECT(0.f, 0.f, 1280.f, 744.f));
}

TEST_F(InlineValueEntry, NothingIsSentToAParameterLockedMeanwhile)
{
  Open(2);
  ASSERT_EQ(Entry().mParam, kAttack);
  Type("5");
  // The lock arrives after the box has opened, so checking it on opening is not enough; it has to
  // be checked again when the text is committed.
  mEditor.SetParam(kCompressorType, kCompressorOpto); // OPTO fixes the attack
  mEditor.Key(iplug::kVK_RETURN);
  EXPECT_TRUE(Gestures().empty());
  ExpectClosedWithFocusGiven();
  EXPECT_EQ(mEditor.Plug().GetParam(kAttack)->Value(), 10.0);
}

TEST_F(InlineValueEntry, ReadOutsFollowTheCharacterHoverLikeTheirKnobAndPassTheWheel)
{
  Open(0);
  EXPECT_EQ(Entry().mParam, kThreshold) << "in CLEAN only Threshold's zone of slot 0 is hit";
  mEditor.Key(iplug::kVK_ESCAPE);

  mEditor.Move(ReadOutX(3), ReadOutY(3));
  EXPECT_EQ(Shared().mHoveredId, kRelease);
  // The hovered rectangle is the knob's, not the read-out's, so the bubble is placed the same
  // whichever of the two the mouse is on.
  EXPECT_EQ(Shared().mHoveredRect, Knob(kRelease)->GetRECT()) << "the help bubble goes to the knob";
  mEditor.Move(640.f, 300.f);
  EXPECT_EQ(Shared().mHoveredId, -1);

  mEditor.Wheel(ReadOutX(3), ReadOutY(3), 1.f);
  const std::vector<std::string> wheel = Gestures();
  // The three lines are begin, value and end, as for a typed value.
  ASSERT_EQ(wheel.size(), 3u) << "a wheel notch on the read-out turns the knob, one gesture";
  EXPECT_EQ(wheel.front(), "begin 3");

  mEditor.SetParam(kCompressorType, kCompressorOpto);
  // Drops the wheel's lines, so that the final check covers just the two openings in OPTO.
  mEditor.Handler().Clear();
  Open(0);
  EXPECT_EQ(Entry().mParam, kPeakReduction);
  mEditor.Key(iplug::kVK_ESCAPE);
  Open(1);
  EXPECT_FALSE(Editor().IsOpen()) << "OPTO's fixed ratio takes no typed value";
  EXPECT_TRUE(Gestures().empty());
}

TEST_F(InlineValueEntry, SeedsAndReadsTheSameUnderAFrenchLocale)
{
  // Stays in force until the test ends, covering the seed, the parse and the commit. French writes
  // decimals with a comma, so a conversion that followed the locale would seed "-10,0".
  ScopedNumericLocale french(kFrenchLocale);
  // Without the installed locale the test would run under the usual one and prove nothing, so it
  // is skipped.
  if (!french.Active())
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (setup.sh generates it)";
  Open(0);
  EXPECT_EQ(Entry().mText, "-10.0");
  Type("-3,46");
  mEditor.Key(iplug::kVK_RETURN);
  EXPECT_NEAR(mEditor.Plug().GetParam(kThreshold)->Value(), -3.5, 1e-9);
}

// Starts in FET, where slot 1 holds a ratio chosen from a list instead of a number to type.
class InlineChoiceEntry : public InlineValueEntry
{
protected:
  InlineChoiceEntry() : InlineValueEntry(Educational(kCompressorFet)) {}

  // Returns the menu's texts in order and reports the checked item through the pointer: -1 for
  // none, its index for exactly one, -2 for several. Open the menu first, since the knob's own
  // menu object is read.
  std::vector<std::string> MenuTexts(int param, int* checked)
  {
    std::vector<std::string> texts;
    *checked = -1;
    iplug::IPopupMenu& menu = Knob(param)->mChoiceMenu;
    for (int i = 0; i < menu.NItems(); ++i)
    {
      texts.emplace_back(menu.GetItemText(i));
      if (menu.GetItem(i)->GetChecked())
        *checked = *checked == -1 ? i : -2;
    }
    return texts;
  }
};

TEST_F(InlineChoiceEntry, SteppedParametersOpenTheirMenuWithTheCurrentChoiceChecked)
{
  Open(1);
  EXPECT_FALSE(Editor().IsOpen()) << "no box for a choice";
  ASSERT_TRUE(mEditor.Graphics().IsPopupMenuOpen());
  int checked = 0;
  EXPECT_EQ(MenuTexts(kFetRatio, &checked), (std::vector<std::string>{"4:1", "8:1", "12:1", "20:1", "ALL"}));
  EXPECT_EQ(checked, 0) << "4:1, the default, checked alone";
  // Index 3 is "20:1" in the list above. The rectangle is taken while the menu is open, and a real
  // click tests the way from item to parameter.
  const iplug::IRECT item = mEditor.Graphics().GetPopupMenuItemRect(3);
  mEditor.Click(item.MW(), item.MH());
  // A choice reaches the host as one whole gesture, just like a typed value.
  EXPECT_EQ(Gestures(), (std::vector<std::string>{"begin 16", Perform(kFetRatio, kFetRatio20, mEditor), "end 16"}));
  EXPECT_EQ(mEditor.Plug().GetParam(kFetRatio)->Value(), kFetRatio20);

  mEditor.SetParam(kCompressorType, kCompressorVca);
  mEditor.Handler().Clear();
  Open(3);
  ASSERT_TRUE(mEditor.Graphics().IsPopupMenuOpen());
  EXPECT_EQ(MenuTexts(kVcaRelease, &checked),
            (std::vector<std::string>{"100 ms", "300 ms", "600 ms", "1200 ms"}));
  // Index 1 is "300 ms", the current choice of this parameter.
  EXPECT_EQ(checked, 1);
  mEditor.Key(iplug::kVK_ESCAPE);
  EXPECT_FALSE(mEditor.Graphics().IsPopupMenuOpen());
  Open(2);
  EXPECT_EQ(MenuTexts(kVcaAttack, &checked).size(), 6u);
  // The menu lists the choices in the order of the parameter's values, so the checked index equals
  // the enumerator.
  EXPECT_EQ(checked, kVcaAttack10);
  mEditor.Key(iplug::kVK_ESCAPE);
  EXPECT_TRUE(Gestures().empty()) << "a dismissed menu changes nothing";

  // The slot still shows the release, but its value is now automatic, so the double-click must
  // open no menu.
  mEditor.SetParam(kVcaAutoRelease, 1.0);
  Open(3);
  EXPECT_FALSE(mEditor.Graphics().IsPopupMenuOpen()) << "the automatic release takes no choice";
}
} // namespace
