#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "IRECT.h"

namespace iplug
{

class IControl;
struct IKeyPress;
class IPopupMenu;

/** The popup menu drawn inside the editor above every control: its placement, hover highlight and
 *  the answer to a click or a key. It only remembers which control asked; the graphics object
 *  delivers the answer and makes sure no answer reaches a control that is gone. */
class PopupMenuView
{
public:
  static constexpr float kFontSize = 13.f;
  static constexpr float kItemHeight = 22.f;
  static constexpr float kSeparatorHeight = 9.f;
  static constexpr float kCheckColumn = 22.f;
  static constexpr float kRightPadding = 14.f;

  /** What an event did to the menu. */
  enum class EResult { kNone, kChosen, kDismissed };

  /** Lays the menu out below anchor (above it when there is no room below), kept inside editor.
   *  measure is any Cairo context whose user units are editor units (used to measure the texts). */
  PopupMenuView(IControl& receiver, IPopupMenu& menu, const IRECT& anchor, int valIdx, const IRECT& editor,
                cairo_t* measure);

  IControl& GetReceiver() const { return mReceiver; }
  IPopupMenu& GetMenu() const { return mMenu; }
  int GetValIdx() const { return mValIdx; }
  const IRECT& GetRECT() const { return mRECT; }
  IRECT GetItemRECT(int i) const;
  int GetHoverIdx() const { return mHoverIdx; }
  int GetChosenIdx() const { return mChosenIdx; }

  /** The selectable item at (x, y), or -1. */
  int HitItem(float x, float y) const;

  EResult OnMouseDown(float x, float y);
  void OnMouseOver(float x, float y);
  void OnMouseOut() { mHoverIdx = -1; }
  EResult OnKeyDown(const IKeyPress& key);

  /** Draws with cr in editor units. */
  void Draw(cairo_t* cr) const;

  static void SelectMenuFont(cairo_t* cr);
  /** text with every malformed UTF-8 byte replaced by U+FFFD. */
  static std::string ValidUtf8(const char* text);

private:
  int NextSelectable(int from, int step) const;

  IControl& mReceiver;
  IPopupMenu& mMenu;
  int mValIdx;
  IRECT mRECT;
  std::vector<IRECT> mItemRects;
  int mHoverIdx = -1;
  int mChosenIdx = -1;
};

} // namespace iplug
