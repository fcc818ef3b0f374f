#include "WebAddressOpener.h"

#include <string>

#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

namespace iplug
{

bool HasNetworkConnection()
{
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

// The shell hands the address to the browser and leaves no child process of ours to collect.
int ReapWebOpeners()
{
  return 0;
}

bool OpenWebAddress(const char* url)
{
  if (!IsOpenableWebAddress(url) || !HasNetworkConnection())
    return false;
  // The address is plain ASCII by now, so each byte is one UTF-16 unit. It goes to the handler
  // registered for https as a document to open: no command line is built from it.
  const std::wstring wide(url, url + std::char_traits<char>::length(url));
  const auto result = reinterpret_cast<INT_PTR>(
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success with any value above 32.
  return result > 32;
}

} // namespace iplug
