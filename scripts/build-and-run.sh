#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts Tessel Graphics. Any
# arguments go to the program (a graph file to open, for instance).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
exec build/bin/tessel "$@"
