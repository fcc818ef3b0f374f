/*
 * Lays out, hit-tests and draws a popup menu and turns mouse and key input into a result. The
 * constructor measures the items and fixes one rectangle for each; later calls use the same index
 * for the menu and for these rectangles, so items must not be added or removed while the view
 * exists. The menu is held by reference and must outlive the view. Mouse and arrow keys share one
 * hover index, which Draw highlights and Return chooses.
 */
#include "PopupMenuView.h"

#include <algorithm>
#include <cmath>

#include "IKeyPress.h"
#include "IPopupMenu.h"
#include "MenuFontFace.h"

namespace iplug
{

namespace
{
// Menu palette: the editor's dark slate with an off-white text and a gold highlight.
constexpr double kBack[3] = {28 / 255.0, 36 / 255.0, 45 / 255.0};
constexpr double kFrame[3] = {53 / 255.0, 64 / 255.0, 76 / 255.0};
constexpr double kText[3] = {239 / 255.0, 245 / 255.0, 249 / 255.0};
constexpr double kDisabledText[3] = {111 / 255.0, 123 / 255.0, 132 / 255.0};
constexpr double kHighlight[3] = {245 / 255.0, 166 / 255.0, 35 / 255.0};
constexpr double kHighlightText[3] = {12 / 255.0, 17 / 255.0, 23 / 255.0};
constexpr float kMinWidth = 60.f;
} // namespace

std::string PopupMenuView::ValidUtf8(const char* text)
{
  // Cairo puts its context in a permanent error state on malformed UTF-8, which would stop all
  // later drawing of the editor; malformed bytes become U+FFFD.
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*s)
  {
    const unsigned char c = *s;
    int len = 0;
    unsigned cp = 0;
    if (c < 0x80) { len = 1; cp = c; }
    else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    bool ok = len > 0;
    // The terminating NUL is not a continuation byte, so a sequence cut off at the end of the
    // string stops here and nothing past it is read.
    for (int k = 1; ok && k < len; ++k)
    {
      if ((s[k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes to
    // 0, below the 0x80 needed for two bytes. Surrogates and values above 0x10FFFF are rejected as
    // well.
    const unsigned minCp[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < minCp[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok)
    {
      out.append(reinterpret_cast<const char*>(s), static_cast<size_t>(len));
      s += len;
    }
    else
    {
      out += "\xEF\xBF\xBD";
      // Skips a single byte so that decoding resumes at the next possible start: E2 82 41 gives
      // two U+FFFD and then a readable A.
      ++s;
    }
  }
  return out;
}

// Used for both measuring and drawing, so the widths computed in the constructor fit the text that
// Draw shows.
void PopupMenuView::SelectMenuFont(cairo_t* cr)
{
  if (cairo_font_face_t* face = MenuFontFace())
    cairo_set_font_face(cr, face);
  else
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
}

PopupMenuView::PopupMenuView(IControl& receiver, IPopupMenu& menu, const IRECT& anchor, int valIdx,
                             const IRECT& editor, cairo_t* measure)
  : mReceiver(receiver), mMenu(menu), mValIdx(valIdx)
{
  float textWidth = 0.f;
  float height = 0.f;
  // The caller's context is only borrowed for measuring; the save and restore pair gives it back
  // its own font.
  cairo_save(measure);
  SelectMenuFont(measure);
  for (int i = 0; i < mMenu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = mMenu.GetItem(i);
    if (item->GetIsSeparator())
    {
      height += kSeparatorHeight;
      continue;
    }
    cairo_text_extents_t ext;
    cairo_text_extents(measure, ValidUtf8(item->GetText()).c_str(), &ext);
    if (std::isfinite(ext.x_advance))
      textWidth = std::max(textWidth, static_cast<float>(ext.x_advance));
    height += kItemHeight;
  }
  cairo_restore(measure);

  const float width = std::max({kMinWidth, anchor.W(), std::ceil(textWidth) + kCheckColumn + kRightPadding});
  height += 4.f; // two pixels of frame above and below the items

  // Opens below the anchor and flips above only if it overflows below and fits above. With an
  // editor from 0 to 300, an anchor from 250 to 270 and a height of 100, 370 exceeds 300, so top
  // becomes 150. If neither side fits, GetKeptInside shifts the menu up and cuts what is taller
  // than the editor.
  float top = anchor.B;
  if (top + height > editor.B && anchor.T - height >= editor.T)
    top = anchor.T - height;
  mRECT = IRECT(anchor.L, top, anchor.L + width, top + height).GetKeptInside(editor);

  // Starts below the upper frame. In a menu that was cut, the later rectangles run past mRECT.B.
  float y = mRECT.T + 2.f;
  for (int i = 0; i < mMenu.NItems(); ++i)
  {
    const float h = mMenu.GetItem(i)->GetIsSeparator() ? kSeparatorHeight : kItemHeight;
    mItemRects.emplace_back(mRECT.L, y, mRECT.R, y + h);
    y += h;
  }
}

IRECT PopupMenuView::GetItemRECT(int i) const
{
  return (i >= 0 && i < static_cast<int>(mItemRects.size())) ? mItemRects[static_cast<size_t>(i)] : IRECT();
}

int PopupMenuView::HitItem(float x, float y) const
{
  if (!mRECT.Contains(x, y))
    return -1;
  for (int i = 0; i < static_cast<int>(mItemRects.size()); ++i)
  {
    const IPopupMenu::Item* item = mMenu.GetItem(i);
    // An item that the lower edge cuts off, even partly, cannot be hit.
    if (item && item->GetEnabled() && mItemRects[static_cast<size_t>(i)].Contains(x, y)
        && mItemRects[static_cast<size_t>(i)].B <= mRECT.B)
      return i;
  }
  return -1;
}

PopupMenuView::EResult PopupMenuView::OnMouseDown(float x, float y)
{
  if (!mRECT.Contains(x, y))
    return EResult::kDismissed;
  const int i = HitItem(x, y);
  if (i < 0)
    return EResult::kNone; // a separator, a title or a disabled item: the menu stays open
  mChosenIdx = i;
  return EResult::kChosen;
}

void PopupMenuView::OnMouseOver(float x, float y)
{
  // Becomes -1 off the selectable items, which also clears a highlight set by the arrow keys.
  mHoverIdx = HitItem(x, y);
}

// Walks from the given index in steps of 1 or -1, wrapping at both ends and skipping items that
// are not enabled. It tries at most n positions, so it ends with -1 when nothing is selectable.
int PopupMenuView::NextSelectable(int from, int step) const
{
  const int n = mMenu.NItems();
  for (int k = 1; k <= n; ++k)
  {
    // The added n corrects the negative remainder C++ gives: with 5 items, from 0 and step -1, -1
    // becomes 4.
    const int i = ((from + step * k) % n + n) % n;
    const IPopupMenu::Item* item = mMenu.GetItem(i);
    if (item && item->GetEnabled())
      return i;
  }
  return -1;
}

PopupMenuView::EResult PopupMenuView::OnKeyDown(const IKeyPress& key)
{
  switch (key.VK)
  {
    case kVK_ESCAPE:
      return EResult::kDismissed;
    case kVK_DOWN:
      // Without a hover, Down starts from -1 so that item 0 is tried first; Up starts from 0 and
      // so tries the last item first.
      if (mMenu.NItems() > 0)
        mHoverIdx = NextSelectable(mHoverIdx < 0 ? -1 : mHoverIdx, 1);
      return EResult::kNone;
    case kVK_UP:
      if (mMenu.NItems() > 0)
        mHoverIdx = NextSelectable(mHoverIdx < 0 ? 0 : mHoverIdx, -1);
      return EResult::kNone;
    case kVK_RETURN:
      if (mHoverIdx >= 0)
      {
        mChosenIdx = mHoverIdx;
        return EResult::kChosen;
      }
      return EResult::kNone;
    default:
      return EResult::kNone;
  }
}

void PopupMenuView::Draw(cairo_t* cr) const
{
  cairo_save(cr);
  cairo_rectangle(cr, mRECT.L, mRECT.T, mRECT.W(), mRECT.H());
  // Keeps items that run past a cut menu from being painted outside it.
  cairo_clip(cr);

  cairo_set_source_rgb(cr, kBack[0], kBack[1], kBack[2]);
  cairo_rectangle(cr, mRECT.L, mRECT.T, mRECT.W(), mRECT.H());
  cairo_fill(cr);
  cairo_set_source_rgb(cr, kFrame[0], kFrame[1], kFrame[2]);
  cairo_set_line_width(cr, 1.0);
  // The half-unit inset centres the one-unit line inside the edge, so the clip does not remove
  // half of it.
  cairo_rectangle(cr, mRECT.L + 0.5, mRECT.T + 0.5, mRECT.W() - 1.0, mRECT.H() - 1.0);
  cairo_stroke(cr);

  SelectMenuFont(cr);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);

  for (int i = 0; i < static_cast<int>(mItemRects.size()); ++i)
  {
    const IPopupMenu::Item* item = mMenu.GetItem(i);
    const IRECT& r = mItemRects[static_cast<size_t>(i)];
    if (item->GetIsSeparator())
    {
      cairo_set_source_rgb(cr, kFrame[0], kFrame[1], kFrame[2]);
      cairo_move_to(cr, r.L + 6, std::floor(r.MH()) + 0.5);
      cairo_line_to(cr, r.R - 6, std::floor(r.MH()) + 0.5);
      cairo_stroke(cr);
      continue;
    }
    const bool hover = (i == mHoverIdx) && item->GetEnabled();
    if (hover)
    {
      cairo_set_source_rgb(cr, kHighlight[0], kHighlight[1], kHighlight[2]);
      cairo_rectangle(cr, r.L + 2, r.T, r.W() - 4, r.H());
      cairo_fill(cr);
    }
    // GetEnabled is false for titles too, so they are tested separately to keep the normal text
    // colour.
    const double* text = hover ? kHighlightText : (item->GetEnabled() || item->GetIsTitle() ? kText : kDisabledText);
    cairo_set_source_rgb(cr, text[0], text[1], text[2]);
    if (item->GetChecked())
    {
      // A drawn tick, so it does not depend on the font having one.
      const double cx = r.L + kCheckColumn * 0.5;
      const double cy = r.MH();
      cairo_set_line_width(cr, 1.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(cr, cx - 4.5, cy + 0.5);
      cairo_line_to(cr, cx - 1.5, cy + 3.5);
      cairo_line_to(cr, cx + 4.5, cy - 3.5);
      cairo_stroke(cr);
    }
    // Centres the font's ascent and descent on the row: with 10 and 3 the baseline lies 3.5 below
    // the middle, leaving 6.5 on either side.
    const double baseline = r.MH() + (fe.ascent - fe.descent) * 0.5;
    cairo_move_to(cr, r.L + kCheckColumn, baseline);
    cairo_show_text(cr, ValidUtf8(item->GetText()).c_str());
    // Showing text leaves a current point behind, and cairo_restore does not reset the path, so it
    // is cleared here.
    cairo_new_path(cr);
  }
  cairo_restore(cr);
}

} // namespace iplug
