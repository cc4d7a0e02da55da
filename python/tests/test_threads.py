"""Many threads calling at once get what one thread gets, bit for bit."""

import threading

import numpy as np

import mars_orbit

THREADS = 16
ROUNDS = 5


def compute(jd):
    """The results of every function for the dates jd, as bytes: the sky at some of them
    moved into 1960-2100 (for UTC), far apart and close together (whose fits each call
    makes for itself), and the events of a few years from the first."""
    d = mars_orbit.calendar_date(jd)
    recent = 2436935.0 + jd[:100] % 51000.0
    close = recent[0] + np.arange(200) / 24
    return b"".join([
        mars_orbit.sky(recent).tobytes(),
        mars_orbit.sky(close, "utc", (jd[1] % 180 - 90, jd[2] % 720 - 360)).tobytes(),
        mars_orbit.events(recent[0], recent[0] + 1500).tobytes(),
        mars_orbit.tt_from_utc(close).tobytes(),
        mars_orbit.elements(jd).tobytes(),
        mars_orbit.elements(jd, "ut").tobytes(),
        mars_orbit.position(jd).tobytes(),
        mars_orbit.rectangular(jd).tobytes(),
        mars_orbit.delta_t(jd).tobytes(),
        mars_orbit.solar_longitude(jd, "ut").tobytes(),
        mars_orbit.mars_time(jd, east_longitude=jd % 720 - 360).tobytes(),
        d.tobytes(),
        mars_orbit.julian_date(d["year"], d["month"], d["day"], d["hour"], d["minute"],
                               d["second"]).tobytes(),
    ])


def test_threads_agree_with_one_thread():
    rng = np.random.default_rng(3)
    # Each thread has its own dates, so that a table shared by mistake would show.
    dates = [np.round(rng.uniform(1.5e6, 3.5e6, 20000), 5) for _ in range(THREADS)]
    alone = [compute(jd) for jd in dates]
    start = threading.Barrier(THREADS)
    results = [[] for _ in range(THREADS)]
    failures = []

    def work(k):
        try:
            start.wait()
            for _ in range(ROUNDS):
                results[k].append(compute(dates[k]))
        except BaseException as error:  # reported by the main thread
            failures.append(error)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures, failures
    for k in range(THREADS):
        assert len(results[k]) == ROUNDS
        assert all(r == alone[k] for r in results[k]), f"thread {k} differs"
