#!/usr/bin/env python3
"""Chart of the map of every bound: each solution as a bar over log SM, and the
number of solutions against SM.

Usage: tools/map_chart.py [--limit L] [--program PATH] OUTPUT.png
Runs `sumprod-mapa --csv L` (built in build/ unless --program says otherwise),
then has gnuplot (Debian `gnuplot-nox`) draw two panels on a log scale of SM:
above, each pair from the first to the last bound at which it is the solution,
those still solutions at L apart from those that vanished before it; below, how
many solutions there are at each SM.
"""
import argparse
import csv
import io
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def read_map(program, limit):
    """The map's rows: (x, y, w, v, from, to or None)."""
    text = subprocess.run([str(program), "--csv", str(limit)], check=True,
                          stdout=subprocess.PIPE).stdout.decode()
    rows = []
    for row in csv.DictReader(io.StringIO(text)):
        to = int(row["hasta"]) if row["hasta"] else None
        rows.append((int(row["x"]), int(row["y"]), int(row["suma"]), int(row["producto"]),
                     int(row["desde"]), to))
    return rows


def counts(rows, limit):
    """(SM, solutions from that SM on) at every SM where the count changes."""
    changes = {}
    for *_, first, last in rows:
        changes[first] = changes.get(first, 0) + 1
        if last is not None and last < limit:
            changes[last + 1] = changes.get(last + 1, 0) - 1
    steps, solutions = [(6, 0)], 0
    for bound in sorted(changes):
        solutions += changes[bound]
        steps.append((bound, solutions))
    steps.append((limit, solutions))
    return steps


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--limit", type=int, default=2147483647)
    parser.add_argument("--program", default=str(ROOT / "build" / "sumprod-mapa"))
    args = parser.parse_args()
    if not shutil.which("gnuplot"):
        sys.exit("needs gnuplot: apt-get install gnuplot-nox")
    rows = read_map(args.program, args.limit)
    # Bars stacked in the order the pairs appear.
    ordered = sorted(rows, key=lambda r: (r[4], r[2]))
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        lasting, vanished = tmp / "lasting.dat", tmp / "vanished.dat"
        with open(lasting, "w") as keep, open(vanished, "w") as gone:
            for rank, (x, y, w, v, first, last) in enumerate(ordered, 1):
                out = keep if last is None else gone
                out.write(f"{first} {last if last is not None else args.limit} {rank}\n")
        steps = tmp / "counts.dat"
        steps.write_text("".join(f"{b} {n}\n" for b, n in counts(rows, args.limit)))
        n_gone = sum(1 for r in rows if r[5] is not None)
        script = f"""
set terminal png size 900,1200
set output '{pathlib.Path(args.output).resolve()}'
set multiplot title 'Solutions of the puzzle for every bound SM up to {args.limit}'
set size 1,0.68
set origin 0,0.3
set logscale x
set format x '10^{{%L}}'
set xrange [50:{args.limit * 1.5}]
set grid
set key top left
set ylabel 'pairs, in the order they appear'
set yrange [0:{len(rows) + 1}]
plot '{lasting}' using 1:3:($2-$1):(0) with vectors nohead lc rgb '#1f5fa8' title 'still a solution at the limit ({len(rows) - n_gone})', \\
     '{vanished}' using 1:3:($2-$1):(0) with vectors nohead lc rgb '#d03020' title 'vanished again ({n_gone})'
set size 1,0.3
set origin 0,0
set ylabel 'solutions at SM'
set xlabel 'bound SM'
set yrange [0:*]
plot '{steps}' using 1:2 with steps lc rgb '#1f5fa8' notitle
unset multiplot
"""
        subprocess.run(["gnuplot"], input=script.encode(), check=True)


if __name__ == "__main__":
    main()
