#!/usr/bin/env bash
# Installs the Debian packages Tessel Graphics needs to build and test,
# only those that are missing. Needs root (or sudo) when something is missing.
# With --fuzz it installs instead what the fuzzing build needs (fuzz/run.sh):
# clang with its libFuzzer and sanitizer runtimes.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    libgtest-dev
    libbenchmark-dev
    qt6-base-dev
    qt6-svg-dev
    # the batch tool compresses its PNG pictures with zlib
    zlib1g-dev
    # pdftotext: the tests read the text of the PDF files written
    poppler-utils
    fonts-liberation
    clang-format
    xvfb
    xauth
    # the Debian package: CPack's dependency search and the package checks
    dpkg-dev
    file
    desktop-file-utils
    appstream
    shared-mime-info
)

fuzz_packages=(
    cmake
    ninja-build
    clang-14
    libclang-rt-14-dev
)

case "${1:-}" in
    "") ;;
    --fuzz) packages=("${fuzz_packages[@]}") ;;
    *)
        echo "usage: $0 [--fuzz]" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        exec sudo "$0" "$@"
    fi
    echo "install-deps: these packages are missing: ${missing[*]}" >&2
    echo "install-deps: run this script as root to install them (apt-get needs root)." >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
