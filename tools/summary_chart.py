#!/usr/bin/env python3
"""Chart of the summary of what S is left with in the puzzle without a bound:
per decade of the sum, the share of its sums meeting condition 1 that leave S
with 0, 1, 2, ... decompositions passing condition 2.

Usage: tools/summary_chart.py [--limit L] [--lowest N] [--program PATH | --from FILE] OUTPUT.png
Runs `sumprod-mapa --cuentas --resumen --csv --menor N L` (built in build/
unless --program says otherwise), or reads that output saved in FILE (a long
run's, e.g. kept with --continuar), then has gnuplot (Debian `gnuplot-nox`)
draw one line per decade: the share of its sums against the number of
decompositions, both on logarithmic scales (0 shown at 0.5).
"""
import argparse
import collections
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--limit", type=int, default=100000)
    parser.add_argument("--lowest", type=int, default=3, choices=(2, 3))
    parser.add_argument("--program", default=str(ROOT / "build" / "sumprod-mapa"))
    parser.add_argument("--from", dest="saved", help="a saved summary in CSV, instead of a run")
    args = parser.parse_args()
    if not shutil.which("gnuplot"):
        sys.exit("needs gnuplot: apt-get install gnuplot-nox")
    if args.saved:
        text = pathlib.Path(args.saved).read_text()
    else:
        command = [args.program, "--cuentas", "--resumen", "--csv", "--menor", str(args.lowest),
                   str(args.limit)]
        text = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout.decode()
    decades = collections.OrderedDict()
    for line in text.splitlines()[1:]:
        first, last, passing, sums = (int(field) for field in line.split(","))
        decades.setdefault((first, last), []).append((passing, sums))
    largest = max(last for _, last in decades)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        plots = []
        for k, ((first, last), rows) in enumerate(decades.items()):
            if first < 100:
                continue  # too few sums to say anything
            total = sum(sums for _, sums in rows)
            data = tmp / f"decade{k}.dat"
            data.write_text("".join(f"{passing if passing else 0.5} {sums / total}\n"
                                    for passing, sums in rows))
            plots.append(f"'{data}' using 1:2 with linespoints pt 7 ps 0.4 "
                         f"title 'sums {first}-{last} ({total})'")
        script = f"""
set terminal png size 900,600
set output '{pathlib.Path(args.output).resolve()}'
set title 'Sums leaving S with n decompositions that pass condition 2, per decade (up to {largest})'
set xlabel 'n, decompositions passing condition 2 (0 drawn at 0.5)'
set ylabel 'share of the decade''s sums meeting condition 1'
set logscale xy
set grid
set key top right
plot {', '.join(plots)}
"""
        subprocess.run(["gnuplot"], input=script.encode(), check=True)


if __name__ == "__main__":
    main()
