#!/usr/bin/env bash
# Installs what is missing, builds the program (and only what it needs: no
# tests, benchmarks or batch tool) in build/ and starts Tessel Graphics. Any
# arguments go to the program (a graph file to open, for instance).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tessel
exec build/bin/tessel "$@"
