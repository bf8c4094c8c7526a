#!/usr/bin/env bash
# Builds Tessel Graphics in build/ (Release) and makes its Debian package,
# build/tessel_<version>_amd64.deb, with CPack. Its dependencies are found by
# dpkg-shlibdeps from the libraries the programs link.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
(cd build && cpack -G DEB >/dev/null)
ls build/tessel_*_amd64.deb
