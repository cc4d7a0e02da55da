#!/usr/bin/env python3
"""Cost of the functions of time on Mars on a NumPy array of dates.

    python bench/bench_mars_time.py [--dates N] [--repeats R]

N dates (100 000 by default) a tenth of a day apart from 2025-01-01, in TT: the whole
call of solar_longitude, mars_year and mars_time (the record, which holds both), in
nanoseconds a date, each the fastest of R runs, the runs alternating. mars_year alone
should cost about what solar_longitude does (the same batch of elements) and less than
the whole record.
"""

import argparse

import numpy as np

import mars_orbit
from bench_dates import fastest

FUNCTIONS = ("solar_longitude", "mars_year", "mars_time")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dates", type=int, default=100_000)
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()

    jd = mars_orbit.julian_date(2025, 1, 1) + np.arange(args.dates) * 0.1
    best = dict.fromkeys(FUNCTIONS, float("inf"))
    for _ in range(args.repeats):
        for name in FUNCTIONS:
            function = getattr(mars_orbit, name)
            best[name] = min(best[name], fastest(lambda: function(jd), 1))
    print(f"dates: {args.dates}, fastest of {args.repeats} runs")
    for name in FUNCTIONS:
        print(f"{name:>16}: {best[name] * 1e9 / args.dates:8.1f} ns a date")


if __name__ == "__main__":
    main()
