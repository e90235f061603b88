#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql pgbouncer
  libuemf-dev libwmf-bin libwmf-dev qt6-svg-dev xclip poppler-utils imagemagick
  qt6-charts-dev librsvg2-bin libqcustomplot-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev libqt6sql6-sqlite
  xvfb xauth openbox x11-utils xdotool xdg-utils
  weston qt6-wayland
  desktop-file-utils dpkg-dev lintian appstream
  clang libclang-rt-14-dev
  dbus-daemon at-spi2-core python3-pyatspi
  fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
