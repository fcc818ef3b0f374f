#pragma once

namespace iplug
{

// Opening a web address in the user's browser, from the UI thread, without ever waiting on it.

/** True for an address this module agrees to hand to the browser: "https://" (scheme in any case)
 *  followed by a host, at most 2048 bytes, with no spaces, control characters or bytes beyond
 *  ASCII. */
bool IsOpenableWebAddress(const char* url);

/** True when the system has a network interface that is up and not the loopback. */
bool HasNetworkConnection();

/** Starts `program url` found through PATH with posix_spawnp (no shell), its standard input on
 *  /dev/null and none of the host's other file descriptors; does not wait for it. The child is
 *  reaped later by ReapWebOpeners. False when it could not be started. */
bool SpawnWebOpener(const char* program, const char* url);

/** Collects the exit status of every opener that has ended, without blocking. Returns how many
 *  are still running. */
int ReapWebOpeners();

/** Opens url with xdg-open when it is openable and the system reports a network connection;
 *  false otherwise. Never blocks. */
bool OpenWebAddress(const char* url);

} // namespace iplug
