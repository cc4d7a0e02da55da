#!/usr/bin/env python3
"""Cost of mars_orbit.elements on a NumPy array of dates, against the C++ batch call.

    python bench/bench_elements.py [--dates N] [--repeats R]

Both sides work on the same array of N dates (a million by default, spread over
J2000 +- 10 Julian millennia): the C++ side is mars_elements_many into a buffer made
beforehand, timed inside the compiled module with no Python in the loop; the Python side is
the whole call mars_orbit.elements(jd), with its argument checks and the allocation of the
result. The runs alternate; each figure is the fastest of R runs. The target is a ratio of
at most 1.2.
"""

import argparse
import time

import numpy as np

import mars_orbit
from mars_orbit import _core


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dates", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()

    rng = np.random.default_rng(1)
    jd = mars_orbit.J2000 + rng.uniform(-3652500.0, 3652500.0, args.dates)

    # The two alternate, so that other work on the machine weighs on both alike.
    cpp = python = float("inf")
    for _ in range(args.repeats):
        cpp = min(cpp, _core.time_elements_many(jd, 1))
        start = time.perf_counter()
        mars_orbit.elements(jd)
        python = min(python, time.perf_counter() - start)

    n = args.dates
    print(f"dates: {n}, fastest of {args.repeats} runs")
    print(f"C++ mars_elements_many:    {cpp * 1e9 / n:8.1f} ns per date")
    print(f"Python mars_orbit.elements: {python * 1e9 / n:8.1f} ns per date")
    print(f"ratio Python / C++:         {python / cpp:8.3f} (target: at most 1.2)")


if __name__ == "__main__":
    main()
