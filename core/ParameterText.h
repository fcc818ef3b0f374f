#pragma once

// What a text typed for one of the plug-in's parameters means: the reader behind a host's text
// fields (getParamValueByString) and the tools' settings. Continuous values go through the same
// parser as the editor's inline value entry.

#include <string_view>

namespace iplug
{
class IParam;
}

/** The plain value of a text typed for parameter param (EParams index), declared as info:
 *  - continuous: a number with or without its unit or a scaled form of it, read as the inline value
 *    entry reads it: clamped to the range and brought to the step grid;
 *  - switches and choices: one of their texts, in any case; a choice whose texts are numbers also
 *    by that number, with or without its unit ("4" and "4:1" are 4:1, "0.1 s" is 100 ms); the
 *    others also by their whole index ("1" is on, and OPTO).
 *  False, with plainOut unchanged, when the text means none of these. */
bool ParamValueFromText(int param, const iplug::IParam& info, std::string_view text, double& plainOut);
