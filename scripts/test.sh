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
# The benchmark is run by hand only; built here, it keeps up with the program's code.
cmake --build build --target tarvik_bench
export QT_QPA_PLATFORM=offscreen
cd build
# A skipped test makes its program count as skipped in ctest's summary; here is why.
skipped() { grep -h '^SKIPPED ' Testing/Temporary/LastTest.log 2>/dev/null || true; }
ctest --output-on-failure -j "$(nproc)"
skipped
# Once more with the machine's date early in next year. The tests put the program's clock on a
# day of their own; whatever still reads the machine's date (the engine, a fixture that forgot
# the clock) sees the faked one, so such a test fails the day it is written, not on New Year's
# Day. The monotonic clock, which timers use, is left alone.
next_year=$(( $(date +%Y) + 1 ))
echo "Again, with the date set to ${next_year}-01-04 10:00:00:"
faketime -m --exclude-monotonic "${next_year}-01-04 10:00:00" ctest --output-on-failure -j "$(nproc)"
skipped
