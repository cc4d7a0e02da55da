#!/usr/bin/env python3
"""Draws the accuracy of the theory's positions against VSOP87B: the differences in
heliocentric longitude, latitude and radius at the dates of tests/data/mars_vsop87b.csv,
against the year, 1000-3000.

    python3 doc/plot_accuracy.py [output]   (default: doc/mars_accuracy.png beside this script)

Needs the mars_orbit Python package and matplotlib. The file's Julian dates are TDB,
which the package takes as TT (they differ by less than 2 ms). Frame of both: heliocentric,
ecliptic and equinox J2000.0.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import mars_orbit  # noqa: E402

ROOT = Path(__file__).resolve().parents[1]
DEFAULT_OUTPUT = ROOT / "doc" / "mars_accuracy.png"
VSOP87B = ROOT / "tests" / "data" / "mars_vsop87b.csv"
KM_PER_AU = 149597870.7
ARCSEC_PER_DEGREE = 3600.0


def read_vsop87b(path: Path):
    """Julian dates (TDB), longitudes, latitudes (degrees) and radii (AU) of the file."""
    lines = [line for line in path.read_text(encoding="utf-8").splitlines()
             if line and not line.startswith("#")]
    table = np.genfromtxt(lines, delimiter=",", names=True)
    return table["jd"], table["longitude_deg"], table["latitude_deg"], table["radius_au"]


def main(output: Path) -> None:
    jd, longitude, latitude, radius = read_vsop87b(VSOP87B)
    p = mars_orbit.position(jd)
    d_longitude = ((p["longitude"] - longitude + 180) % 360 - 180) * ARCSEC_PER_DEGREE
    d_latitude = (p["latitude"] - latitude) * ARCSEC_PER_DEGREE
    d_radius = (p["radius"] - radius) * KM_PER_AU
    year = 2000 + (jd - mars_orbit.J2000) / 365.25  # Julian epoch

    panels = [  # differences, axis label, format of a figure with its unit
        (d_longitude, "Δ longitude (″)", "{:.1f}″"),
        (d_latitude, "Δ latitude (″)", "{:.2f}″"),
        (d_radius, "Δ radius (km)", "{:.0f} km"),
    ]
    fig, axes = plt.subplots(3, 1, figsize=(9, 8), dpi=110, sharex=True)
    inner = np.abs(year - 2000) <= 100
    for ax, (values, label, figure) in zip(axes, panels):
        ax.axvspan(1900, 2100, color="#f3e2c7", lw=0, zorder=0)
        ax.axhline(0, color="0.4", lw=0.8, zorder=1)
        ax.plot(year, values, "o", ms=3.2, color="#b5452a", zorder=2)
        ax.set_ylabel(label)
        ax.grid(color="0.9", lw=0.6)
        summary = [f"{span}: largest {figure.format(np.max(np.abs(v)))}, "
                   f"rms {figure.format(np.sqrt(np.mean(v**2)))}"
                   for span, v in (("1000–3000", values), ("1900–2100", values[inner]))]
        ax.set_title(";   ".join(summary), loc="left", fontsize=8.5)
    axes[-1].set_xlabel("year (Julian epoch, TT)")
    axes[-1].set_xlim(1000, 3000)
    fig.suptitle(f"Mars: positions of this theory minus VSOP87B (full series), "
                      f"{len(jd)} dates\nheliocentric, ecliptic and equinox J2000.0; "
                      "shaded: 1900–2100, sampled more densely", fontsize=10.5)
    fig.tight_layout()
    output.parent.mkdir(parents=True, exist_ok=True)
    fig.savefig(output, bbox_inches="tight")
    print(f"wrote {output}")


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUTPUT)
