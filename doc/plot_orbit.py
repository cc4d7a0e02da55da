#!/usr/bin/env python3
"""Draws the orbit of Mars seen from the north ecliptic pole, with the Sun, the perihelion,
the aphelion, the line of nodes and Mars's position on the first of each month of
2025 and 2026 (and 2027-01-01).

    python3 doc/plot_orbit.py [output]      (default: doc/mars_orbit.png beside this script)

Needs the mars_orbit Python package and matplotlib. The ellipse is drawn from the elements
of 2025-01-01 (TT); the monthly positions are the package's own, each from the elements
of its date. Frame: heliocentric, ecliptic and equinox J2000.0; x towards the equinox.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import mars_orbit  # noqa: E402

DEFAULT_OUTPUT = Path(__file__).resolve().parent / "mars_orbit.png"
ORBIT_DATE = np.datetime64("2025-01-01")
MONTHS = np.arange(np.datetime64("2025-01"), np.datetime64("2027-02"), dtype="M8[M]")


def orbit_frame(el):
    """The rotation (3x3) from the orbit's plane (x to perihelion) to the ecliptic."""
    w, node, inc = (np.radians(el[f]) for f in ("arg_perihelion", "node", "inclination"))
    cw, sw = np.cos(w), np.sin(w)
    cn, sn = np.cos(node), np.sin(node)
    ci, si = np.cos(inc), np.sin(inc)
    return np.array([
        [cn * cw - sn * sw * ci, -cn * sw - sn * cw * ci],
        [sn * cw + cn * sw * ci, -sn * sw + cn * cw * ci],
        [sw * si, cw * si],
    ])


def on_orbit(el, eccentric_anomaly):
    """Ecliptic x, y, z (AU) of the points of the ellipse at the eccentric anomalies (rad)."""
    a, e = el["semimajor_axis"], el["eccentricity"]
    in_plane = np.array([a * (np.cos(eccentric_anomaly) - e),
                         a * np.sqrt(1 - e * e) * np.sin(eccentric_anomaly)])
    return orbit_frame(el) @ in_plane


def node_point(el, true_anomaly):
    """Ecliptic x, y, z (AU) of the orbit's point at a true anomaly (rad)."""
    a, e = el["semimajor_axis"], el["eccentricity"]
    r = a * (1 - e * e) / (1 + e * np.cos(true_anomaly))
    return orbit_frame(el) @ np.array([r * np.cos(true_anomaly), r * np.sin(true_anomaly)])


def main(output: Path) -> None:
    el = mars_orbit.elements(mars_orbit.julian_date_from_datetime64(ORBIT_DATE))
    x, y, z = on_orbit(el, np.linspace(0, 2 * np.pi, 1441))
    peri = on_orbit(el, np.array([0.0]))[:, 0]
    aphe = on_orbit(el, np.array([np.pi]))[:, 0]
    w = np.radians(el["arg_perihelion"])
    ascending, descending = node_point(el, -w), node_point(el, np.pi - w)

    days = MONTHS.astype("M8[D]")
    jd = mars_orbit.julian_date_from_datetime64(days)
    where = mars_orbit.rectangular(jd)

    fig, ax = plt.subplots(figsize=(8.6, 8.2), dpi=110)
    north = np.where(z >= 0, y, np.nan)
    south = np.where(z < 0, y, np.nan)
    ax.plot(x, north, color="#b5452a", lw=1.6, label="orbit, north of the ecliptic")
    ax.plot(x, south, color="#b5452a", lw=1.6, ls=(0, (4, 3)),
            label="orbit, south of the ecliptic")
    ax.plot([descending[0], ascending[0]], [descending[1], ascending[1]], color="#4a6fa5",
            lw=1, ls="-.", label="line of nodes")
    ax.plot(*ascending[:2], "^", color="#4a6fa5", ms=9, label="ascending node ☊")
    ax.plot(*descending[:2], "v", color="#4a6fa5", ms=9, label="descending node ☋")
    ax.plot([peri[0], aphe[0]], [peri[1], aphe[1]], color="0.55", lw=0.8, ls=":",
            label="line of apsides")
    ax.plot(*peri[:2], "D", color="#2a7a3b", ms=8,
            label=f"perihelion, {el['semimajor_axis'] * (1 - el['eccentricity']):.3f} AU")
    ax.plot(*aphe[:2], "s", color="#7a2a6e", ms=8,
            label=f"aphelion, {el['semimajor_axis'] * (1 + el['eccentricity']):.3f} AU")
    ax.plot(0, 0, "o", color="#f2b01e", mec="#c07a00", ms=16, label="Sun", zorder=5)

    elapsed = (days - days[0]).astype(np.int64)
    dots = ax.scatter(where["x"], where["y"], c=elapsed, cmap="viridis", s=30, zorder=6,
                      edgecolors="k", linewidths=0.4, label="Mars on the 1st of each month")
    period = 360.0 / el["daily_motion"]
    for k in range(0, len(days), 3):
        # Labels of the first turn outside the orbit, of the second inside.
        px, py = where["x"][k], where["y"][k]
        scale = 1.12 if elapsed[k] < period else 0.84
        ax.annotate(str(MONTHS[k]), (px, py), (px * scale, py * scale), fontsize=8,
                    ha="center", va="center", color="0.15",
                    arrowprops=dict(arrowstyle="-", color="0.6", lw=0.5))
    # The direction of motion, counterclockwise seen from the north: an arrow just
    # outside the orbit, beyond the perihelion.
    arc = on_orbit(el, np.radians(np.linspace(20, 40, 30)))[:2] * 1.07
    ax.plot(arc[0][:-1], arc[1][:-1], color="k", lw=1.1)
    ax.annotate("", arc[:, -1], arc[:, -3], arrowprops=dict(arrowstyle="-|>", color="k", lw=1.1))
    ax.text(*(arc[:, 12] * 1.05), "motion", fontsize=8, ha="left", va="center")

    ax.annotate("", (2.2, 0), (0.2, 0), arrowprops=dict(arrowstyle="->", color="0.35"))
    ax.text(2.2, -0.05, "γ: equinox\nJ2000.0", fontsize=8, color="0.3", va="top",
            ha="right")

    cbar = fig.colorbar(dots, ax=ax, shrink=0.75, pad=0.02)
    cbar.set_label(f"days after {days[0]}")
    ax.set_aspect("equal")
    ax.set_xlim(-1.95, 2.25)
    ax.set_ylim(-1.8, 1.8)
    ax.set_xlabel("x (AU), towards the equinox")
    ax.set_ylabel("y (AU)")
    ax.grid(color="0.9", lw=0.6)
    ax.set_title("Mars seen from the north ecliptic pole\n"
                 f"heliocentric, ecliptic and equinox J2000.0; orbit from the elements of "
                 f"{ORBIT_DATE} TT", fontsize=10)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.09), ncol=3, fontsize=8,
              frameon=False)
    fig.tight_layout()
    output.parent.mkdir(parents=True, exist_ok=True)
    fig.savefig(output, bbox_inches="tight")
    print(f"wrote {output}")


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUTPUT)
