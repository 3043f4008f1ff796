#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dorvane closed as a user closes it while its read is held by a volume that does not answer, or
# answers slowly: on an X server of its own with a window manager (Xvfb, openbox), its drive a FUSE
# volume of the test's own. Run by scripts/test-desktop inside a mount namespace of its own.
#
#   closing.sh DORVANE HELPERS [--report]    HELPERS: the folder of desktop_stallfs and desktop_closewatch
#   closing.sh --wine DORVANE.EXE HELPERS [--report]
#
# Each case: the window shown, the directory "Warten" reached with the keys (Down onto the drive, Right,
# Down), the volume sees the read, then the close (under Wine also the WM_CLOSE and SC_CLOSE that
# Windows posts, through tests/desktop/winclose.cpp beside the program); the window must be gone within 3 s and the process
# ended within 10 s (generous: both take milliseconds). The times measured are printed; --report
# prints them without judging.
set -euo pipefail

wine=
if [ "${1:-}" = --wine ]; then
  wine=1
  shift
fi
program=$1 helpers=$2
report=${3:-}
caption="TreeView/ListView Control zur Darstellung von Verzeichnis/Dateistrukturen"
work=$(mktemp -d)
pids=()
failed=0
source "$(dirname "${BASH_SOURCE[0]}")/closecase.sh"

finish() {
  local p
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  [ -z "$wine" ] || "$wineserver" -k 2>/dev/null || true
  for m in "$work"/mnt-*; do fusermount3 -u -z "$m" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# until COMMAND... succeeds, at most SECONDS
until_true() {
  local seconds=$1 start=$SECONDS
  shift
  until "$@"; do
    [ $((SECONDS - start)) -lt "$seconds" ] || return 1
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
until_true 20 test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
until_true 20 wmctrl -m >/dev/null 2>&1

if [ -n "$wine" ]; then
  export WINEPREFIX=$work/wine WINEDEBUG=-all
  wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  "$wine64" wineboot -i >/dev/null 2>&1
fi

n=0
# close_case MODE HOW: MODE --never or "--slow 700"; HOW wm-delete, alt-f4 or wmctrl
close_case() {
  local mode=$1 how=$2 label
  n=$((n + 1))
  local mnt=$work/mnt-$n
  mkdir -p "$mnt"
  # shellcheck disable=SC2086
  "$helpers/desktop_stallfs" "$mnt" $mode >"$work/fs-$n.out" 2>"$work/fs-$n.err" &
  local fs=$!
  pids+=("$fs")
  until_true 10 test -e "$mnt/liesmich.txt"
  local app
  if [ -n "$wine" ]; then
    # the volume as drive D:, the program started there
    rm -f "$WINEPREFIX/dosdevices/d:"
    ln -s "$mnt" "$WINEPREFIX/dosdevices/d:"
    # the next process of the prefix sees the letter
    "$wineserver" -k 2>/dev/null || true
    (cd "$mnt" && exec "$wine64" "$program" >"$work/app-$n.log" 2>&1) &
  else
    (cd "$mnt" && QT_QPA_PLATFORM=xcb exec "$program" >"$work/app-$n.log" 2>&1) &
  fi
  app=$!
  pids+=("$app")
  local win
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "$caption" | head -n1)
  # the keys again while they were lost (a window not yet taking them): past "Warten" there is no row
  local tries=0
  until grep -q held "$work/fs-$n.out" || [ $tries -ge 10 ]; do
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    xdotool key --delay 200 Down Right Down
    tries=$((tries + 1))
    until_true 1 grep -q held "$work/fs-$n.out" || true
  done
  if ! until_true 20 grep -q held "$work/fs-$n.out"; then
    echo "FAIL $mode $how: the read of Warten never began"
    failed=1
    return
  fi
  local closer=()
  case $how in
    wm-delete) closer=(wm-delete) ;;
    alt-f4) closer=(run xdotool key alt+F4) ;;
    wmctrl) closer=(run wmctrl -i -c "$win") ;;
    # Windows' own: the WM_CLOSE the taskbar posts, the window menu's SC_CLOSE (the helper's start
    # under Wine counts in the time)
    post | syscommand) closer=(run "$wine64" "$(dirname "$program")/desktop_winclose.exe" "$how" "$caption") ;;
  esac
  local pid=$app
  # under Wine the window's process is the Windows program's, not the wine loader's
  [ -z "$wine" ] || pid=$(xdotool getwindowpid "$win" 2>/dev/null || echo "$app")
  local result gone ended
  result=$("$helpers/desktop_closewatch" "$win" "$pid" "${closer[@]}" || true)
  label="${mode#--} read, $how"
  echo "$label: $result"
  gone=$(sed -n 's/.*window gone after \([0-9]*\) ms.*/\1/p' <<<"$result")
  ended=$(sed -n 's/.*ended after \([0-9]*\) ms.*/\1/p' <<<"$result")
  judge_close "$label" "$gone" "$ended"
  end_case
}

ways=(wm-delete alt-f4 wmctrl)
[ -z "$wine" ] || ways+=(post syscommand)
for mode in --never "--slow 700"; do
  for how in "${ways[@]}"; do
    close_case "$mode" "$how"
  done
done
exit $failed
