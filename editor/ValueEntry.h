#pragma once

// Inline value entry: the text that opens it, the characters it takes and its opening for a knob.
// The typed text is read by ParseValueWithUnits (core), the parser behind the host's text fields.

#include "core/ValueEntryParsing.h"

#include <cstddef>
#include <string>

struct NumericEditorState;
class QuorvelKnob;
class TalvernQuorvel;

// At most this many characters can be typed into the box.
inline constexpr size_t kMaxValueEntryCharacters = 12;

/** Inserts one typed character at the caret: "," becomes "."; only "%", "+", "-", ".", the digits
 *  and ":" are taken, anything else is dropped; with everything selected the text is replaced,
 *  otherwise a character beyond kMaxValueEntryCharacters is dropped. An insertion clears the parse
 *  error. */
void FilterNumericChar(NumericEditorState& state, char c);

/** The text the box opens with: the plain value with one decimal when the step is below 1, else
 *  none, always with "." as the separator. */
std::string ValueEntrySeedText(double plain, const ValueEntrySpec& spec);

/** The plug-in a knob edits: its delegate, once it is attached; null before. */
TalvernQuorvel* KnobPlug(const QuorvelKnob& knob);

/** Opens value entry on knob (a double-click on its read-out), unless it is a gain zone, entry is
 *  already open or the parameter is locked. The stepped parameters open the knob's choice menu
 *  with the current choice checked (FET Ratio in knob order: 4:1, 8:1, 12:1, 20:1, ALL); every
 *  other parameter opens the box over the read-out, seeded with its plain value, all selected, and
 *  takes the keyboard focus from the host while the box is open. */
void OpenValueEntry(QuorvelKnob* knob);
