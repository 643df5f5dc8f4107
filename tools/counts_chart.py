#!/usr/bin/env python3
"""Chart of what S is left with in the puzzle without a bound: for every sum
that meets condition 1, how many of its decompositions pass condition 2.

Usage: tools/counts_chart.py [--limit L] [--program PATH] OUTPUT.png
Runs `sumprod-mapa --cuentas --csv L` (built in build/ unless --program says
otherwise), then has gnuplot (Debian `gnuplot-nox`) draw each sum as a point;
the sums with exactly one, the solutions, stand out in red.
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--limit", type=int, default=20000)
    parser.add_argument("--program", default=str(ROOT / "build" / "sumprod-mapa"))
    args = parser.parse_args()
    if not shutil.which("gnuplot"):
        sys.exit("needs gnuplot: apt-get install gnuplot-nox")
    text = subprocess.run([args.program, "--cuentas", "--csv", str(args.limit)], check=True,
                          stdout=subprocess.PIPE).stdout.decode()
    rows = [line.split(",") for line in text.splitlines()[1:]]
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        many, one = tmp / "many.dat", tmp / "one.dat"
        many.write_text("".join(f"{w} {n}\n" for w, n in rows if n != "1"))
        one.write_text("".join(f"{w} {n}\n" for w, n in rows if n == "1"))
        solutions = sum(1 for _, n in rows if n == "1")
        script = f"""
set terminal png size 900,600
set output '{pathlib.Path(args.output).resolve()}'
set title 'How many decompositions of each sum pass condition 2, with no bound (sums up to {args.limit})'
set xlabel 'sum w meeting condition 1'
set ylabel 'decompositions passing condition 2'
set grid
set key top left
plot '{many}' using 1:2 with points pt 7 ps 0.3 lc rgb '#1f5fa8' title 'S is left with several, or none', \\
     '{one}' using 1:2 with points pt 7 ps 0.6 lc rgb '#d03020' title 'exactly one: the solutions ({solutions})'
"""
        subprocess.run(["gnuplot"], input=script.encode(), check=True)


if __name__ == "__main__":
    main()
