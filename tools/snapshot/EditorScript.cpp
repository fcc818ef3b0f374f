/*
 * Turns a script into a list of editor events. Items are parted by semicolons, each a verb and its
 * arguments, as in "drag 65,540,0,-40,shift; key RETURN". ParseEditorScript splits the script and
 * ParseEvent reads one item at a time; the first bad item ends the parse with a message that
 * quotes it, and the events read before it stay in the list.
 */
#include "EditorScript.h"

#include "framework/graphics/VirtualKeyCodes.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
std::string Trimmed(const std::string& text)
{
  size_t first = 0;
  size_t last = text.size();
  // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast.
  while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
    ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
    --last;
  return text.substr(first, last - first);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the last character so that the final part is stored too. "1,,2" gives three
  // parts with an empty one in the middle, and an empty text gives one empty part.
  for (size_t i = 0; i <= text.size(); ++i)
  {
    if (i == text.size() || text[i] == separator)
    {
      parts.push_back(Trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

// Locale-independent, and only a whole finite number.
bool ParseNumber(const std::string& text, float& out)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars takes no leading plus sign, so it is stepped over here.
  if (begin != end && *begin == '+')
    ++begin;
  const auto result = std::from_chars(begin, end, out);
  // The end check refuses trailing text such as "12px"; isfinite refuses "inf" and "nan", which
  // from_chars reads.
  return result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

// Returns 0 for an unknown key, which ParseEvent reports as an error. Names are matched in
// capitals only and come first, then single letters or digits, then numeric codes from 1 to 255.
// So "5" is the digit key, code 0x35, while "0x05" is code 5.
int KeyByName(const std::string& name)
{
  static const std::pair<const char*, int> kNames[] = {
    {"RETURN", iplug::kVK_RETURN}, {"ENTER", iplug::kVK_RETURN}, {"ESCAPE", iplug::kVK_ESCAPE},
    {"TAB", iplug::kVK_TAB},       {"BACK", iplug::kVK_BACK},     {"BACKSPACE", iplug::kVK_BACK},
    {"DELETE", iplug::kVK_DELETE}, {"SPACE", iplug::kVK_SPACE},   {"LEFT", iplug::kVK_LEFT},
    {"RIGHT", iplug::kVK_RIGHT},   {"UP", iplug::kVK_UP},         {"DOWN", iplug::kVK_DOWN},
    {"HOME", iplug::kVK_HOME},     {"END", iplug::kVK_END},
  };
  for (const auto& [text, vk] : kNames)
    if (name == text)
      return vk;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0])); // the letter and digit codes are their ASCII
  int vk = 0;
  const bool hex = name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X');
  const char* begin = name.data() + (hex ? 2 : 0);
  const char* end = name.data() + name.size();
  const auto result = std::from_chars(begin, end, vk, hex ? 16 : 10);
  if (result.ec != std::errc() || result.ptr != end || vk <= 0 || vk > 0xFF)
    return 0;
  return vk;
}

bool ParseEvent(const std::string& text, EditorEvent& event, std::string& error)
{
  const size_t space = text.find_first_of(" \t");
  const std::string verb = text.substr(0, space);
  // The test for npos matters: substr would throw on it when the verb stands alone.
  const std::string rest = space == std::string::npos ? std::string() : Trimmed(text.substr(space));
  using EKind = EditorEvent::EKind;

  if (verb == "key")
  {
    event.kind = EKind::kKey;
    // Only the first colon separates, so "A::" is the key A with the text ":". The text cannot
    // contain a semicolon, which ends the item.
    const size_t colon = rest.find(':');
    event.virtualKey = KeyByName(rest.substr(0, colon));
    if (colon != std::string::npos)
      event.text = rest.substr(colon + 1);
    if (event.virtualKey == 0 || event.text.size() > 4)
    {
      error = "key expects VK[:TEXT] with a known key and at most four bytes of text: " + text;
      return false;
    }
    return true;
  }

  struct Form
  {
    const char* verb;
    EKind kind;
    size_t numbers;
    bool shiftAllowed;
  };
  static const Form kForms[] = {{"move", EKind::kMove, 2, false},         {"click", EKind::kClick, 2, false},
                                {"dblclick", EKind::kDoubleClick, 2, false}, {"drag", EKind::kDrag, 4, true},
                                {"wheel", EKind::kWheel, 3, true}};
  for (const Form& form : kForms)
  {
    if (verb != form.verb)
      continue;
    std::vector<std::string> args = Split(rest, ',');
    // The word counts only as one extra argument after the full set of numbers: "wheel
    // 10,20,1,shift" has 3 + 1. After a click it stays in the list and fails the count below.
    if (form.shiftAllowed && args.size() == form.numbers + 1 && args.back() == "shift")
    {
      event.shift = true;
      args.pop_back();
    }
    float values[4] = {};
    // A wrong count keeps the loop from running, so values is not overrun. Its size of 4 is the
    // largest count in kForms and must grow with it.
    bool ok = args.size() == form.numbers;
    for (size_t i = 0; ok && i < args.size(); ++i)
      ok = ParseNumber(args[i], values[i]);
    if (!ok)
    {
      error = std::string(form.verb) + " expects " + std::to_string(form.numbers) + " numbers"
            + (form.shiftAllowed ? " and an optional shift" : "") + ": " + text;
      return false;
    }
    event.kind = form.kind;
    event.x = values[0];
    event.y = values[1];
    if (form.kind == EKind::kDrag)
    {
      event.dX = values[2];
      event.dY = values[3];
    }
    if (form.kind == EKind::kWheel)
      event.notches = values[2];
    return true;
  }
  error = "unknown event: " + text;
  return false;
}
} // namespace

bool ParseEditorScript(const std::string& script, std::vector<EditorEvent>& events, std::string& error)
{
  for (const std::string& part : Split(script, ';'))
  {
    // Skips what a trailing or doubled semicolon leaves, so an empty script succeeds and adds
    // nothing.
    if (part.empty())
      continue;
    EditorEvent event;
    if (!ParseEvent(part, event, error))
      return false;
    events.push_back(event);
  }
  return true;
}
