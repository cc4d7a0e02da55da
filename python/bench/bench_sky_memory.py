#!/usr/bin/env python3
"""Peak memory of mars_orbit.sky on many dates: all the fields against a few asked for.

    python bench/bench_sky_memory.py [--dates N] [--fields F,F,...]

Each case runs in a process of its own, so that its peak resident set (getrusage's
ru_maxrss) is its own: the dates (N Julian dates a minute apart from J2000, 8 bytes each)
and then one call of sky, with every field or with the fields given.
"""

import argparse
import subprocess
import sys

CASE = """
import resource, sys, time
import numpy as np
import mars_orbit
n, fields = int(sys.argv[1]), sys.argv[2]
dates = 2451545.0 + np.arange(n) / 1440.0
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
s = mars_orbit.sky(dates, fields=None if fields == "all" else fields.split(","))
took = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(f"{fields:>20} {len(s.dtype.names):>7} {s.nbytes / 1e6:>9.0f} {before / 1024:>12.0f} "
      f"{peak / 1024:>9.0f} {took / n * 1e6:>9.2f}")
"""


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dates", type=float, default=1e7)
    parser.add_argument("--fields", default="ra,dec,delta")
    args = parser.parse_args()
    print(f"{int(args.dates)} dates a minute apart; MB, and microseconds per date")
    print(f"{'fields':>20} {'fields':>7} {'records':>9} {'before call':>12} {'peak RSS':>9} "
          f"{'time':>9}")
    for fields in (args.fields, "all"):
        subprocess.run([sys.executable, "-c", CASE, str(int(args.dates)), fields], check=True)


if __name__ == "__main__":
    main()
