#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the whole suite under them. Any report fails the run.
#
#   bash scripts/sanitize.sh              # build, then every test program
#   bash scripts/sanitize.sh -R network   # extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_SANITIZE=ON \
  -DTARVIK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan -j "${JOBS:-4}"

# detect_leaks=0: Qt and the Firebird client and engine are not built with the sanitizer.
#   They keep what they allocate until the process ends (the engine's pools, Qt's plugin
#   and font caches, the client's thread buffers), and LeakSanitizer would report it at
#   every program's end; a true leak of ours would be lost among those reports.
# verify_asan_link_order=0: the client library loads the engine and its plugins with
#   dlopen; the check must not stop a program over libraries loaded after the runtime.
# halt_on_error=1, abort_on_error=1: the first fault ends the program with its report, and
#   ctest shows the program's whole output.
export ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0:halt_on_error=1:abort_on_error=1"
# Undefined behaviour ends the program (the build also stops recovering from it).
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

cd build-asan
start=$(date +%s)
status=0
ctest --output-on-failure -j "${JOBS:-4}" "$@" || status=$?
echo "sanitize: the suite ran in $(( $(date +%s) - start )) s under the sanitizers"
exit $status
