#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config lld ccache
  qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-gtk-platformtheme
  libgl-dev libmodbus-dev mbpoll libwmf-dev libsmbclient-dev
  fonts-dejavu-core xvfb xauth poppler-utils
  python3-pymodbus python3-serial-asyncio socat ser2net
  libqt6sql6-psql libqt6sql6-sqlite postgresql
  fp-utils libchm-bin xdg-utils
  qt6-translations-l10n librsvg2-bin desktop-file-utils shared-mime-info libxml2-utils dpkg-dev
  qt6-charts-dev libqt6opengl6-dev
  libcups2-dev cups cups-client printer-driver-cups-pdf
  groff-base man-db appstream lintian
  clang libclang-rt-14-dev llvm-14
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
