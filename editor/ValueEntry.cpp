#include "ValueEntry.h"

#include "NumericEditorState.h"
#include "ValueFormatting.h"

#include <algorithm>
#include <cstring>

namespace
{
bool IsEntryCharacter(char c)
{
  return (c >= '0' && c <= '9') || c == '%' || c == '+' || c == '-' || c == '.' || c == ':';
}
} // namespace

void FilterNumericChar(NumericEditorState& state, char c)
{
  if (c == ',')
    c = '.';
  if (!IsEntryCharacter(c))
    return;
  if (state.mSelectAll)
  {
    state.mText.clear();
    state.mCaret = 0;
    state.mSelectAll = false;
  }
  else if (state.mText.size() >= kMaxValueEntryCharacters)
    return;
  const size_t caret = std::min(state.mCaret, state.mText.size());
  state.mText.insert(caret, 1, c);
  state.mCaret = caret + 1;
  state.mParseError = false;
}

std::string ValueEntrySeedText(double plain, const ValueEntrySpec& spec)
{
  char buffer[32];
  FormatFixed(plain, spec.mStep < 1.0 ? 1 : 0, false, buffer, sizeof(buffer));
  // The printer ignores the locale already; the box holds "." whatever prints the value.
  std::replace(buffer, buffer + std::strlen(buffer), ',', '.');
  return buffer;
}
