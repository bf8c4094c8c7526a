#!/bin/sh
# Fits NIST's StRD nonlinear sets (tests/reference/nist-nonlinear) with
# Debian's gnuplot `fit`, from both of NIST's starting points, and prints per
# set and start the fewest correct digits (LRE, capped at NIST's 11) among
# the parameters and among their standard errors, then how many fits reach
# LRE >= 8 on every parameter and >= 6 on every standard error.
#
# usage: bench/nist_nonlinear_gnuplot.sh [FIT_LIMIT [MAXITER]]
#   FIT_LIMIT: gnuplot's relative change of the sum of squares at which fit
#   stops (its default 1e-5); MAXITER its iteration limit (default: none).
set -eu

LIMIT=${1:-1e-5}
MAXITER=${2:-0}
command -v gnuplot >/dev/null || { echo "gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 2; }
SETS=$(cd "$(dirname "$0")/../tests/reference/nist-nonlinear" && pwd)
WORK=$(mktemp -d)
# KEEP=1 keeps the scripts and outputs (their folder is printed last).
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

# The models as gnuplot writes them (the same text as the NIST files).
model() {
    case $1 in
    Misra1a) echo 'b1*(1-exp(-b2*x))' ;;
    Chwirut2) echo 'exp(-b1*x)/(b2+b3*x)' ;;
    Lanczos3) echo 'b1*exp(-b2*x) + b3*exp(-b4*x) + b5*exp(-b6*x)' ;;
    Gauss1) echo 'b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + b6*exp( -(x-b7)**2 / b8**2 )' ;;
    DanWood) echo 'b1*x**b2' ;;
    Kirby2) echo '(b1 + b2*x + b3*x**2) / (1 + b4*x + b5*x**2)' ;;
    ENSO) echo 'b1 + b2*cos( 2*pi*x/12 ) + b3*sin( 2*pi*x/12 ) + b5*cos( 2*pi*x/b4 ) + b6*sin( 2*pi*x/b4 ) + b8*cos( 2*pi*x/b7 ) + b9*sin( 2*pi*x/b7 )' ;;
    MGH17) echo 'b1 + b2*exp(-x*b4) + b3*exp(-x*b5)' ;;
    MGH09) echo 'b1*(x**2+x*b2) / (x**2+x*b3+b4)' ;;
    Thurber) echo '(b1 + b2*x + b3*x**2 + b4*x**3) / (1 + b5*x + b6*x**2 + b7*x**3)' ;;
    esac
}

printf 'gnuplot %s, FIT_LIMIT %s, MAXITER %s\n' "$(gnuplot --version | cut -d' ' -f2-)" "$LIMIT" "$MAXITER"
printf '%-9s %5s %12s %12s\n' set start "LRE params" "LRE SEs"
Good8=0
Good6=0
Total=0
for Name in Misra1a Chwirut2 Lanczos3 Gauss1 DanWood Kirby2 ENSO MGH17 MGH09 Thurber; do
    File=$SETS/$Name.dat
    # x y columns from the data lines (y first, then x, after the last "Data:").
    awk '/^Data:/ { n = NR } { line[NR] = $0 } END {
        for (i = n + 1; i <= NR; i++) { split(line[i], f); if (f[2] != "") print f[2], f[1] } }' \
        "$File" >"$WORK/$Name.xy"
    awk '$1 ~ /^b[0-9]+$/ && $2 == "=" && NF == 6 { print $1, $3, $4, $5, $6 }' "$File" >"$WORK/$Name.par"
    Names=$(awk '{ printf "%s%s", sep, $1; sep = "," }' "$WORK/$Name.par")
    for Start in 1 2; do
        Col=$((Start + 1))
        {
            echo "set print '-'"
            echo "set fit quiet"
            echo "set fit logfile '/dev/null'"
            echo "set fit errorvariables"
            echo "set fit limit $LIMIT"
            [ "$MAXITER" -gt 0 ] && echo "set fit maxiter $MAXITER"
            echo "f(x) = $(model "$Name")"
            awk -v c="$Col" '{ printf "%s = %s\n", $1, $c }' "$WORK/$Name.par"
            echo "fit f(x) '$WORK/$Name.xy' using 1:2 via $(echo "$Names" | tr ',' ' ' | sed 's/ /,/g')"
            awk '{ printf "print sprintf(\"%s %%.17e %%.17e\", %s, %s_err)\n", $1, $1, $1 }' "$WORK/$Name.par"
        } >"$WORK/fit.gp"
        if gnuplot "$WORK/fit.gp" >"$WORK/out" 2>"$WORK/$Name-$Start.err"; then
            Result=$(awk 'NR == FNR { cert[$1] = $4; sd[$1] = $5; next }
                function lre(c, t) { if (c == t) return 11; d = c - t; if (d < 0) d = -d;
                    if (t < 0) t = -t; r = d / t; if (r == 0) return 11; v = -log(r) / log(10);
                    return v > 11 ? 11 : v }
                { p = lre($2, cert[$1]); s = lre($3, sd[$1]);
                  if (n == 0 || p < mp) mp = p; if (n == 0 || s < ms) ms = s; n++ }
                END { printf "%.1f %.1f", mp, ms }' "$WORK/$Name.par" "$WORK/out")
        else
            Result="failed failed"
        fi
        set -- $Result
        printf '%-9s %5s %12s %12s\n' "$Name" "$Start" "$1" "$2"
        Total=$((Total + 1))
        if [ "$1" != failed ]; then
            awk -v p="$1" 'BEGIN { exit !(p >= 8) }' && Good8=$((Good8 + 1))
            awk -v s="$2" 'BEGIN { exit !(s >= 6) }' && Good6=$((Good6 + 1))
        fi
    done
done
printf 'parameters with LRE >= 8: %d of %d fits; standard errors with LRE >= 6: %d of %d\n' \
    "$Good8" "$Total" "$Good6" "$Total"
if [ -n "${KEEP:-}" ]; then echo "kept in $WORK"; fi
