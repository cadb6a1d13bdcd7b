#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target Tarvik
exec ./build/bin/Tarvik "$@"
