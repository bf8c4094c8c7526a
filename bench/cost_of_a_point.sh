#!/bin/sh
# The cost of a point, whole processes side by side on the same data:
#   render   tessel-batch render of 21 series x N points, lines, 1600 x 1000
#            PNG, against Grace's gracebat drawing the very point lines of the
#            graph file (one file a series) to a 1600 x 1000 PNG: CPU seconds
#            (user + sys, all threads) and, on one core (taskset -c 0), wall
#            seconds, as ratios tessel / Grace;
#   memory   the peak resident memory of each above a 40 MiB base, in bytes a
#            point;
#   paper    tessel-batch print of the same chart to a PDF page against its
#            PNG render: the time ratio and the sizes written;
#   fit      tessel-batch fit --type 5 of a 1 000 000 x 2 data file against
#            numpy's loadtxt + polyfit of degree 5 of the same file.
# Each pair runs in turn, A B A B ..., after a warm-up of each; figures are
# medians of RUNS runs, ratios the medians of the pair-by-pair ratios
# (/usr/bin/time -v's accounting of each finished process).
#
# usage: bench/cost_of_a_point.sh [PATH/TO/tessel-batch]
#        SIZES="10000 100000" (points a series), RUNS=5, FIT_ROWS=1000000
# needs: grace (gracebat), python3 with numpy (apt-get install grace
#        python3-numpy), taskset, /usr/bin/time. The chart takes about 100
#        bytes a point of the temporary folder (the graph file and the
#        series' files).
set -eu

BATCH=${1:-build/bin/tessel-batch}
SIZES=${SIZES:-"10000 100000"}
RUNS=${RUNS:-5}
FIT_ROWS=${FIT_ROWS:-1000000}
BASE_BYTES=41943040 # 40 MiB

command -v gracebat >/dev/null || { echo "gracebat is not installed (apt-get install grace)" >&2; exit 2; }
command -v taskset >/dev/null || { echo "taskset is not installed (util-linux)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }
PYTHON=${PYTHON:-python3}
if ! "$PYTHON" -c 'import numpy' 2>/dev/null; then
    PYTHON=/usr/bin/python3
    "$PYTHON" -c 'import numpy' 2>/dev/null || { echo "numpy is not installed (apt-get install python3-numpy)" >&2; exit 2; }
fi
[ -x "$BATCH" ] || { echo "no tessel-batch at $BATCH" >&2; exit 2; }
BATCH=$(cd "$(dirname "$BATCH")" && pwd)/$(basename "$BATCH")

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# chart.gra: 21 noisy sine waves of $1 points, lines without markers, as
# Save Graph writes it; s1.dat .. s21.dat: the point lines of each series,
# byte for byte (CR LF line ends and all).
make_chart() {
    awk -v n="$1" 'BEGIN {
        srand(3)
        for (i = 1; i <= n; i++) {
            x = i * 100 / n
            printf "%.6f", x
            for (s = 1; s <= 21; s++) printf " %.6f", s + sin(x * (0.2 + s * 0.05)) + 0.3 * rand()
            printf "\r\n"
        }
    }' > chart.prn
    "$BATCH" convert chart.prn converted.gra
    rm -f chart.prn
    # Each series: its point count, its number, the point lines, then 15
    # lines of its settings, the second of them whether markers show ("1": no).
    awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
        NR == 1 { series = $1; print; next }
        done < series && state == 0 { count = $1; state = 1; print; next }
        state == 1 { left = count; state = (left > 0 ? 2 : 3); t = 0; s++; print; next }
        state == 2 { print; print > ("s" s ".dat"); if (--left == 0) { state = 3; t = 0 }; next }
        state == 3 { t++; print (t == 2 ? "1" : $0); if (t == 15) { state = 0; done++ }; next }
        { print }' converted.gra > chart.gra
    rm -f converted.gra
    printf 'PAGE SIZE 1600, 1000\n' > grace.bat
}

# One run of the command line $1 (words split as the shell splits them):
# appends "wall cpu peak_kB" to the file $2. /usr/bin/time counts in steps
# of 10 ms, so a command that takes less than a few tenths of a second is
# run REPEAT times in a row and the figures are those of one of them (the
# peak is the largest of any).
REPEAT=1
run_once() {
    /usr/bin/time -f '%e %U %S %M' -o time.txt \
        sh -c "i=0; while [ \$i -lt $REPEAT ]; do $1; i=\$((i + 1)); done" \
        >/dev/null 2>&1 </dev/null || true
    awk -v r="$REPEAT" '{ printf "%.4f %.4f %s\n", $1 / r, ($2 + $3) / r, $4 }' time.txt >> "$2"
}

# Runs $2 and $3 in turn RUNS times after a warm-up of each; a.txt and b.txt
# hold their figures.
pair() {
    rm -f a.txt b.txt
    run_once "$2" /dev/null
    run_once "$3" /dev/null
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        run_once "$2" a.txt
        run_once "$3" b.txt
        i=$((i + 1))
    done
}

# The median of column $1 of file $2.
median() {
    awk -v c="$1" '{ print $c }' "$2" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median of the pair-by-pair ratios of column $1 of a.txt over b.txt.
ratio() {
    paste -d ' ' a.txt b.txt | awk -v c="$1" '{ print ($(c + 3) > 0 ? $c / $(c + 3) : 0) }' |
        sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) printf "%.2f\n", v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Bytes a point above the base of a peak of $1 kB for $2 points.
per_point() {
    awk -v k="$1" -v n="$2" -v b="$BASE_BYTES" 'BEGIN { printf "%.1f", (k * 1024 - b) / n }'
}

echo "whole processes, medians of $RUNS runs, ratios pair by pair; $(nproc) processors"
for N in $SIZES; do
    make_chart "$N"
    POINTS=$((21 * N))
    REPEAT=$([ "$N" -lt 100000 ] && echo 10 || echo 1)
    FILES=$(i=1; while [ $i -le 21 ]; do printf 's%d.dat ' $i; i=$((i + 1)); done)
    TESSEL="$BATCH render chart.gra tessel.png --size 1600x1000 --screen 1600"
    GRACE="gracebat $FILES -batch grace.bat -hardcopy -hdevice PNG -printfile grace.png"
    echo
    echo "21 series x $N points ($POINTS), lines, 1600 x 1000"

    pair render "$TESSEL" "$GRACE"
    echo "  render, all cores:  tessel $(median 2 a.txt) CPU s, $(median 1 a.txt) s;" \
        "Grace $(median 2 b.txt) CPU s, $(median 1 b.txt) s"
    echo "    CPU seconds tessel / Grace:        $(ratio 2)"
    echo "    wall time tessel / Grace:          $(ratio 1)"
    TK=$(median 3 a.txt)
    GK=$(median 3 b.txt)
    echo "  memory: tessel peak $((TK / 1024)) MiB, $(per_point "$TK" "$POINTS") bytes a point above 40 MiB;" \
        "Grace $((GK / 1024)) MiB, $(per_point "$GK" "$POINTS")"

    pair pinned "taskset -c 0 $TESSEL" "taskset -c 0 $GRACE"
    echo "  render, one core:   tessel $(median 1 a.txt) s, Grace $(median 1 b.txt) s"
    echo "    wall time tessel / Grace:          $(ratio 1)"

    pair paper "$BATCH print chart.gra tessel.pdf" "$TESSEL"
    echo "  print to PDF: $(median 1 a.txt) s, $(median 2 a.txt) CPU s, $(wc -c < tessel.pdf) bytes;" \
        "PNG render $(median 1 b.txt) s, $(wc -c < tessel.png) bytes"
    echo "    print / PNG render, wall:          $(ratio 1)"
    echo "    print / PNG render, CPU:           $(ratio 2)"
    pair paper1 "taskset -c 0 $BATCH print chart.gra tessel.pdf" "taskset -c 0 $TESSEL"
    echo "    print / PNG render, one core:      $(ratio 1)"
    rm -f chart.gra s*.dat tessel.png tessel.pdf grace.png
done

# A quintic with noise; X and Y columns, as a data file is read.
REPEAT=1
awk -v n="$FIT_ROWS" 'BEGIN {
    srand(5)
    for (i = 1; i <= n; i++) {
        x = i * 4 / n - 2
        printf "%.6f %.6f\r\n", x, 1 + x * (0.5 + x * (-2 + x * (0.3 + x * (1 + 0.25 * x)))) + 0.1 * rand()
    }
}' > fit.prn
cat > fit.py <<'PY'
import sys
import numpy
D = numpy.loadtxt(sys.argv[1])
print(*numpy.polyfit(D[:, 0], D[:, 1], 5))
PY
pair fit "$BATCH fit --type 5 fit.prn" "$PYTHON fit.py fit.prn"
echo
echo "fit of $FIT_ROWS x 2, polynomial of order 5"
echo "  tessel $(median 1 a.txt) s, $(median 2 a.txt) CPU s; numpy $(median 1 b.txt) s, $(median 2 b.txt) CPU s"
echo "    wall time tessel / numpy:          $(ratio 1)"
echo "    CPU seconds tessel / numpy:        $(ratio 2)"
pair fit1 "taskset -c 0 $BATCH fit --type 5 fit.prn" "taskset -c 0 $PYTHON fit.py fit.prn"
echo "    wall time on one core:             $(ratio 1)"
