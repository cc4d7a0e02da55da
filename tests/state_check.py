#!/usr/bin/env python3
"""Checks the program's state vectors and osculating elements of Mars against independent
computations: the full VSOP87B series (tests/data/mars_vsop87b_state.csv, from the npm
package astronomia), the two-body relations written here with NumPy, and ERFA's Earth
(python3-erfa).

    python3 state_check.py path/to/mars_orbit path/to/mars_vsop87b_state.csv

1. The velocity (vx, vy, vz) against VSOP87B's, in 1900-2100 and 1000-3000: the largest
   difference must stay within VELOCITY_LIMIT (the theory's own error, as its positions
   differ from the series').
2. The osculating elements: the program's against the same relations computed here
   from the program's own state (to rounding), and against those of VSOP87B's state
   (within OSCULATING_LIMIT: what the theory's error makes of them).
3. The geocentric ICRS state: the program's heliocentric state turned by the published
   VSOP87-to-FK5 matrix (Bretagnon & Francou 1988, twelve decimals) less erfa.epv00's
   heliocentric Earth: within the budget of the sky's tabled Earth (0.5 km in 1900-2100,
   6 km in 1000-3000, 40 mm/s in both).
4. The osculating less the mean elements over one synodic period from 2025 and over
   1900-2100: printed, for doc/theory.md.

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
    print("state_check needs ERFA's Python binding (python3-erfa)")
    sys.exit(1)

warnings.simplefilter("ignore", erfa.ErfaWarning)

J2000 = 2451545.0
AU_KM = 149597870.7
# GM of the Sun and Mars (AU^3/day^2): k = 0.01720209895 (IAU 1976), Sun/Mars = 3098703.59
# (IAU 2009).
GM = 0.01720209895 ** 2 * (1.0 + 1.0 / 3098703.59)

VSOP87_TO_FK5 = np.array([
    [1.000000000000, 0.000000440360, -0.000000190919],
    [-0.000000479966, 0.917482137087, -0.397776982902],
    [0.000000000000, 0.397776982902, 0.917482137087],
])

# The largest difference of a velocity coordinate from VSOP87B's (AU/day), by span.
VELOCITY_LIMIT = {"1900-2100": 3.5e-7, "1000-3000": 1.3e-6}
# The largest differences of the osculating elements from VSOP87B's, by span: a (AU), e,
# and the angles i, node, arg_perihelion + mean_anomaly (degrees).
OSCULATING_LIMIT = {"1900-2100": (1e-4, 6e-5, 1.5e-4, 0.006, 0.007),
                    "1000-3000": (7e-5, 4e-5, 1.4e-4, 0.0055, 0.0075)}

STATE = ["x", "y", "z", "vx", "vy", "vz"]
OSCULATING = ["osculating_semimajor_axis", "osculating_eccentricity", "osculating_inclination",
              "osculating_node", "osculating_arg_perihelion", "osculating_mean_anomaly",
              "osculating_period"]
GEOCENTRIC = ["x_geocentric_icrs", "y_geocentric_icrs", "z_geocentric_icrs",
              "vx_geocentric_icrs", "vy_geocentric_icrs", "vz_geocentric_icrs"]
MEAN = ["semimajor_axis", "eccentricity", "inclination", "node", "arg_perihelion",
        "mean_anomaly", "period"]


def run(program, columns, dates):
    """The program's csv rows at the Julian dates (TT), as a dict of arrays."""
    text = subprocess.run([program, "--format", "csv", "--columns", ",".join(columns), "-"],
                          input="\n".join(f"{d:.6f}" for d in dates) + "\n",
                          capture_output=True, text=True, check=True).stdout
    lines = text.strip().split("\n")
    header = lines[0].split(",")
    values = np.array([[float(x) for x in line.split(",")] for line in lines[1:]])
    return {name: values[:, i] for i, name in enumerate(header)}


def osculating(r, v):
    """The two-body elements of the states r, v (arrays of 3-vectors): a, e, i, node,
    arg_perihelion, M (degrees) and the period, by the classical relations."""
    h = np.cross(r, v)
    rn = np.linalg.norm(r, axis=1)
    a = 1.0 / (2.0 / rn - np.sum(v * v, axis=1) / GM)
    ev = np.cross(v, h) / GM - r / rn[:, None]
    e = np.linalg.norm(ev, axis=1)
    i = np.degrees(np.arctan2(np.hypot(h[:, 0], h[:, 1]), h[:, 2]))
    node = np.arctan2(h[:, 0], -h[:, 1])
    n = np.stack([np.cos(node), np.sin(node), np.zeros_like(node)], axis=1)
    hn = h / np.linalg.norm(h, axis=1)[:, None]
    # The argument of perihelion from the node to the Laplace-Runge-Lenz vector.
    w = np.arctan2(np.sum(np.cross(n, ev) * hn, axis=1), np.sum(n * ev, axis=1))
    # The true anomaly from e to r, then E and M.
    nu = np.arctan2(np.sum(np.cross(ev, r) * hn, axis=1), np.sum(ev * r, axis=1))
    E = 2.0 * np.arctan2(np.sqrt(1 - e) * np.sin(nu / 2), np.sqrt(1 + e) * np.cos(nu / 2))
    M = E - e * np.sin(E)
    return (a, e, i, np.degrees(node) % 360, np.degrees(w) % 360, np.degrees(M) % 360,
            2 * math.pi * np.sqrt(a ** 3 / GM))


def angle_difference(a, b):
    """a - b (degrees) brought into [-180, 180)."""
    return (np.asarray(a) - np.asarray(b) + 180.0) % 360.0 - 180.0


def main():
    program, table = sys.argv[1], sys.argv[2]
    reference = np.loadtxt(table, delimiter=",", comments="#", skiprows=7)
    dates = reference[:, 0]
    rows = run(program, ["jd_tt"] + STATE + OSCULATING + GEOCENTRIC + MEAN, dates)
    failed = False
    spans = {"1900-2100": np.abs(dates - J2000) <= 36525.0,
             "1000-3000": np.abs(dates - J2000) > 36525.0}
    r = np.stack([rows[c] for c in STATE[:3]], axis=1)
    v = np.stack([rows[c] for c in STATE[3:]], axis=1)

    # 1. The velocity against VSOP87B's.
    for span, inside in spans.items():
        worst = np.max(np.abs(v[inside] - reference[inside, 4:7]))
        speed = np.max(np.abs(reference[inside, 4:7]))
        print(f"velocity {span}: largest difference from VSOP87B {worst:.3g} AU/day "
              f"({worst * AU_KM * 1e6 / 86400:.3g} mm/s; the speed up to {speed:.3g} AU/day)")
        if not worst <= VELOCITY_LIMIT[span]:
            print(f"  beyond {VELOCITY_LIMIT[span]}")
            failed = True

    # 2. The osculating elements: of the program's own state, then of VSOP87B's.
    mine = osculating(r, v)
    names = ["a", "e", "i", "node", "arg_perihelion", "M", "period"]
    for k, name in enumerate(names):
        column = rows[OSCULATING[k]]
        differs = (angle_difference(column, mine[k]) if name in ("node", "arg_perihelion", "M")
                   else column - mine[k])
        worst = np.max(np.abs(differs))
        limit = {"a": 1e-14, "e": 1e-14, "period": 1e-9}.get(name, 1e-9)
        if not worst <= limit:
            print(f"osculating {name}: {worst:.3g} from the two-body relations here, beyond {limit}")
            failed = True
    theirs = osculating(reference[:, 1:4], reference[:, 4:7])
    for span, inside in spans.items():
        da = np.max(np.abs(mine[0][inside] - theirs[0][inside]))
        de = np.max(np.abs(mine[1][inside] - theirs[1][inside]))
        di = np.max(np.abs(mine[2][inside] - theirs[2][inside]))
        dn = np.max(np.abs(angle_difference(mine[3][inside], theirs[3][inside])))
        # The longitude of the date along the orbit: the perihelion's angle is poorly held
        # by itself (e times smaller lever), the sum of arg_perihelion and M well.
        dl = np.max(np.abs(angle_difference(mine[4][inside] + mine[5][inside],
                                            theirs[4][inside] + theirs[5][inside])))
        dw = np.max(np.abs(angle_difference(mine[4][inside], theirs[4][inside])))
        print(f"osculating {span} against VSOP87B's: a {da:.3g} AU, e {de:.3g}, i {di:.3g} deg, "
              f"node {dn:.3g} deg, arg_perihelion {dw:.3g} deg, arg_perihelion + M {dl:.3g} deg")
        # VSOP87B's osculating elements less the theory's mean ones: the perturbations
        # themselves, as the whole series has them.
        true_a = np.max(np.abs(theirs[0][inside] - rows["semimajor_axis"][inside]))
        true_e = np.max(np.abs(theirs[1][inside] - rows["eccentricity"][inside]))
        print(f"  VSOP87B's osculating less the theory's mean elements: a up to {true_a:.3g} AU, "
              f"e {true_e:.3g}")
        got = (da, de, di, dn, dl)
        if not all(x <= y for x, y in zip(got, OSCULATING_LIMIT[span])):
            print(f"  beyond {OSCULATING_LIMIT[span]}")
            failed = True

    # 3. The geocentric state against ERFA's Earth.
    pvh, _ = erfa.epv00(J2000, dates - J2000)
    earth_p = pvh["p"]
    earth_v = pvh["v"]
    geo_p = r @ VSOP87_TO_FK5.T - earth_p
    geo_v = v @ VSOP87_TO_FK5.T - earth_v
    got_p = np.stack([rows[c] for c in GEOCENTRIC[:3]], axis=1)
    got_v = np.stack([rows[c] for c in GEOCENTRIC[3:]], axis=1)
    for span, inside, km, mm_s in (("1900-2100", spans["1900-2100"], 0.5, 40.0),
                                   ("1000-3000", spans["1000-3000"], 6.0, 40.0)):
        dp = np.max(np.linalg.norm(got_p[inside] - geo_p[inside], axis=1)) * AU_KM
        dv = np.max(np.linalg.norm(got_v[inside] - geo_v[inside], axis=1)) * AU_KM * 1e6 / 86400
        print(f"geocentric ICRS {span}: {dp:.3g} km, {dv:.3g} mm/s from erfa.epv00's Earth")
        if not (dp <= km and dv <= mm_s):
            print(f"  beyond {km} km, {mm_s} mm/s")
            failed = True

    # 4. Osculating less mean elements, for the documentation.
    for label, first, last in (("one synodic period from 2025-01-01", 2460676.5,
                                2460676.5 + 780.0),
                               ("1900-2100", J2000 - 36525.0, J2000 + 36525.0)):
        grid = np.arange(first, last, 0.5 if last - first < 1000 else 5.0)
        g = run(program, OSCULATING + MEAN, grid)
        parts = []
        for k, name in enumerate(names):
            d = g[OSCULATING[k]] - g[MEAN[k]]
            if name in ("node", "arg_perihelion", "M"):
                d = angle_difference(g[OSCULATING[k]], g[MEAN[k]])
            parts.append(f"{name} {np.min(d):.3g}..{np.max(d):.3g}")
        print(f"osculating - mean, {label}: " + ", ".join(parts))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
