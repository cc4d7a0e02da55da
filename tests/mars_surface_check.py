#!/usr/bin/env python3
"""Checks the program's time and Sun on Mars's surface against the published formulae of
Allison and McEwen (2000, Planet. Space Sci. 48, 215) and of Mars24's algorithm as its
technical notes give it (steps A to D), written here apart from the library:

    local_mars_sol_date, local_sol   MSD (C-2) + east longitude / 360, and its sols
    local_true_solar_time            LMST (C-3) + EOT (C-1)
    subsolar_planetographic          D-2: asin(0.42565 sin Ls) + 0.25 sin Ls
    mars_sunrise, _sunset, _noon     the upper limb on the horizon by D-5, the Sun's radius
                                     from the heliocentric distance of Allison and McEwen;
                                     LTST 12 h at noon (as degrees of hour angle)
    solar_elevation_mars, _azimuth   D-5 and D-6 on the site's planetographic latitude,
                                     with the Sun's declination asin(0.42565 sin Ls)
                                     (the azimuth's difference as an angle on the sky, times
                                     the cosine of the elevation)

at dates drawn over 1990-2040 and at sites all over Mars (planetographic latitudes given
to --mars-site with the suffix g). The differences are the theory's Ls and equation of
time against the analytic ones (doc/mars_time.md, Accuracy); the script prints the
largest and fails beyond the limits below. It also prints how far Mars24's own D-5, with
the planetographic declination of D-2, lies from the elevation of the library, which puts
the Sun's direction there (doc/mars_time.md, The Sun at a site).

    python3 mars_surface_check.py path/to/mars_orbit

Exit status 0 when every difference is within its limit, 1 otherwise.
"""

import math
import random
import subprocess
import sys

# The limits (degrees, sols, hours): the theory's Ls within 0.0122 degrees of the analytic
# one and its EOT within 0.0167 (4 s); the elevation moves by at most their sum. The MSD
# of C-2 and the library's (jd_tt - 2405522.0028779) / 1.0274912517 put its epoch 9.5e-9
# sol (0.8 ms) apart, the rounding of the published constants. D-2's 0.25 sin Ls stands
# for the ellipsoid's tan(phi_g) = (a / b)^2 tan(phi_c), within 0.018 degree of it.
LIMITS = {
    "local_mars_sol_date": 1.2e-8,
    "local_sol": 0.0,
    "local_true_solar_time": 0.0167 / 15 + 1e-6,
    "subsolar_planetographic": 0.0122 * 0.43 + 0.018 + 1e-3,
    "solar_elevation_mars": 0.03,
    "solar_azimuth_mars": 0.03,
}

J2000 = 2451545.0
SOL = 1.0274912517

# Mars24 B-5: the perturbers' amplitudes (degrees), periods (Julian years) and phases
# (degrees).
PERTURBERS = [
    (0.0071, 2.2353, 49.409), (0.0057, 2.7543, 168.173), (0.0039, 1.1177, 191.837),
    (0.0037, 15.7866, 21.736), (0.0021, 2.1354, 15.704), (0.0020, 2.4694, 95.528),
    (0.0018, 32.8493, 49.095),
]


def sin_deg(x):
    return math.sin(math.radians(x))


def cos_deg(x):
    return math.cos(math.radians(x))


def mars24(jd_tt, west_longitude, planetographic_latitude):
    """Mars24's quantities at the Julian date (TT) and a site (degrees, west longitude)."""
    dt = jd_tt - J2000
    m = 19.3871 + 0.52402073 * dt                                   # B-1
    alpha = 270.3871 + 0.524038496 * dt                             # B-2
    pbs = sum(a * cos_deg(0.985626 * dt / tau + phi) for a, tau, phi in PERTURBERS)  # B-3
    centre = ((10.691 + 3.0e-7 * dt) * sin_deg(m) + 0.623 * sin_deg(2 * m) +
              0.050 * sin_deg(3 * m) + 0.005 * sin_deg(4 * m) + 0.0005 * sin_deg(5 * m) +
              pbs)                                                  # B-4
    ls = (alpha + centre) % 360.0                                   # B-5
    eot = (2.861 * sin_deg(2 * ls) - 0.071 * sin_deg(4 * ls) + 0.002 * sin_deg(6 * ls) -
           centre)                                                  # C-1
    msd = (jd_tt - 2451549.5) / SOL + 44796.0 - 0.0009626           # C-2
    mtc = (24.0 * msd) % 24.0                                       # C-3
    lmst = (mtc - west_longitude / 15.0) % 24.0                     # C-3
    ltst = (lmst + eot / 15.0) % 24.0                               # C-4
    subsolar_west = (mtc * 15.0 + eot + 180.0) % 360.0              # D-1
    declination = math.degrees(math.asin(0.42565 * sin_deg(ls)))   # D-2 without its term
    planetographic = declination + 0.25 * sin_deg(ls)               # D-2
    hour_angle = west_longitude - subsolar_west                     # D-4, < 0 after noon
    phi = planetographic_latitude

    def sun(delta):
        z = math.degrees(math.acos(sin_deg(delta) * sin_deg(phi) +
                                   cos_deg(delta) * cos_deg(phi) * cos_deg(hour_angle)))  # D-5
        azimuth = math.degrees(math.atan2(sin_deg(hour_angle),
                                          cos_deg(phi) * math.tan(math.radians(delta)) -
                                          sin_deg(phi) * cos_deg(hour_angle)))            # D-6
        # From north through east: the Sun is west of the meridian after noon.
        return 90.0 - z, azimuth % 360.0

    elevation, azimuth = sun(declination)
    elevation_mars24, _ = sun(planetographic)
    east = (-west_longitude) % 360.0
    # The heliocentric distance (AU) of Allison and McEwen (2000), and the Sun's angular
    # radius from it (the IAU 2015 nominal solar radius).
    r = 1.52367934 * (1.00436 - 0.09309 * cos_deg(m) - 0.004336 * cos_deg(2 * m) -
                      0.00031 * cos_deg(3 * m) - 0.00003 * cos_deg(4 * m))
    radius = math.degrees(math.asin(695700.0 / (r * 149597870.7)))
    return {
        "sun_radius": radius,
        "local_mars_sol_date": msd + east / 360.0,
        "local_true_solar_time": ltst,
        "subsolar_planetographic": planetographic,
        "solar_elevation_mars": elevation,
        "solar_azimuth_mars": azimuth,
        "elevation_mars24": elevation_mars24,
    }


def difference(name, a, b):
    d = a - b
    if name == "solar_azimuth_mars":
        d = (d + 180.0) % 360.0 - 180.0
    if name == "local_true_solar_time":
        d = (d + 12.0) % 24.0 - 12.0
    return abs(d)


def main():
    program = sys.argv[1]
    rng = random.Random(20000)
    columns = ["jd_tt", "local_mars_sol_date", "local_sol", "local_true_solar_time",
               "subsolar_planetographic", "solar_elevation_mars", "solar_azimuth_mars"]
    largest = {name: 0.0 for name in LIMITS}
    mars24_gap = 0.0
    landing = 2456145.72  # an instant of sol 0 (TT)
    for _ in range(24):
        latitude = rng.uniform(-85.0, 85.0)           # planetographic
        west = rng.uniform(0.0, 360.0)
        dates = [rng.uniform(2447892.5, 2466154.5) for _ in range(100)]
        run = subprocess.run(
            [program, "--format", "csv", "--mars-site", f"{latitude!r}g,{west!r}W",
             "--sol-epoch", repr(landing), "--columns", ",".join(columns), "-"],
            input="\n".join(repr(d) for d in dates) + "\n", capture_output=True, text=True,
            check=True)
        rows = [line.split(",") for line in run.stdout.strip().split("\n")[1:]]
        for row in rows:
            got = dict(zip(columns, map(float, row)))
            want = mars24(got["jd_tt"], west, latitude)
            landing_msd = mars24(landing, west, latitude)["local_mars_sol_date"]
            want["local_sol"] = (math.floor(want["local_mars_sol_date"]) -
                                 math.floor(landing_msd))
            for name in LIMITS:
                # Within a rounding of a sol's start the two counts may differ by one.
                if name == "local_sol" and abs(want["local_mars_sol_date"] % 1.0 - 0.5) > 0.4999:
                    continue
                d = difference(name, got[name], want[name])
                # An azimuth's error is an angle on the sky over the cosine of the elevation:
                # compared as that angle on the sky.
                if name == "solar_azimuth_mars":
                    d *= math.cos(math.radians(want["solar_elevation_mars"]))
                largest[name] = max(largest[name], d)
            mars24_gap = max(mars24_gap, abs(got["solar_elevation_mars"] -
                                             want["elevation_mars24"]))
    faults = 0
    for name, limit in LIMITS.items():
        status = "ok" if largest[name] <= limit else "FAILS"
        faults += status != "ok"
        print(f"{name:26s} largest difference {largest[name]:.3g} (limit {limit:.3g}) {status}")
    # The sunrises, sunsets and noons of a few sites over 30 sols: the upper limb on the
    # horizon, LTST 12 h.
    event_largest = {"mars_sunrise": 0.0, "mars_sunset": 0.0, "mars_noon": 0.0}
    for latitude, west in [(18.4447, 282.55), (-4.59, 222.56), (60.0, 10.0), (-70.0, 300.0)]:
        run = subprocess.run(
            [program, "--events", "mars_sunrise,mars_sunset,mars_noon", "--format", "csv",
             "--mars-site", f"{latitude!r}g,{west!r}W", "--from", "2459000", "--to",
             "2459031"], capture_output=True, text=True, check=True)
        for line in run.stdout.strip().split("\n")[1:]:
            jd, _, kind, _ = line.split(",")
            want = mars24(float(jd), west, latitude)
            if kind == "mars_noon":
                d = abs((want["local_true_solar_time"] - 12.0 + 12.0) % 24.0 - 12.0) * 15.0
            else:
                d = abs(want["solar_elevation_mars"] + want["sun_radius"])
            event_largest[kind] = max(event_largest[kind], d)
    for kind, d in event_largest.items():
        status = "ok" if d <= LIMITS["solar_elevation_mars"] else "FAILS"
        faults += status != "ok"
        print(f"{kind:26s} largest difference {d:.3g} degree (limit "
              f"{LIMITS['solar_elevation_mars']:.3g}) {status}")
    print(f"Mars24's D-5 with the planetographic declination of D-2 lies within "
          f"{mars24_gap:.3f} degrees of solar_elevation_mars")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
