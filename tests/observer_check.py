#!/usr/bin/env python3
"""Checks the program's physical ephemeris of Mars against the same IAU model computed apart
with ERFA's Python binding (Debian's python3-erfa), from the program's own places:

  - the sub-Earth point and central meridian, from the IAU 2009 pole and prime meridian
    (Archinal et al. 2011) at the date less the light time, and the reverse of the
    astrometric place (ra, dec);
  - the position angles of the pole and of the bright limb on the true equator of date,
    turned by ERFA's whole IAU 2006/2000A matrix (eraPnm06a), the Sun's direction from Mars
    from ERFA's Earth (eraEpv00) and the astrometric vector, not the theory's elements;
  - the defect of illumination and the surface brightness from the program's phase,
    diameter and magnitude.

    python3 observer_check.py path/to/mars_orbit

Prints the largest differences; exit status 0 when each is within its bound, 1 otherwise.
"""

import csv
import io
import math
import subprocess
import sys

import erfa
import numpy as np

COLUMNS = ("jd_tt,ra,dec,delta,light_time,ra_apparent,dec_apparent,phase_angle,"
           "illuminated_fraction,magnitude,angular_diameter,sub_earth_longitude,"
           "sub_earth_latitude,central_meridian,north_pole_position_angle,"
           "bright_limb_position_angle,defect_of_illumination,surface_brightness")

# The bounds (degrees, arcseconds, magnitudes): the same model and the same places give the
# sub-Earth point to the rounding; the position angles differ by the library's four terms
# of the nutation (and, for the bright limb, by its Sun from the theory's elements against
# ERFA's Earth here, at phase angles over 5 degrees).
BOUNDS = {
    "sub_earth_longitude": 1e-8,
    "sub_earth_latitude": 1e-8,
    "central_meridian": 1e-8,
    "north_pole_position_angle": 3e-4,
    "bright_limb_position_angle": 3e-3,
    "defect_of_illumination": 1e-9,
    "surface_brightness": 1e-9,
}


def turn(degrees):
    return degrees % 360.0


def difference(a, b, angle):
    d = a - b
    return math.remainder(d, 360.0) if angle else d


def position_angle(w, ra, dec):
    north = np.array([-math.sin(dec) * math.cos(ra), -math.sin(dec) * math.sin(ra),
                      math.cos(dec)])
    east = np.array([-math.sin(ra), math.cos(ra), 0.0])
    return turn(math.degrees(math.atan2(w @ east, w @ north)))


def expected(row):
    jd = row["jd_tt"]
    left = jd - row["light_time"] / 86400.0
    t = (left - 2451545.0) / 36525.0
    d = left - 2451545.0
    alpha = math.radians(317.68143 - 0.1061 * t)
    delta = math.radians(52.88650 - 0.0609 * t)
    w = math.radians((176.630 + 350.89198226 * d) % 360.0)
    pole = erfa.s2c(alpha, delta)
    node = np.array([-math.sin(alpha), math.cos(alpha), 0.0])
    meridian = math.cos(w) * node + math.sin(w) * np.cross(pole, node)
    east = np.cross(pole, meridian)
    u = erfa.s2c(math.radians(row["ra"]), math.radians(row["dec"]))
    longitude = turn(math.degrees(math.atan2(-u @ east, -u @ meridian)))
    out = {
        "sub_earth_longitude": longitude,
        "sub_earth_latitude": math.degrees(math.asin(-u @ pole)),
        "central_meridian": turn(360.0 - longitude),
    }
    npb = erfa.pnm06a(2451545.0, jd - 2451545.0)
    ra = math.radians(row["ra_apparent"])
    dec = math.radians(row["dec_apparent"])
    out["north_pole_position_angle"] = position_angle(npb @ pole, ra, dec)
    heliocentric, _ = erfa.epv00(2451545.0, jd - 2451545.0)
    mars = np.asarray(heliocentric["p"], dtype=float) + row["delta"] * u
    out["bright_limb_position_angle"] = position_angle(npb @ -mars, ra, dec)
    k = row["illuminated_fraction"]
    size = row["angular_diameter"]
    out["defect_of_illumination"] = (1.0 - k) * size
    out["surface_brightness"] = row["magnitude"] + 2.5 * math.log10(k * math.pi * size * size / 4)
    return out


def main():
    program = sys.argv[1]
    dates = [2415020.5 + 7.3 * i for i in range(10000)]
    text = subprocess.run([program, "--format", "csv", "--columns", COLUMNS, "-"],
                          input="".join("%.6f\n" % jd for jd in dates), check=True,
                          capture_output=True, text=True).stdout
    rows = [{k: float(v) for k, v in r.items()} for r in csv.DictReader(io.StringIO(text))]
    if len(rows) != len(dates):
        print("expected %d rows, got %d" % (len(dates), len(rows)))
        return 1
    largest = {name: 0.0 for name in BOUNDS}
    for row in rows:
        for name, value in expected(row).items():
            if name == "bright_limb_position_angle" and row["phase_angle"] <= 5.0:
                continue
            angle = name.endswith(("longitude", "meridian", "angle"))
            largest[name] = max(largest[name], abs(difference(row[name], value, angle)))
    faults = 0
    for name, bound in BOUNDS.items():
        print("%-28s largest difference %.3g (bound %.3g)" % (name, largest[name], bound))
        if not largest[name] <= bound:
            faults += 1
    print("%d dates of 1900-2100: %s" % (len(rows), "faults" if faults else "agree"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
