#pragma once

// The teaching overlay over the whole editor: the detail page of the educational view (opened from
// the advice strip or the character description) and the help next to the control the user is
// dealing with, either a pre-drawn bubble chosen by character and control or a small label with
// the control's name and value. What it shows is decided by the shared State that the other
// controls write; it is hit only over an open page, so it never takes the mouse from the controls
// under it.

#include "EditorAssets.h"
#include "GlyphText.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

#include <array>
#include <memory>

class TalvernQuorvel;

// Bubble images are 300 by 64, labels 124 by 45.
inline constexpr float kHoverBubbleWidth = 300.f;
inline constexpr float kHoverBubbleHeight = 64.f;
inline constexpr float kHoverLabelWidth = 124.f;
inline constexpr float kHoverLabelHeight = 45.f;

// The detail page the panel shows now, or kDetailPageNone: only in the educational view, CLEAN
// showing the advice pages 0 to 22 and the other characters only their own character page.
int GetShownDetailPage(const TalvernQuorvel& plug, const talvern::tooltip_visual::State& state);

// The panel of a page: (41, 288, 636, 498) for the character pages, whose images are 210 high,
// (41, 352, 636, 498) for the advice pages.
iplug::IRECT GetDetailPanelRect(int page);

// The two lines of a label: the title row of the label strip and either a second row or a value
// text in glyphs.
struct TooltipLabelLines
{
  int mTitleRow = 0;
  int mValueRow = -1; // -1: the value text
  std::array<char, 32> mValueText{};
};

// The label of a control id: its name, and On / Off, Hard / Soft, the curve range or its value as
// the knob shows it.
TooltipLabelLines MakeTooltipLabelLines(const TalvernQuorvel& plug, int id);

// What the overlay shows next to the active control, and where.
struct HoverHelp
{
  enum class EKind
  {
    kNone,
    kBubble,
    kLabel,
  };
  EKind mKind = EKind::kNone;
  int mId = talvern::kHoverIdNone;
  const iplug::IBitmap* mBubble = nullptr; // kBubble: an image of the assets it was chosen from
  iplug::IRECT mBox;
};

class QuorvelTooltip : public iplug::igraphics::IControl
{
public:
  QuorvelTooltip(const iplug::IRECT& bounds, TalvernQuorvel* plug, const GlyphSets& glyphs,
                 const iplug::IBitmap& labels, const EditorAssets& assets,
                 std::shared_ptr<talvern::tooltip_visual::State> state);

  // A left click on the open page closes it.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  // The whole editor, expert panel included.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  // Only over the open page, and not while a value is being typed.
  bool IsHit(float x, float y) const override;

  // The help of the active control at this moment of the editor's clock (the gain zones' timed
  // label ends by the clock alone), placed inside the editor.
  HoverHelp GetHoverHelp() const;
  // The image of a detail page, the index kept inside the pages that exist.
  const iplug::IBitmap& GetDetailPageImage(int page) const;
  // The state it reads, shared with the controls that write it.
  const std::shared_ptr<talvern::tooltip_visual::State>& GetState() const { return mState; }

private:
  bool PageTakesClick(float x, float y) const;
  void DrawDetailPage(iplug::IGraphics& g, int page) const;
  void DrawLabel(iplug::IGraphics& g, const iplug::IRECT& box, int id) const;

  TalvernQuorvel* mPlug;
  GlyphSets mGlyphs;
  iplug::IBitmap mLabels;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
