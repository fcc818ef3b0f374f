#pragma once

#include <cstdint>

namespace iplug
{

/** What a plug-in tells the framework about itself at construction. */
struct IPlugConfig
{
  int nParams = 0;
  int nPresets = 1;
  const char* channelIOStr = "2-2";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  std::int32_t vendorVersion = 0;
  std::int32_t uniqueID = 0;
  std::int32_t mfrID = 0;
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0;
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  bool plugHostResize = false;
  int plugMinWidth = 0;
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  const char* bundleID = "";
  const char* appGroupID = "";
};

/** What the module hands each new instance; nothing is needed on this platform. */
struct InstanceInfo
{
};

} // namespace iplug
