#!/usr/bin/env bash
# Installs what the build, the program and the tests need, from Debian's packages.
# Only missing packages are installed; a machine that has them all is left untouched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev qt6-translations-l10n
  libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libxlsxwriter-dev zlib1g-dev libcups2-dev cups-daemon cups-client
  googletest libgtest-dev
  fonts-liberation2 fonts-dejavu-core poppler-utils unzip
  xvfb xauth x11-apps openbox xdotool x11-utils wmctrl
  faketime
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  # sudo drops the caller's environment: the non-interactive front end is passed through env.
  AS_ROOT=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then AS_ROOT=(sudo "${AS_ROOT[@]}"); fi
  echo "Installing: ${missing[*]}"
  "${AS_ROOT[@]}" apt-get update -qq
  "${AS_ROOT[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
