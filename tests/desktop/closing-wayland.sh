#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dorvane closed by a Wayland compositor while its read is held by a volume that does not answer,
# or answers slowly: a headless sway of its own, its drive a FUSE volume of the test's own. Run by
# scripts/test-desktop as root inside a mount namespace of its own.
#
#   closing-wayland.sh DORVANE HELPERS [--report]    HELPERS: the folder of desktop_stallfs
#
# sway refuses to run as root: it runs as nobody, with a runtime directory of its own; dorvane (root)
# reaches its socket by path. Each case: the window shown, the directory "Warten" reached with the
# keys (Down onto the drive, Right, Down; a virtual keyboard, wtype), the volume sees the read, then
# `swaymsg kill`, the compositor's close of the focused window; the window must be gone from sway's
# tree within 3 s and the process ended within 10 s (generous: both take milliseconds). The times
# measured are printed; --report prints them without judging. Where sway does not start, the test
# says so and is skipped.
set -euo pipefail

program=$1 helpers=$2
report=${3:-}
work=$(mktemp -d)
# sway's, which nobody must reach: not inside the work folder, which only root may enter
runtime=$(mktemp -d)
pids=()
failed=0
source "$(dirname "${BASH_SOURCE[0]}")/closecase.sh"

finish() {
  local p
  # quiet: the shell's word on the helpers it kills here
  exec 2>/dev/null
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for m in "$work"/mnt-*; do fusermount3 -u -z "$m" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" "$runtime"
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

# microseconds now (bash's clock, whatever the locale's decimal sign)
now_us() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((10#$t))
}

# the process's main thread has exited: a zombie (also while a thread stuck in the volume keeps the
# group), or gone
has_ended() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [ "${stat:0:1}" = Z ] || [ "${stat:0:1}" = X ]
}

# sway's tree lists a window of process PID
is_listed() {
  swaymsg -t get_tree 2>/dev/null | grep -q "\"pid\": $1,"
}

chown nobody:nogroup "$runtime"
chmod 700 "$runtime"
cat >"$runtime/config" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1280x1024
EOF
chown nobody:nogroup "$runtime/config"
env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 setpriv --reuid=nobody --regid=nogroup --clear-groups sway -c "$runtime/config" \
  >"$work/sway.log" 2>&1 &
sway=$!
pids+=("$sway")
# its display's socket (the first name free in its runtime directory)
display_socket() {
  local s
  for s in "$runtime"/wayland-*; do
    [ ! -S "$s" ] || { echo "$s"; return 0; }
  done
  return 1
}
# ready: its display and its control socket are there; or it has ended
sway_ready() {
  ! kill -0 "$sway" 2>/dev/null || { compgen -G "$runtime/sway-ipc.*.sock" >/dev/null && display_socket >/dev/null; }
}
if ! until_true 20 sway_ready || ! kill -0 "$sway" 2>/dev/null; then
  echo "test-desktop: Wayland skipped (a headless sway did not start here: $(tail -n1 "$work/sway.log"))"
  exit 0
fi
SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n1)
export SWAYSOCK
until_true 20 swaymsg -t get_version >/dev/null 2>&1
# dorvane and wtype as root, each with a runtime directory of root's own, reach sway's display by path
mkdir -m 700 "$work/runtime"
WAYLAND_DISPLAY=$(display_socket)
export XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY
unset DISPLAY

n=0
# close_case MODE: --never or "--slow 700"
close_case() {
  local mode=$1 label="${1#--} read, swaymsg kill"
  n=$((n + 1))
  local mnt=$work/mnt-$n
  mkdir -p "$mnt"
  # shellcheck disable=SC2086
  "$helpers/desktop_stallfs" "$mnt" $mode >"$work/fs-$n.out" 2>"$work/fs-$n.err" &
  local fs=$!
  pids+=("$fs")
  until_true 10 test -e "$mnt/liesmich.txt"
  (cd "$mnt" && QT_QPA_PLATFORM=wayland exec "$program" >"$work/app-$n.log" 2>&1) &
  local app=$!
  pids+=("$app")
  if ! until_true 60 is_listed "$app"; then
    echo "FAIL $label: no window of dorvane in sway's tree"
    sed 's/^/  /' "$work/app-$n.log"
    failed=1
    kill "$app" 2>/dev/null || true
    return
  fi
  # the keys again while they were lost (a window not yet taking them): past "Warten" there is no row
  local tries=0
  until grep -q held "$work/fs-$n.out" || [ $tries -ge 10 ]; do
    swaymsg "[pid=$app] focus" >/dev/null 2>&1 || true
    wtype -d 200 -k Down -k Right -k Down 2>/dev/null || true
    tries=$((tries + 1))
    until_true 1 grep -q held "$work/fs-$n.out" || true
  done
  if ! until_true 20 grep -q held "$work/fs-$n.out"; then
    echo "FAIL $label: the read of Warten never began"
    failed=1
    kill "$app" 2>/dev/null || true
    return
  fi
  swaymsg "[pid=$app] focus" >/dev/null 2>&1 || true
  local start gone='' ended='' result
  start=$(now_us)
  swaymsg kill >/dev/null || echo "$label: swaymsg kill failed"
  # at most 30 s each, as the X11 cases wait
  while [ -z "$gone" ] && [ $(($(now_us) - start)) -lt 30000000 ]; do
    is_listed "$app" || gone=$((($(now_us) - start) / 1000))
  done
  while [ -z "$ended" ] && [ $(($(now_us) - start)) -lt 30000000 ]; do
    if has_ended "$app"; then ended=$((($(now_us) - start) / 1000)); else sleep 0.001; fi
  done
  result="window not gone"
  [ -z "$gone" ] || result="window gone after $gone ms"
  if [ -n "$ended" ]; then result+=", process ended after $ended ms"; else result+=", process not ended"; fi
  echo "$label: $result"
  judge_close "$label" "$gone" "$ended"
  end_case
}

for mode in --never "--slow 700"; do
  close_case "$mode"
done
exit $failed
