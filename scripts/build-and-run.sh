#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the program with the
# given arguments (the batch tool until the windows arrive).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
if [ $# -eq 0 ]; then
    set -- fit --type 2 --at 2.5 examples/quadratic.prn
fi
exec build/bin/tessel-batch "$@"
