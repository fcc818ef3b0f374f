/*
 * Owns the menu's items through unique pointers, so an Item pointer handed out survives later
 * insertions and is invalid only after Clear. Lookups by index check the range and fall back to
 * null or empty text.
 */
#include "IPopupMenu.h"

namespace iplug
{

void IPopupMenu::Clear()
{
  mItems.clear();
  mChosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* utf8Text, int index, int flags)
{
  auto item = std::make_unique<Item>(utf8Text, flags);
  // Taken before the move below, which leaves item null.
  Item* raw = item.get();
  if (index < 0 || index >= NItems())
    mItems.push_back(std::move(item));
  else
    mItems.insert(mItems.begin() + index, std::move(item));
  return raw;
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index)
{
  return AddItem("", index, Item::kSeparator);
}

IPopupMenu::Item* IPopupMenu::GetItem(int i)
{
  return (i >= 0 && i < NItems()) ? mItems[static_cast<size_t>(i)].get() : nullptr;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int i) const
{
  return (i >= 0 && i < NItems()) ? mItems[static_cast<size_t>(i)].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int i) const
{
  const Item* item = GetItem(i);
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int i, bool checked)
{
  if (Item* item = GetItem(i))
    item->SetChecked(checked);
}

void IPopupMenu::CheckItemAlone(int i)
{
  // An index outside the list matches nothing, so every item ends up unchecked.
  for (int k = 0; k < NItems(); ++k)
    mItems[static_cast<size_t>(k)]->SetChecked(k == i);
}

} // namespace iplug
