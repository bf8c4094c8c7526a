#!/usr/bin/env python3
"""Writes a graph file of SERIES series of ROWS rows each, for measuring how
long the program takes to open a large chart."""
import argparse
import math


def real(v):
    """A real field of 23 characters, as the program writes it."""
    if v == 0:
        return " 0.00000000000000E+0000"
    m, e = ("%.14E" % v).split("E")
    sign = "-" if e[0] == "-" else "+"
    field = m + "E" + sign + e[1:].lstrip("+-").zfill(4)
    return field if field.startswith("-") else " " + field


def count_in(low, high):
    """An argument type: a whole number from low to high."""

    def parse(text):
        try:
            value = int(text)
        except ValueError:
            raise argparse.ArgumentTypeError("%r is not a whole number" % text)
        if not low <= value <= high:
            raise argparse.ArgumentTypeError("%d is not in %d..%d" % (value, low, high))
        return value

    return parse


def arguments(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__,
        epilog="At the defaults the file is about 1 GB.")
    parser.add_argument("out", metavar="OUT", help="the graph file to write (.gra)")
    # The program's own limits: rows of a series, series of a chart.
    parser.add_argument("rows", metavar="ROWS", nargs="?", type=count_in(1, 1000000),
                        default=1000000, help="rows of each series (default 1000000)")
    parser.add_argument("series", metavar="SERIES", nargs="?", type=count_in(1, 21), default=21,
                        help="number of series (default 21)")
    return parser.parse_args(argv)


def write_graph(out, rows, count):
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


def main():
    args = arguments()
    write_graph(args.out, args.rows, args.series)


if __name__ == "__main__":
    main()
