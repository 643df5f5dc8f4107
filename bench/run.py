#!/usr/bin/env python3
"""Whole-program benchmark: wall time and peak memory of sumprod, of the map
program and of the plain program for a list of bounds, printed as a Markdown
table, and a log-log chart.

Usage: bench/run.py [--plain-up-to N] [--before DIR] [--chart PNG] [bound ...]
Builds a Release tree in build-bench/ first. Each program reads its bound from
standard input and writes to /dev/null, under GNU time (Debian package `time`),
which gives the wall time and the peak resident memory of the run. A run that
took under half a second is repeated until half a second has passed in all, and
the mean time is reported. The first row, /bin/true, is what merely starting a
process costs on this machine. sumprod-mapa takes the bound as its limit (an
argument) and maps every bound up to it; its columns are its whole run and how
long its first pair took to reach a pipe. With --before, DIR holds the
sumprod of an earlier release (built from its own checkout), timed side by
side with this one, wall and CPU seconds. With --chart, gnuplot (Debian
`gnuplot-nox`) draws sumprod's time against the bound on log-log axes, and
the earlier release's too when given.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build-bench"
DEFAULT_BOUNDS = [100, 200, 300, 400, 500, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                  1000000000, 2147483647]


def build():
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=Release",
                    "-DSUMPROD_TESTS=OFF", "-DSUMPROD_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), "-j2", "--target", "sumprod", "sumprod-mapa",
                    "sumprod_plain"], check=True, stdout=subprocess.DEVNULL)


def run_once(command, bound):
    """Runs command with bound on standard input (or as its argument, for the
    map); returns its standard error."""
    if command[-1].endswith("sumprod-mapa"):
        command = command + [str(bound)]
    proc = subprocess.run(command, input=f"{bound}\n".encode(), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.exit(f"{command} exited with {proc.returncode} for bound {bound}")
    return proc.stderr.decode()


def timed_run(program, bound):
    """Wall seconds, CPU seconds (user and system) and peak resident MiB of
    one run, all read by GNU time."""
    # A child forked from Python would count Python's own pages as its peak.
    fields = run_once(["/usr/bin/time", "-f", "%e %U %S %M", str(program)], bound).split()
    return float(fields[-4]), float(fields[-3]) + float(fields[-2]), int(fields[-1]) / 1024


def measure(program, bound):
    """Mean wall seconds, CPU seconds and peak resident MiB of program reading
    bound (the CPU seconds of the first run when runs are repeated)."""
    seconds, cpu, peak = timed_run(program, bound)
    if seconds >= 0.5:
        return seconds, cpu, peak
    runs, elapsed = 0, 0.0
    while runs == 0 or elapsed < 0.5:
        start = time.perf_counter()
        run_once([str(program)], bound)
        elapsed += time.perf_counter() - start
        runs += 1
    return elapsed / runs, cpu, peak


def first_pair(bound):
    """Seconds until the map's first pair line reaches a pipe."""
    start = time.perf_counter()
    proc = subprocess.Popen([str(BUILD / "sumprod-mapa"), str(bound)], stdout=subprocess.PIPE)
    seconds = None
    for line in proc.stdout:
        if line.startswith(b"x= "):
            seconds = time.perf_counter() - start
            break
    proc.kill()
    proc.wait()
    return seconds


def chart(points, before, path):
    """Draws time against bound on log-log axes into the PNG at path, with the
    earlier release's points when there are any."""
    data = BUILD / "chart.dat"
    data.write_text("".join(f"{bound} {seconds}\n" for bound, seconds in points))
    earlier = BUILD / "chart-before.dat"
    earlier.write_text("".join(f"{bound} {seconds}\n" for bound, seconds in before))
    # The dashed line runs through the largest bound's point.
    slope = points[-1][1] / points[-1][0] if points else 1e-7
    before_plot = (f"'{earlier}' using 1:2 with linespoints title 'sumprod, previous release', \\\n     "
                   if before else "")
    script = f"""
set terminal png size 800,500
set output '{path}'
set logscale xy
set format x '10^{{%L}}'
set format y '10^{{%L}}'
set xlabel 'bound SM'
set ylabel 'seconds (whole run, output to /dev/null)'
set grid
set key top left
plot {before_plot}'{data}' using 1:2 with linespoints title 'sumprod', \\
     [1e6:3e9] {slope} * x with lines dashtype 2 title 'linear in SM'
"""
    subprocess.run(["gnuplot"], input=script.encode(), check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bounds", nargs="*", type=int, default=DEFAULT_BOUNDS)
    parser.add_argument("--plain-up-to", type=int, default=500,
                        help="largest bound the plain program is run at (default 500)")
    parser.add_argument("--chart", help="PNG file for the log-log chart of time against bound")
    parser.add_argument("--before", help="folder with an earlier release's sumprod, timed beside")
    args = parser.parse_args()
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs GNU time: apt-get install time")
    if args.chart and not shutil.which("gnuplot"):
        sys.exit("needs gnuplot: apt-get install gnuplot-nox")
    before = pathlib.Path(args.before).resolve() / "sumprod" if args.before else None
    build()
    print("| bound | sumprod | CPU | peak |"
          + (" before | CPU | peak | before / now, CPU |" if before else "")
          + " sumprod-mapa | peak | mapa / sumprod | first pair | plain | peak | plain / sumprod |")
    print("|---:" * (11 + (4 if before else 0)) + "|")
    floor, floor_cpu, floor_mem = measure("/bin/true", 0)
    print(f"| /bin/true | {floor:.4f} s | {floor_cpu:.2f} s | {floor_mem:.1f} MiB |"
          + (" | | | |" if before else "") + " | | | | | | |", flush=True)
    points, before_points = [], []
    for bound in args.bounds:
        fast, fast_cpu, fast_mem = measure(BUILD / "sumprod", bound)
        points.append((bound, fast))
        row = f"| {bound} | {fast:.4f} s | {fast_cpu:.2f} s | {fast_mem:.1f} MiB |"
        if before:
            old, old_cpu, old_mem = measure(before, bound)
            before_points.append((bound, old))
            ratio = f"{old_cpu / fast_cpu:.1f}" if fast_cpu >= 0.1 else ""
            row += f" {old:.4f} s | {old_cpu:.2f} s | {old_mem:.1f} MiB | {ratio} |"
        mapped, _, mapped_mem = measure(BUILD / "sumprod-mapa", bound)
        first = first_pair(bound)
        row += f" {mapped:.4f} s | {mapped_mem:.1f} MiB | {mapped / fast:.2f} |"
        row += f" {first:.3f} s |" if first is not None else " |"
        if bound <= args.plain_up_to:
            plain, _, plain_mem = measure(BUILD / "bench" / "sumprod_plain", bound)
            row += f" {plain:.3f} s | {plain_mem:.1f} MiB | {plain / fast:,.0f} |"
        else:
            row += " | | |"
        print(row, flush=True)
    if args.chart:
        chart(points, before_points, pathlib.Path(args.chart).resolve())


if __name__ == "__main__":
    main()
