#!/bin/sh
# Draws one chart of 21 series x 10 000 points, lines and points, 1600 x 1000
# pixels, with Debian's gnuplot (pngcairo) and with tessel-batch render, and
# times both whole processes the same way: hyperfine when it is installed,
# otherwise a loop around each command timed with date +%s%N.
#
# usage: bench/gnuplot_compare.sh [PATH/TO/tessel-batch]   (RUNS=n, default 10)
set -eu

BATCH=${1:-build/bin/tessel-batch}
RUNS=${RUNS:-10}
command -v gnuplot >/dev/null || { echo "gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 2; }
[ -x "$BATCH" ] || { echo "no tessel-batch at $BATCH" >&2; exit 2; }
BATCH=$(cd "$(dirname "$BATCH")" && pwd)/$(basename "$BATCH")

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# One X column and 21 Y columns; the Open command makes a series of each.
awk 'BEGIN {
    for (i = 1; i <= 10000; i++) {
        x = i * 0.01
        printf "%.6f", x
        for (s = 1; s <= 21; s++) printf " %.6f", s + sin(x * (0.2 + s * 0.05))
        printf "\r\n"
    }
}' > data.prn
"$BATCH" convert data.prn chart.gra

cat > chart.gp <<'GP'
set terminal pngcairo size 1600,1000
set output 'gnuplot.png'
set key off
plot for [s=2:22] 'data.prn' using 1:s with linespoints pointinterval 1
GP

GNUPLOT_CMD="gnuplot chart.gp"
TESSEL_CMD="$BATCH render chart.gra tessel.png --size 1600x1000 --screen 1600"

# Milliseconds, mean over RUNS, of one command.
time_loop() {
    sh -c "$1" >/dev/null 2>&1 # warm-up
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        sh -c "$1" >/dev/null 2>&1
        i=$((i + 1))
    done
    end=$(date +%s%N)
    echo $(( (end - start) / RUNS / 1000000 ))
}

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "$RUNS" --export-csv times.csv -n gnuplot "$GNUPLOT_CMD" \
        -n tessel "$TESSEL_CMD" >/dev/null
    GNUPLOT_MS=$(awk -F, '$1 == "gnuplot" { printf "%d", $2 * 1000 }' times.csv)
    TESSEL_MS=$(awk -F, '$1 == "tessel" { printf "%d", $2 * 1000 }' times.csv)
    HOW="hyperfine, $RUNS runs"
else
    GNUPLOT_MS=$(time_loop "$GNUPLOT_CMD")
    TESSEL_MS=$(time_loop "$TESSEL_CMD")
    HOW="date loop, $RUNS runs"
fi

[ -s gnuplot.png ] && [ -s tessel.png ] || { echo "a picture is missing" >&2; exit 1; }
echo "21 series x 10000 points, lines and points, 1600x1000 ($HOW)"
echo "gnuplot pngcairo:     $GNUPLOT_MS ms"
echo "tessel-batch render:  $TESSEL_MS ms"
awk -v t="$TESSEL_MS" -v g="$GNUPLOT_MS" 'BEGIN { printf "ratio tessel/gnuplot: %.2f\n", (g > 0 ? t / g : 0) }'
