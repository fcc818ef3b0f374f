#pragma once

#include <memory>
#include <string>
#include <vector>

namespace iplug
{

/** The items of a popup menu (UTF-8 text, a checked flag, a tag) and, after it was shown, the item
 *  the user chose. The framework draws it inside the editor (IGraphics::CreatePopupMenu). */
class IPopupMenu
{
public:
  class Item
  {
  public:
    enum EFlags
    {
      kNoFlags = 0,
      kDisabled = 1 << 0,
      kTitle = 1 << 1,
      kChecked = 1 << 2,
      kSeparator = 1 << 3,
    };

    Item(const char* text, int flags = kNoFlags, int tag = -1) : mText(text ? text : ""), mFlags(flags), mTag(tag) {}

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    void SetChecked(bool checked) { mFlags = checked ? (mFlags | kChecked) : (mFlags & ~kChecked); }
    bool GetEnabled() const { return (mFlags & (kDisabled | kTitle | kSeparator)) == 0; }
    void SetEnabled(bool enabled) { mFlags = enabled ? (mFlags & ~kDisabled) : (mFlags | kDisabled); }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    void SetTag(int tag) { mTag = tag; }

  private:
    std::string mText;
    int mFlags;
    int mTag;
  };

  explicit IPopupMenu(const char* rootTitle = "") : mRootTitle(rootTitle ? rootTitle : "") {}

  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  /** Removes every item and forgets the last choice. */
  void Clear();

  /** Appends an item (index -1) or inserts it before item index; returns it. */
  Item* AddItem(const char* utf8Text, int index = -1, int flags = Item::kNoFlags);
  Item* AddSeparator(int index = -1);

  int NItems() const { return static_cast<int>(mItems.size()); }
  /** The item at i, or null when i is out of range. */
  Item* GetItem(int i);
  const Item* GetItem(int i) const;
  const char* GetItemText(int i) const;
  void CheckItem(int i, bool checked);
  /** Checks item i and unchecks every other. */
  void CheckItemAlone(int i);

  /** The chosen item's index, -1 when nothing was chosen. */
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int i) { mChosenItemIdx = (i >= 0 && i < NItems()) ? i : -1; }
  Item* GetChosenItem() { return GetItem(mChosenItemIdx); }
  const Item* GetChosenItem() const { return GetItem(mChosenItemIdx); }

  const char* GetRootTitle() const { return mRootTitle.c_str(); }

private:
  std::string mRootTitle;
  std::vector<std::unique_ptr<Item>> mItems;
  int mChosenItemIdx = -1;
};

namespace igraphics
{
using ::iplug::IPopupMenu;
} // namespace igraphics

} // namespace iplug
