/*
 * Starts a browser helper as a child process and collects it later without blocking.
 * OpenWebAddress checks the address and the network, then calls SpawnWebOpener, which records the
 * child's pid in a list shared with ReapWebOpeners. A mutex guards that list, and ended children
 * are collected both on request and before each new start.
 */
#include "WebAddressOpener.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace iplug
{
namespace
{
std::mutex gOpenersMutex;
std::vector<pid_t>& Openers()
{
  static std::vector<pid_t> openers;
  return openers;
}

// The caller must hold gOpenersMutex. It waits on each recorded pid rather than on any child, so
// the host's own children are not collected here. With WNOHANG, waitpid gives 0 while a child
// still runs, so that entry stays; the index advances only when nothing was erased, because
// erasing moves the next pid into the current slot.
int ReapLocked()
{
  std::vector<pid_t>& openers = Openers();
  for (size_t i = 0; i < openers.size();)
  {
    int status = 0;
    const pid_t result = waitpid(openers[i], &status, WNOHANG);
    // ECHILD: the host reaps children itself; the child is not ours to wait for any more.
    if (result == openers[i] || (result < 0 && errno != EINTR))
      openers.erase(openers.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return static_cast<int>(openers.size());
}
} // namespace

bool HasNetworkConnection()
{
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  bool connected = false;
  // Stops at the first match. An interface can appear once per address, and an entry may have a
  // null ifa_addr, which is tested before it is read.
  for (ifaddrs* entry = list; entry && !connected; entry = entry->ifa_next)
  {
    const unsigned flags = entry->ifa_flags;
    connected = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6) &&
                (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return connected;
}

bool SpawnWebOpener(const char* program, const char* url)
{
  if (!program || !url)
    return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0)
  {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The host's sockets, pipes and devices are not the browser's business.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The host may block or ignore signals; the child starts with the defaults.
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t defaults;
  sigfillset(&defaults);
  // The dispositions of these two signals cannot be changed, so they are left out of the set to
  // reset.
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* argv[] = {const_cast<char*>(program), const_cast<char*>(url), nullptr};
  pid_t pid = 0;
  std::lock_guard<std::mutex> lock(gOpenersMutex);
  ReapLocked();
  const int result = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0)
    return false;
  Openers().push_back(pid);
  return true;
}

int ReapWebOpeners()
{
  std::lock_guard<std::mutex> lock(gOpenersMutex);
  return ReapLocked();
}

bool OpenWebAddress(const char* url)
{
  if (!IsOpenableWebAddress(url) || !HasNetworkConnection())
    return false;
  return SpawnWebOpener("xdg-open", url);
}

} // namespace iplug
