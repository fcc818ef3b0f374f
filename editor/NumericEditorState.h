#pragma once

#include <cstddef>
#include <string>

#include "framework/graphics/IRECT.h"

class QuorvelKnob;
struct ValueEntrySpec;

/** The inline value entry of one open editor, shared by the knobs and the numeric editor. Entry is
 *  open exactly while mKnob is set. Closing resets mKnob, mParam and mSpec only; the text, caret
 *  and flags stay until the next opening seeds them. */
struct NumericEditorState
{
  QuorvelKnob* mKnob = nullptr;           // not owned
  int mParam = -1;
  iplug::IRECT mBox;
  const ValueEntrySpec* mSpec = nullptr;  // not owned
  std::string mText;
  size_t mCaret = 0;
  bool mSelectAll = false;
  bool mParseError = false;
};
