// The inline value entry: what typing does to the text, the text it opens with.
#include "editor/NumericEditorState.h"
#include "editor/ValueEntry.h"
#include "tests/ScopedNumericLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
NumericEditorState Typed(const std::string& text, size_t caret, bool selectAll, const std::string& keys)
{
  NumericEditorState state;
  state.mText = text;
  state.mCaret = caret;
  state.mSelectAll = selectAll;
  state.mParseError = true;
  for (char c : keys)
    FilterNumericChar(state, c);
  return state;
}

TEST(ValueEntry, FilterTakesOnlyNumberCharactersAtTheCaret)
{
  struct Case
  {
    const char* text;
    size_t caret;
    bool selectAll;
    const char* keys;
    const char* expected;
    size_t expectedCaret;
  };
  const Case cases[] = {
    {"80", 2, true, "1", "1", 1},                   // a selected text is replaced
    {"80", 2, true, "x", "80", 2},                  // a refused character replaces nothing
    {"", 0, false, "-3,46", "-3.46", 5},            // the comma becomes a dot
    {"", 0, false, "50%", "50%", 3},
    {"", 0, false, "4:1", "4:1", 3},
    {"", 0, false, "+2", "+2", 2},
    {"", 0, false, "1 kHz e/*", "1", 1},            // letters, blanks and other signs never go in
    {"15", 1, false, "0", "105", 2},                // inserted at the caret
    {"15", 0, false, "-", "-15", 1},
    {"123456789012", 12, false, "3", "123456789012", 12}, // a thirteenth character is dropped
    {"12345678901", 11, false, "23", "123456789012", 12},
    {"123456789012", 12, true, "7", "7", 1},        // unless it replaces the selection
  };
  for (const Case& c : cases)
  {
    const NumericEditorState s = Typed(c.text, c.caret, c.selectAll, c.keys);
    EXPECT_EQ(s.mText, c.expected) << "\"" << c.text << "\" + \"" << c.keys << "\"";
    EXPECT_EQ(s.mCaret, c.expectedCaret) << "\"" << c.text << "\" + \"" << c.keys << "\"";
  }
  EXPECT_FALSE(Typed("", 0, false, "5").mParseError) << "an insertion clears the error";
  EXPECT_TRUE(Typed("", 0, false, "x").mParseError) << "nothing inserted, nothing cleared";
  EXPECT_FALSE(Typed("1", 1, true, "2").mSelectAll);
}

TEST(ValueEntry, SeedTextFollowsTheStepWhateverTheLocale)
{
  const ValueEntrySpec& threshold = *FindValueEntrySpec(0);
  const ValueEntrySpec& release = *FindValueEntrySpec(3);
  for (const char* locale : {"C", kFrenchLocale})
  {
    ScopedNumericLocale scoped(locale);
    if (!scoped.Active())
      continue;
    EXPECT_EQ(ValueEntrySeedText(-10.0, threshold), "-10.0") << locale;
    EXPECT_EQ(ValueEntrySeedText(-3.46, threshold), "-3.5") << locale;
    EXPECT_EQ(ValueEntrySeedText(80.0, release), "80") << locale;
  }
}
} // namespace
