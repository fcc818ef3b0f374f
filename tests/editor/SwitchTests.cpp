// The switches in a whole editor: which are shown and which take clicks in each character and
// view, the host edits a click sends, the images, veils, knee highlight and hover frames drawn.
#include "EditorControlLookup.h"
#include "EditorHarness.h"
#include "ImageMismatches.h"
#include "PixelNear.h"

#include "editor/AttackSource.h"
#include "editor/FaceplateGeometry.h"
#include "editor/QuorvelToggle.h"
#include "editor/ViewModeSelector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::FindBoundControl;
using tqtest::FindControl;
using tqtest::ViewOptions;
using Lines = std::vector<std::string>;

Lines Gestures(EditorHarness& editor) { return tqtest::GestureLines(editor.Handler()); }

// The dark veil of a fixed switch over a pixel: alpha 155 of (10, 15, 20).
Rgba8 Veiled(const Rgba8& under)
{
  // Blends each channel 155/255 of the way from the pixel below to the veil. A red of 100 under
  // the veil's 10 gives 100 - 90 * 155 / 255 = 45.3, rounded to 45. The result is returned as
  // opaque, so the pixel below is taken to be opaque too.
  const auto mix = [](int below, int veil) {
    return static_cast<int>(std::lround(below + (veil - below) * 155.0 / 255.0));
  };
  return {mix(under.r, 10), mix(under.g, 15), mix(under.b, 20), 255};
}

void ExpectNear(const Rgba8& got, const Rgba8& want, const std::string& what)
{
  // Two steps of leeway a channel absorb rounding in the blend. The alpha of the wanted colour is
  // not passed on.
  EXPECT_TRUE(pixel_probe::Near(got, {want.r, want.g, want.b}, 2)) << what;
}

// An opaque pixel near the middle of an image: what the screen shows there when it is drawn.
bool OpaqueImagePixel(EditorHarness& editor, const char* name, int& x, int& y, Rgba8& colour)
{
  const iplug::IBitmap image = EditorImageLoader(editor.Graphics(), true).Load(name);
  if (!image.IsValid())
    return false;
  // Scans right and down from the centre, each row starting again at the middle column, so the
  // lower right quarter is searched. On success x and y stay at the pixel found, as offsets from
  // the image's top left corner.
  for (y = image.H() / 2; y < image.H(); ++y)
    for (x = image.W() / 2; x < image.W(); ++x)
    {
      colour = SurfacePixel(image.GetAPIBitmap()->GetSurface(), x, y);
      // Full alpha matters: a translucent pixel would mix with whatever lies behind the image, and
      // its colour could not be predicted from the image alone.
      if (colour.a == 255)
        return true;
    }
  return false;
}

// ---- Shown and active, per character and view ---------------------------------------------------

struct SwitchRow
{
  const char* name;
  int param;
  std::array<bool, kNumCompressorTypes> shown;  // CLEAN, OPTO, FET, VCA
  std::array<bool, kNumCompressorTypes> active; // a left click changes it
  // Narrows "shown" further: such a switch is expected in the educational view and nowhere in the
  // compact one, whatever the character.
  bool educationalOnly;
};

// Shown but not active means fixed: Soft Knee in OPTO is hit by the mouse, yet a click must leave
// it alone. The two release rows complement each other, VCA showing its own switch where the
// others show Auto Release. A new row needs a parameter that starts off, because the click test
// expects an edit to 1.0 or a value still false.
constexpr SwitchRow kSwitchRows[] = {
  {"Bypass", kBypass, {true, true, true, true}, {true, true, true, true}, false},
  {"Delta", kDelta, {true, true, true, true}, {true, true, true, true}, true},
  {"Soft Knee", kSoftKnee, {true, true, true, true}, {true, false, false, false}, false},
  {"Auto Release", kAutoRelease, {true, true, true, false}, {true, false, false, false}, false},
  {"VCA Auto Release", kVcaAutoRelease, {false, false, false, true}, {false, false, false, true}, false},
  {"Auto Makeup", kAutoMakeup, {true, true, true, true}, {true, false, false, false}, false},
  {"FET Slow Attack", kFetSlowAttack, {false, false, true, false}, {false, false, true, false}, false},
};

TEST(Switches, ShowAndTakeClicksByCharacterAndView)
{
  for (const bool edu : {true, false})
  {
    for (int character = 0; character < kNumCompressorTypes; ++character)
    {
      // A fresh editor for each view and character brings the parameters back to their starting
      // values. Within one editor the rows build on each other: Bypass and Delta stay on while the
      // later switches are clicked.
      EditorHarness editor(ViewOptions(edu, character));
      iplug::IGraphics& g = editor.Graphics();
      for (const SwitchRow& row : kSwitchRows)
      {
        const std::string where = std::string(row.name) + (edu ? " edu " : " compact ") + std::to_string(character);
        iplug::IControl* control = FindBoundControl<iplug::IControl>(g, row.param);
        // Hidden switches must be found as well, since a control that is not shown is still looked
        // up here. The assertion ends the test because the lines below dereference the pointer.
        ASSERT_NE(control, nullptr) << where;
        const bool shown = row.shown[static_cast<size_t>(character)] && (edu || !row.educationalOnly);
        const bool active = shown && row.active[static_cast<size_t>(character)];
        // Delta's place in the compact view is empty; its educational place lies outside the window.
        const iplug::IRECT r = row.param == kDelta ? GetDeltaToggleRect(true) : control->GetRECT();
        const float x = r.R - 2.f; // the right half: Soft Knee's "soft", which starts off
        const float y = r.MH();
        // Two separate questions: whether the editor routes the mouse at this point to the
        // control, and whether the control itself claims the point. A hidden switch must fail
        // both, even when another control answers there.
        EXPECT_EQ(g.GetMouseControl(x, y) == control, shown) << where;
        EXPECT_EQ(control->IsHit(x, y), shown) << where;

        if (!shown)
          continue; // its place may belong to another switch (VCA's AUTO, the source button)
        editor.Handler().Clear();
        editor.Click(x, y);
        // A fixed switch must send no host edit at all, not even one that repeats the old value,
        // hence the empty list.
        EXPECT_EQ(Gestures(editor), active ? tqtest::OneEditLines(row.param, 1.0) : Lines{}) << where;
        EXPECT_EQ(editor.Plug().GetParam(row.param)->Bool(), active) << where;
      }
    }
  }
}

TEST(Switches, DeltaIsHiddenInTheCompactViewUntilTheViewChanges)
{
  EditorHarness editor(ViewOptions(false));
  auto* delta = FindBoundControl<iplug::IControl>(editor.Graphics(), kDelta);
  EXPECT_TRUE(delta->IsHidden());
  EXPECT_TRUE(delta->GetRECT().Empty());

  // The pointer fetched in the compact view is used again after the switch, so the control has to
  // survive the change of view and be laid out anew instead of being replaced. The flag is set
  // before the scale call, after which the new layout is expected.
  editor.Plug().mEduView = true;
  editor.Plug().SetUIScale(1.f);
  EXPECT_FALSE(delta->IsHidden());
  EXPECT_EQ(delta->GetRECT(), GetDeltaToggleRect(true));
  EXPECT_EQ(editor.Graphics().GetMouseControl(1100.f, 44.f), delta);
}

// ---- Clicks and the host edits they make ------------------------------------------------------

TEST(Switches, TwoQuickClicksOnBypassToggleItTwiceAndAnyButtonSwitches)
{
  EditorHarness editor(ViewOptions(true));
  const iplug::IRECT bypass = GetBypassToggleRect(true);
  // From on, a reset to the default would look like the first toggle and swallow the second.
  for (const double start : {0.0, 1.0})
  {
    // Setting the start value comes before the clearing, so that nothing recorded during the setup
    // counts as an edit made by the clicks.
    editor.SetParam(kBypass, start);
    editor.Handler().Clear();
    editor.DoubleClick(bypass.MW(), bypass.MH());
    // From 0 the two clicks must give an edit to 1 and then one to 0; from 1, an edit to 0 and
    // then one to 1. Either way the parameter ends where it began.
    Lines expected = tqtest::OneEditLines(kBypass, 1.0 - start);
    for (const std::string& line : tqtest::OneEditLines(kBypass, start))
      expected.push_back(line);
    EXPECT_EQ(Gestures(editor), expected) << start;
    EXPECT_EQ(editor.Plug().GetParam(kBypass)->Value(), start);
  }

  editor.Handler().Clear();
  // Right button. The loop's last round left Bypass at 1, so this single click must take it to 0.
  editor.Click(bypass.MW(), bypass.MH(), iplug::IMouseMod(false, true));
  EXPECT_EQ(Gestures(editor), tqtest::OneEditLines(kBypass, 0.0));
  EXPECT_EQ(editor.Plug().mAdviceFocus, kBypass);
}

TEST(Switches, SoftKneeTakesTheHalfClickedAndSendsNothingForTheChosenOne)
{
  EditorHarness editor(ViewOptions(true));
  const iplug::IRECT knee = GetSoftKneeToggleRect(true);
  // Puts the focus on another parameter first, so the check below proves that a click without an
  // edit still moves it.
  editor.Plug().mAdviceFocus = kAttack;
  editor.Click(knee.L + 5.f, knee.MH()); // "hard", already chosen
  EXPECT_EQ(Gestures(editor), Lines{});
  EXPECT_EQ(editor.Plug().mAdviceFocus, kSoftKnee);

  // The centre belongs to "soft"; a quick second click there is a second click, not a reset.
  editor.DoubleClick(knee.MW(), knee.MH());
  EXPECT_EQ(Gestures(editor), tqtest::OneEditLines(kSoftKnee, 1.0));
  EXPECT_TRUE(editor.Plug().GetParam(kSoftKnee)->Bool());

  // The chosen half carries the gold lines, the other none.
  editor.Move(5.f, 5.f);
  editor.DrawFrame();
  // A quarter of the width in from either side is the middle of each half, and one unit below the
  // top edge is where the gold line runs. Gold shows as high red with low blue.
  const float quarter = knee.W() / 4.f;
  const Rgba8 soft = editor.PixelAt(knee.R - quarter, knee.T + 1.f);
  const Rgba8 hard = editor.PixelAt(knee.L + quarter, knee.T + 1.f);
  EXPECT_GT(soft.r, 150);
  EXPECT_LT(soft.b, 90);
  EXPECT_LT(hard.r, 120);
}

TEST(Switches, AutoAndSlowSwitchesTakeTheLeftButtonOnlyAndCloseAnOpenPageWhenActive)
{
  EditorHarness editor(ViewOptions(true));
  // The state is reached through the Bypass toggle but is shared: the AUTO and slow switches
  // clicked below change the same page and hover fields.
  auto& state = FindBoundControl<QuorvelToggle>(editor.Graphics(), kBypass)->GetSharedState();
  const iplug::IRECT autoRelease = GetAssistToggleRect(3, true);

  // Opens a page by writing the field directly. The right click must leave it open and the left
  // click must close it.
  state.mDetailPage = 4;
  editor.Click(autoRelease.MW(), autoRelease.MH(), iplug::IMouseMod(false, true));
  EXPECT_EQ(Gestures(editor), Lines{});
  EXPECT_EQ(state.mDetailPage, 4);
  editor.Click(autoRelease.MW(), autoRelease.MH());
  EXPECT_EQ(Gestures(editor), tqtest::OneEditLines(kAutoRelease, 1.0)) << "one edit, nothing after the release";
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  EXPECT_EQ(state.mHoveredId, kAutoRelease) << "the hover, written on the way in";
  EXPECT_EQ(state.mPressedId, talvern::kHoverIdNone) << "only knobs and the main toggles press";
  EXPECT_EQ(editor.Plug().mAdviceFocus, kAttack) << "the AUTO switches leave the advice focus alone";

  // A click on a fixed switch leaves the page open.
  editor.SetParam(kCompressorType, kCompressorOpto);
  state.mDetailPage = 23;
  editor.Click(autoRelease.MW(), autoRelease.MH());
  EXPECT_EQ(state.mDetailPage, 23);

  editor.SetParam(kCompressorType, kCompressorFet);
  // Drops the Auto Release edit recorded earlier, which would otherwise show up in the lists
  // compared below.
  editor.Handler().Clear();
  const iplug::IRECT slow = GetAttackSourceRect(true);
  editor.Click(slow.MW(), slow.MH(), iplug::IMouseMod(false, true));
  EXPECT_EQ(Gestures(editor), Lines{});
  editor.SetParam(kFetSlowAttack, 1.0); // from on, a reset to the default would swallow the second click
  editor.DoubleClick(slow.MW(), slow.MH());
  Lines twice = tqtest::OneEditLines(kFetSlowAttack, 0.0);
  for (const std::string& line : tqtest::OneEditLines(kFetSlowAttack, 1.0))
    twice.push_back(line);
  EXPECT_EQ(Gestures(editor), twice);
  // Page 23 was still open after the click in OPTO; a click on the active slow switch is what
  // closes it.
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
}

// ---- Drawing ---------------------------------------------------------------------------------------

TEST(Switches, FixedSwitchesAreVeiledAndStillTakeTheHover)
{
  EditorHarness editor(ViewOptions(true, kCompressorOpto));
  iplug::IGraphics& g = editor.Graphics();
  auto* knee = FindBoundControl<QuorvelToggle>(g, kSoftKnee);
  auto& state = knee->GetSharedState();
  const iplug::IRECT kneeRect = knee->GetRECT();

  // With the switch hidden, the first frame gives the bare faceplate at the probe point. The
  // second frame, with the switch back, must show that same colour under the veil, so the point
  // has to be clear of the switch's own lettering and lines.
  knee->Hide(true);
  editor.DrawFrame();
  const Rgba8 under = editor.PixelAt(kneeRect.L + 12.f, kneeRect.MH());
  knee->Hide(false);
  editor.DrawFrame();
  ExpectNear(editor.PixelAt(kneeRect.L + 12.f, kneeRect.MH()), Veiled(under), "Soft Knee in OPTO");

  editor.Move(kneeRect.MW(), kneeRect.MH());
  EXPECT_EQ(state.mHoveredId, kSoftKnee);

  // The AUTO switch shows "AutoOff" under the veil, the source button its image.
  const struct
  {
    const char* image;
    iplug::IRECT at;
  } images[] = {{"AutoOff", GetAssistToggleRect(4, true)}, {"SourceButton", GetAttackSourceRect(true)}};
  // The hover test above left the pointer on Soft Knee; it is moved away before the images are
  // compared.
  editor.Move(5.f, 5.f);
  editor.DrawFrame();
  for (const auto& image : images)
  {
    int x = 0, y = 0;
    Rgba8 colour;
    ASSERT_TRUE(OpaqueImagePixel(editor, image.image, x, y, colour)) << image.image;
    // The image's top left corner is expected at the corner of the rectangle, one image pixel to a
    // unit. The added half aims at the middle of the pixel, away from its border with the next.
    ExpectNear(editor.PixelAt(image.at.L + static_cast<float>(x) + 0.5f, image.at.T + static_cast<float>(y) + 0.5f),
               Veiled(colour), image.image);
  }
}

TEST(Switches, ButtonsShowTheImageOfTheirStateAndView)
{
  using Finder = std::function<iplug::IControl*(iplug::IGraphics&)>;
  const auto bound = [](int param) -> Finder {
    // Captures the parameter by value because the finder outlives this call. The table holds
    // finders and not controls, since each row's editor is built later, inside the loop.
    return [param](iplug::IGraphics& g) { return FindBoundControl<iplug::IControl>(g, param); };
  };
  const Finder viewSwitch = [](iplug::IGraphics& g) { return FindControl<ViewModeSelector>(g); };
  const Finder sourceButton = [](iplug::IGraphics& g) { return FindControl<AttackSource>(g); };
  const struct
  {
    bool edu;
    int character;
    // Parameters set before the frame is drawn. Delta's image depends on two of them: on alone it
    // shows "DeltaOn", on together with Bypass "DeltaMuted".
    std::vector<std::pair<int, double>> settings;
    Finder control;
    const char* image;
    const char* otherState; // the image of another state, which must not match
  } rows[] = {
    {true, kCompressorClean, {}, bound(kBypass), "BypassOff", "BypassOn"},
    {true, kCompressorClean, {{kBypass, 1}}, bound(kBypass), "BypassOn", "BypassOff"},
    {false, kCompressorClean, {{kBypass, 1}}, bound(kBypass), "BypassProOn", "BypassProOff"},
    {false, kCompressorClean, {}, bound(kBypass), "BypassProOff", "BypassProOn"},
    {true, kCompressorClean, {}, bound(kDelta), "DeltaOff", "DeltaOn"},
    {true, kCompressorClean, {{kDelta, 1}}, bound(kDelta), "DeltaOn", "DeltaMuted"},
    {true, kCompressorClean, {{kDelta, 1}, {kBypass, 1}}, bound(kDelta), "DeltaMuted", "DeltaOn"},
    {true, kCompressorClean, {{kAutoRelease, 1}}, bound(kAutoRelease), "AutoOn", "AutoOff"},
    {false, kCompressorVca, {{kVcaAutoRelease, 1}}, bound(kVcaAutoRelease), "AutoOn", "AutoOff"},
    {false, kCompressorClean, {{kAutoMakeup, 0}}, bound(kAutoMakeup), "AutoOff", "AutoOn"},
    {true, kCompressorFet, {{kFetSlowAttack, 1}}, bound(kFetSlowAttack), "FetSloOn", "FetSloOff"},
    {false, kCompressorFet, {}, bound(kFetSlowAttack), "FetSloOff", "FetSloOn"},
    {true, kCompressorClean, {}, viewSwitch, "ModeEdu", "ModePro"},
    {false, kCompressorClean, {}, viewSwitch, "ModePro", "ModeEdu"},
    {true, kCompressorClean, {}, sourceButton, "SourceButton", "AutoOn"},
  };
  for (const auto& row : rows)
  {
    EditorHarness editor(ViewOptions(row.edu, row.character));
    for (const auto& [param, value] : row.settings)
      editor.SetParam(param, value);
    editor.DrawFrame();
    const iplug::IRECT r = row.control(editor.Graphics())->GetRECT();
    EXPECT_EQ(tqtest::CountImageMismatches(editor, r, row.image), 0) << row.image;
    // Guards the check above: a comparison that accepted any picture would also find no mismatch
    // here.
    EXPECT_GT(tqtest::CountImageMismatches(editor, r, row.otherState), 0) << row.image << " against " << row.otherState;
  }
}

// The channel the hover frame adds most to: red for gold, green for teal.
char FrameTint(EditorHarness& editor, const iplug::IRECT& r)
{
  // Samples the top edge, where the frame runs, while the pointer later rests at mid height. The
  // frame without hover is read first, so the difference between the two readings is what the
  // hover adds.
  const float x = r.MW();
  const float y = r.T + 1.f;
  editor.Move(5.f, 5.f);
  editor.DrawFrame();
  const Rgba8 plain = editor.PixelAt(x, y);
  editor.Move(x, r.MH());
  editor.DrawFrame();
  const Rgba8 framed = editor.PixelAt(x, y);
  const int dr = framed.r - plain.r, dg = framed.g - plain.g, db = framed.b - plain.b;
  // No channel became brighter, so no frame was seen; '-' matches none of the expected letters and
  // fails the test.
  if (dr <= 0 && dg <= 0 && db <= 0)
    return '-';
  // Ties go to red first, then green. Gains of 60, 50 and 20 give 'r'; gains of 10, 40 and 35 give
  // 'g'.
  return dr >= dg && dr >= db ? 'r' : (dg >= db ? 'g' : 'b');
}

TEST(Switches, DeltasHoverFrameIsTealUnlessBypassMutesIt)
{
  EditorHarness editor(ViewOptions(true));
  const iplug::IRECT delta = GetDeltaToggleRect(true);
  editor.SetParam(kDelta, 1);
  EXPECT_EQ(FrameTint(editor, delta), 'g');
  // Delta stays on, so Bypass is the one thing that changes between the teal and the gold reading.
  editor.SetParam(kBypass, 1);
  EXPECT_EQ(FrameTint(editor, delta), 'r');
  EXPECT_EQ(FrameTint(editor, GetBypassToggleRect(true)), 'r');
}

} // namespace
