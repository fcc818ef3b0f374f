#pragma once

namespace iplug
{

/** Hosts told apart by their application name. Only the hosts something depends on are listed. */
enum EHost
{
  kHostUninit = -2,
  kHostUnknown = -1,
  kHostPreSonus = 26,
};

/** Host identifier for an application name (UTF-8, any case); kHostUnknown when none matches. */
EHost LookUpHost(const char* applicationName);

} // namespace iplug
