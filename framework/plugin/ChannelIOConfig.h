#pragma once

#include <vector>

namespace iplug
{

/** One accepted channel layout: main input channels, side-chain input channels, output channels. */
struct ChannelIOConfig
{
  int mainInputs = 0;
  int sidechainInputs = 0;
  int outputs = 0;

  bool operator==(const ChannelIOConfig&) const = default;
};

/** Parses a list such as "1-1 2-2 1.1-1": "main[.sidechain]-outputs" separated by spaces.
 *  Malformed entries are skipped. */
std::vector<ChannelIOConfig> ParseChannelIOConfigs(const char* text);

} // namespace iplug
