#!/usr/bin/env python3
"""Cost of the date conversions: julian_date_from_datetime64 per datetime64 unit, its way
back datetime64_from_julian_date, and the memory of julian_date over a long array of years
with the other fields given once.

    python bench/bench_dates.py [--values N] [--repeats R]

Each time is the fastest of R runs over N values (a million by default), in nanoseconds a
value. The memory is the peak that tracemalloc sees during the call (NumPy reports its
arrays to it) and the growth of the process's peak resident set, against the size of the
result.
"""

import argparse
import resource
import time
import tracemalloc

import numpy as np

import mars_orbit


def fastest(call, repeats: int) -> float:
    """The shortest time (seconds) of repeats calls."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def peak_rss() -> int:
    """The peak resident set of the process (bytes; Linux gives kilobytes)."""
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--values", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--years", type=int, default=10_000_000)
    args = parser.parse_args()
    n = args.values
    rng = np.random.default_rng(2)

    print(f"julian_date_from_datetime64, {n} values, fastest of {args.repeats}:")
    # Counts within the range of each unit (+-2.6 hours around 1970 for fs, 9 s for as).
    for unit, span in [("D", 10**6), ("s", 10**10), ("us", 10**15), ("ns", 9 * 10**18),
                       ("ps", 9 * 10**18), ("fs", 7 * 10**18), ("as", 7 * 10**18)]:
        values = rng.integers(-span, span, n).view(f"M8[{unit}]")
        took = fastest(lambda: mars_orbit.julian_date_from_datetime64(values), args.repeats)
        print(f"  {unit:>2}: {took * 1e9 / n:8.1f} ns a value")

    if hasattr(mars_orbit, "datetime64_from_julian_date"):
        print("datetime64_from_julian_date:")
        jd = mars_orbit.J2000 + rng.uniform(-36500.0, 36500.0, n)
        near_1970 = 2440587.5 + rng.uniform(-9e-5, 9e-5, n)  # within 8 s
        for unit, dates in [("s", jd), ("ns", jd), ("as", near_1970)]:
            took = fastest(lambda: mars_orbit.datetime64_from_julian_date(dates, unit),
                           args.repeats)
            print(f"  {unit:>2}: {took * 1e9 / n:8.1f} ns a value")

    years = np.arange(-args.years // 2, args.years - args.years // 2)
    before = peak_rss()
    tracemalloc.start()
    start = time.perf_counter()
    jd = mars_orbit.julian_date(years, 1, 1)
    took = time.perf_counter() - start
    traced = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    grown = peak_rss() - before
    print(f"julian_date(years, 1, 1) over {years.size} years: result {jd.nbytes / 1e6:.0f} MB, "
          f"peak traced {traced / 1e6:.0f} MB, peak resident set grown by "
          f"{grown / 1e6:.0f} MB, {took * 1e9 / years.size:.1f} ns a date")


if __name__ == "__main__":
    main()
