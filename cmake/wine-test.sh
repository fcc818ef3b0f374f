#!/usr/bin/env bash
# Runs the Windows build's test programs under Wine, each run in a fresh prefix of its own making
# (a temporary folder), never the user's ~/.wine, with Wine's own messages off.
#
#   wine-test.sh start STATE          makes a fresh prefix and records it in the file STATE
#   wine-test.sh run STATE PROGRAM... runs a program in the recorded prefix, without a display
#   wine-test.sh stop STATE           ends that prefix's Wine processes and removes the prefix
#   wine-test.sh alone PROGRAM...     all three in one, for a program that needs the display of
#                                     the caller (run it under xvfb-run)
set -euo pipefail

# Mono and Gecko are neither needed nor installed; Wine must not offer to fetch them.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

start_prefix() {
  local prefix
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/tq-wine-prefix.XXXXXX")
  WINEPREFIX=$prefix wineboot --init >/dev/null 2>&1
  # The prefix is ready once its first server has gone; the next one starts with the caller's
  # environment, display included.
  WINEPREFIX=$prefix wineserver --wait
  echo "$prefix"
}

stop_prefix() {
  local prefix=$1
  case "$prefix" in
    */tq-wine-prefix.*) ;;
    *) echo "wine-test: refusing to remove '$prefix'" >&2; return 1 ;;
  esac
  WINEPREFIX=$prefix wineserver --kill >/dev/null 2>&1 || true
  rm -rf "$prefix"
}

case "${1:-}" in
  start)
    state=${2:?state file}
    if [ -f "$state" ]; then stop_prefix "$(cat "$state")" || true; fi
    mkdir -p "$(dirname "$state")"
    start_prefix > "$state"
    ;;
  run)
    state=${2:?state file}
    shift 2
    WINEPREFIX=$(cat "$state") exec env -u DISPLAY -u WAYLAND_DISPLAY wine "$@"
    ;;
  stop)
    state=${2:?state file}
    if [ -f "$state" ]; then stop_prefix "$(cat "$state")"; rm -f "$state"; fi
    ;;
  alone)
    shift
    prefix=$(start_prefix)
    status=0
    WINEPREFIX=$prefix wine "$@" || status=$?
    stop_prefix "$prefix"
    exit $status
    ;;
  *)
    echo "usage: wine-test.sh start|run|stop STATE [PROGRAM...] | alone PROGRAM..." >&2
    exit 2
    ;;
esac
