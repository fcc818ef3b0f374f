#!/usr/bin/env bash
# Adds a deb-src entry for every Debian package source apt already uses (same addresses, suites
# and components), so that `apt-get source` finds the sources of the installed versions. Does
# nothing when apt already has deb-src entries. Run as root, or as a user who may use sudo.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
TARGET=/etc/apt/sources.list.d/talvern-deb-src.sources

shopt -s nullglob
lists=()
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  if [ -f "$list" ]; then lists+=("$list"); fi
done
sources=(/etc/apt/sources.list.d/*.sources)
if grep -qsE '^[[:space:]]*deb-src[[:space:]]' "${lists[@]}" /dev/null \
  || grep -qsE '^Types:.*deb-src' "${sources[@]}" /dev/null; then
  exit 0
fi

entries=""
# One-line entries: "deb [options] URI suite components".
for list in "${lists[@]}"; do
  while read -r type rest; do
    [ "$type" = "deb" ] || continue
    options=""
    if [[ $rest == \[* ]]; then options=${rest%%]*}; options=${options#[}; rest=${rest#*] }; fi
    read -r uri suite components <<< "$rest"
    entries+="Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suite"$'\n'"Components: $components"$'\n'
    for option in $options; do
      case "$option" in signed-by=*) entries+="Signed-By: ${option#signed-by=}"$'\n' ;; esac
    done
    entries+=$'\n'
  done < "$list"
done
# deb822 entries: each stanza whose Types holds deb, again as deb-src.
for file in "${sources[@]}"; do
  entries+=$(awk '
    function flush() { if (isDeb && !disabled) printf "%s\n", stanza; stanza = ""; isDeb = 0; disabled = 0 }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ { if ($0 ~ /(^|[[:space:]])deb([[:space:]]|$)/) isDeb = 1; stanza = stanza "Types: deb-src\n"; next }
    /^Enabled:[[:space:]]*no/ { disabled = 1 }
    { stanza = stanza $0 "\n" }
    END { flush() }' "$file")$'\n'
done

if [ -z "${entries//[[:space:]]/}" ]; then
  echo "apt-deb-src: no Debian package source found to pair with a deb-src entry" >&2
  exit 1
fi
printf '%s' "$entries" | $SUDO tee "$TARGET" >/dev/null
$SUDO apt-get update -qq
