#!/usr/bin/env bash
# Installs what the build, the program and the tests need, from Debian's packages.
# Only missing packages are installed; a machine that has them all is left untouched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev
  libxlsxwriter-dev
  googletest libgtest-dev
  fonts-liberation2 fonts-dejavu-core poppler-utils
  xvfb xauth x11-apps
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
