#!/usr/bin/env python3
"""Checks the program's geocentric places of Mars against an independent computation of
the same chain, written here with NumPy and ERFA's Python binding (python3-erfa), and
against the full VSOP87B Mars of tests/data/mars_vsop87b.csv.

    python3 sky_check.py path/to/mars_orbit path/to/mars_vsop87b.csv

1. The chain: from the program's own heliocentric Mars (its x, y, z columns) at the dates
   t - tau, the Earth of erfa.epv00, the published VSOP87-to-FK5 matrix of Bretagnon &
   Francou (1988) to twelve decimals, the light time found by iteration, then erfa.ld,
   erfa.ab and erfa.pnm06a: the program's places and distance must agree within the
   budget of its cheaper Earth and precession-nutation (BUDGET: 5 mas and 1 km in
   1900-2100, 50 mas and 10 km in 1000-3000), its light time within the distance's
   budget over c.
2. The accuracy: the same astrometric place from VSOP87B's Mars at the 400 dates (moved
   over the light time by the program's own motion of Mars, which is far more accurate
   than the few arcseconds measured): the largest angle must stay within 7.5" in
   1900-2100 and 31" in 1000-3000. Prints the table of README's accuracy of the sky.

Exit status 0 when both hold, 1 otherwise.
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
# The spans, and the largest angle allowed in each: the theory's own heliocentric error
# (2.8" and 13" at these dates) seen from as close as 0.37 AU, as measured (7.1" and 29")
# with a margin of a few percent.
SPANS = (("1900-2100", 2415020.5, 2488069.5, 7.5), ("1000-3000", 2086302.5, 2816787.5, 31.0))

# The most the program's precession-nutation (IAU 2006 precession, the largest terms of the
# IAU 2000A nutation) may move its apparent place from that of the full erfa.pnm06a (mas).
# What the program's Earth and orientation may add to a place (mas) and to the distance (m).
BUDGET = (("1900-2100", 2415020.5, 2488069.5, 5.0, 1000.0),
          ("1000-3000", 2086302.5, 2816787.5, 50.0, 10000.0))

faults = []


def run(program, columns, dates):
    """The program's csv columns for the TT dates, as an array (one row per date)."""
    text = "\n".join(repr(float(d)) for d in dates) + "\n"
    result = subprocess.run([program, "--format", "csv", "--columns", ",".join(columns), "-"],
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


def check_accuracy(program, t, vsop):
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
    print("| Span | Dates | Angle, largest (rms) | Distance, largest (rms) |")
    print("|---|---|---|---|")
    for name, start, end, limit in SPANS:
        inside = (t >= start) & (t < end)
        a, d = angle[inside], distance_km[inside]
        print("| %s | %d | %.2f″ (%.2f″) | %.0f km (%.0f km) |" % (
            name, inside.sum(), a.max(), math.sqrt(np.mean(a * a)), d.max(),
            math.sqrt(np.mean(d * d))))
        if not a.max() <= limit:
            faults.append("%s: the astrometric place is %.2f\" from VSOP87B's, more than %g\""
                          % (name, a.max(), limit))


def main():
    program, data = sys.argv[1], sys.argv[2]
    vsop = np.loadtxt(data, delimiter=",", comments="#", skiprows=6)
    t = vsop[:, 0]
    check_chain(program, t)
    check_accuracy(program, t, vsop)
    for fault in faults:
        print(fault)
    print("sky_check: %s" % ("faults" if faults else "the program agrees"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
