/*
 * Decides from the shared hover and press state which teaching content to show, and paints it over
 * the editor. Draw first puts down the open detail page, if the present view and character allow
 * one, and then the help for the active control. GetHoverHelp filters the active id, picks a
 * bubble or falls back to a label, and places the box. Nothing about the choice is cached: each
 * draw works it out again from the plug-in, the state and the clock. The one thing written here is
 * the closing of a page by a click.
 */
#include "QuorvelTooltip.h"

#include "HoverBubble.h"
#include "TooltipLabelPainter.h"
#include "ValueFormatting.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <utility>

using talvern::tooltip_visual::ActiveId;
using talvern::tooltip_visual::ActiveRect;
using talvern::tooltip_visual::State;

namespace
{
const iplug::IColor kDetailShadow(130, 0, 0, 0);
const iplug::IColor kDetailPanel(247, 15, 22, 30);
const iplug::IColor kDetailBorder(170, 140, 165, 185);
const iplug::IColor kBubbleShadow(100, 0, 0, 0);
const iplug::IColor kBubblePanel(235, 12, 16, 22);
const iplug::IColor kBubbleTint(28, 170, 192, 212);
const iplug::IColor kBubbleBorder(115, 199, 213, 228);
const iplug::IColor kLabelSeparator(35, 206, 218, 229);

constexpr float kPanelLeft = 41.f;
constexpr float kPanelRight = 636.f;
constexpr float kPanelBottom = 498.f;
constexpr float kCharacterPanelTop = 288.f;
constexpr float kAdvicePanelTop = 352.f;

// Upper limit of the ids that can have help; a new hover id above it would be ignored by
// GetHoverHelp.
constexpr int kLastHoverId = talvern::kHoverIdAttackSource;
constexpr int kLabelGlyphSize = 0;

bool IsOn(double value) { return value >= 0.5; }

double ParamValue(const TalvernQuorvel& plug, int param)
{
  // A missing parameter reads as 0, which the labels show as Off or Hard.
  const iplug::IParam* p = plug.GetParam(param);
  return p != nullptr ? p->Value() : 0.0;
}

// The bubble of an id under the current character, or null for a label. The characters' rows come
// first, each falling through to the general bubbles for the ids it does not name.
const iplug::IBitmap* ChooseBubble(const TalvernQuorvel& plug, const EditorAssets& a, int id)
{
  // A break leaves only the inner switch, so an id not named for the character goes on to the
  // general one: the view mode id gets the same bubble under all characters. CLEAN skips the three
  // blocks, and there kMakeup ends as null, which means a label.
  if (plug.IsVcaModel())
  {
    switch (id)
    {
      case kVcaThreshold: return &a.mVcaThresholdHelp;
      case kVcaRatio: return &a.mVcaRatioHelp;
      case kVcaAttack: return &a.mVcaAttackHelp;
      case kVcaRelease: return &a.mVcaReleaseHelp;
      case kVcaAutoRelease: return &a.mVcaAutoHelp;
      case kMakeup: return &a.mOptoGainHelp; // one makeup bubble serves the three characters
      case kSoftKnee:
      case kAutoMakeup:
      case talvern::kHoverIdAttackSource: return &a.mVcaFixed;
      default: break;
    }
  }
  else if (plug.IsFetModel())
  {
    switch (id)
    {
      case kSoftKnee:
      case kAutoMakeup:
      case kAutoRelease:
      case talvern::kHoverIdAttackSource: return &a.mFetFixed;
      case kFetDrive: return &a.mFetDriveHelp;
      case kFetRatio: return &a.mFetRatioHelp;
      // Both attack controls share one bubble.
      case kFetAttack:
      case kFetSlowAttack: return &a.mFetAttackHelp;
      case kFetRelease: return &a.mFetReleaseHelp;
      case kMakeup: return &a.mOptoGainHelp;
      default: break;
    }
  }
  else if (plug.IsOptoModel())
  {
    switch (id)
    {
      // These controls all answer with the single "fixed" image of this character.
      case kThreshold:
      case kRatio:
      case kAttack:
      case kRelease:
      case kSoftKnee:
      case kAutoMakeup:
      case kAutoRelease:
      case talvern::kHoverIdAttackSource: return &a.mOptoFixed;
      case kPeakReduction: return &a.mOptoPeakHelp;
      case kMakeup: return &a.mOptoGainHelp;
      default: break;
    }
  }
  switch (id)
  {
    case talvern::kHoverIdViewMode: return &a.mModeHelp;
    case talvern::kHoverIdAttackSource: return &a.mSourceHelp;
    case kAutoRelease: return &a.mAutoReleaseHelp;
    case kAutoMakeup: return &a.mAutoMakeupHelp;
    default: return nullptr;
  }
}

// The gain zones explain themselves only while held, or while hovered within their timed label
// (after a double-click reset or a wheel step); the time is read now, at draw time, so the label
// ends by itself without a timer.
bool GainZoneShowsHelp(const State& s, int id, double nowSeconds)
{
  // A held zone shows its help whatever the timer says.
  if (s.mPressedId == id)
    return true;
  // The timer must belong to this very zone and still be running: with an end at 12.5 the label
  // shows at 12.4 and is gone at 12.5.
  return s.mHoveredId == id && s.mTimedParam == id && s.mTimedUntil > nowSeconds;
}
} // namespace

// Filters the stored page without changing it, so a page hidden by a change of view or character
// appears again on return, unless it was closed or replaced meanwhile.
int GetShownDetailPage(const TalvernQuorvel& plug, const State& state)
{
  const int d = state.mDetailPage;
  if (!plug.mEduView || d < 0)
    return talvern::kDetailPageNone;
  // A negative m stands for "no character page" and selects the advice pages.
  const int m = plug.IsNonCleanModel() ? plug.GetModelDetailPageId() : talvern::kDetailPageNone;
  // Relies on the numbering: advice pages lie below kDetailPageOpto and character pages at or
  // above it. With m negative, page 5 is shown; with m set, page 5 is not, as only d == m passes.
  const bool shown = m < 0 ? d < talvern::kDetailPageOpto : d == m;
  return shown ? d : talvern::kDetailPageNone;
}

iplug::IRECT GetDetailPanelRect(int page)
{
  // Uses the same numbering rule. Both panels end at 498, so an advice page is 498 - 352 = 146
  // high.
  const float top = page >= talvern::kDetailPageOpto ? kCharacterPanelTop : kAdvicePanelTop;
  return iplug::IRECT(kPanelLeft, top, kPanelRight, kPanelBottom);
}

TooltipLabelLines MakeTooltipLabelLines(const TalvernQuorvel& plug, int id)
{
  TooltipLabelLines lines;
  // Handled first and returned, because this id stands for the graph and must not be used as a
  // parameter index below.
  if (id == talvern::kHoverIdTransferView)
  {
    lines.mTitleRow = kLabelRowGraphRange;
    lines.mValueRow = plug.IsCurveRange60() ? kLabelRow60dB : kLabelRow30dB;
    return lines;
  }
  // The label strip is indexed by control id, so the id serves as its own title row; only the two
  // gains have rows of their own.
  lines.mTitleRow = id == kInputGain ? kLabelRowInputGain : id == kOutputGain ? kLabelRowOutputGain : id;
  // The switches name a second row. For the rest mValueRow stays -1, which tells DrawLabel to draw
  // the formatted text, limited to the array's 32 characters.
  if (id == kSoftKnee)
    lines.mValueRow = IsOn(ParamValue(plug, kSoftKnee)) ? kLabelRowSoft : kLabelRowHard;
  else if (id == kBypass || id == kDelta)
    lines.mValueRow = IsOn(ParamValue(plug, id)) ? kLabelRowOn : kLabelRowOff;
  else
    FormatParamValue(id, plug.GetDisplayValue(id), lines.mValueText.data(), lines.mValueText.size());
  return lines;
}

QuorvelTooltip::QuorvelTooltip(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                               const iplug::IBitmap& labels, const EditorAssets& assets, std::shared_ptr<State> state)
  : IControl(bounds)
  , mPlug(plug)
  , mGlyphs(glyphs)
  , mLabels(labels)
  , mAssets(assets)
  , mState(std::move(state))
{
  // A quick second click on the page is a click of its own, never a double-click.
  SetMouseDblAsSingleClick(true);
}

void QuorvelTooltip::OnResize()
{
  // Without a graphics context the old rectangles stay in force.
  if (const iplug::IGraphics* g = GetUI())
    SetTargetAndDrawRECTs(g->GetBounds());
}

// IsHit and OnMouseDown both ask this, so the area that takes the mouse is the area that closes
// the page.
bool QuorvelTooltip::PageTakesClick(float x, float y) const
{
  if (mPlug == nullptr || !mState || mState->mValueEntryOpen)
    return false;
  const int page = GetShownDetailPage(*mPlug, *mState);
  return page >= 0 && GetDetailPanelRect(page).Contains(x, y);
}

bool QuorvelTooltip::IsHit(float x, float y) const { return PageTakesClick(x, y); }

void QuorvelTooltip::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  // The hit test knows no buttons, so a right click on the page arrives here and is swallowed with
  // the page left open.
  if (!mod.L || !PageTakesClick(x, y))
    return;
  // Resetting the stored page closes it for good, and the controls it covered must then be
  // repainted.
  mState->mDetailPage = talvern::kDetailPageNone;
  if (iplug::IGraphics* g = GetUI())
    g->SetAllControlsDirty();
}

const iplug::IBitmap& QuorvelTooltip::GetDetailPageImage(int page) const
{
  switch (page)
  {
    case talvern::kDetailPageVca: return mAssets.mVcaDetail;
    case talvern::kDetailPageFet: return mAssets.mFetDetail;
    case talvern::kDetailPageOpto: return mAssets.mOptoDetail;
    // Clamped while still signed: a negative page would turn into a huge index in the cast. A page
    // of -1 gives the first image, and one past the end the last.
    default: return mAssets.mDetail[static_cast<size_t>(std::clamp(page, 0, kNumDetailPages - 1))];
  }
}

HoverHelp QuorvelTooltip::GetHoverHelp() const
{
  HoverHelp help;
  if (mPlug == nullptr || !mState || mState->mValueEntryOpen)
    return help; // no hover help while typing a value
  const TalvernQuorvel& plug = *mPlug;
  const State& s = *mState;
  const int id = ActiveId(s);
  // The "fixed" bubbles in ChooseBubble appear only for ids that IsParamUsedByModel accepts, so
  // both must be kept in step when a control is added.
  if (id < 0 || id > kLastHoverId || id == kCompressorType || !plug.IsParamUsedByModel(id))
    return help;
  // The gain zones are tested apart because plain hovering is not enough for them.
  if ((id == kInputGain || id == kOutputGain)
      && !GainZoneShowsHelp(s, id, talvern::tooltip_visual::SteadyNowSeconds()))
    return help;

  // Filled in only after every test has passed; the early returns hand back the default, whose
  // kind is kNone.
  help.mId = id;
  help.mBubble = ChooseBubble(plug, mAssets, id);
  // The kind follows from the pointer, so kBubble guarantees a non-null image. It points into this
  // control's own mAssets and must not outlive it.
  help.mKind = help.mBubble != nullptr ? HoverHelp::EKind::kBubble : HoverHelp::EKind::kLabel;
  const bool bubble = help.mKind == HoverHelp::EKind::kBubble;
  const iplug::IGraphics* g = GetUI();
  // The active control's stored rectangle is the anchor and the editor's bounds the limit; the
  // size depends on the kind, so the kind has to be settled first.
  help.mBox = PlaceHoverBubble(ActiveRect(s), g != nullptr ? g->GetBounds() : mRECT,
                               bubble ? kHoverBubbleWidth : kHoverLabelWidth,
                               bubble ? kHoverBubbleHeight : kHoverLabelHeight);
  return help;
}

void QuorvelTooltip::DrawDetailPage(iplug::IGraphics& g, int page) const
{
  const iplug::IRECT panel = GetDetailPanelRect(page);
  // The shadow spreads 3 to each side and drops lower than the panel: for (41, 352, 636, 498) it
  // is (38, 355, 639, 503).
  g.FillRoundRect(kDetailShadow, iplug::IRECT(panel.L - 3.f, panel.T + 3.f, panel.R + 3.f, panel.B + 5.f), 10.f);
  g.FillRoundRect(kDetailPanel, panel, 9.f);
  g.DrawRoundRect(kDetailBorder, panel, 9.f, nullptr, 1.f);
  g.DrawBitmap(GetDetailPageImage(page), panel);
}

// Uses mPlug without a test, so it may be called only after Draw has ruled out null.
void QuorvelTooltip::DrawLabel(iplug::IGraphics& g, const iplug::IRECT& box, int id) const
{
  const float c = box.MW();
  // The separator at 22 lies between the title starting at 3 and the value starting at 24.
  g.DrawLine(kLabelSeparator, box.L + 9.f, box.T + 22.f, box.R - 9.f, box.T + 22.f, nullptr, 0.8f);
  const TooltipLabelLines lines = MakeTooltipLabelLines(*mPlug, id);
  const TooltipLabelPainter paint(g, mLabels, c);
  paint(lines.mTitleRow, box.T + 3.f);
  // Zero is a valid row of the strip, so only a negative number selects the glyph text.
  if (lines.mValueRow >= 0)
    paint(lines.mValueRow, box.T + 24.f);
  else
    DrawGlyphText(mGlyphs, g, lines.mValueText.data(), c, box.T + 24.f, kGlyphWhite, true, kLabelGlyphSize);
}

void QuorvelTooltip::Draw(iplug::IGraphics& g)
{
  if (mPlug == nullptr || !mState)
    return;
  // The page goes down first so that a bubble overlapping it stays on top.
  const int page = GetShownDetailPage(*mPlug, *mState);
  if (page >= 0)
    DrawDetailPage(g, page); // it stays while a value is typed

  const HoverHelp help = GetHoverHelp();
  if (help.mKind == HoverHelp::EKind::kNone)
    return;
  const iplug::IRECT& b = help.mBox;
  // Painted from back to front, with the translucent tint over the panel and the border after
  // both, so the order of these calls sets the look.
  g.FillRoundRect(kBubbleShadow, iplug::IRECT(b.L - 2.f, b.T + 2.f, b.R + 2.f, b.B + 5.f), 8.f);
  g.FillRoundRect(kBubblePanel, b, 7.f);
  g.FillRoundRect(kBubbleTint, b, 7.f);
  g.DrawRoundRect(kBubbleBorder, b, 7.f, nullptr, 1.f);
  if (help.mKind == HoverHelp::EKind::kBubble)
    g.DrawBitmap(*help.mBubble, b);
  else
    DrawLabel(g, b, help.mId);
}
