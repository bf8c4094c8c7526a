#!/usr/bin/env bash
# Fails when a C++ source (src/, tests/, fuzz/, bench/ and the top folder)
# is not as clang-format makes it with the committed .clang-format, and
# shows where. Different clang-format versions format a few constructs
# differently: this is the one of Debian 12 (clang-format 14), which
# install-deps.sh installs. CLANG_FORMAT names another binary.
# To mend: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

mapfile -d '' files < <(
    {
        find src tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0
        find . -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    } | sort -z
)

if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "check-format: these sources are not formatted with .clang-format" \
        "($("$clang_format" --version)); run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} sources formatted with .clang-format"
