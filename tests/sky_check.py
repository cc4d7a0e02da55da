#!/usr/bin/env python3
"""Checks the program's geocentric places of Mars against an independent computation of
the same chain, written here with NumPy and ERFA's Python binding (python3-erfa), and
against the full VSOP87B Mars of tests/data/mars_vsop87b.csv.

    python3 sky_check.py path/to/mars_orbit path/to/mars_vsop87b.csv \
        path/to/mars_vsop87b_closest.csv

1. The chain: from the program's own heliocentric Mars (its x, y, z columns) at the dates
   t - tau, the Earth of erfa.epv00, the published VSOP87-to-FK5 matrix of Bretagnon &
   Francou (1988) to twelve decimals, the light time found by iteration, then erfa.ld,
   erfa.ab and erfa.pnm06a: the program's places and distance must agree within the
   budget of its cheaper Earth and precession-nutation (BUDGET: 5 mas and 1 km in
   1900-2100, 50 mas and 10 km in 1000-3000), its light time within the distance's
   budget over c.
2. The accuracy: the same astrometric place from VSOP87B's Mars (moved over the light
   time by the program's own motion of Mars, which is far more accurate than the
   arcseconds measured) at the 400 dates and at every closest approach of 1000-3000
   (tests/data/mars_vsop87b_closest.csv), where the theory's heliocentric error is seen
   from nearest: the largest angle of each span must stay within its ACCURACY_LIMIT.
   The closest approaches that the program lists must all be among those dates. Prints
   the table of README's accuracy of the sky.
3. The Earth's rotation from a site: the hour angle against erfa.gst06a at the UT1 of
   erfa.utcut1 (DUT1 = 0) for dates in UTC, leap seconds included, and in TT within the
   leap-second table's span; at the program's UT of delta T outside it and in UT: within
   5 mas.

Exit status 0 when all hold, 1 otherwise.
"""

import math
import subprocess
import sys
import warnings

import numpy as np

try:
    import erfa
except ImportError:
    print("sky_check needs ERFA's Python binding (python3-erfa)")
    sys.exit(1)

# eraEpv00 warns of the dates outside 1900-2100 where it is fitted; they are meant.
warnings.simplefilter("ignore", erfa.ErfaWarning)

# Published VSOP87 (ecliptic and equinox J2000.0) to FK5 rotation, Bretagnon & Francou
# (1988), A&A 202, 309, as printed.
VSOP87_TO_FK5 = np.array([
    [1.000000000000, 0.000000440360, -0.000000190919],
    [-0.000000479966, 0.917482137087, -0.397776982902],
    [0.000000000000, 0.397776982902, 0.917482137087],
])
C_AU_PER_DAY = erfa.DC
MAS = math.radians(1 / 3600e3)
METRE = 1 / erfa.DAU
C_METRES_PER_SECOND = erfa.CMPS
J2000 = 2451545.0
# The spans (Julian dates, TT), and the largest angle (arcseconds) allowed in each over
# the random dates and the closest approaches together: the theory's own heliocentric
# error seen from as close as 0.37 AU, as measured (7.29" and 51.71", both at a closest
# approach) with a margin of a few percent.
SPANS = (("1900-2100", 2415020.5, 2488069.5), ("1000-3000", 2086302.5, 2816787.5))
ACCURACY_LIMIT = {"1900-2100": 7.5, "1000-3000": 53.0}
# A closest approach of the program's listing and the date of the data that stands for it
# may differ by this (days): the data's dates are rounded, and the instant of the minimum
# moves by minutes with its definition (light time or geometric distance).
APPROACH_MATCH = 1.0 / 24.0

# The most the program's precession-nutation (IAU 2006 precession, the largest terms of the
# IAU 2000A nutation) may move its apparent place from that of the full erfa.pnm06a (mas).
# What the program's Earth and orientation may add to a place (mas) and to the distance (m).
BUDGET = (("1900-2100", 2415020.5, 2488069.5, 5.0, 1000.0),
          ("1000-3000", 2086302.5, 2816787.5, 50.0, 10000.0))

faults = []


def run(program, columns, dates, options=()):
    """The program's csv columns for the dates (TT unless the options say otherwise), as
    an array (one row per date)."""
    text = "\n".join(d if isinstance(d, str) else repr(float(d)) for d in dates) + "\n"
    result = subprocess.run([program, "--format", "csv", "--columns", ",".join(columns),
                             *options, "-"],
                            input=text, capture_output=True, text=True, check=True)
    rows = [line.split(",") for line in result.stdout.strip().split("\n")[1:]]
    return np.array([[float(v) for v in row] for row in rows])


def unit(v):
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


def separation(a, b):
    """Angles (radians) between the rows of two arrays of vectors."""
    return np.arctan2(np.linalg.norm(np.cross(a, b), axis=-1), np.sum(a * b, axis=-1))


def direction(ra_deg, dec_deg):
    ra, dec = np.radians(ra_deg), np.radians(dec_deg)
    return np.stack([np.cos(dec) * np.cos(ra), np.cos(dec) * np.sin(ra), np.sin(dec)], axis=-1)


def earth(t):
    """The Earth's heliocentric and barycentric position and velocity (AU, AU/day)."""
    pvh, pvb = erfa.epv00(J2000, t - J2000)
    return pvh["p"], pvh["v"], pvb["p"], pvb["v"]


def check_chain(program, t):
    ph, vh, pb, vb = earth(t)
    sun, sun_velocity = pb - ph, vb - vh
    tau = np.zeros_like(t)
    for _ in range(3):
        m = run(program, ["x", "y", "z"], t - tau) @ VSOP87_TO_FK5.T
        p = sun - tau[:, None] * sun_velocity + m - pb
        tau = np.linalg.norm(p, axis=-1) / C_AU_PER_DAY
    got = run(program, ["ra", "dec", "delta", "light_time", "ra_apparent", "dec_apparent"], t)
    angle = separation(unit(p), direction(got[:, 0], got[:, 1])) / MAS
    distance = np.abs(np.linalg.norm(p, axis=-1) - got[:, 2]) / METRE
    light = np.abs(tau * 86400.0 - got[:, 3])
    # Deflection by the Sun with the Sun-Mars geometry, annual aberration, then the
    # bias-precession-nutation matrix of the date.
    em = np.linalg.norm(ph, axis=-1)
    deflected = erfa.ld(1.0, unit(p), unit(m), unit(ph), em, 1e-6)
    v = vb / C_AU_PER_DAY
    aberrated = erfa.ab(deflected, v, em, np.sqrt(1.0 - np.sum(v * v, axis=-1)))
    apparent = np.einsum("nij,nj->ni", erfa.pnm06a(J2000, t - J2000), aberrated)
    apparent_angle = separation(apparent, direction(got[:, 4], got[:, 5])) / MAS
    print("chain at %d dates: astrometric %.3f mas, apparent %.3f mas, distance %.3f m, "
          "light time %.2g s" % (len(t), angle.max(), apparent_angle.max(), distance.max(),
                                 light.max()))
    for name, start, end, limit, metres in BUDGET:
        inside = (t >= start) & (t < end)
        worst = apparent_angle[inside].max()
        print("%s: astrometric %.3f mas, apparent %.3f mas, distance %.1f m from the full "
              "chain's (budget %g mas, %g m)" % (name, angle[inside].max(), worst,
                                                 distance[inside].max(), limit, metres))
        for what, got_worst, most in (("astrometric place (mas)", angle[inside].max(), limit),
                                      ("apparent place (mas)", worst, limit),
                                      ("distance (m)", distance[inside].max(), metres),
                                      ("light time (s)", light[inside].max(),
                                       metres / C_METRES_PER_SECOND)):
            if not got_worst <= most:
                faults.append("%s: the %s differs by %g, more than %g"
                              % (name, what, got_worst, most))


def astrometric_error(program, vsop):
    """The angles (arcseconds) and distances (km) between the program's astrometric places
    and those from VSOP87B's Mars at the dates of vsop (rows: date, longitude, latitude,
    radius)."""
    t = vsop[:, 0]
    lon, lat, r = np.radians(vsop[:, 1]), np.radians(vsop[:, 2]), vsop[:, 3]
    vsop_now = np.stack([r * np.cos(lat) * np.cos(lon), r * np.cos(lat) * np.sin(lon),
                         r * np.sin(lat)], axis=-1) @ VSOP87_TO_FK5.T
    ph, vh, pb, vb = earth(t)
    sun, sun_velocity = pb - ph, vb - vh
    theory_now = run(program, ["x", "y", "z"], t) @ VSOP87_TO_FK5.T
    tau = np.zeros_like(t)
    for _ in range(3):
        moved = run(program, ["x", "y", "z"], t - tau) @ VSOP87_TO_FK5.T - theory_now
        p = sun - tau[:, None] * sun_velocity + vsop_now + moved - pb
        tau = np.linalg.norm(p, axis=-1) / C_AU_PER_DAY
    got = run(program, ["ra", "dec", "delta"], t)
    angle = separation(unit(p), direction(got[:, 0], got[:, 1])) * 206264.806
    distance_km = np.abs(np.linalg.norm(p, axis=-1) - got[:, 2]) * erfa.DAU / 1e3
    return angle, distance_km


def check_approaches(program, approaches):
    """Adds a fault for each closest approach of 1000-3000 that the program lists and that
    has no date of the data within APPROACH_MATCH."""
    _, start, end = SPANS[-1]
    result = subprocess.run([program, "--events", "closest_approach", "--from", repr(start),
                             "--to", repr(end), "--format", "csv", "--columns", "jd_tt"],
                            capture_output=True, text=True, check=True)
    listed = np.array([float(line.split(",")[0])
                       for line in result.stdout.strip().split("\n")[1:]])
    dates = np.sort(approaches[:, 0])
    at = np.clip(np.searchsorted(dates, listed), 1, len(dates) - 1)
    nearest = np.minimum(np.abs(dates[at] - listed), np.abs(dates[at - 1] - listed))
    missing = listed[nearest > APPROACH_MATCH]
    print("closest approaches listed in 1000-3000: %d, in the data: %d" % (len(listed),
                                                                          len(dates)))
    if len(listed) != len(dates) or len(missing) > 0:
        faults.append("the closest approaches of the data are not the %d the program lists "
                      "(first missing: %s)" % (len(listed), missing[:3]))


def check_accuracy(program, random, approaches):
    measured = [("random", random, *astrometric_error(program, random)),
                ("closest approaches", approaches, *astrometric_error(program, approaches))]
    print("| Span | Dates | Number | Angle, largest (rms) | Distance, largest (rms) |")
    print("|---|---|---|---|---|")
    for name, start, end in SPANS:
        largest = 0.0
        for kind, vsop, angle, distance_km in measured:
            inside = (vsop[:, 0] >= start) & (vsop[:, 0] < end)
            a, d = angle[inside], distance_km[inside]
            largest = max(largest, a.max())
            print("| %s | %s | %d | %.2f″ (%.2f″) | %.0f km (%.0f km) |" % (
                name, kind, inside.sum(), a.max(), math.sqrt(np.mean(a * a)), d.max(),
                math.sqrt(np.mean(d * d))))
        if not largest <= ACCURACY_LIMIT[name]:
            faults.append("%s: the astrometric place is %.2f\" from VSOP87B's, more than %g\""
                          % (name, largest, ACCURACY_LIMIT[name]))


def check_earth_rotation(program):
    """The site's Earth turned by UT1 (3. above): within 5 mas, a few units in the last
    place of the Julian dates."""
    site = ["--site", "48.85,2.35,35"]
    longitude = math.radians(2.35)
    utc_dates = ["1962-06-15T06:00", "1977-12-31T12:00", "1977-12-31T23:59:59",
                 "2016-12-31T23:59:60.5", "2017-01-01T00:00:00.5", "2025-01-16T00:00",
                 "2026-12-31T23:00"]
    columns = ["jd_tt", "jd_utc", "ra_topocentric", "hour_angle"]
    utc = run(program, columns, utc_dates, ["--scale", "utc", *site])
    tt = utc[:, 0]
    # The same instants in TT, and dates in TT outside the table's span (before 1960 and
    # after ERFA's table, which it calls dubious from 2027), and dates in UT.
    outside = np.array([2436930.5, 2462000.5, 2470000.25])
    in_tt = run(program, ["jd_tt", "jd_ut", "ra_topocentric", "hour_angle"],
                np.concatenate([tt, outside]), site)
    in_ut = run(program, ["jd_tt", "jd_ut", "ra_topocentric", "hour_angle"],
                [2436930.5, 2460691.5, 2470000.25], ["--scale", "ut", *site])

    def expected_hour_angle(ut1, rows):
        gst = erfa.gst06a(ut1, 0.0, rows[:, 0], 0.0)
        return np.degrees(erfa.anpm(gst + longitude - np.radians(rows[:, 2])))

    def ut1_of_utc(jd_utc):
        midnight = np.floor(jd_utc - 0.5) + 0.5
        u1, u2 = erfa.utcut1(midnight, jd_utc - midnight, 0.0)
        return u1 + u2

    tai1, tai2 = erfa.tttai(tt, 0.0)
    utc1, utc2 = erfa.taiutc(tai1, tai2)
    cases = (("UTC", utc, ut1_of_utc(utc[:, 1])),
             ("TT in the table's span", in_tt[:len(tt)], ut1_of_utc(utc1 + utc2)),
             ("TT outside it", in_tt[len(tt):], in_tt[len(tt):, 1]),
             ("UT", in_ut, in_ut[:, 1]))
    for name, rows, ut1 in cases:
        off = np.abs(rows[:, 3] - expected_hour_angle(ut1, rows)) * 3600e3
        print("hour angle from a site, %s: %.3f mas at most" % (name, off.max()))
        if not off.max() <= 5.0:
            faults.append("%s: the hour angle is %.3f mas from erfa.gst06a's at the UT1 "
                          "(dates %s)" % (name, off.max(), rows[off > 5.0, 0]))


def main():
    program, data, closest = sys.argv[1], sys.argv[2], sys.argv[3]
    random = np.loadtxt(data, delimiter=",", comments="#", skiprows=6)
    approaches = np.loadtxt(closest, delimiter=",", comments="#", skiprows=6)
    check_chain(program, random[:, 0])
    check_approaches(program, approaches)
    check_accuracy(program, random, approaches)
    check_earth_rotation(program)
    for fault in faults:
        print(fault)
    print("sky_check: %s" % ("faults" if faults else "the program agrees"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
