/*
 * Splits a list of channel layouts at whitespace and turns each well-formed word into one entry,
 * in list order, by cutting it at its first dash and the left part at its first dot and putting
 * each piece through the same count check.
 */
#include "ChannelIOConfig.h"

#include <charconv>
#include <sstream>
#include <string>

namespace iplug
{
namespace
{
bool ParseCount(const std::string& text, int& count)
{
  if (text.empty())
    return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
  // Parsing must reach the end of the text, so "2x" fails, and so does the "1-2" left over from
  // the word "2-1-2".
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && count >= 0 && count <= 64;
}
} // namespace

std::vector<ChannelIOConfig> ParseChannelIOConfigs(const char* text)
{
  std::vector<ChannelIOConfig> configs;
  if (!text)
    return configs;
  std::istringstream words{std::string(text)};
  std::string word;
  while (words >> word)
  {
    const size_t dash = word.find('-');
    if (dash == std::string::npos)
      continue;
    std::string input = word.substr(0, dash);
    ChannelIOConfig config;
    const size_t dot = input.find('.');
    if (dot != std::string::npos)
    {
      if (!ParseCount(input.substr(dot + 1), config.sidechainInputs))
        continue;
      input = input.substr(0, dot);
    }
    if (!ParseCount(input, config.mainInputs) || !ParseCount(word.substr(dash + 1), config.outputs))
      continue;
    configs.push_back(config);
  }
  return configs;
}

} // namespace iplug
