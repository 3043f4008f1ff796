# SPDX-License-Identifier: MIT
# Shared by scripts/run, scripts/test and scripts/bench: install what the build needs, then build.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$top/build}

packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libglib2.0-dev libgl-dev fonts-dejavu-core shared-mime-info qt6-translations-l10n tzdata)
# scripts/test-package: the validators, the package tools and a virtual X server with a window manager
packages+=(desktop-file-utils appstream lintian dpkg-dev file xvfb x11-utils openbox)
# scripts/test-fuzz: clang with libFuzzer and the sanitizers' run-time
packages+=(clang libclang-rt-14-dev)
# the AT-SPI event test: a D-Bus session of its own, the accessibility bus, pyatspi and X key presses
packages+=(dbus-daemon dbus-bin at-spi2-core python3-pyatspi xdotool)
# the FUSE volume with a folder that stops answering, for the drive letter that hangs under Wine
packages+=(libfuse3-dev fuse3)
# the helpers of scripts/test-desktop (Xlib), there before the suite's build is first configured
packages+=(libx11-dev wmctrl)

# scripts/test-desktop: a real X server with a window manager, wmctrl, a FUSE volume of its own, Xlib;
# a headless sway, Qt's Wayland plugin and a virtual keyboard (wtype), sway started as nobody (setpriv)
desktop_packages=(xvfb openbox xdotool wmctrl x11-utils libx11-dev libfuse3-dev fuse3 sway qt6-wayland wtype util-linux)

# only scripts/bench needs these: the slow file system, callgrind and the tools it is timed against
# scripts/windows-qt, scripts/build-windows and the Windows suite under Wine
windows_packages=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools ninja-build dpkg-dev wine64 wine fonts-wine nsis xvfb xdotool fonts-dejavu-core)

bench_packages=(libfuse3-dev fuse3 valgrind libglib2.0-bin findutils coreutils)

# ensure_packages [NAME...]: the names given, else the build's packages
ensure_packages() {
  local wanted=("$@") missing=() p
  [ ${#wanted[@]} -gt 0 ] || wanted=("${packages[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  # a machine whose package lists are empty needs one update first
  if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]; then
    "${sudo[@]}" apt-get update
  fi
  if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  build_in "$build_dir" "$@"
}

# build_in DIR [-DOPTION=…]… [--target T…]: a build of its own in DIR with these cache options.
# OSTELION_WERROR=ON in the environment (CI sets it) makes every compiler warning an error.
build_in() {
  local dir=$1 options=()
  shift
  while [ $# -gt 0 ] && [ "${1#-D}" != "$1" ]; do
    options+=("$1")
    shift
  done
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DOSTELION_WERROR="${OSTELION_WERROR:-OFF}" "${options[@]}" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "$@"
}
