// The knobs as a user meets them, headless at scale 1: which knob of a slot each character shows,
// drags, wheel steps, double-clicks and menu choices as the host hears them, the locked and
// automatic looks, the shared state they write, and the zone ring's level over time.
#include "EditorControlLookup.h"
#include "EditorHarness.h"

#include "editor/EditorImageLoader.h"
#include "editor/GlyphText.h"
#include "editor/KnobRenderFailureSeam.h"
#include "editor/LayoutGeometry.h"
#include "editor/QuorvelFaceplate.h"
#include "editor/QuorvelKnob.h"
#include "editor/ThresholdZoneRing.h"
#include "editor/ValueFormatting.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/VirtualKeyCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using testhost::FakeComponentHandler;
using tqtest::EditorHarness;
using tqtest::ViewOptions;
using tqtest::GestureLines;

// The order matters: the attach test compares this list with the knobs in the order they are found
// in the editor.
constexpr int kAllKnobs[] = {kThreshold,     kRatio,    kAttack,   kRelease,   kMakeup,      kDryWet,
                             kInputGain,     kOutputGain, kPeakReduction, kFetDrive, kFetRatio, kFetAttack,
                             kFetRelease,    kVcaThreshold, kVcaRatio, kVcaAttack, kVcaRelease};


// Returns the first knob bound to the parameter, or null. Most callers use the result without a
// check, so they must pass a parameter that has a knob.
QuorvelKnob* KnobOf(EditorHarness& editor, int param)
{
  for (QuorvelKnob* knob : tqtest::FindControls<QuorvelKnob>(editor.Graphics()))
    if (knob->GetParamIdx() == param)
      return knob;
  return nullptr;
}

// The parameter of the knob that takes the mouse at (x, y), -1 when no knob does.
int KnobParamAt(EditorHarness& editor, float x, float y)
{
  // The cast gives null for an empty spot and for a control of another type alike, so a point on a
  // value read-out also reports -1.
  auto* knob = dynamic_cast<QuorvelKnob*>(editor.Graphics().GetMouseControl(x, y));
  return knob != nullptr ? knob->GetParamIdx() : -1;
}

// Goes through the slot because parameters of different characters share one place: the centre of
// Threshold is also that of FET Drive.
LayoutPoint Centre(int param, bool edu) { return GetKnobCentre(GetKnobSlot(param), edu); }

double Plain(EditorHarness& editor, int param) { return editor.Plug().GetParam(param)->Value(); }

talvern::tooltip_visual::State& SharedState(EditorHarness& editor)
{
  // Any knob would serve. The state is shared, and the tests read here what touching other knobs
  // has written.
  return KnobOf(editor, kThreshold)->GetSharedState();
}

// The host heard exactly one gesture on param: begin, one or more performs, end.
::testing::AssertionResult OneGesture(const FakeComponentHandler& handler, int param)
{
  const auto& events = handler.Events();
  // The size is tested first, so front() and back() are not reached on an empty list. Three events
  // are the least a gesture can have: begin, one perform and end.
  bool whole = events.size() >= 3 && events.front().kind == FakeComponentHandler::kBegin
               && events.back().kind == FakeComponentHandler::kEnd;
  for (size_t i = 0; i < events.size(); ++i)
  {
    whole = whole && static_cast<int>(events[i].id) == param;
    // Skips the first and last event, whose kinds were checked above. Writing i + 1 < size()
    // avoids subtracting from an unsigned size.
    if (i > 0 && i + 1 < events.size())
      whole = whole && events[i].kind == FakeComponentHandler::kPerform;
  }
  if (whole)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(GestureLines(handler));
}

// The plain values of the performs the host heard, in order.
std::vector<double> PerformedPlain(EditorHarness& editor)
{
  std::vector<double> values;
  for (const auto& e : editor.Handler().Events())
    if (e.kind == FakeComponentHandler::kPerform)
      values.push_back(editor.Plug().GetParam(static_cast<int>(e.id))->FromNormalized(e.value));
  return values;
}

// Sums the differences of red, green and blue and ignores alpha. 0 is an exact match and 765 the
// distance from black to white.
int ColourDistance(const Rgba8& a, const iplug::IColor& b)
{
  return std::abs(a.r - b.R) + std::abs(a.g - b.G) + std::abs(a.b - b.B);
}

// Whether the pixels about editor position (x, y) hold a colour close to c.
bool ColourNear(const EditorHarness& editor, float x, float y, const iplug::IColor& c, int tolerance = 60)
{
  // Looks at the 3 x 3 pixels about the point, since a smoothed edge or a rounded position can
  // shift a thin line by a pixel. One close match is enough.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (ColourDistance(editor.Pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy), c) < tolerance)
        return true;
  return false;
}

// The pointer of a knob at position v: half-way along it, (v x 270 + 135) degrees from +x.
bool PointerShows(const EditorHarness& editor, int param, bool edu, float v, const iplug::IColor& c)
{
  const int slot = GetKnobSlot(param);
  const LayoutPoint centre = GetKnobCentre(slot, edu);
  const float r = 16.f * GetKnobSizeFactor(slot, edu);
  // The sweep starts at the lower left and runs clockwise, because y grows downwards. Position 0
  // gives 135 degrees, 0.5 gives 270, which is straight up, and 1 gives 405, which is the lower
  // right.
  const double a = (v * 270.0 + 135.0) * std::numbers::pi / 180.0;
  return ColourNear(editor, centre.x + r * static_cast<float>(std::cos(a)), centre.y + r * static_cast<float>(std::sin(a)),
                    c);
}

// IColor takes alpha first, so these are opaque colours with red, green and blue following. White
// marks a knob that can be turned, grey a locked one.
const iplug::IColor kPointerWhite(255, 239, 245, 249);
const iplug::IColor kPointerGrey(255, 111, 123, 132);

// Whether the read-out of a knob shows exactly text in the given glyph colour: every pixel the
// text's glyphs cover fully has the ink of that colour, and no other pixel of the glyph row has it.
::testing::AssertionResult ShowsReadout(EditorHarness& editor, int param, bool edu, const char* text, int colour)
{
  // Draws the expected text with the same glyphs, anchor and size on an empty canvas, then uses
  // that canvas as a mask over the editor's frame. A null text leaves the mask empty, so any ink
  // found is stray.
  const EditorImageLoader loader(editor.Graphics(), true);
  const GlyphSets glyphs = LoadGlyphSets(loader);
  EditorTestCanvas reference(editor.Graphics().Width(), editor.Graphics().Height());
  const int slot = GetKnobSlot(param);
  const LayoutPoint at = GetValueTextAnchor(slot, edu);
  if (text != nullptr)
    DrawGlyphText(glyphs, reference.Graphics(), text, at.x, at.y, colour, true, 2);

  const iplug::IColor ink = kGlyphColours[static_cast<size_t>(colour)];
  const iplug::IRECT box = GetValueReadoutRect(slot, edu);
  int covered = 0;
  int wrong = 0;
  int stray = 0;
  for (int y = static_cast<int>(at.y); y < static_cast<int>(at.y) + kGlyphCellHeight[2]; ++y)
  {
    for (int x = static_cast<int>(box.L) + 2; x < static_cast<int>(box.R) - 2; ++x)
    {
      const Rgba8 shown = editor.Pixel(x, y);
      const bool isInk = shown.r == ink.R && shown.g == ink.G && shown.b == ink.B;
      // Half-covered edge pixels blend with whatever lies behind them and have no fixed colour, so
      // just the fully covered and fully empty ones are judged.
      if (reference.Pixel(x, y).a == 255)
      {
        ++covered;
        wrong += isInk ? 0 : 1;
      }
      else if (reference.Pixel(x, y).a == 0 && isInk)
      {
        ++stray;
      }
    }
  }
  // At least 8 covered pixels are demanded, because a reference that drew nothing would otherwise
  // pass with no errors. A null text is exempt, as it is meant to have none.
  if ((text == nullptr || covered >= 8) && wrong == 0 && stray == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << (text ? text : "") << "\": " << covered << " glyph pixels, "
                                       << wrong << " not in ink, " << stray << " stray ink pixels";
}
} // namespace

TEST(QuorvelKnob, TheLayoutAttachesTheSeventeenKnobsAfterTheFaceplateInTheirSlots)
{
  for (const bool edu : {true, false})
  {
    EditorHarness editor(ViewOptions(edu));
    std::vector<int> params;
    for (QuorvelKnob* knob : tqtest::FindControls<QuorvelKnob>(editor.Graphics()))
    {
      params.push_back(knob->GetParamIdx());
      // The rectangle depends on the slot and not on the parameter, so knobs of different
      // characters in one slot lie exactly on top of each other.
      EXPECT_EQ(knob->GetRECT(), GetKnobRect(GetKnobSlot(knob->GetParamIdx()), edu)) << knob->GetParamIdx();
    }
    // Compares the whole list, so a missing, repeated or reordered knob fails here.
    EXPECT_EQ(params, std::vector<int>(std::begin(kAllKnobs), std::end(kAllKnobs)));
    EXPECT_GT(tqtest::AttachIndex(editor.Graphics(), KnobOf(editor, kThreshold)),
              tqtest::AttachIndex(editor.Graphics(), tqtest::FindControl<QuorvelFaceplate>(editor.Graphics())))
      << "above the faceplate";
  }
}

TEST(QuorvelKnob, EachCharacterShowsItsOwnKnobsInSlotsZeroToThreeAndTheSameOnesBeyond)
{
  // OPTO shares Ratio, Attack and Release with CLEAN and swaps just the first knob, while FET and
  // VCA bring four of their own.
  const int expected[kNumCompressorTypes][4] = {{kThreshold, kRatio, kAttack, kRelease},
                                                {kPeakReduction, kRatio, kAttack, kRelease},
                                                {kFetDrive, kFetRatio, kFetAttack, kFetRelease},
                                                {kVcaThreshold, kVcaRatio, kVcaAttack, kVcaRelease}};
  for (const bool edu : {true, false})
  {
    for (int character = 0; character < kNumCompressorTypes; ++character)
    {
      EditorHarness editor(ViewOptions(edu, character));
      for (int slot = 0; slot < 4; ++slot)
      {
        const LayoutPoint c = GetKnobCentre(slot, edu);
        // Several knobs share this centre, so the hit shows which one is active for the character:
        // the others must not take the mouse.
        EXPECT_EQ(KnobParamAt(editor, c.x, c.y), expected[character][slot]) << edu << " " << character << " " << slot;
      }
      // Slot 4 maps to index 0 here, hence the slot - 4 below.
      const int always[] = {kMakeup, kDryWet, kInputGain, kOutputGain};
      for (int slot = 4; slot < kNumKnobSlots; ++slot)
      {
        const LayoutPoint c = GetKnobCentre(slot, edu);
        EXPECT_EQ(KnobParamAt(editor, c.x, c.y), always[slot - 4]) << edu << " " << character << " " << slot;
      }
    }
  }
}

TEST(QuorvelKnob, HitsLeaveTheReadOutToItsOwnControlKeepTheGainZonesToTheirDialsAndFollowTheView)
{
  EditorHarness editor(ViewOptions(true));
  struct Case
  {
    float x, y;
    int param;
  };
  // The gain zones are probed right at their limits. From the input dial's centre at x 1137.5, 9
  // pixels to the right still hit and 9.1 miss. Upwards, y 119 hits and 118.9 misses. Downwards,
  // 138.9 still hits but 139 does not.
  const Case cases[] = {
    {103.f, 596.f, kThreshold}, {103.f, 668.f, -1},      // the read-out under it is not the knob's
    {61.f, 556.f, kThreshold},  {59.f, 596.f, -1},       // the rectangle's edge
    {1137.5f, 129.f, kInputGain}, {1146.5f, 129.f, kInputGain}, {1146.6f, 129.f, -1},
    {1137.5f, 119.f, kInputGain}, {1137.5f, 118.9f, -1}, {1137.5f, 139.f, -1}, {1225.5f, 138.9f, kOutputGain},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KnobParamAt(editor, c.x, c.y), c.param) << c.x << "," << c.y;

  // A view switch resizes every knob into its compact place.
  editor.Plug().mEduView = false;
  // The knobs are expected in their compact places after this call, with the same control objects
  // still attached.
  editor.Plug().SetUIScale(1.f);
  for (const int param : kAllKnobs)
    EXPECT_EQ(KnobOf(editor, param)->GetRECT(), GetKnobRect(GetKnobSlot(param), false)) << param;
  EXPECT_EQ(KnobParamAt(editor, 625.f, 722.f), kDryWet);
  EXPECT_EQ(KnobParamAt(editor, 654.5f, 129.f), kInputGain);
  EXPECT_EQ(KnobOf(editor, kDryWet)->GetKnobRowOffset(), 126.f);
  EXPECT_EQ(KnobOf(editor, kRatio)->GetKnobRowOffset(), 66.f);
}

TEST(QuorvelKnob, ReadOutsShowValuesDashesAutoOrTheSlowAttackTimeInTheirInk)
{
  struct Case
  {
    int character;
    const char* setting; // "Name=Value" or null
    int param;
    const char* text;
    int colour;
  };
  // An active value is drawn in its knob's own ink. Dashes, AUTO and the slow attack time replace
  // the value and appear in white.
  const Case cases[] = {
    {kCompressorClean, nullptr, kThreshold, "-10.0 dB", kGlyphGold},
    {kCompressorClean, nullptr, kAttack, "10.0 ms", kGlyphAttackBlue},
    {kCompressorClean, nullptr, kRelease, "80 ms", kGlyphTeal},
    {kCompressorClean, "Auto Release=On", kRelease, "AUTO", kGlyphWhite},
    {kCompressorClean, "Auto Makeup=On", kMakeup, "AUTO", kGlyphWhite},
    {kCompressorOpto, nullptr, kRatio, "---", kGlyphWhite},
    {kCompressorOpto, nullptr, kAttack, "---", kGlyphWhite},
    {kCompressorOpto, nullptr, kRelease, "---", kGlyphWhite},
    {kCompressorOpto, "Auto Makeup=On", kMakeup, "+0.0 dB", kGlyphGold}, // OPTO keeps its own gain
    {kCompressorFet, "FET Ratio=12:1", kFetRatio, "12:1", kGlyphGold},
    {kCompressorFet, "FET Slow Attack=On", kFetAttack, "10 ms", kGlyphWhite},
    {kCompressorVca, "VCA Auto Release=On", kVcaRelease, "AUTO", kGlyphWhite},
    {kCompressorVca, "VCA Attack=3 ms", kVcaAttack, "3.0 ms", kGlyphAttackBlue},
  };
  for (const bool edu : {true, false})
  {
    for (const Case& c : cases)
    {
      EditorHarness editor(ViewOptions(edu, c.character));
      if (c.setting != nullptr)
      {
        const std::string setting = c.setting;
        // Splits at the first equals sign, so "FET Ratio=12:1" becomes the name "FET Ratio" and
        // the value "12:1".
        const size_t eq = setting.find('=');
        std::string error;
        // Stops the test when the name or value is not accepted, because the read-out would then
        // show the default and the later message would mislead.
        ASSERT_TRUE(editor.SetParamByName(setting.substr(0, eq), setting.substr(eq + 1), error)) << error;
      }
      editor.DrawFrame();
      EXPECT_TRUE(ShowsReadout(editor, c.param, edu, c.text, c.colour)) << edu << " " << c.param;
    }
  }
}

TEST(QuorvelKnob, LockedKnobsPointStraightUpInGreyAndFetAttackAndReleaseTurnTheOtherWay)
{
  {
    EditorHarness editor(ViewOptions(true, kCompressorOpto));
    editor.DrawFrame();
    // A locked knob ignores its value for the pointer: all three must stand at position 0.5
    // although no value was set to the middle.
    for (const int param : {kRatio, kAttack, kRelease})
      EXPECT_TRUE(PointerShows(editor, param, true, 0.5f, kPointerGrey)) << param;
  }
  {
    EditorHarness editor(ViewOptions(true, kCompressorClean));
    editor.SetParam(kAutoRelease, 1.0);
    editor.DrawFrame();
    EXPECT_TRUE(PointerShows(editor, kRelease, true, 0.5f, kPointerGrey));
  }
  // At their minimum the reversed knobs point to the right end, the others to the left end.
  EditorHarness editor(ViewOptions(true, kCompressorFet));
  // These are settings at the low end of each range, where the two directions of travel give
  // opposite pointer positions.
  editor.SetParam(kFetAttack, 20.0);
  editor.SetParam(kFetRelease, 50.0);
  editor.SetParam(kFetDrive, -24.0);
  editor.DrawFrame();
  for (const int param : {kFetAttack, kFetRelease})
  {
    EXPECT_TRUE(PointerShows(editor, param, true, 1.f, kPointerWhite)) << param;
    // Checks the left end too, so a pointer drawn the usual way round cannot go unnoticed.
    EXPECT_FALSE(PointerShows(editor, param, true, 0.f, kPointerWhite)) << param;
  }
  EXPECT_TRUE(PointerShows(editor, kFetDrive, true, 0.f, kPointerWhite));

  // Up lowers the value, by drag and by wheel; the knob position rises all the same.
  const LayoutPoint c = Centre(kFetAttack, true);
  // On a reversed knob the lowest value is position 1, so dragging up from 20 has nowhere left to
  // go.
  editor.Drag(c.x, c.y, 0.f, -65.f);
  EXPECT_DOUBLE_EQ(Plain(editor, kFetAttack), 20.0) << "already at its minimum";
  editor.SetParam(kFetAttack, 400.0);
  editor.Drag(c.x, c.y, 0.f, -65.f); // an eighth of the range: 97.5 us
  EXPECT_NEAR(Plain(editor, kFetAttack), 302.5, 1e-6);
  // One notch is a hundredth of the 780 us range, or 7.8 us. On this reversed knob it is taken
  // away: 302.5 - 7.8 = 294.7.
  editor.Wheel(c.x, c.y, 1.f);
  EXPECT_NEAR(Plain(editor, kFetAttack), 294.7, 1e-6);
}

TEST(QuorvelKnob, DragsReachTheHostAsOneGestureAndLockedOrRightButtonPressesNotAtAll)
{
  struct Case
  {
    bool edu;
    int character;
    int param;
    double start;
    float dY;
    bool shift;
    double expected; // plain value after the drag
  };
  // The full range takes four knob heights of travel. A Threshold knob is 130 pixels high, so 130
  // pixels cover a quarter of its 60 dB: -40 + 15 = -25. With Shift the same drag moves 1.5 dB.
  const Case cases[] = {
    {true, kCompressorClean, kThreshold, -40.0, -130.f, false, -25.0},   // a quarter of the range
    {true, kCompressorClean, kThreshold, -40.0, -130.f, true, -38.5},    // a tenth of that with Shift
    {true, kCompressorClean, kThreshold, -40.0, 130.f, false, -55.0},    // down
    {false, kCompressorClean, kMakeup, 0.0, -54.f, false, 9.0},          // the 54-pixel wide row
    {true, kCompressorClean, kDryWet, 100.0, -40.f, false, 100.0},       // already at its end: nothing
    {true, kCompressorOpto, kRatio, 3.0, -130.f, false, 3.0},            // locked
    {true, kCompressorClean, kRelease, 80.0, -130.f, false, 80.0},       // locked by Auto Release
  };
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(c.edu, c.character));
    // The start value goes in before Auto Release locks the knob. Settings made through the
    // harness leave no host events, which the check for an empty list below depends on.
    editor.SetParam(c.param, c.start);
    if (c.param == kRelease)
      editor.SetParam(kAutoRelease, 1.0);
    const LayoutPoint at = Centre(c.param, c.edu);
    editor.Drag(at.x, at.y, 0.f, c.dY, c.shift);
    EXPECT_NEAR(Plain(editor, c.param), c.expected, 1e-6) << c.param << " " << c.dY;
    // Equal start and expected values mean that the drag must stay silent: not even an empty begin
    // and end pair may reach the host.
    if (c.expected != c.start)
      EXPECT_TRUE(OneGesture(editor.Handler(), c.param)) << c.param;
    else
      EXPECT_TRUE(editor.Handler().Events().empty()) << ::testing::PrintToString(GestureLines(editor.Handler()));
  }

  // The right button starts no drag, and a click that changes nothing sends nothing.
  EditorHarness editor(ViewOptions(true));
  const LayoutPoint at = Centre(kRatio, true);
  // The second IMouseMod argument is the right button. The press, drag and release are sent one by
  // one so that all three carry it.
  editor.Press(at.x, at.y, iplug::IMouseMod(false, true));
  editor.Graphics().OnMouseDrag(at.x, at.y - 50.f, 0.f, -50.f, iplug::IMouseMod(false, true));
  editor.Release(at.x, at.y - 50.f, iplug::IMouseMod(false, true));
  editor.Click(at.x, at.y);
  EXPECT_TRUE(editor.Handler().Events().empty());
  EXPECT_DOUBLE_EQ(Plain(editor, kRatio), 3.0);
}

TEST(QuorvelKnob, SteppedKnobsCrossTheirChoicesInKnobOrderOverOneHundredAndTwentyPixels)
{
  struct Case
  {
    int param;
    // Choices are listed by knob position, which for FET Ratio is not the order of the parameter's
    // own values.
    double start; // choice index at knob position 0
    std::vector<double> choices;
  };
  const Case cases[] = {
    {kFetRatio, kFetRatio4, {kFetRatio8, kFetRatio12, kFetRatio20, kFetRatioAll}},
    {kVcaRatio, 0, {1, 2}},
    {kVcaAttack, 0, {1, 2, 3, 4, 5}},
    {kVcaRelease, 0, {1, 2, 3}},
  };
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(true, c.param == kFetRatio ? kCompressorFet : kCompressorVca));
    editor.SetParam(c.param, c.start);
    const LayoutPoint at = Centre(c.param, true);
    // 150 pixels are 30 more than the full travel, so the knob runs into its end and must send
    // nothing further there.
    editor.Drag(at.x, at.y, 0.f, -150.f, false, 60);
    // The exact list shows that each choice is sent once as it is crossed. A skipped choice, or
    // one sent again while the mouse moves within it, would change the list.
    EXPECT_EQ(PerformedPlain(editor), c.choices) << c.param;
    EXPECT_TRUE(OneGesture(editor.Handler(), c.param));
  }

  // 60 pixels from 0.1 ms reach position 2.5, which rounds up to 3 ms; Shift changes nothing.
  for (const bool shift : {false, true})
  {
    EditorHarness editor(ViewOptions(true, kCompressorVca));
    editor.SetParam(kVcaAttack, kVcaAttack0p1);
    const LayoutPoint at = Centre(kVcaAttack, true);
    // The travel is 120 pixels for five steps, so 60 pixels are 60 / 120 x 5 = 2.5 steps. Shift
    // slows continuous knobs down, but must not change this.
    editor.Drag(at.x, at.y, 0.f, -60.f, shift);
    EXPECT_DOUBLE_EQ(Plain(editor, kVcaAttack), kVcaAttack3) << shift;
  }
}

TEST(QuorvelKnob, AWheelEventIsOneChoiceAsOneGestureWhateverItsSize)
{
  struct Case
  {
    int param;
    double start;
    float notches;
    double expected;
  };
  // The sign of the notches gives the direction and their size is ignored: -3 from 12:1 goes one
  // choice down to 8:1, and 2 from 1 ms goes one up to 3 ms.
  const Case cases[] = {
    {kFetRatio, kFetRatio12, 1.f, kFetRatio20}, // 12:1 is the middle of the knob, 20:1 next up
    {kFetRatio, kFetRatio12, -3.f, kFetRatio8},
    {kFetRatio, kFetRatio4, -1.f, kFetRatio4},  // the bottom end
    {kVcaRelease, kVcaRelease1200, 1.f, kVcaRelease1200},
    {kVcaAttack, kVcaAttack1, 2.f, kVcaAttack3},
  };
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(true, c.param == kFetRatio ? kCompressorFet : kCompressorVca));
    editor.SetParam(c.param, c.start);
    const LayoutPoint at = Centre(c.param, true);
    editor.Wheel(at.x, at.y, c.notches);
    EXPECT_DOUBLE_EQ(Plain(editor, c.param), c.expected) << c.param << " " << c.notches;
    // Three events are one begin, one perform and one end. At either end of the knob the step
    // changes nothing, so the host hears nothing.
    if (c.expected == c.start)
      EXPECT_TRUE(editor.Handler().Events().empty());
    else
      EXPECT_EQ(editor.Handler().Events().size(), 3u) << ::testing::PrintToString(GestureLines(editor.Handler()));
  }

  EditorHarness editor(ViewOptions(true, kCompressorFet));
  editor.SetParam(kFetRatio, kFetRatio12);
  const LayoutPoint at = Centre(kFetRatio, true);
  editor.Wheel(at.x, at.y, 1.f);
  // 16 is the parameter's number as the host sees it, and 0.75 the normalised value of 20:1.
  EXPECT_EQ(GestureLines(editor.Handler()),
            (std::vector<std::string>{"begin 16", "perform 16 0.750000", "end 16"}));

  // Continuous knobs step a hundredth, a thousandth with Shift.
  const LayoutPoint threshold = Centre(kThreshold, true);
  EditorHarness clean(ViewOptions(true));
  clean.Wheel(threshold.x, threshold.y, 1.f);
  clean.Wheel(threshold.x, threshold.y, -1.f, true);
  // A hundredth of the 60 dB range is 0.6 dB and a thousandth 0.06 dB, so up one and then down one
  // with Shift ends at -9.46 dB.
  EXPECT_NEAR(Plain(clean, kThreshold), -10.0 + 0.6 - 0.06, 1e-9);
  // Two wheel events make two separate gestures of three events each. They are not merged into
  // one.
  EXPECT_EQ(clean.Handler().Events().size(), 6u);
}

TEST(QuorvelKnob, AChoiceFromTheMenuIsKnobPositionIAsOneGesture)
{
  // Opens the popup on the knob's behalf and then answers it as a user would, with a click on an
  // item, or with Escape for a negative index.
  const auto choose = [](EditorHarness& editor, int param, int item) {
    QuorvelKnob* knob = KnobOf(editor, param);
    // The menu belongs to the knob and is filled again on each call, so old items have to go first
    // or the indices would no longer match.
    knob->mChoiceMenu.Clear();
    for (const char* text : {"4:1", "8:1", "12:1", "20:1", "ALL"})
      knob->mChoiceMenu.AddItem(text);
    editor.Graphics().CreatePopupMenu(*knob, knob->mChoiceMenu, GetValueReadoutRect(GetKnobSlot(param), true));
    if (item < 0)
    {
      editor.Key(iplug::kVK_ESCAPE);
      return;
    }
    // The item's rectangle is known once the menu is open, so the click position cannot be worked
    // out before CreatePopupMenu.
    const iplug::IRECT r = editor.Graphics().GetPopupMenuItemRect(item);
    editor.Click(r.MW(), r.MH());
  };

  EditorHarness fet(ViewOptions(true, kCompressorFet));
  choose(fet, kFetRatio, 2);
  EXPECT_DOUBLE_EQ(Plain(fet, kFetRatio), kFetRatio12);
  // Item 2 is the middle of the knob, yet the host hears 0 and not 0.5: 12:1 comes first in the
  // parameter's own order, so the position has to be translated before it is sent.
  EXPECT_EQ(GestureLines(fet.Handler()), (std::vector<std::string>{"begin 16", "perform 16 0.000000", "end 16"}));
  fet.Handler().Clear();
  choose(fet, kFetRatio, -1); // dismissed
  choose(fet, kFetRatio, 4);
  EXPECT_DOUBLE_EQ(Plain(fet, kFetRatio), kFetRatioAll);
  // Covers both calls since the clear: had the dismissed menu sent anything, there would be more
  // than one gesture here.
  EXPECT_TRUE(OneGesture(fet.Handler(), kFetRatio));

  EditorHarness vca(ViewOptions(true, kCompressorVca));
  // The menu still holds the ratio texts. The knob goes by the item's index, so item 3 selects the
  // release's fourth choice.
  choose(vca, kVcaRelease, 3);
  EXPECT_DOUBLE_EQ(Plain(vca, kVcaRelease), kVcaRelease1200);
  EXPECT_TRUE(OneGesture(vca.Handler(), kVcaRelease));
  vca.Handler().Clear();
  vca.SetParam(kVcaAutoRelease, 1.0);
  choose(vca, kVcaRelease, 0); // locked by VCA Auto Release
  choose(vca, kVcaRatio, 4);   // beyond its three choices
  // Neither call may leave a trace: the first meets a lock, and the second an index past the end
  // of the ratio's choices, which must be ignored and not clamped to the last one.
  EXPECT_TRUE(vca.Handler().Events().empty());
  EXPECT_DOUBLE_EQ(Plain(vca, kVcaRelease), kVcaRelease1200);
}

TEST(QuorvelKnob, ADoubleClickResetsTheFaceAsOneGestureAndShowsTheGainZonesLabelForASecond)
{
  EditorHarness editor(ViewOptions(true));
  editor.SetParam(kThreshold, -40.0);
  const LayoutPoint face = Centre(kThreshold, true);
  // 60 pixels below the centre lies the read-out, which handles the double-click itself, so
  // Threshold keeps its -40 dB.
  editor.DoubleClick(face.x, face.y + 60.f); // on the read-out: not the knob's
  EXPECT_DOUBLE_EQ(Plain(editor, kThreshold), -40.0);
  EXPECT_TRUE(editor.Handler().Events().empty());
  editor.Key(iplug::kVK_ESCAPE); // the read-out's own double-click opened value entry
  editor.DoubleClick(face.x, face.y);
  EXPECT_DOUBLE_EQ(Plain(editor, kThreshold), -10.0);
  EXPECT_TRUE(OneGesture(editor.Handler(), kThreshold));

  talvern::tooltip_visual::State& state = SharedState(editor);
  editor.Handler().Clear();
  editor.SetParam(kOutputGain, 6.0);
  // Set to another knob beforehand, so a gain zone that wrongly took the focus would overwrite it
  // and be caught.
  editor.Plug().mAdviceFocus = kRatio;
  editor.DoubleClick(1225.5f, 129.f);
  EXPECT_DOUBLE_EQ(Plain(editor, kOutputGain), 0.0);
  EXPECT_TRUE(OneGesture(editor.Handler(), kOutputGain));
  EXPECT_EQ(state.mTimedParam, kOutputGain);
  // The exact comparison works because the harness clock moves only when a test advances it, so
  // the second is counted from the very same instant.
  EXPECT_DOUBLE_EQ(state.mTimedUntil, editor.Clock().NowSeconds() + 1.0);
  EXPECT_EQ(editor.Plug().mAdviceFocus, kRatio) << "the gain zones never take the advice focus";

  // A wheel step on a gain zone shows its label too, without a press.
  editor.Clock().AdvanceMs(2000.0);
  editor.Wheel(1137.5f, 129.f, 1.f);
  // One notch is a hundredth of the range, here 0.48 dB up from 0.
  EXPECT_NEAR(Plain(editor, kInputGain), 0.48, 1e-9);
  EXPECT_EQ(state.mTimedParam, kInputGain);
  // The wheel itself marks the zone as hovered: no mouse move was sent to it before.
  EXPECT_EQ(state.mHoveredId, kInputGain);
  EXPECT_DOUBLE_EQ(state.mTimedUntil, editor.Clock().NowSeconds() + 1.0);
  EXPECT_EQ(editor.Plug().mAdviceFocus, kRatio);

  // A locked knob's double-click resets nothing but still takes the focus and closes the page.
  EditorHarness opto(ViewOptions(true, kCompressorOpto));
  opto.SetParam(kRatio, 8.0);
  // An open page is put in place first, so that its closing can be seen afterwards.
  SharedState(opto).mDetailPage = 5;
  const LayoutPoint ratio = Centre(kRatio, true);
  opto.DoubleClick(ratio.x, ratio.y);
  EXPECT_DOUBLE_EQ(Plain(opto, kRatio), 8.0);
  EXPECT_TRUE(opto.Handler().Events().empty());
  // The lock blocks the change of value but not the side effects of the press, so advice can still
  // be shown for a knob that cannot be turned.
  EXPECT_EQ(opto.Plug().mAdviceFocus, kRatio);
  EXPECT_EQ(SharedState(opto).mDetailPage, talvern::kDetailPageNone);
}

TEST(QuorvelKnob, HoverPressAndAdviceFocusFollowTheKnobTouched)
{
  EditorHarness editor(ViewOptions(true));
  talvern::tooltip_visual::State& state = SharedState(editor);
  const LayoutPoint ratio = Centre(kRatio, true);
  // Moving over a knob in the row takes both the hover and the advice focus, with no button
  // pressed. Moving over a gain zone takes just the hover, so the focus stays on Ratio.
  editor.Move(ratio.x, ratio.y);
  EXPECT_EQ(state.mHoveredId, kRatio);
  EXPECT_EQ(state.mHoveredRect, GetKnobRect(1, true));
  EXPECT_EQ(editor.Plug().mAdviceFocus, kRatio);
  editor.Move(1137.5f, 129.f);
  EXPECT_EQ(state.mHoveredId, kInputGain);
  EXPECT_EQ(editor.Plug().mAdviceFocus, kRatio);
  editor.Move(400.f, 300.f);
  EXPECT_EQ(state.mHoveredId, talvern::kHoverIdNone);

  // A press holds the knob as the active one; a release outside lets go of both.
  state.mDetailPage = 3;
  const LayoutPoint attack = Centre(kAttack, true);
  editor.Press(attack.x, attack.y);
  EXPECT_EQ(state.mPressedId, kAttack);
  EXPECT_EQ(state.mHoveredId, kAttack);
  // The rectangle is stored with the id and must be that of slot 2, where Attack sits.
  EXPECT_EQ(state.mPressedRect, GetKnobRect(2, true));
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  EXPECT_EQ(editor.Plug().mAdviceFocus, kAttack);
  editor.Release(400.f, 300.f);
  EXPECT_EQ(state.mPressedId, talvern::kHoverIdNone);
  EXPECT_EQ(state.mHoveredId, talvern::kHoverIdNone);
  editor.Press(attack.x, attack.y);
  // Released 5 pixels lower but still on the knob: the press ends while the hover stays, unlike
  // the release outside just before.
  editor.Release(attack.x, attack.y + 5.f);
  EXPECT_EQ(state.mPressedId, talvern::kHoverIdNone);
  EXPECT_EQ(state.mHoveredId, kAttack);
  // Presses and releases without a drag between them change no value, so none of them may open a
  // gesture at the host.
  EXPECT_TRUE(editor.Handler().Events().empty());

  // While a value is typed, the typed knob's read-out makes way for the entry box and drags change
  // nothing.
  const iplug::IRECT readout = GetValueReadoutRect(0, true);
  editor.DoubleClick(readout.MW(), readout.MH());
  // Stops here if the entry box did not open on the Threshold knob, as the checks below would then
  // describe an ordinary frame.
  ASSERT_EQ(KnobOf(editor, kThreshold)->GetValueEntryState().mKnob, KnobOf(editor, kThreshold));
  editor.DrawFrame();
  // A null text asks for no gold ink at all in the read-out. The Ratio read-out beside it must
  // still be drawn as usual.
  EXPECT_TRUE(ShowsReadout(editor, kThreshold, true, nullptr, kGlyphGold));
  EXPECT_TRUE(ShowsReadout(editor, kRatio, true, "3.0:1", kGlyphGold));
  const LayoutPoint threshold = Centre(kThreshold, true);
  editor.Drag(threshold.x, threshold.y, 0.f, -100.f);
  EXPECT_TRUE(editor.Handler().Events().empty());
}

TEST(QuorvelKnob, AResizeOrTheEditorClosingInTheMiddleOfADragStillEndsItsGesture)
{
  EditorHarness editor(ViewOptions(true));
  editor.SetParam(kThreshold, -40.0);
  const LayoutPoint at = Centre(kThreshold, true);
  const iplug::IMouseMod left(true);
  editor.Press(at.x, at.y);
  // The drag is sent in separate pieces and not through the Drag helper, so the view can be
  // switched while the button is still down.
  editor.Graphics().OnMouseDrag(at.x, at.y - 26.f, 0.f, -26.f, left);
  editor.Plug().mEduView = false; // the view switches under the drag
  editor.Plug().SetUIScale(1.f);
  editor.Graphics().OnMouseDrag(at.x, at.y - 52.f, 0.f, -26.f, left);
  // These are still the old view's coordinates. The knob has moved to its compact place, so the
  // gesture must end with the knob that was pressed and not with what lies under the mouse.
  editor.Release(at.x, at.y - 52.f);
  EXPECT_TRUE(OneGesture(editor.Handler(), kThreshold));
  EXPECT_NEAR(Plain(editor, kThreshold), -34.0, 1e-6) << "130 pixels high in both views: 3 dB per 26 pixels";

  editor.Handler().Clear();
  const LayoutPoint compact = Centre(kThreshold, false);
  editor.Press(compact.x, compact.y);
  editor.Graphics().OnMouseDrag(compact.x, compact.y - 26.f, 0.f, -26.f, left);
  // No release is sent: closing the editor has to end the gesture itself, or the host would be
  // left with a begin that has no end.
  editor.Close();
  EXPECT_TRUE(OneGesture(editor.Handler(), kThreshold));
}

namespace
{
// How far round the zone ring of a knob is lit, in degrees from the start of the scale (-1: not at
// all): the last angle at which the ring's pixel is clearly coloured, not the dark background arc.
float LitRingDegrees(const EditorHarness& editor, int param, bool edu)
{
  const int slot = GetKnobSlot(param);
  const LayoutPoint c = GetKnobCentre(slot, edu);
  // The ring of FET Drive lies slightly further out than the others, so it needs its own radius.
  // Both are scaled with the knob's size in the view.
  const float radius = (param == kFetDrive ? 44.9f : 43.4f) * GetKnobSizeFactor(slot, edu);
  float lit = -1.f;
  // Walks the whole scale in half-degree steps and keeps the last lit angle, without stopping at
  // the first dark one.
  for (float degrees = 0.f; degrees <= 270.f; degrees += 0.5f)
  {
    const double a = (135.0 + degrees) * std::numbers::pi / 180.0;
    const Rgba8 p = editor.PixelAt(c.x + radius * static_cast<float>(std::cos(a)),
                                   c.y + radius * static_cast<float>(std::sin(a)));
    // The larger of red and green is tested because the ring may be green or red depending on the
    // threshold, and either counts as lit.
    if (std::max(p.r, p.g) > 110)
      lit = degrees;
  }
  return lit;
}

// Maps a level onto the 270 degrees of the scale. A level clamped to 0 dB fills it completely.
float ExpectedDegrees(float levelDb) { return DbToUnit(levelDb) * 270.f; }

// The ring's colour a little before its end: where the level lies against the knob's threshold.
Rgba8 RingColourBeforeEnd(const EditorHarness& editor, int param, bool edu, float levelDb)
{
  const int slot = GetKnobSlot(param);
  const LayoutPoint c = GetKnobCentre(slot, edu);
  const float radius = (param == kFetDrive ? 44.9f : 43.4f) * GetKnobSizeFactor(slot, edu);
  // Steps 8 degrees back from the expected end, so a small error in the end position does not land
  // the probe on the dark arc. The level must lie far enough up the scale to allow this.
  const double a = (135.0 + ExpectedDegrees(levelDb) - 8.0) * std::numbers::pi / 180.0;
  return editor.PixelAt(c.x + radius * static_cast<float>(std::cos(a)), c.y + radius * static_cast<float>(std::sin(a)));
}

// The ring takes a growing history count as the sign that audio is running, so a level without a
// new point is treated as stale after a while.
void NewHistoryPoint(EditorHarness& editor) { editor.Plug().mGrHistoryWriteCount.fetch_add(1); }
} // namespace

TEST(QuorvelKnob, TheZoneRingRisesAtOnceFallsWithFortyFiveMillisecondsAndEmptiesWithoutAudio)
{
  EditorHarness editor(ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  // Sets the level, adds a point, advances the clock and then draws, in that order. The ring sees
  // the elapsed time and the new level in the same frame, and each call builds on the state left
  // by the one before.
  const auto frame = [&](float envelopeDb, double afterMs, bool newPoint = true) {
    plug.mDetectorEnvelopeDb = envelopeDb;
    if (newPoint)
      NewHistoryPoint(editor);
    editor.Clock().AdvanceMs(afterMs);
    editor.DrawFrame();
    return LitRingDegrees(editor, kThreshold, true);
  };
  // -12 dB lies 48 dB above the floor of -60 dB. After one time constant 36.8 percent of that is
  // left, about 17.7 dB, so the ring should stand near -42.3 dB.
  const float fallen = -60.f + 48.f * std::exp(-1.f); // 45 ms after -12 dB with nothing left

  EXPECT_EQ(frame(-12.f, 16.0, false), -1.f) << "no history point yet: no audio";
  EXPECT_NEAR(frame(-12.f, 16.0), ExpectedDegrees(-12.f), 4.f);
  EXPECT_NEAR(frame(-70.f, 45.0), ExpectedDegrees(fallen), 4.f);
  EXPECT_NEAR(frame(-30.f, 10.0), ExpectedDegrees(-30.f), 4.f) << "a rise is followed at once";
  EXPECT_NEAR(frame(-30.f, 150.0, false), ExpectedDegrees(-30.f), 4.f) << "still live";
  // This frame comes 150 + 60 = 210 ms after the last one with a new point, just past the limit.
  // The frame before, at 150 ms, was still inside it.
  EXPECT_EQ(frame(-30.f, 60.0, false), -1.f) << "no point for 0.2 s";
  EXPECT_NEAR(frame(-30.f, 16.0), ExpectedDegrees(-30.f), 4.f);
  editor.SetParam(kBypass, 1.0);
  EXPECT_EQ(frame(-30.f, 16.0), -1.f) << "Bypass";
  editor.SetParam(kBypass, 0.0);
  // A level that is not finite empties the ring even though a new point arrived. It is not clamped
  // to full as +12 dB is below.
  EXPECT_EQ(frame(std::numeric_limits<float>::quiet_NaN(), 16.0), -1.f);
  EXPECT_EQ(frame(std::numeric_limits<float>::infinity(), 16.0), -1.f);
  EXPECT_NEAR(frame(12.f, 16.0), 270.f, 4.f) << "clamped to 0 dB";
}

TEST(QuorvelKnob, EachZoneKnobMeasuresItsOwnLevelAgainstItsOwnThreshold)
{
  struct Case
  {
    int character;
    int param;
    int thresholdParam;
    double thresholdSetting;
    bool above; // the level of -12 dB lies well above the knob's threshold
  };
  // The level stays at -12 dB and the threshold moves to either side of it. OPTO goes from +6 dB
  // at 0 to -37.2 dB at 60, and FET's -18 dB is lowered by the drive, so -8 gives -10 dB and 20
  // gives -38 dB.
  const Case cases[] = {
    {kCompressorClean, kThreshold, kThreshold, -10.0, false},
    {kCompressorClean, kThreshold, kThreshold, -40.0, true},
    {kCompressorOpto, kPeakReduction, kPeakReduction, 0.0, false}, // threshold +6 dB
    {kCompressorOpto, kPeakReduction, kPeakReduction, 60.0, true}, // -37.2 dB
    {kCompressorFet, kFetDrive, kFetDrive, -8.0, false},           // 4:1's -18 dB less the drive: -10 dB
    {kCompressorFet, kFetDrive, kFetDrive, 20.0, true},            // -38 dB
    {kCompressorVca, kVcaThreshold, kVcaThreshold, -7.0, false},
    {kCompressorVca, kVcaThreshold, kVcaThreshold, -40.0, true},
  };
  for (const Case& c : cases)
  {
    EditorHarness editor(ViewOptions(true, c.character));
    editor.SetParam(c.thresholdParam, c.thresholdSetting);
    // FET Drive reads the detector's peak, the others its envelope.
    editor.Plug().mDetectorEnvelopeDb = c.param == kFetDrive ? -60.f : -12.f;
    // The reading that the knob should not use is held at the floor, so a knob looking at the
    // wrong one would show an empty ring.
    editor.Plug().mDetectorPeakDb = c.param == kFetDrive ? -12.f : -60.f;
    NewHistoryPoint(editor);
    editor.DrawFrame();
    EXPECT_NEAR(LitRingDegrees(editor, c.param, true), ExpectedDegrees(-12.f), 4.f) << c.param;
    const Rgba8 p = RingColourBeforeEnd(editor, c.param, true, -12.f);
    // Red must lead green by more than 100 above the threshold and green lead red by more than 40
    // below it, so a mixed colour between the two satisfies neither.
    if (c.above)
      EXPECT_GT(p.r, p.g + 100) << c.param << " " << c.thresholdSetting << ": red";
    else
      EXPECT_GT(p.g, p.r + 40) << c.param << " " << c.thresholdSetting << ": green";
  }

}

TEST(QuorvelKnob, WhenNeitherFaceNorRingCanBeRenderedTheFallbackPaintsBothWithThePointerOnTop)
{
  EditorHarness editor(ViewOptions(true));
  editor.SetParam(kThreshold, -30.0); // position 0.5: the pointer straight up, over the ring's top
  editor.Plug().mDetectorEnvelopeDb = -12.f;
  NewHistoryPoint(editor);
  // The failures hold while this object lives, so it has to exist before the frame is drawn and
  // remain in scope through it.
  const ScopedKnobRenderFailures failing({true, true});
  editor.DrawFrame();
  // At -12 dB the lit ring runs past the top of the knob, just where the pointer stands. White
  // showing there means that the pointer was painted after the ring.
  EXPECT_TRUE(PointerShows(editor, kThreshold, true, 0.5f, kPointerWhite));
  EXPECT_NEAR(LitRingDegrees(editor, kThreshold, true), ExpectedDegrees(-12.f), 4.f);
  EXPECT_TRUE(ShowsReadout(editor, kThreshold, true, "-30.0 dB", kGlyphGold));
}

TEST(QuorvelKnob, EveryReadOutTextFitsInsideItsKnobsRectangle)
{
  // Needed just for the parameters' ranges. The layout functions take the view as an argument, so
  // both views are checked without drawing anything.
  EditorHarness editor;
  for (const int param : kAllKnobs)
  {
    const int slot = GetKnobSlot(param);
    // The gain zones lie beyond the knob row and are left out of this check.
    if (slot >= kNumKnobRowSlots)
      continue;
    const iplug::IParam* p = editor.Plug().GetParam(param);
    // Texts that can replace a value are tried on every row knob, whether or not that knob can
    // show them, which errs on the strict side.
    std::vector<std::string> texts = {"---", "AUTO", "10 ms"};
    // 21 evenly spaced values from the minimum to the maximum, both included, so the signs and
    // digit counts at the two ends are covered.
    for (int step = 0; step <= 20; ++step)
    {
      char text[32];
      FormatParamValue(param, p->GetMin() + p->GetRange() * step / 20.0, text, sizeof(text));
      texts.push_back(text);
    }
    for (const bool edu : {true, false})
    {
      const iplug::IRECT knob = GetKnobRect(slot, edu);
      const LayoutPoint at = GetValueTextAnchor(slot, edu);
      for (const std::string& text : texts)
      {
        // The text is centred on the anchor, so half its width has to fit on either side. The
        // anchor's y is the top of the glyphs, and the full cell height is added below it.
        const float half = 0.5f * static_cast<float>(GetGlyphTextWidth(text.c_str(), 2));
        EXPECT_TRUE(at.x - half >= knob.L && at.x + half <= knob.R && at.y >= knob.T
                    && at.y + static_cast<float>(kGlyphCellHeight[2]) <= knob.B)
          << param << " " << edu << " \"" << text << "\"";
      }
    }
  }
}
