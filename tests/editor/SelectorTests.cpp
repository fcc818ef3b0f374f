// The menus and two-half switches in a whole editor: menu texts and checks in both languages, the
// host edits and resizes a choice makes, what a refused resize leaves, the language preference
// and the curve range.
#include "EditorControlLookup.h"
#include "EditorHarness.h"

#include "core/LanguagePreference.h"
#include "editor/AssistToggle.h"
#include "editor/AttackSource.h"
#include "editor/FaceplateGeometry.h"
#include "editor/FetSlowToggle.h"
#include "editor/HeaderLanguageSelector.h"
#include "editor/ModelSelector.h"
#include "editor/QuorvelToggle.h"
#include "editor/SizeSelector.h"
#include "editor/TransferViewToggle.h"
#include "editor/ViewModeSelector.h"
#include "framework/plugin/IEditorHost.h"
#include "tests/core/ScopedEnvironment.h"
#include "tests/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using tqtest::EditorHarness;
using tqtest::FindBoundControl;
using tqtest::FindControl;
using tqtest::ViewOptions;
using Lines = std::vector<std::string>;
using Size = std::pair<int, int>;

// Reaches the hover, press and detail-page state through the Bypass switch. The lookup is
// dereferenced unchecked, so the editor must have that control attached. The reference is to live
// state, not a copy: tests write fields such as mDetailPage before a click and read what the
// controls left there after it.
talvern::tooltip_visual::State& SharedState(EditorHarness& editor)
{
  return FindBoundControl<QuorvelToggle>(editor.Graphics(), kBypass)->GetSharedState();
}

// The texts of a menu, each marked "*" when checked.
Lines MenuItems(const iplug::IPopupMenu& menu)
{
  Lines items;
  // Folding the check into the text lets one list comparison cover order, wording and checked
  // item, so a wrong "*" fails just as a wrong word does.
  for (int i = 0; i < menu.NItems(); ++i)
    items.push_back(std::string(menu.GetItem(i)->GetChecked() ? "*" : "") + menu.GetItemText(i));
  return items;
}

// The click goes through the editor at a position, not straight to the control's handler, so hit
// testing takes part. The rectangle is read at call time and thus follows a changed layout. The
// default is the left button; tests pass IMouseMod(false, true) for the right one.
void ClickCentre(EditorHarness& editor, const iplug::IControl& control, const iplug::IMouseMod& mod = iplug::IMouseMod(true))
{
  editor.Click(control.GetRECT().MW(), control.GetRECT().MH(), mod);
}

// Chooses item i of the open menu as a user does, by clicking it.
void ChooseItem(EditorHarness& editor, int i)
{
  // The item rectangle only has a meaning while a menu is open. A failed ASSERT here leaves this
  // helper, not the test that called it.
  ASSERT_TRUE(editor.Graphics().IsPopupMenuOpen());
  const iplug::IRECT item = editor.Graphics().GetPopupMenuItemRect(i);
  editor.Click(item.MW(), item.MH());
  // A choice must also close the menu, or the caller's next click would land on the menu instead
  // of on a control.
  ASSERT_FALSE(editor.Graphics().IsPopupMenuOpen());
}

// Records the window sizes the plug-in asks for and answers yes or no.
class FakeEditorHost : public iplug::IEditorHost
{
public:
  bool RequestHostResize(int w, int h) override
  {
    // Recorded before the answer, so refused requests are counted too; the refusal test relies on
    // that.
    mRequests.emplace_back(w, h);
    return mAgree;
  }
  // May be changed in the middle of a test, to see the same request refused and then granted.
  bool mAgree = true;
  std::vector<Size> mRequests;
};

// ---- Menu contents ------------------------------------------------------------------------------

TEST(Menus, ItemsAndChecksInBothLanguages)
{
  const struct
  {
    int language;
    int character;
    float scale;
    Lines characters;
    Lines sizes;
    // The UTF-8 literals in the rows are split after some hex escapes because such an escape
    // swallows every hex digit that follows: in "\xA7" "ais" the a would otherwise join the
    // escape, and so would the f of "faut". "\xA8me" needs no split, since m is not a hex digit.
    Lines languages;
  } rows[] = {
    {kLanguageEnglish, kCompressorFet, 0.85f,
     {"CLEAN - Transparent compression", "OPTO - Optical compression", "*FET - FET compression",
      "VCA - Bus compression"},
     {"Small - 75%", "*Default - 85%", "Medium - 100%", "Large - 125%", "XL - 150%"},
     {"Auto (system)", "Fran\xC3\xA7" "ais", "*English"}},
    {kLanguageFrench, kCompressorClean, 1.5f,
     {"*CLEAN - Compression transparente", "OPTO - Compression optique", "FET - Compression a transistor",
      "VCA - Compression de bus"},
     {"Petit - 75%", "Par d\xC3\xA9" "faut - 85%", "Moyen - 100%", "Grand - 125%", "*XL - 150%"},
     {"Auto (syst\xC3\xA8me)", "*Fran\xC3\xA7" "ais", "English"}},
  };
  for (const auto& row : rows)
  {
    EditorHarness editor(ViewOptions(true, row.character, row.language, row.scale));
    iplug::IGraphics& g = editor.Graphics();
    auto* character = FindControl<ModelSelector>(g);
    auto* size = FindControl<SizeSelector>(g);
    auto* language = FindControl<HeaderLanguageSelector>(g);
    // The three pointers have different types and a braced list needs a single element type, hence
    // the casts to the base class.
    for (iplug::IControl* control : {static_cast<iplug::IControl*>(character), static_cast<iplug::IControl*>(size),
                                     static_cast<iplug::IControl*>(language)})
    {
      ClickCentre(editor, *control);
      EXPECT_TRUE(g.IsPopupMenuOpen());
      // The point lies outside the menu and closes it; left open, the menu would take the click
      // meant for the next selector.
      editor.Click(2.f, 2.f); // dismissed
    }
    // The lists are read after the menus were dismissed, so this also relies on a closed menu
    // keeping its items and checks.
    EXPECT_EQ(MenuItems(character->GetMenu()), row.characters);
    EXPECT_EQ(MenuItems(size->GetMenu()), row.sizes);
    EXPECT_EQ(MenuItems(language->GetMenu()), row.languages);
  }
}

TEST(Menus, AFreeScaleChecksNoSizeAndShowsItsPercentage)
{
  EditorHarness editor(ViewOptions(false));
  // 1.1 falls between the 100% and 125% entries, so no size matches the scale and no item may
  // carry a check.
  editor.Graphics().Resize(800, 800, 1.1f, false); // as the corner resizer does
  auto* size = FindControl<SizeSelector>(editor.Graphics());
  ClickCentre(editor, *size);
  for (const std::string& item : MenuItems(size->GetMenu()))
    EXPECT_NE(item.front(), '*') << item;

  const struct
  {
    // The last row is the rounding case: 0.855 is 85.5 percent and must read 86%, so a result that
    // merely drops the fraction fails.
    float scale;
    const char* text;
  } percents[] = {{0.75f, "75%"}, {0.85f, "85%"}, {1.f, "100%"}, {1.1f, "110%"}, {1.25f, "125%"}, {1.5f, "150%"},
                  {0.855f, "86%"}};
  // The read-out ignores the locale: a French one must not creep in.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string before the switch, because a later setlocale call may overwrite the text
  // its returned pointer refers to.
  const std::string saved = previous != nullptr ? previous : "C";
  // On a machine without this locale the call changes nothing, and the percentages are checked
  // under the current one.
  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  for (const auto& p : percents)
  {
    char text[16];
    FormatScalePercent(p.scale, text, sizeof(text));
    EXPECT_STREQ(text, p.text) << p.scale;
  }
  // The locale belongs to the whole process, so it must be put back for the tests that follow. The
  // loop uses EXPECT rather than ASSERT, so a mismatch cannot skip this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Menus, AttackSourceOffersNineInstrumentsNoneChecked)
{
  // No expected line has a "*", so a checked item would fail the comparison. The times are the
  // same in both languages; only the names differ.
  const Lines english = {"VOCALS - 15 ms", "KICK - 18 ms", "SNARE - 14 ms", "BASS - 25 ms", "GUITAR - 12 ms",
                         "PIANO - 20 ms", "BUS - 30 ms", "MASTER - 35 ms", "PEAK CONTROL - 1 ms"};
  const Lines french = {"VOIX - 15 ms", "KICK - 18 ms", "SNARE - 14 ms", "BASSE - 25 ms", "GUITARE - 12 ms",
                        "PIANO - 20 ms", "BUS - 30 ms", "MASTER - 35 ms", "PEAK CONTROL - 1 ms"};
  for (const int language : {kLanguageEnglish, kLanguageFrench})
  {
    EditorHarness editor(ViewOptions(true, kCompressorClean, language));
    auto* source = FindControl<AttackSource>(editor.Graphics());
    ClickCentre(editor, *source);
    EXPECT_EQ(MenuItems(source->GetMenu()), language == kLanguageEnglish ? english : french);
  }
}

// ---- Opening, dismissing and buttons --------------------------------------------------------------

TEST(Menus, OpeningOrDismissingAMenuSendsNothing)
{
  EditorHarness editor(ViewOptions(true, kCompressorOpto));
  iplug::IGraphics& g = editor.Graphics();
  auto* character = FindControl<ModelSelector>(g);
  ClickCentre(editor, *character);
  EXPECT_TRUE(g.IsPopupMenuOpen());
  editor.Click(2.f, 2.f);
  EXPECT_FALSE(g.IsPopupMenuOpen());
  // An empty list means that neither opening nor dismissing the menu sent the host a parameter
  // gesture.
  EXPECT_EQ(tqtest::GestureLines(editor.Handler()), Lines{});
  EXPECT_EQ(editor.Plug().GetParam(kCompressorType)->Int(), kCompressorOpto);

  // The character and language menus open for the left button only; the size menu for any.
  ClickCentre(editor, *character, iplug::IMouseMod(false, true));
  EXPECT_FALSE(g.IsPopupMenuOpen());
  ClickCentre(editor, *FindControl<HeaderLanguageSelector>(g), iplug::IMouseMod(false, true));
  EXPECT_FALSE(g.IsPopupMenuOpen());
  ClickCentre(editor, *FindControl<SizeSelector>(g), iplug::IMouseMod(false, true));
  EXPECT_TRUE(g.IsPopupMenuOpen());
}

// ---- The character menu ---------------------------------------------------------------------------

TEST(Menus, ACharacterChoiceIsOneEditThatMovesTheAdviceAndOpensItsPage)
{
  const struct
  {
    // The first two rows make the same choice in the two views: the VCA page opens in the
    // educational view only. CLEAN ends on no page even there.
    bool edu;
    int from;
    // The menu row is also the value the character parameter takes, so one number serves for the
    // click and for the expected result.
    int item;
    int focus;
    int page; // the detail page after the choice, with page 4 open before it
  } rows[] = {
    {true, kCompressorFet, kCompressorVca, kVcaThreshold, talvern::kDetailPageVca},
    {false, kCompressorFet, kCompressorVca, kVcaThreshold, talvern::kDetailPageNone},
    {true, kCompressorClean, kCompressorOpto, kPeakReduction, talvern::kDetailPageOpto},
    {true, kCompressorVca, kCompressorFet, kFetDrive, talvern::kDetailPageFet},
    {true, kCompressorFet, kCompressorClean, kThreshold, talvern::kDetailPageNone},
  };
  for (const auto& row : rows)
  {
    EditorHarness editor(ViewOptions(row.edu, row.from));
    auto& state = SharedState(editor);
    // A page is set beforehand so that kDetailPageNone afterwards proves the choice closed it,
    // rather than that none was ever open.
    state.mDetailPage = 4;
    ClickCentre(editor, *FindControl<ModelSelector>(editor.Graphics()));
    ChooseItem(editor, row.item);

    // Four characters span the normalized range in thirds: item 1 is sent as 1/3 and item 3 as
    // 1.0. The divisor is 3.0 because an integer division would give 0 for items 1 and 2.
    EXPECT_EQ(tqtest::GestureLines(editor.Handler()), tqtest::OneEditLines(kCompressorType, row.item / 3.0)) << row.item;
    EXPECT_EQ(editor.Plug().GetParam(kCompressorType)->Int(), row.item);
    EXPECT_EQ(editor.Plug().mAdviceFocus, row.focus);
    EXPECT_EQ(state.mDetailPage, row.page);
    // QuorvelTooltip picks its help from these two ids, so one left over from before the choice
    // could keep a bubble or label up.
    EXPECT_EQ(state.mHoveredId, talvern::kHoverIdNone);
    EXPECT_EQ(state.mPressedId, talvern::kHoverIdNone);
  }
}

// ---- Size and view ---------------------------------------------------------------------------------

TEST(Menus, XlAsksTheHostForOneAndAHalfTimesTheView)
{
  EditorHarness editor(ViewOptions(false, kCompressorClean, kLanguageEnglish, 0.85f));
  FakeEditorHost host;
  editor.Plug().SetEditorHost(&host);
  auto& state = SharedState(editor);
  state.mDetailPage = 4;
  auto* size = FindControl<SizeSelector>(editor.Graphics());
  ClickCentre(editor, *size);
  // Opening the menu already closes the page, before anything is chosen.
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  ChooseItem(editor, 4);
  // Item 4 is XL: the 800 by 800 compact view times 1.5 gives 1200 by 1200, asked for exactly
  // once.
  EXPECT_EQ(host.mRequests, (std::vector<Size>{{1200, 1200}}));
  EXPECT_EQ(editor.Graphics().GetDrawScale(), 1.5f);
  EXPECT_EQ(editor.Plug().mUIScale, 1.5f);
  // The scale is not a parameter, so the host gets a resize request but no edit.
  EXPECT_EQ(tqtest::GestureLines(editor.Handler()), Lines{});
  // The host is declared after the editor and is therefore destroyed first. Detaching it keeps the
  // plug-in from holding a dangling pointer while the editor is torn down.
  editor.Plug().SetEditorHost(nullptr);
}

// Where each switch and selector sits, by view.
struct Placement
{
  const char* name;
  // A lookup rather than a stored pointer, so the control is found afresh in whatever state the
  // editor is in when the row is checked.
  std::function<iplug::IControl*(iplug::IGraphics&)> control;
  std::function<iplug::IRECT(bool)> rect;
};

std::vector<Placement> Placements()
{
  // The parameter is captured by value because the returned lambda outlives this call. Searching
  // by the base class finds the bound control whatever its own type.
  const auto bound = [](int param) {
    return [param](iplug::IGraphics& g) { return FindBoundControl<iplug::IControl>(g, param); };
  };
  // Some rows share a rectangle: attack source with slow attack, and the two auto releases in slot
  // 3. The tests look up all rows in a CLEAN editor and dereference the results, so controls that
  // serve another character must be attached and placed as well.
  return {
    {"curve range", [](iplug::IGraphics& g) { return FindControl<TransferViewToggle>(g); }, GetRangeToggleRect},
    {"character", bound(kCompressorType), GetCharacterSelectorRect},
    {"attack source", [](iplug::IGraphics& g) { return FindControl<AttackSource>(g); }, GetAttackSourceRect},
    {"slow attack", bound(kFetSlowAttack), GetAttackSourceRect},
    {"auto release", bound(kAutoRelease), [](bool edu) { return GetAssistToggleRect(3, edu); }},
    {"vca auto release", bound(kVcaAutoRelease), [](bool edu) { return GetAssistToggleRect(3, edu); }},
    {"auto makeup", bound(kAutoMakeup), [](bool edu) { return GetAssistToggleRect(4, edu); }},
    {"soft knee", bound(kSoftKnee), GetSoftKneeToggleRect},
    {"bypass", bound(kBypass), GetBypassToggleRect},
    {"delta", bound(kDelta), GetDeltaToggleRect},
    {"size", [](iplug::IGraphics& g) { return FindControl<SizeSelector>(g); }, GetSizeSelectorRect},
    {"view", [](iplug::IGraphics& g) { return FindControl<ViewModeSelector>(g); }, GetViewModeSelectorRect},
    {"language", [](iplug::IGraphics& g) { return FindControl<HeaderLanguageSelector>(g); }, GetLanguageSelectorRect},
  };
}

TEST(Menus, TheViewSwitchResizesOnceAndEveryControlFollows)
{
  EditorHarness editor(ViewOptions(false, kCompressorClean, kLanguageEnglish, 0.85f));
  FakeEditorHost host;
  editor.Plug().SetEditorHost(&host);
  auto& state = SharedState(editor);
  iplug::IGraphics& g = editor.Graphics();
  for (const Placement& p : Placements())
    EXPECT_EQ(p.control(g)->GetRECT(), p.rect(false)) << p.name;

  state.mDetailPage = 4;
  // Set before the first click, so the same values show that the chosen half leaves the page alone
  // and that a real switch clears page and alerts.
  state.mGrAlertShown = state.mReleaseAlertShown = true;
  const iplug::IRECT compact = GetViewModeSelectorRect(false);
  editor.Click(compact.L + 10.f, compact.MH()); // the half already chosen
  EXPECT_TRUE(host.mRequests.empty());
  EXPECT_EQ(state.mDetailPage, 4);

  editor.Click(compact.MW(), compact.MH()); // the middle belongs to the educational half
  EXPECT_TRUE(editor.Plug().mEduView);
  // The host is asked for the scaled size, 1280 * 0.85 = 1088 wide, while Width() below stays in
  // unscaled units and the scale itself does not change.
  EXPECT_EQ(host.mRequests, (std::vector<Size>{{1088, 632}}));
  EXPECT_EQ(g.Width(), 1280);
  EXPECT_EQ(g.GetDrawScale(), 0.85f);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  EXPECT_FALSE(state.mGrAlertShown || state.mReleaseAlertShown);
  EXPECT_EQ(state.mHoveredId, talvern::kHoverIdViewMode);
  EXPECT_EQ(state.mHoveredRect, GetViewModeSelectorRect(true)) << "the hover frame moves with the switch";
  for (const Placement& p : Placements())
    EXPECT_EQ(p.control(g)->GetRECT(), p.rect(true)) << p.name;

  // The switch has moved with the view, so its rectangle is taken again; the compact one no longer
  // says where it is.
  const iplug::IRECT edu = GetViewModeSelectorRect(true);
  editor.Click(edu.R - 5.f, edu.MH());
  EXPECT_EQ(host.mRequests.size(), 1u) << "a second click on the chosen half does nothing";
  editor.Plug().SetEditorHost(nullptr);
}

TEST(Menus, AResizeTheHostRefusesLeavesTheEditorAtTheSizeItHas)
{
  EditorHarness editor(ViewOptions(false, kCompressorClean, kLanguageEnglish, 0.85f));
  FakeEditorHost host;
  host.mAgree = false;
  TalvernQuorvel& plug = editor.Plug();
  // 800 * 0.85 = 680, the compact view's window size at this scale. Recording it first gives the
  // checks after each refusal a known size to find unchanged.
  plug.SetEditorSize(680, 680);
  plug.SetEditorHost(&host);
  iplug::IGraphics& g = editor.Graphics();

  const iplug::IRECT view = GetViewModeSelectorRect(false);
  editor.Click(view.R - 5.f, view.MH());
  EXPECT_EQ(host.mRequests, (std::vector<Size>{{1088, 632}}));
  // The request was made, but the view flag, the canvas, the scale, the recorded window size and
  // the control positions must all stay as before.
  EXPECT_FALSE(plug.mEduView);
  EXPECT_EQ(Size(g.Width(), g.Height()), Size(800, 800));
  EXPECT_EQ(g.GetDrawScale(), 0.85f);
  EXPECT_EQ(Size(plug.GetEditorWidth(), plug.GetEditorHeight()), Size(680, 680));
  for (const Placement& p : Placements())
    EXPECT_EQ(p.control(g)->GetRECT(), p.rect(false)) << p.name;

  ClickCentre(editor, *FindControl<SizeSelector>(g));
  ChooseItem(editor, 4);
  EXPECT_EQ(host.mRequests.back(), Size(1200, 1200));
  EXPECT_EQ(g.GetDrawScale(), 0.85f);
  EXPECT_EQ(plug.mUIScale, 0.85f);
  EXPECT_EQ(Size(plug.GetEditorWidth(), plug.GetEditorHeight()), Size(680, 680));

  // A click that arrives while another resize runs cannot resize: the view stays as it is.
  host.mAgree = true;
  // The flag is raised by hand to act as a resize in progress. The host agrees by now, so only the
  // flag can hold the view back. The old view rectangle still fits because the view never changed.
  plug.mResizing = true;
  editor.Click(view.R - 5.f, view.MH());
  plug.mResizing = false;
  EXPECT_FALSE(plug.mEduView);
  EXPECT_EQ(g.Width(), 800);

  // Once the host agrees, the same request goes through: nothing was left half-recorded.
  ClickCentre(editor, *FindControl<SizeSelector>(g));
  ChooseItem(editor, 4);
  // The three requests are the refused view switch, the refused XL and this granted XL; the click
  // made while mResizing was set never reached the host.
  EXPECT_EQ(host.mRequests.size(), 3u);
  EXPECT_EQ(g.GetDrawScale(), 1.5f);
  plug.SetEditorHost(nullptr);
}

// ---- Language ----------------------------------------------------------------------------------------

TEST(Menus, TheLanguageChoiceWritesThePreferenceAndShowsTheNotice)
{
  TemporaryFolder folder;
  ScopedEnvironment env;
  // Must come before the choice below, so that the preference is written inside the temporary
  // folder and not in the user's own.
  env.Set("LOCALAPPDATA", folder.Path().string());
  EditorHarness editor(ViewOptions(true));
  TalvernQuorvel& plug = editor.Plug();
  auto* language = FindControl<HeaderLanguageSelector>(editor.Graphics());

  ClickCentre(editor, *language);
  // The language value doubles as the menu row, as the character value does in its menu.
  ChooseItem(editor, kLanguageFrench);
  EXPECT_EQ(plug.mLanguage, kLanguageFrench);
  EXPECT_TRUE(plug.mRestartNoticeVisible);
  EXPECT_EQ(ReadLanguageFile(folder.Path() / "Talvern" / "Quorvel" / "language.txt"), kLanguageFrench);
  EXPECT_TRUE(plug.UseEnglishUI() == false) << "the setting is in force, the images follow at the next opening";

  // While the about panel shows, the header menu neither opens nor takes the mouse.
  plug.mAboutVisible = true;
  const iplug::IRECT r = language->GetRECT();
  EXPECT_FALSE(language->IsHit(r.MW(), r.MH()));
  // The handler is called directly because a click through the editor would not reach a control
  // that reports no hit; this tests the handler's own check of the about panel.
  language->OnMouseDown(r.MW(), r.MH(), iplug::IMouseMod(true));
  EXPECT_FALSE(editor.Graphics().IsPopupMenuOpen());
}

// ---- Attack by source --------------------------------------------------------------------------------

TEST(Menus, PeakControlSetsAttackAsOneEditOnlyWhereAttackIsEditable)
{
  EditorHarness editor(ViewOptions(true));
  auto* source = FindControl<AttackSource>(editor.Graphics());
  auto& state = SharedState(editor);
  state.mDetailPage = 4;
  ClickCentre(editor, *source);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  EXPECT_EQ(state.mHoveredId, talvern::kHoverIdNone) << "the menu covers the button";
  // Row 8, counted from 0, is "PEAK CONTROL - 1 ms", hence the Attack of 1.0 expected next.
  ChooseItem(editor, 8);
  const iplug::IParam* attack = editor.Plug().GetParam(kAttack);
  EXPECT_DOUBLE_EQ(attack->Value(), 1.0);
  // The expected value comes from the parameter's own mapping, so the check holds whatever curve
  // Attack uses between milliseconds and 0 to 1.
  EXPECT_EQ(tqtest::GestureLines(editor.Handler()), tqtest::OneEditLines(kAttack, attack->ToNormalized(1.0)));
  EXPECT_EQ(editor.Plug().mAdviceFocus, kAttack);
  EXPECT_EQ(editor.Plug().GetAdviceId(), 0);

  editor.SetParam(kCompressorType, kCompressorOpto);
  ClickCentre(editor, *source);
  EXPECT_FALSE(editor.Graphics().IsPopupMenuOpen()) << "OPTO locks the Attack";
}

// ---- Curve range ---------------------------------------------------------------------------------------

TEST(Menus, TheCurveRangeSwitchWritesTheShownCharactersEntryOnly)
{
  EditorHarness editor(ViewOptions(false, kCompressorOpto));
  TalvernQuorvel& plug = editor.Plug();
  const iplug::IRECT r = GetRangeToggleRect(false);
  editor.Click(r.MW(), r.MH(), iplug::IMouseMod(false, true)); // any button; the middle is 60 dB
  EXPECT_TRUE(plug.mCurveRange60[kCompressorOpto]);
  auto& state = SharedState(editor);
  state.mDetailPage = 4;
  // One unit left of the middle belongs to the 30 dB half, while the middle itself counted as 60
  // dB above.
  editor.Click(r.MW() - 1.f, r.MH());
  EXPECT_FALSE(plug.mCurveRange60[kCompressorOpto]);
  EXPECT_EQ(state.mDetailPage, talvern::kDetailPageNone);
  // CLEAN on 60 dB and FET and VCA on 30 dB are the values they had before the clicks; only OPTO's
  // entry may move.
  EXPECT_TRUE(plug.mCurveRange60[kCompressorClean]);
  EXPECT_FALSE(plug.mCurveRange60[kCompressorFet]);
  EXPECT_FALSE(plug.mCurveRange60[kCompressorVca]);
  EXPECT_EQ(state.mHoveredId, talvern::kHoverIdTransferView);

  // A quick second click just across the middle is a click of its own.
  editor.Graphics().SetDoubleClickTime(iplug::IGraphics::kDefaultDoubleClickSeconds);
  // A click elsewhere separates the next click on the switch from the earlier one at the same
  // spot, so those two cannot pair up as a double-click.
  editor.Click(2.f, 2.f);
  editor.Click(r.MW() - 1.f, r.MH());
  EXPECT_FALSE(plug.mCurveRange60[kCompressorOpto]);
  // Only two units from the click before it. If it were swallowed as the second half of a
  // double-click, the entry would stay false.
  editor.Click(r.MW() + 1.f, r.MH());
  EXPECT_TRUE(plug.mCurveRange60[kCompressorOpto]);
  // The range is editor state and not a parameter, so none of these clicks may send the host an
  // edit.
  EXPECT_EQ(tqtest::GestureLines(editor.Handler()), Lines{});
}

} // namespace
