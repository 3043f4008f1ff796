# SPDX-License-Identifier: MIT
# Sourced by closing.sh and closing-wayland.sh: what both do at the end of one case. They set
# $report (empty, or --report), $failed, and for each case $app (the program's pid), $fs (the
# volume's server) and $mnt (its mount point).

# judge_close LABEL GONE ENDED: the times seen (ms, empty when it never happened) against the rule:
# the window goes within 3 s and the program ends within 10 s (generous: both take milliseconds).
judge_close() {
  local label=$1 gone=$2 ended=$3
  if [ -z "$report" ] && { [ -z "$gone" ] || [ "$gone" -gt 3000 ] || [ -z "$ended" ] || [ "$ended" -gt 10000 ]; }; then
    echo "FAIL $label: the window must go within 3 s and the program end within 10 s"
    failed=1
  fi
}

# end_case: the program and its volume ended, the volume unmounted
end_case() {
  kill "$app" 2>/dev/null || true
  # the volume's end lets a call left behind in it come back (a thread of the read never answered
  # is still inside)
  kill -KILL "$fs" 2>/dev/null || true
  wait "$fs" 2>/dev/null || true
  fusermount3 -u -z "$mnt" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
