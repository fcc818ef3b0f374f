#pragma once

namespace iplug
{

// Opening a web address in the user's browser, from the UI thread, without ever waiting on it.

/** True for an address this module agrees to hand to the browser: "https://" (scheme in any case)
 *  followed by a host, at most 2048 bytes, with no spaces, control characters or bytes beyond
 *  ASCII. */
bool IsOpenableWebAddress(const char* url);

/** True when the system reports a network connection (Linux: an interface that is up and not
 *  the loopback; Windows: what InternetGetConnectedState reports). */
bool HasNetworkConnection();

/** Linux: starts `program url` found through PATH with posix_spawnp (no shell), its standard
 *  input on /dev/null and none of the host's other file descriptors; does not wait for it. The
 *  child is reaped later by ReapWebOpeners. False when it could not be started. */
bool SpawnWebOpener(const char* program, const char* url);

/** Linux: collects the exit status of every opener that has ended, without blocking. Returns how
 *  many are still running (Windows: none ever are). */
int ReapWebOpeners();

/** Opens url when it is openable and the system reports a network connection (Linux: with
 *  xdg-open; Windows: through the shell's handler for https); false otherwise. Never waits for
 *  the browser. */
bool OpenWebAddress(const char* url);

} // namespace iplug
