#!/usr/bin/env python3
"""Whole-program benchmark: wall time and peak memory of sumprod and of the plain
program for a list of bounds, printed as a Markdown table.

Usage: bench/run.py [--plain-up-to N] [bound ...]
Builds a Release tree in build-bench/ first. Each program reads its bound from
standard input and writes to /dev/null; a run is repeated until it has taken at
least half a second in all (at least once), and the mean is reported. Peak
memory is the maximum resident set of one more run, read by GNU time
(Debian package `time`). The first row, /bin/true, is what merely starting a
process costs on this machine.
"""
import argparse
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build-bench"
DEFAULT_BOUNDS = [100, 200, 300, 400, 500, 1000, 10000, 100000, 1000000]


def build():
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=Release",
                    "-DSUMPROD_TESTS=OFF", "-DSUMPROD_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), "-j2", "--target", "sumprod", "sumprod_plain"],
                   check=True, stdout=subprocess.DEVNULL)


def run_once(command, bound):
    """Runs command with bound on standard input; returns its standard error."""
    proc = subprocess.run(command, input=f"{bound}\n".encode(), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.exit(f"{command} exited with {proc.returncode} for bound {bound}")
    return proc.stderr.decode()


def measure(program, bound):
    """Mean wall seconds and peak resident MiB of program reading bound."""
    runs, elapsed = 0, 0.0
    while runs == 0 or elapsed < 0.5:
        start = time.perf_counter()
        run_once([str(program)], bound)
        elapsed += time.perf_counter() - start
        runs += 1
    # A child forked from Python would count Python's own pages as its peak.
    peak_kib = int(run_once(["/usr/bin/time", "-f", "%M", str(program)], bound).split()[-1])
    return elapsed / runs, peak_kib / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bounds", nargs="*", type=int, default=DEFAULT_BOUNDS)
    parser.add_argument("--plain-up-to", type=int, default=500,
                        help="largest bound the plain program is run at (default 500)")
    args = parser.parse_args()
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs GNU time: apt-get install time")
    build()
    print("| bound | sumprod | peak | plain | peak | plain / sumprod |")
    print("|---:|---:|---:|---:|---:|---:|")
    floor, floor_mem = measure("/bin/true", 0)
    print(f"| /bin/true | {floor:.4f} s | {floor_mem:.1f} MiB | | | |", flush=True)
    for bound in args.bounds:
        fast, fast_mem = measure(BUILD / "sumprod", bound)
        row = f"| {bound} | {fast:.4f} s | {fast_mem:.1f} MiB |"
        if bound <= args.plain_up_to:
            plain, plain_mem = measure(BUILD / "bench" / "sumprod_plain", bound)
            row += f" {plain:.3f} s | {plain_mem:.1f} MiB | {plain / fast:,.0f} |"
        else:
            row += " | | |"
        print(row, flush=True)


if __name__ == "__main__":
    main()
