#!/usr/bin/env bash
# Builds the station benchmark and runs it: a five-year and a one-year station generated
# into databases the program made, the slow operations timed in the program and their
# statements in isql. Not part of the tests. Arguments go to tarvik_bench
# (--years 5,1 --rounds 5 --keep FOLDER --reuse).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The station generator is a Python script.
if ! command -v python3 >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y python3; else sudo apt-get install -y python3; fi
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tarvik_bench
export QT_QPA_PLATFORM=offscreen
exec build/bin/tarvik_bench --generator scripts/bench/gen-station.py "$@"
