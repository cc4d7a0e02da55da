#!/usr/bin/env python3
"""Cost of mars_orbit.sky on NumPy arrays of dates, against the C++ batch call.

    python bench/bench_sky.py [--repeats R]

The spans of the C++ benchmark of the sky library, from 2025-01-01: dates 1 minute,
10 minutes, 1 hour and 1 day apart; and dates scattered over 1000-3000. The C++ side is
mars_sky_many over the whole array into a buffer made beforehand, timed inside the
compiled module with no Python in the loop; the Python side is the whole call mars_orbit.sky(jd), with its argument checks,
its groups of 64 dates and the allocation of the records, and once more with a site
(whose UT1 takes ut_from_tt of every date), and once more on the same dates shuffled
(a random order, the same for every run), which sky computes in time order and gives
back in the order given. The runs alternate; each figure is the fastest of R runs.
"""

import argparse

import numpy as np

import mars_orbit
from bench_dates import fastest
from mars_orbit import _core

# (minutes apart, dates): those of bm_sky_table in bench/sky_bench.cpp.
SPANS = [(1, 14400), (10, 10080), (60, 8760), (1440, 3650)]
# And dates scattered uniformly over 1000-3000, unsorted (Julian dates TT), as many.
SCATTERED_FROM, SCATTERED_TO, SCATTERED = 2086302.5, 2816787.5, 3650


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()

    start = mars_orbit.julian_date(2025, 1, 1)
    print(f"fastest of {args.repeats} runs; microseconds per date")
    print(f"{'step':>8} {'dates':>6} {'C++':>8} {'sky()':>8} {'ratio':>6} {'site':>8} "
          f"{'shuffled':>8}")
    rng = np.random.default_rng(1)
    scattered = rng.uniform(SCATTERED_FROM, SCATTERED_TO, SCATTERED)
    cases = [(f"{minutes} m", start + np.arange(n) * (minutes / 1440)) for minutes, n in SPANS]
    cases.append(("scattered", scattered))
    for label, jd in cases:
        n = len(jd)
        shuffled = rng.permutation(jd)
        cpp = python = site = mixed = float("inf")
        for _ in range(args.repeats):
            cpp = min(cpp, _core.time_sky_many(jd, 1))
            python = min(python, fastest(lambda: mars_orbit.sky(jd), 1))
            site = min(site, fastest(lambda: mars_orbit.sky(jd, site=(48.85, 2.35)), 1))
            mixed = min(mixed, fastest(lambda: mars_orbit.sky(shuffled), 1))
        print(f"{label:>8} {n:>6} {cpp * 1e6 / n:8.2f} {python * 1e6 / n:8.2f} "
              f"{python / cpp:6.3f} {site * 1e6 / n:8.2f} {mixed * 1e6 / n:8.2f}")


if __name__ == "__main__":
    main()
