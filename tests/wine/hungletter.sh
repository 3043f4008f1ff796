#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tests/wine/hungletter.sh STALLFS WINDOWS_BIN: the drive list of the Windows build, under Wine, beside a
# drive letter whose Win32 calls never come back. In a mount namespace and a Wine prefix of its own,
# H: goes onto a folder of a FUSE volume (STALLFS, tests/wine/stallfs.cpp) that stops answering once
# the prefix is up, L: onto a live folder of the same volume; tst_windrivelist.exe then starts, opens
# the list and picks drives while GetDriveTypeW on H: waits in the kernel. Its calls on H: end only
# when the volume's server does, so the test is let finish first and the server ended after it.
# Prints the test's report (with its figures: start, opening, pick); exits with its failure count.
set -euo pipefail
if [ "${1-}" != --inside ]; then
  # a FUSE volume and a mount namespace of its own need root and the kernel's FUSE device
  if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ]; then
    echo "hungletter: SKIP: needs root and /dev/fuse for the volume that stops answering" >&2
    exit 0
  fi
  exec unshare -m --propagation private "$0" --inside "$@"
fi
shift
stallfs=$(realpath "$1")
bin=$(realpath "$2")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

WINEPREFIX=$(mktemp -d)
export WINEPREFIX
mnt=$(mktemp -d)
report=$(mktemp --suffix=.txt)
fs=
test_pid=
xvfb=
finish() {
  [ -z "$fs" ] || kill "$fs" 2>/dev/null || true
  [ -z "$fs" ] || wait "$fs" 2>/dev/null || true
  umount -l "$mnt" 2>/dev/null || true
  [ -z "$test_pid" ] || kill "$test_pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$report"
  rmdir "$mnt" 2>/dev/null || true
}
trap finish EXIT

# an X server of its own, if there is one, for the program's real window; the prefix's desktop
# process, which starts with the prefix, needs it from the start
xvfb=
unset DISPLAY
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  exec {display_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb=$!
  if read -r -t 20 display <&"$display_fd"; then
    export DISPLAY=:$display
  fi
fi

STALLFS_LATER=1 "$stallfs" "$mnt" --hold statfs 2>/dev/null &
fs=$!
for _ in $(seq 100); do
  mountpoint -q "$mnt" && break
  sleep 0.1
done
mountpoint -q "$mnt" || { echo "hungletter: the FUSE volume did not mount" >&2; exit 1; }

"$top/scripts/wine-test" --prepare
ln -s "$mnt/stall" "$WINEPREFIX/dosdevices/h:"
ln -s "$mnt/live" "$WINEPREFIX/dosdevices/l:"
# the prefix's services look at every letter as its server starts; after that, H: stops answering
"$wineserver" -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1
kill -USR1 "$fs"

windows_report="Z:${report//\//\\}"
started=$(date +%s%N)
(cd "$bin" && OSTELION_HUNG_LETTER=h OSTELION_LIVE_LETTER=l exec "$wine" tst_windrivelist.exe -o "$windows_report,txt" \
  </dev/null >/dev/null 2>&1) &
test_pid=$!
# the report's last line is written once every test function has run
for _ in $(seq 600); do
  grep -q '^\*\*\*\*\*\*\*\*\* Finished testing' "$report" 2>/dev/null && break
  kill -0 "$test_pid" 2>/dev/null || break
  sleep 0.2
done
echo "hungletter: the test ran $(( ($(date +%s%N) - started) / 1000000 )) ms beside the hung letter"

# the program itself, on the X server: the time until its window shows
if [ -n "${DISPLAY-}" ]; then
  started=$(date +%s%N)
  (cd "$bin" && exec "$wine" dorvane.exe -platform windows </dev/null >/dev/null 2>&1) &
  program_pid=$!
  shown=
  for _ in $(seq 600); do
    if xdotool search --name 'TreeView/ListView Control' >/dev/null 2>&1; then
      shown=$(( ($(date +%s%N) - started) / 1000000 ))
      break
    fi
    sleep 0.1
  done
  if [ -n "$shown" ]; then
    echo "hungletter: dorvane.exe showed its window $shown ms after it was started, beside the hung letter"
  else
    echo "hungletter: dorvane.exe showed no window within 60 s beside the hung letter" >&2
    program_failed=1
  fi
  kill "$program_pid" 2>/dev/null || true
fi

# its calls on H: come back (failed) once the volume's server has gone
kill "$fs" 2>/dev/null || true
wait "$fs" 2>/dev/null || true
fs=
status=0
wait "$test_pid" || status=$?
test_pid=
tr -d '\r' <"$report"
grep -q '^Totals: .* 0 failed' <(tr -d '\r' <"$report") || [ "$status" -ne 0 ] || status=1
[ -z "${program_failed-}" ] || [ "$status" -ne 0 ] || status=1
exit "$status"
