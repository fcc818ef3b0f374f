/*
 * Tests which web addresses may be opened and how they are handed to an external program. The
 * address check and the refusals need no process. The spawn tests run a small shell script in
 * place of a browser opener, which writes down what it was given, and collect the finished child
 * through ReapWebOpeners().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/WebAddressOpener.h"

namespace
{
namespace fs = std::filesystem;
using namespace iplug;

TEST(WebAddressOpener, OpensOnlyPlainHttpsAddresses)
{
  struct Case
  {
    const char* url;
    bool openable;
  };
  // 20 characters of prefix plus 2100 make 2120, too long to be accepted. The string has to
  // outlive the table, which stores its c_str().
  const std::string longAddress = "https://example.com/" + std::string(2100, 'a');
  const Case cases[] = {
    {"https://talvern.example/quorvel", true},
    {"HTTPS://example.com", true},
    {"https://example.com/a?b=c&d=e#f", true},
    {"http://example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"https://", false},
    {"https:///path", false},
    {"https://exa mple.com", false},
    {"https://example.com/\n--help", false},
    {"https://ex\xC3\xA9mple.com", false},
    {" https://example.com", false},
    {"", false},
    {nullptr, false},
    {longAddress.c_str(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOpenableWebAddress(c.url), c.openable) << (c.url ? c.url : "(null)");
}

TEST(WebAddressOpener, RefusesBeforeStartingAnything)
{
  EXPECT_FALSE(OpenWebAddress("http://example.com"));
  EXPECT_FALSE(OpenWebAddress(nullptr));
}

class WebOpenerSpawn : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id keeps test programs running at the same time out of each other's folder.
    mFolder = fs::temp_directory_path() / ("tq-web-opener-" + std::to_string(getpid()));
    fs::create_directories(mFolder);
    mScript = mFolder / "fake-opener";
    mOutput = mFolder / "opened.txt";
    // The script writes the argument count and the first argument to a .part file and then renames
    // it, so opened.txt appears complete. The temporary stream closes at the end of this
    // statement; Linux refuses to execute a file that is still open for writing.
    std::ofstream(mScript) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << mOutput.string() << ".part'\nmv '"
                           << mOutput.string() << ".part' '" << mOutput.string() << "'\n";
    fs::permissions(mScript, fs::perms::owner_all);
  }
  void TearDown() override
  {
    // The script may still be writing, so the folder is deleted after the wait.
    WaitForOpeners();
    fs::remove_all(mFolder);
  }
  static int WaitForOpeners()
  {
    int running = ReapWebOpeners();
    // Waits for at most about five seconds and returns how many children are still running.
    for (int i = 0; i < 500 && running > 0; ++i)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      running = ReapWebOpeners();
    }
    return running;
  }

  fs::path mFolder;
  fs::path mScript;
  fs::path mOutput;
};

TEST_F(WebOpenerSpawn, PassesTheAddressAsOneArgumentWithoutAShellAndReapsTheChild)
{
  const char* url = "https://example.com/a;b&c=$(touch${IFS}/tmp/x)'q";
  ASSERT_TRUE(SpawnWebOpener(mScript.c_str(), url));
  EXPECT_EQ(WaitForOpeners(), 0) << "the child is reaped without anyone waiting for it";
  std::ifstream in(mOutput);
  std::string count;
  std::string argument;
  std::getline(in, count);
  std::getline(in, argument);
  // A shell would have split or expanded this address; one unchanged argument shows that none was
  // involved.
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, url);
}

TEST_F(WebOpenerSpawn, ReportsAProgramThatCannotStart)
{
  EXPECT_FALSE(SpawnWebOpener((mFolder / "missing-opener").c_str(), "https://example.com"));
  EXPECT_FALSE(SpawnWebOpener(nullptr, "https://example.com"));
  // A failed start must leave no child behind to be collected.
  EXPECT_EQ(ReapWebOpeners(), 0);
}

} // namespace
