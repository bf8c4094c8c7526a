#!/usr/bin/env bash
# Installs what is missing, checks that no layer includes one it may not use and
# that the sources are formatted, builds everything from scratch in build/, runs
# every test and makes and checks the Debian package; then builds the core and
# render layers with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs their tests again there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-layers.sh
./scripts/check-format.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# Side by side, one test per core; the tests marked RUN_SERIAL (the kill loop
# and the others that time processes or threads) run alone.
ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"
# The Debian package: made by CPack from this build, then its contents, its
# desktop and AppStream files and the unpacked tessel-batch are checked.
(cd build && cpack -G DEB >/dev/null)
./scripts/check-package.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSEL_SANITIZE=ON -DTESSEL_WITH_QT=OFF -DTESSEL_BUILD_BENCH=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$jobs"
