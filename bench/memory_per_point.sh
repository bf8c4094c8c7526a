#!/bin/bash
# The memory a point of a chart costs, as whole processes: the peak resident
# memory of `tessel-batch render` at 1600 x 1000 and of the program with the
# chart open on screen (offscreen platform), each over a base of 40 MB and
# divided by the points. A value is an 80-bit extended kept in 16 bytes, so a
# point (X and Y) takes at least 32 bytes.
#
# usage: bench/memory_per_point.sh [BUILD [ROWS [SERIES]]]
#   BUILD   the build folder (default build), ROWS and SERIES the chart
#           made by scripts/make-big-graph.py (default 1000000 and 21; the
#           file takes about 1 GB of the temporary folder while it runs)
set -eu
Here=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-build}
Rows=${2:-1000000}
Series=${3:-21}
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Chart=$Work/chart.gra
python3 "$Here/scripts/make-big-graph.py" "$Chart" "$Rows" "$Series"
Points=$((Rows * Series))

per_point() { # peak kB
    python3 -c "print('%.1f' % (($1 * 1024 - 40 * 2**20) / $Points))"
}

Render=$( { /usr/bin/time -f "%M" "$Build/bin/tessel-batch" render "$Chart" "$Work/out.png" \
    --size 1600x1000 >/dev/null; } 2>&1 | tail -1)
echo "tessel-batch render: peak $Render kB, $(per_point "$Render") bytes a point over 40 MB"

# The program: its peak once it has held still for four seconds.
mkdir -p "$Work/home"
HOME=$Work/home TESSEL_CONFIG=$Work/home/tessel.cfg QT_QPA_PLATFORM=offscreen \
    "$Build/bin/tessel" "$Chart" >/dev/null 2>&1 &
Program=$!
Peak=0
Still=0
for _ in $(seq 1 240); do
    sleep 0.5
    Now=$(awk '/VmHWM/ { print $2 }' "/proc/$Program/status" 2>/dev/null || true)
    [ -n "$Now" ] || break
    if [ "$Now" = "$Peak" ]; then Still=$((Still + 1)); else Still=0; fi
    Peak=$Now
    [ "$Still" -lt 8 ] || break
done
kill "$Program" 2>/dev/null || true
wait "$Program" 2>/dev/null || true
echo "tessel, chart on screen: peak $Peak kB, $(per_point "$Peak") bytes a point over 40 MB"
