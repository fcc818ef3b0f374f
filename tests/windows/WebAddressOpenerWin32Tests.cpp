// Only https addresses reach the shell; anything that could name a program, a file or a command
// line is refused before ShellExecute is asked.
#include "framework/platform/WebAddressOpener.h"

#include <gtest/gtest.h>

TEST(WebAddressOpener, RefusesAllButHttpsBeforeTheShell)
{
  const char* const refused[] = {
    nullptr,
    "",
    "http://talvern.example",
    "file:///C:/Windows/System32/calc.exe",
    "C:\\Windows\\System32\\calc.exe",
    "calc.exe",
    "javascript:alert(1)",
    "https://",
    "https://talvern.example/a b",
    "https://talvern.example/\" & calc.exe",
  };
  for (const char* url : refused)
    EXPECT_FALSE(iplug::OpenWebAddress(url)) << (url ? url : "(null)");
}
