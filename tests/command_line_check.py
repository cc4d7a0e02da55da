#!/usr/bin/env python3
"""Runs mars_orbit's command line for tables in csv and JSON Lines, reads them back with
Python's csv and json modules, and checks every column against independent values:

- the elements against the independent model of the theory in model/mars_model.py;
- the derived quantities against Kepler's equation, the rotation into the ecliptic and
  the other formulas written here from their definitions;
- the calendar columns against the Julian-day algorithm of Meeus (Astronomical
  Algorithms, ch. 7), written here;
- delta T against the observed one, 32.184 s + TAI - UTC - (UT1 - UTC), with UT1 - UTC
  read here from the IERS EOP 14 C04 series where Debian's python3-astropy installs it
  (the check is left out without it) and the leap seconds of 1998-2005 written here;
- numbers written with the fewest digits that read back the same (Python's repr is the
  shortest round-trip form), and csv and json holding the same values.

    python3 command_line_check.py path/to/mars_orbit

Exit status 0 when everything matches, 1 otherwise, with the first faults shown.
"""

import csv
import io
import json
import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "model"))
import mars_model as model  # noqa: E402

RTD = 180.0 / math.pi

# Tolerances, each with its reason.
ELEMENT_TOLERANCE = 1e-9     # degrees or AU: the model repeats the theory's arithmetic
ANGLE_TOLERANCE = 1e-9       # degrees: Kepler's equation solved to double precision
LENGTH_TOLERANCE = 1e-12     # AU: a rotation of coordinates of about 1.5 AU
DAY_TOLERANCE = 2e-9         # days: a few units in the last place of a Julian date 2.4e6
MILLISECOND = 0.0005 / 86400.0 + DAY_TOLERANCE  # days: dates are rounded to the millisecond
DELTA_T_TOLERANCE = 0.005    # s: the program's table of every 10 days, interpolated
EOPC04 = "/usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now"

faults = []


def fault(text):
    faults.append(text)


def run(program, arguments, stdin=b""):
    result = subprocess.run([program] + arguments, input=stdin, capture_output=True,
                            check=False)
    if result.returncode != 0:
        fault("%s exited %d: %s" % (" ".join(arguments), result.returncode,
                                    result.stderr.decode(errors="replace")))
    return result.stdout.decode("ascii")


# ---------------------------------------------------------------------------------------
# Independent values.

def julian_day(year, month, day, gregorian):
    """Julian day of a calendar date (day with fraction), Meeus ch. 7."""
    if month <= 2:
        year -= 1
        month += 12
    b = 0
    if gregorian:
        a = math.floor(year / 100)
        b = 2 - a + math.floor(a / 4)
    return (math.floor(365.25 * (year + 4716)) + math.floor(30.6001 * (month + 1)) + day
            + b - 1524.5)


def date_to_jd(text, calendar):
    """The Julian date of a date column's YYYY-MM-DDThh:mm:ss.sss."""
    sign = -1 if text.startswith("-") else 1
    body = text[1:] if sign < 0 else text
    date, time = body.split("T")
    year, month, day = (int(field) for field in date.split("-"))
    hour, minute, second = time.split(":")
    fraction = (int(hour) + (int(minute) + float(second) / 60.0) / 60.0) / 24.0
    year *= sign
    gregorian = calendar == "gregorian" or (year, month, day) >= (1582, 10, 15)
    return julian_day(year, month, day + fraction, gregorian)


def kepler(mean_anomaly_deg, e):
    """E (radians, same half-turn as M reduced to [-180, 180]) by Newton's method."""
    m = math.remainder(mean_anomaly_deg, 360.0) / RTD
    big_e = m + e * math.sin(m)
    for _ in range(50):
        step = (big_e - e * math.sin(big_e) - m) / (1.0 - e * math.cos(big_e))
        big_e -= step
        if abs(step) < 1e-16:
            break
    return big_e


def position(el):
    """Heliocentric ecliptic x, y, z (AU) of the elements."""
    big_e = kepler(el["mean_anomaly"], el["eccentricity"])
    a, e = el["semimajor_axis"], el["eccentricity"]
    xv = a * (math.cos(big_e) - e)
    yv = a * math.sqrt(1.0 - e * e) * math.sin(big_e)
    node, inc, arg = (el["node"] / RTD, el["inclination"] / RTD, el["arg_perihelion"] / RTD)
    cn, sn, ci, si, cw, sw = (math.cos(node), math.sin(node), math.cos(inc), math.sin(inc),
                              math.cos(arg), math.sin(arg))
    return ((cn * cw - sn * sw * ci) * xv + (-cn * sw - sn * cw * ci) * yv,
            (sn * cw + cn * sw * ci) * xv + (-sn * sw + cn * cw * ci) * yv,
            (sw * si) * xv + (cw * si) * yv)


def ut1_minus_utc():
    """The C04 series' UT1 - UTC (s) by MJD, or None where it is not installed."""
    if not os.path.exists(EOPC04):
        return None
    values = {}
    with open(EOPC04) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 7 and fields[0].isdigit() and len(fields[0]) == 4:
                values[int(fields[3])] = float(fields[6])
    return values


def observed_delta_t(jd_ut, dut1):
    """Delta T (s) at jd_ut in 1998-2005 from the daily UT1 - UTC, interpolated: TAI - UTC
    31 s before 1999-01-01 (MJD 51179) and 32 s from then to 2006 (IERS Bulletin C)."""
    mjd = jd_ut - 2400000.5
    day = math.floor(mjd)

    # UT1 - UTC steps by 1 s with TAI - UTC at the leap second: Delta T does not.
    def at(m):
        return 32.184 + (31.0 if m < 51179 else 32.0) - dut1[m]
    return at(day) + (at(day + 1) - at(day)) * (mjd - day)


def angle_difference(a, b):
    return abs(math.remainder(a - b, 360.0))


def expected_columns(jd_tt, calendar):
    """The values every column must have at jd_tt, the date columns aside."""
    el = model.mars_elements(jd_tt)
    big_e = kepler(el["mean_anomaly"], el["eccentricity"])
    e = el["eccentricity"]
    nu = 2.0 * math.atan2(math.sqrt(1.0 + e) * math.sin(big_e / 2.0),
                          math.sqrt(1.0 - e) * math.cos(big_e / 2.0))
    x, y, z = position(el)
    m_signed = el["mean_anomaly"] - 360.0 if el["mean_anomaly"] > 180.0 else el["mean_anomaly"]
    values = {
        "jd_tt": (jd_tt, 0.0),
        "inclination": (el["inclination"], ELEMENT_TOLERANCE),
        "node": (el["node"], ELEMENT_TOLERANCE),
        "arg_perihelion": (el["arg_perihelion"], ELEMENT_TOLERANCE),
        "semimajor_axis": (el["semimajor_axis"], ELEMENT_TOLERANCE),
        "daily_motion": (el["daily_motion"], ELEMENT_TOLERANCE),
        "eccentricity": (el["eccentricity"], ELEMENT_TOLERANCE),
        "mean_anomaly": (el["mean_anomaly"], ELEMENT_TOLERANCE),
        "mean_longitude": (el["mean_longitude"], ELEMENT_TOLERANCE),
        "longitude_of_perihelion": ((el["node"] + el["arg_perihelion"]) % 360.0,
                                    ELEMENT_TOLERANCE),
        "eccentric_anomaly": ((big_e * RTD) % 360.0, ANGLE_TOLERANCE),
        "true_anomaly": ((nu * RTD) % 360.0, ANGLE_TOLERANCE),
        "perihelion_distance": (el["semimajor_axis"] * (1.0 - e), LENGTH_TOLERANCE),
        "aphelion_distance": (el["semimajor_axis"] * (1.0 + e), LENGTH_TOLERANCE),
        "period": (360.0 / el["daily_motion"], 1e-6),
        "time_of_perihelion": (jd_tt - m_signed / el["daily_motion"], 1e-6),
        "x": (x, LENGTH_TOLERANCE),
        "y": (y, LENGTH_TOLERANCE),
        "z": (z, LENGTH_TOLERANCE),
        "longitude": ((math.atan2(y, x) * RTD) % 360.0, ANGLE_TOLERANCE),
        "latitude": (math.atan2(z, math.hypot(x, y)) * RTD, ANGLE_TOLERANCE),
        "radius": (math.sqrt(x * x + y * y + z * z), LENGTH_TOLERANCE),
    }
    return values


# Julian date of 1960-01-01, where UTC starts.
JD_1960_UTC = 2436934.5

ANGLES = {"node", "arg_perihelion", "mean_anomaly", "mean_longitude", "longitude",
          "longitude_of_perihelion", "eccentric_anomaly", "true_anomaly"}


def check_row(where, row, calendar):
    """Checks one row (a dict of floats and date strings, None for missing)."""
    # UTC exists from 1960 on: before it the UTC columns are empty.
    utc_missing = {"jd_utc", "date_utc"} if (row.get("jd_tt") or 0) < JD_1960_UTC + 1 else set()
    missing = [name for name, value in row.items() if value is None and name not in utc_missing]
    if missing:
        fault("%s: no value for %s" % (where, ", ".join(missing)))
        return
    jd_tt = row["jd_tt"]
    for name, (want, tolerance) in expected_columns(jd_tt, calendar).items():
        got = row[name]
        if got is None:
            fault("%s: %s is missing" % (where, name))
            continue
        diff = angle_difference(got, want) if name in ANGLES else abs(got - want)
        if not diff <= tolerance:
            fault("%s: %s = %r, expected %r (difference %g)" % (where, name, got, want, diff))
    for date_column, jd_column in (("date_tt", "jd_tt"), ("date_ut", "jd_ut")):
        back = date_to_jd(row[date_column], calendar)
        if not abs(back - row[jd_column]) <= MILLISECOND:
            fault("%s: %s %s is JD %r, not %r" % (where, date_column, row[date_column], back,
                                                 row[jd_column]))
    # UT and delta T: jd_tt - jd_ut is delta T.
    if not abs((row["jd_tt"] - row["jd_ut"]) * 86400.0 - row["delta_t"]) <= 1e-3:
        fault("%s: jd_tt - jd_ut = %r s, delta_t %r" % (
            where, (row["jd_tt"] - row["jd_ut"]) * 86400.0, row["delta_t"]))


def significant_digits(text):
    """The significant digits of a number as written, without sign, point or exponent."""
    mantissa = text.lstrip("-").split("e")[0].replace(".", "")
    digits = mantissa.lstrip("0")
    return digits.rstrip("0") or "0"


def check_shortest(where, text):
    value = float(text)
    if significant_digits(text) != significant_digits(repr(value).replace("E", "e")):
        fault("%s: %s is not the shortest form of %r" % (where, text, value))


# ---------------------------------------------------------------------------------------
# The runs.

def parse_csv(text):
    rows = []
    reader = csv.DictReader(io.StringIO(text))
    for record in reader:
        row = {}
        for key, value in record.items():
            if value == "":
                row[key] = None
            elif key.startswith("date_") or key == "constellation":
                row[key] = value
            else:
                row[key] = float(value)
        rows.append((row, record))
    return reader.fieldnames, rows


def check_range(program):
    # 1998-06 to 2001-03: inside the 1986..2005 segment of the delta T model.
    range_args = ["--from", "2451000", "--to", "2452000", "--step", "7.25"]
    dut1 = ut1_minus_utc()
    csv_text = run(program, ["--format", "csv", "--columns", "all"] + range_args)
    json_text = run(program, ["--format", "json", "--columns", "all"] + range_args)
    names, csv_rows = parse_csv(csv_text)
    json_rows = [json.loads(line) for line in json_text.splitlines()]
    expected_rows = int((2452000 - 2451000) / 7.25) + 1
    if len(csv_rows) != expected_rows or len(json_rows) != expected_rows:
        fault("range: %d csv rows and %d json rows, expected %d" % (
            len(csv_rows), len(json_rows), expected_rows))
    help_text = run(program, ["--help"])
    for name in names or []:
        if "\n  %s " % name not in help_text:
            fault("column %s is not in --help" % name)
    for i, ((row, record), json_row) in enumerate(zip(csv_rows, json_rows)):
        where = "range row %d" % i
        if row["jd_tt"] != 2451000 + i * 7.25:
            fault("%s: jd_tt %r, expected %r" % (where, row["jd_tt"], 2451000 + i * 7.25))
        if list(json_row.keys()) != names:
            fault("%s: json keys %s differ from the csv header" % (where, list(json_row)))
        if json_row != row:
            fault("%s: json %s differs from csv %s" % (where, json_row, row))
        for key, text in record.items():
            if not key.startswith("date_") and key != "constellation" and text != "":
                check_shortest(where + " " + key, text)
        check_row(where, row, "mixed")
        if dut1 is not None:
            want = observed_delta_t(row["jd_ut"] or 0.0, dut1)
            if not abs((row["delta_t"] or math.nan) - want) <= DELTA_T_TOLERANCE:
                fault("%s: delta_t %r, expected %r" % (where, row["delta_t"], want))


def check_calendar_input(program):
    # UT calendar dates: jd_ut is the date as given (and date_ut writes it back), jd_tt is
    # later by delta T.
    cases = (
        ("mixed", "1582-10-04", "1582-10-04T00:00:00.000"),
        ("mixed", "1582-10-15T06:00", "1582-10-15T06:00:00.000"),
        ("mixed", "-0100-03-01", "-0100-03-01T00:00:00.000"),
        ("mixed", "2000-01-01T12:00:00.5", "2000-01-01T12:00:00.500"),
        ("mixed", "+333-01-27T12:00:00", "0333-01-27T12:00:00.000"),
        ("gregorian", "1582-10-10", "1582-10-10T00:00:00.000"),
        ("gregorian", "-0100-03-01", "-0100-03-01T00:00:00.000"),
        ("gregorian", "2025-03-01T06:30", "2025-03-01T06:30:00.000"),
    )
    for calendar, date, written in cases:
        text = run(program, ["--format", "json", "--columns", "all", "--calendar", calendar,
                             "--scale", "ut", date])
        where = "%s (%s, UT)" % (date, calendar)
        if not text:
            continue
        row = json.loads(text)
        want = date_to_jd(written, calendar)
        if not abs((row["jd_ut"] or math.nan) - want) <= DAY_TOLERANCE:
            fault("%s: jd_ut %r, expected %r" % (where, row["jd_ut"], want))
        if row["date_ut"] != written:
            fault("%s: date_ut %s, expected %s" % (where, row["date_ut"], written))
        check_row(where, row, calendar)


def check_not_finite(program):
    # A date beyond the range of a double: every computed value is empty or null.
    text = run(program, ["--format", "csv", "--columns", "jd_tt,date_tt,inclination,x",
                         "1e400"])
    if text != "jd_tt,date_tt,inclination,x\n,,,\n":
        fault("1e400 in csv: %r" % text)
    text = run(program, ["--format", "json", "--columns", "jd_tt,date_tt,inclination,x",
                         "1e400"])
    if json.loads(text) != {"jd_tt": None, "date_tt": None, "inclination": None, "x": None}:
        fault("1e400 in json: %r" % text)
    # One column whose value is empty, between two that are not: a record for every date.
    for column in ("date_tt", "x"):
        text = run(program, ["--format", "csv", "--columns", column, "2451545", "1e20",
                             "2451546"])
        records = list(csv.DictReader(io.StringIO(text)))
        if [list(r) for r in records] != [[column]] * 3 or records[1][column] != "":
            fault("three dates in one csv column %s: records %r" % (column, records))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    check_range(program)
    check_calendar_input(program)
    check_not_finite(program)
    for text in faults[:20]:
        print(text)
    if faults:
        print("%d faults" % len(faults))
        return 1
    print("command line tables: csv and json read back and match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
