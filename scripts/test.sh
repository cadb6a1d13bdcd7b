#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-floors.sh
# Under CI (the CI variable set, as .ci/run does) a compiler warning fails the build.
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j "$(nproc)"
