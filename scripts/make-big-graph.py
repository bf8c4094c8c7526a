#!/usr/bin/env python3
"""Writes a graph file of SERIES series of ROWS rows each, for measuring how
long the program takes to open a large chart: make-big-graph.py OUT [ROWS] [SERIES]."""
import math
import sys


def real(v):
    """A real field of 23 characters, as the program writes it."""
    if v == 0:
        return " 0.00000000000000E+0000"
    m, e = ("%.14E" % v).split("E")
    sign = "-" if e[0] == "-" else "+"
    field = m + "E" + sign + e[1:].lstrip("+-").zfill(4)
    return field if field.startswith("-") else " " + field


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    xs = [real(float(i)) for i in range(1, rows + 1)]
    with open(out, "w", newline="") as f:
        w = f.write
        w("%d\r\n" % count)
        for s in range(1, count + 1):
            w("%d\r\n%d\r\n" % (rows, s))
            w("".join(xs[i] + " " + real(s * math.sin(i * 0.001) + s * 0.5) + "\r\n"
                      for i in range(rows)))
            # axis, marks, style, title, fit flag, fit type, 7 coefficients,
            # print colour + 2, in domain
            w("0\r\n1\r\n1\r\nSeries %d\r\n1\r\n0\r\n" % s)
            w((real(0.0) + "\r\n") * 7)
            w("4\r\n0\r\n")
        w((real(0.0) + "\r\n") * 6)
        w("0\r\n0\r\n0\r\n")  # each axis scaled to its series
        w(real(0.0) + "\r\n")
        w("1\r\n1\r\n10\r\n1\r\n")
        w("5\r\n1\r\n5\r\n1\r\n5\r\n5\r\n5\r\n2\r\n2\r\n2\r\n")
        w("Big chart\r\n\r\n\r\nX\r\n\r\n\r\nY\r\n\r\n")


main()
