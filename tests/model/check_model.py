#!/usr/bin/env python3
"""Runs mars_orbit on a deterministic set of input lines and compares its whole output,
byte for byte, with the independent model in mars_model.py.

    python3 check_model.py path/to/mars_orbit [--show N] [--dump DIR]

The input holds a few thousand dates spread over +-10 Julian millennia around J2000, far
dates up to +-1e300 and beyond the range of a double, exact ties in the third decimal of
the echoed epoch, and lines that test the reader and the number grammar: white space,
signs, exponents, a bare e, 1d6, 0x1A, inf, nan, lines longer than 19 characters, NUL,
CR and bytes above 127, empty lines and a last line without a line end.  Some short
sessions test the start and the end of input on their own.  Standard error must hold the
model's warnings for the lines that give no date of their own, in order.

Exit status 0 when every session matches, 1 otherwise, with the first differences shown
as input line, expected and got.
"""

import math
import os
import random
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mars_model as model  # noqa: E402

J2000 = model.J2000
MILLENNIUM = model.DAYS_PER_MILLENNIUM
SEED = 20000101


# ---------------------------------------------------------------------------------------
# Input lines.

def date_text(rng, jd):
    """One way of typing jd: fixed or exponent notation, maybe with blanks or a word."""
    style = rng.randrange(8)
    if style <= 3:
        text = "%.*f" % (rng.randrange(0, 7), jd)
    elif style == 4:
        text = "%.*e" % (rng.randrange(0, 10), jd)
    elif style == 5:
        text = "%.*E" % (rng.randrange(0, 10), jd)
    elif style == 6:
        text = repr(jd)
    else:
        text = "%d" % round(jd)
    prefix = rng.choice(["", "", "", " ", "  ", "\t", " \t "])
    if text[0] != "-" and rng.randrange(10) == 0:
        prefix += "+"
    suffix = rng.choice(["", "", "", "", " ", " days", "\t#", "x", "e", "E+", "d6"])
    return (prefix + text + suffix).encode("ascii")


def ordinary_dates(rng, count):
    """count dates drawn uniformly over +-10 Julian millennia of J2000."""
    return [date_text(rng, J2000 + rng.uniform(-10.0, 10.0) * MILLENNIUM)
            for _ in range(count)]


def far_dates(rng, count, low, high):
    """count dates with log-uniform distance from J2000, 10**low to 10**high days, on
    both sides.  Far out the printed digits show every last bit of the element
    variables: the reduced mean longitude of a huge lambda, and beyond 1e13 days the
    semimajor axis, which the scaled Poisson sum of a then dominates."""
    lines = []
    for _ in range(count):
        jd = J2000 + rng.choice([-1.0, 1.0]) * 10.0 ** rng.uniform(low, high)
        lines.append(("%.*e" % (rng.randrange(3, 12), jd)).encode("ascii"))
    return lines


def fixed_dates():
    """Dates worth a line of their own, mostly from the documentation and the edges."""
    lines = [b"2451545", b"  2451545.5", b"2451545.5 days", b"2.4515455e6", b"1d6",
             b"2451545", b"0x1A", b"inf", b"-1000.25", b"-0", b"4643045", b"abc",
             b"2433282.5", b"0", b"-0.0e5", b"1", b"-1", b"0.5", b"-0.5", b"5", b"5.",
             b".5", b"-.5", b"+.5", b"5.e3", b"5.E-3", b"1e5e3", b"1..5", b"1.5.3"]
    # Every 5 millennia out to 100 on both sides: the inclination has no real value
    # beyond about +80 and -90 millennia.
    for k in range(-100, 101, 5):
        lines.append(b"%.1f" % (J2000 + k * MILLENNIUM))
    for k in range(78, 95):
        lines.append(b"%.1f" % (J2000 + k * MILLENNIUM))
        lines.append(b"%.1f" % (J2000 - k * MILLENNIUM))
    # Far and huge dates, and numbers beyond the range of a double.
    for text in ["5e12", "-5e12", "1e13", "-1e13", "1e14", "-1e15", "1e16", "1e18",
                 "1e20", "-1e25", "1e50", "1e100", "-1e200", "1e300", "-1e300",
                 "1e308", "-1e308", "1.7976931348623e308", "1.8e308", "-1e309",
                 "1e99999", "-1e99999", "1e-320", "4.9e-324", "2e-324", "-2e-324",
                 "1e-400", "-1e-400", "-1e-99999", "9007199254740993",
                 "9007199254740995", "2.5e-5", "-2.5e-5", "-0.0001", "-0.0004999"]:
        lines.append(text.encode("ascii"))
    return lines


def tie_dates():
    """Echoed epochs whose fourth decimal is a 5: exact binary ties (k/16 for odd k),
    and decimal ties that the nearest double leaves above or below."""
    lines = []
    for base in (2451545, 0, -1000, 1234567, -2451545, 10):
        for k in range(1, 16, 2):
            lines.append(b"%.4f" % (base + k / 16.0 if base >= 0 else base - k / 16.0))
    for text in ["2451545.0015", "2451545.0005", "2451545.0025", "2451545.9995",
                 "0.0005", "0.0015", "-0.0005", "1.0005", "2451544.9985"]:
        lines.append(text.encode("ascii"))
    return lines


def tricky_lines():
    """Lines for the reader and the grammar; each is preceded by a known date, so a line
    without a number shows which date stays in force."""
    cases = [
        b"", b" ", b"\t", b"   \t  ", b"abc", b"+", b"-", b".", b"+.", b"-.", b".e5",
        b"e5", b"E5", b"-e5", b"+-5", b"-+5", b"--5", b"- 5", b"+ 5", b"5e", b"5E",
        b"5e+", b"5e-", b"5e+x", b"5E-x", b"5ex", b"5e 3", b"5e+3", b"5e-3", b"5E03",
        b".5e1", b"5.e1", b"-5.e+1", b"1d6", b"1D6", b"0x1A", b"0X1a", b"0x", b"0x1p3",
        b"inf", b"INF", b"-inf", b"+inf", b"infinity", b"Infinity", b"nan", b"NaN",
        b"-nan", b"nan(1)", b"1e999", b"-1e999", b"1_000", b"1,5", b"\xef\xbc\x95",
        b"\x002451545", b"24\x0051545", b"2451545\x00", b" \x00 5", b"\xa02451545",
        b"\xff5", b"24515\xff45", b"2451545\xe9", b"\r2451545", b"2451545\r",
        b"\r", b"\v2451545", b"\f2451545", b"\v\f\r\t 77", b"2451545\r\n".rstrip(b"\n"),
        b"12345678901234567890123", b"1234567890123456789", b"12345678901234567890",
        b"2451545.12345678901234567", b"1.0000000000000000e5", b"1.000000000000000e5",
        b"                  7", b"                   7", b"                    7",
        b"-000000000000000000001", b"0000000000000000000.5", b"2451545" + b" " * 40,
        b"\t" * 18 + b"9", b"\t" * 19 + b"9", b"1" * 100000, b"x" * 5000 + b"123",
        b"1234567890123456789e", b"1234567890123456789e5", b"1234567890123456789e+",
        b"123456789012345678e+", b"123456789012345678e+5", b"12345678901234567e+x",
        b"2451545.5000000000e+x", b"2451545.500000000e-5", b"1234567890123456789.",
        b"-2.4515451234567e+06", b"2451545.123456789012345", b"O2451545",
        b" " * 20 + b"7", b" " * 19 + b"7", b" " * 19 + b"x", b" " * 19 + b"-.",
        b" " * 19 + b"-.5", b" " * 25, b" " * 70000 + b"5", b" " * 70000,
        b"2451545.5" + b" " * 70000 + b"x", b"2451545.5" + b"0" * 70000,
    ]
    lines = []
    for i, case in enumerate(cases):
        lines.append(b"%d" % (2450000 + 37 * i))
        lines.append(case)
    return lines


def main_input():
    """The big session: every generated line, in a fixed order, with a last line that
    has no line end."""
    rng = random.Random(SEED)
    lines = fixed_dates() + tie_dates() + tricky_lines()
    lines += ordinary_dates(rng, 3000) + far_dates(rng, 1500, 5.0, 13.0)
    lines += far_dates(rng, 500, 13.0, 30.0) + far_dates(rng, 100, 30.0, 300.0)
    rng.shuffle(lines)
    lines = fixed_dates()[:12] + lines
    return b"\n".join(lines) + b"\n" + b"2451546.25 last line without a line end"


SESSIONS = [
    ("main", main_input()),
    ("empty input", b""),
    ("one empty line", b"\n"),
    ("first line without a number", b"abc\n"),
    ("only line, no line end", b"2451545"),
    ("long last line, no line end", b"2451545.5" + b"9" * 30),
    ("line of exactly 19 characters", b"2451545.12345678901\n2451545.12345678901"),
    ("line of exactly 20 characters", b"2451545.123456789012\n7\n"),
    ("CR LF line ends", b"2451545\r\n2451546\r\n\r\n"),
    ("blank lines only", b"\n\n\n"),
]


# ---------------------------------------------------------------------------------------
# Comparison.

FREE_ANGLE = re.compile(rb"(Mean anomaly   |Mean longitude )([0-9]{1,3}\.[0-9]{5})\n\Z")


def expected_lines(report):
    """Physical output lines of one model report; an open angle is (label, FreeAngle)."""
    lines = []
    for item in report:
        if isinstance(item, tuple):
            label, angle, end = item
            lines.append((label.encode("ascii"), angle))
            lines.extend([b"\n"] * (len(end) - 1))
        else:
            lines.extend(item.encode("ascii").splitlines(keepends=True))
    return lines


def line_matches(want, got):
    """True when an output line got is what the model wants (any angle for an open one)."""
    if not isinstance(want, tuple):
        return want == got
    found = FREE_ANGLE.match(got)
    return bool(found) and found.group(1) == want[0] and float(found.group(2)) <= 360.0


def shown(line):
    """Printable form of a line of bytes, or of an open angle."""
    if isinstance(line, tuple):
        return repr(line[0].decode("ascii") + "<any angle in [0, 360), such as %.5f>"
                    % line[1].remainder())
    return repr(line)[1:]


def run_program(executable, data):
    """Exit status, standard output and standard error of the program on input data."""
    done = subprocess.run([executable], input=data, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120, check=False)
    return done.returncode, done.stdout, done.stderr


def compare(name, data, executable, show, problems, stats):
    """Runs one session and appends a description of every difference to problems."""
    head, blocks, tail, warnings = model.session(data)
    status, out, err = run_program(executable, data)
    if status != 0:
        problems.append("%s: exit status %d, expected 0" % (name, status))
    if err != warnings:
        want = warnings.splitlines(keepends=True)
        got = err.splitlines(keepends=True)
        row = next((i for i, (w, g) in enumerate(zip(want, got)) if w != g),
                   min(len(want), len(got)))
        problems.append("%s: standard error differs from the model's %d warnings at line %d"
                        "\n    expected: %r\n    got:      %r"
                        % (name, len(want), row + 1, want[row] if row < len(want) else b"",
                           got[row] if row < len(got) else b""))
    parts = out.split(model.PROMPT)
    # Output: banner, prompt, then per line its report and the prompt again, then tail.
    if parts[0] != head[: -len(model.PROMPT)]:
        problems.append("%s: banner\n    expected: %r\n    got:      %r"
                        % (name, head[: -len(model.PROMPT)], parts[0]))
    if len(parts) - 2 != len(blocks):
        problems.append("%s: %d prompts after the first, expected %d (one per line)"
                        % (name, len(parts) - 2, len(blocks)))
    elif parts[-1] != tail:
        problems.append("%s: output after the last prompt\n    expected: %r\n    got:      %r"
                        % (name, tail, parts[-1][:200]))
    for index, (line, date, report) in enumerate(blocks):
        if index + 1 >= len(parts):
            break
        want = expected_lines(report)
        got = parts[index + 1].splitlines(keepends=True)
        stats["blocks"] += 1
        for w, g in zip(want, got):
            if isinstance(w, tuple):
                stats["free"] += 1
                stats["remainder"] += g == w[0] + b"%.5f\n" % w[1].remainder()
        stats["nan"] += sum(b"nan" in g for g in got)
        for row in range(max(len(want), len(got))):
            w = want[row] if row < len(want) else b"<nothing>"
            g = got[row] if row < len(got) else b"<nothing>"
            if line_matches(w, g):
                continue
            if len(problems) < show:
                problems.append(
                    "%s, input line %d %r (model date %r):\n    expected: %s\n    got:      %s"
                    % (name, index + 1, line[:60], date, shown(w), shown(g)))
            else:
                problems.append(None)  # counted, not shown
    return out


def main(argv):
    """Checks every session against the executable named in argv[1]."""
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable = argv[1]
    show = 20
    dump = None
    if "--show" in argv:
        show = int(argv[argv.index("--show") + 1])
    if "--dump" in argv:
        dump = argv[argv.index("--dump") + 1]
    problems = []
    stats = {"blocks": 0, "free": 0, "remainder": 0, "nan": 0}
    lines = 0
    for name, data in SESSIONS:
        out = compare(name, data, executable, show, problems, stats)
        lines += len(model.input_lines(data))
        if dump:
            os.makedirs(dump, exist_ok=True)
            stem = os.path.join(dump, re.sub(r"\W+", "_", name))
            with open(stem + ".in", "wb") as f:
                f.write(data)
            with open(stem + ".out", "wb") as f:
                f.write(out)
    print("%d sessions, %d input lines, %d reports compared (%d lines with nan, "
          "%d angles beyond 2^53 degrees, which may be any angle in [0, 360), %d of them "
          "printed as the exact remainder)"
          % (len(SESSIONS), lines, stats["blocks"], stats["nan"], stats["free"],
             stats["remainder"]))
    if not problems:
        print("output identical to the model")
        return 0
    for problem in problems:
        if problem is not None:
            print(problem)
    print("%d differences" % len(problems))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
