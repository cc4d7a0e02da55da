// The panels of the instant: the elements and the console's block, the derived
// quantities, Mars in the sky, the time on Mars and the time scales. Each draws its part
// of the page from the values v of the instant (a function of them and of the state).

import { byId, setText } from "./dom.js";
import { cellText, formatCalendar, quantity, unitText } from "./format.js";
import { EARTH_OUTSIDE_SPAN, NO_ELLIPSE, NO_INCLINATION, NOT_LIKE_MARS, OUTSIDE_MEASURED_SPAN, SEASONS } from "./library.js";

// The rows of the sky's panel: a label and the column whose text it shows, as the command
// line's aligned table writes it.
const SKY_ROWS = [
    ["Right ascension, astrometric (ICRS)", "ra"],
    ["Declination, astrometric (ICRS)", "dec"],
    ["Right ascension, apparent (of the date)", "ra_apparent"],
    ["Declination, apparent (of the date)", "dec_apparent"],
    ["Distance from the Earth", "delta"],
    ["Light time from Mars", "light_time"],
    ["Elongation from the Sun", "elongation"],
    ["Phase angle", "phase_angle"],
    ["Lit fraction of the disc", "illuminated_fraction"],
    ["Visual magnitude", "magnitude"],
    ["Apparent diameter", "angular_diameter"],
    ["Ecliptic longitude, apparent (of the date)", "ecliptic_longitude_apparent"],
    ["Ecliptic latitude, apparent (of the date)", "ecliptic_latitude_apparent"],
];
// The columns of the panel of time on Mars shown as the aligned table writes them.
const MARS_TIME_CELLS = ["solar_longitude", "mars_year", "mars_sol_date", "coordinated_mars_time", "local_mean_solar_time",
                         "local_true_solar_time", "equation_of_time_mars", "subsolar_latitude", "subsolar_longitude"];
export const PANEL_CELLS = [...SKY_ROWS.map(([, name]) => name), ...MARS_TIME_CELLS];

// Adds this part of the page to app, the page's shared state and parts.
export function installPanels(app) {
    const { library, state, report, scale, calendar } = app;

    // ---- The panels: each draws its part of the page from the values v of the instant.

    // The note on what the elements still mean so far from J2000, or none.
    function farNote(v) {
        const bits = v.validity;
        const e = quantity(v.eccentricity, 3);
        if (bits & NO_ELLIPSE) {
            return `<strong>No orbit.</strong> For this date the theory gives an eccentricity of ${e}: ` +
                "1 or more, so its elements no longer describe an ellipse, and there is no perihelion, " +
                "aphelion, period or position of Mars to show. This happens from about 52 500 years after " +
                "2000 and 51 600 years before; the block shows the theory's numbers as the program prints them." +
                (bits & NO_INCLINATION ? " The inclination has no value either (from about 80 600 years after " +
                                         "2000 and 91 000 before)." : "");
        }
        if (bits & NOT_LIKE_MARS) {
            return "<strong>These numbers no longer describe Mars.</strong> The theory's polynomials are made " +
                `for dates near 2000; this far away they give an eccentricity of ${e}, above 0.5, which ` +
                "Mars's orbit does not reach (from about 42 000 years on either side of 2000). Read them as " +
                "the theory's arithmetic, not as Mars's orbit.";
        }
        if (bits & OUTSIDE_MEASURED_SPAN) {
            return "<strong>Outside the years 1000 to 3000</strong> the accuracy of these numbers has not " +
                "been measured. Within a few thousand years of 2000 they stay close to Mars's real orbit; " +
                "the further away, the less they are like it.";
        }
        return "";
    }

    // The units of the block's lines, beside it.
    const BLOCK_COLUMNS = { "Inclination": "inclination", "Node": "node", "Perihelion": "longitude_of_perihelion",
                            "Arg perihelion": "arg_perihelion", "Semimajor axis": "semimajor_axis",
                            "Daily motion": "daily_motion", "Eccentricity": "eccentricity",
                            "Mean anomaly": "mean_anomaly", "Mean longitude": "mean_longitude" };
    function blockUnits(text) {
        return text.split("\n").map((line) => {
            if (line.startsWith("Mars, epoch")) return "JD, TT";
            const label = Object.keys(BLOCK_COLUMNS).find((name) => line.startsWith(`${name} `));
            if (!label) return "";
            const unit = library.describe(BLOCK_COLUMNS[label]).unit;
            return unit === "-" ? "(no unit)" : unitText(unit).trim();
        }).join("\n");
    }

    function renderElements(v) {
        const note = farNote(v);
        const far = byId("far-note");
        far.innerHTML = note;
        far.hidden = note === "";
        const text = v.report;
        report.textContent = text;
        byId("report-units").textContent = blockUnits(text);
        byId("stale-note").hidden = !state.invalid;
        for (const id of ["elements-section", "drawing-section"]) byId(id).classList.toggle("stale", !!state.invalid);
    }

    // The derived quantities: a column of the module, its label and decimals; those of an
    // orbit say "no orbit" where the elements describe none.
    const DERIVED = [
        { label: "Perihelion distance", name: "perihelion_distance", decimals: 7, orbit: true },
        { label: "Aphelion distance", name: "aphelion_distance", decimals: 7, orbit: true },
        { label: "Sidereal period", name: "period", decimals: 4, orbit: true },
        { label: "Longitude of perihelion (0°–360°)", name: "longitude_of_perihelion", decimals: 5 },
        { label: "True anomaly", name: "true_anomaly", decimals: 5, orbit: true },
        { label: "Time of perihelion of the date's ellipse (extrapolated, not the event)", name: "time_of_perihelion",
          date: true, orbit: true },
        { label: "Heliocentric longitude", name: "longitude", decimals: 5, orbit: true },
        { label: "Heliocentric latitude", name: "latitude", decimals: 5, orbit: true },
        { label: "Distance from the Sun", name: "radius", decimals: 7, orbit: true },
        { label: "Synodic period of the date's elements", name: "synodic_period", decimals: 2, orbit: true },
    ];
    function renderDerived(v) {
        const noOrbit = (v.validity & NO_ELLIPSE) !== 0;
        showValues(byId("derived"), DERIVED.map((item) => {
            let value;
            if (item.orbit && noOrbit) {
                value = "no orbit";
            } else if (item.date) {
                // In the page's scale: the module gives the instant in TT, and its UT.
                const jd = Number.isFinite(v[item.name]) && scale() === "ut"
                    ? library.instant(v[item.name], "tt").jd_ut : v[item.name];
                const named = scale().toUpperCase();
                const t = Number.isFinite(jd) ? library.calendarFromJd(jd, calendar()) : null;
                value = Number.isFinite(jd)
                    ? `JD ${jd.toFixed(5)} ${named}${t ? ` (${formatCalendar(t)} ${named})` : ""}` : "no value";
            } else {
                value = quantity(v[item.name], item.decimals, library.describe(item.name).unit);
            }
            return [item.label, value, item.name];
        }));
    }

    // Where Mars is in the sky, with a note where the numbers are less sure or absent.
    function renderSky(v) {
        const note = byId("sky-note");
        let said = "";
        if (!Number.isFinite(v.delta)) {
            said = "<strong>No place in the sky.</strong> For this date the theory gives no position of Mars, so " +
                "there is nothing to see from the Earth.";
        } else if (v.validity & OUTSIDE_MEASURED_SPAN) {
            said = "<strong>Outside the years 1000 to 3000</strong> the accuracy of Mars's place in the sky has not " +
                "been measured: it rests on the orbit above and on the Earth's position, which is fitted to the " +
                "years 1900 to 2100 and less accurate the further from them.";
        } else if (v.validity & EARTH_OUTSIDE_SPAN) {
            said = "<strong>Outside the years 1900 to 2100</strong> the Earth's position is less accurate (it is " +
                "fitted to those years), and so is Mars's place (its accuracy over 1000 to 3000 and over 1900 to " +
                "2100, as measured: doc/sky.md, Accuracy of the sky).";
        }
        note.innerHTML = said;
        note.hidden = said === "";
        showValues(byId("sky"), SKY_ROWS.map(([label, name]) => [label, cellText(v.cells[name]), name]));
        byId("sky-section").classList.toggle("stale", !!state.invalid);
    }

    // The time and season on Mars, the local times at the longitude chosen.
    function renderMarsTime(v) {
        const c = v.cells;
        const seasons = Number.isFinite(v.season_north)
            ? `northern ${SEASONS[v.season_north]}, southern ${SEASONS[v.season_south]}` : "no value";
        // The clocks as the command line's aligned table writes them, hh:mm:ss.
        const clock = (name) => cellText(c[name]);
        const where = `${app.marsLongitudeText()}° E`;
        showValues(byId("mars-time"), [
            ["Solar longitude Ls", cellText(c.solar_longitude), "solar_longitude"],
            ["Season", seasons, "season"],
            ["Mars Year", c.mars_year.text === "" ? "no value" : `MY ${c.mars_year.text}`, "mars_year"],
            ["Mars Sol Date", cellText(c.mars_sol_date), "mars_sol_date"],
            ["Coordinated Mars Time (MTC)", clock("coordinated_mars_time"), "coordinated_mars_time"],
            [`Local mean solar time at ${where}`, clock("local_mean_solar_time"), "local_mean_solar_time"],
            [`Local true solar time at ${where}`, clock("local_true_solar_time"), "local_true_solar_time"],
            ["Equation of time (true − mean)", cellText(c.equation_of_time_mars), "equation_of_time_mars"],
            ["Subsolar latitude", cellText(c.subsolar_latitude), "subsolar_latitude"],
            ["Subsolar longitude", cellText(c.subsolar_longitude), "subsolar_longitude"],
        ]);
        byId("mars-time-section").classList.toggle("stale", !!state.invalid);
    }

    // Shows the rows [label, value, name] in a list of values, each value keyed by its name
    // (its column): the list is made once, then only the texts that change are written, so
    // that a new date costs the page little layout.
    function showValues(list, rows) {
        if (list.children.length !== 2 * rows.length) {
            list.replaceChildren(...rows.flatMap(([, , name]) => {
                const dd = document.createElement("dd");
                dd.dataset.name = name;
                return [document.createElement("dt"), dd];
            }));
        }
        rows.forEach(([label, value], i) => {
            setText(list.children[2 * i], label);
            setText(list.children[2 * i + 1], value);
        });
    }

    // Says how the date's time scale relates to the other one.
    function renderScale(v) {
        const info = byId("scale-info");
        if (!Number.isFinite(v.delta_t)) {
            info.textContent = "ΔT is not available for this date.";
        } else if (scale() === "ut") {
            info.textContent = `ΔT = ${v.delta_t.toFixed(3)} s: the elements are for JD ${v.jd_tt} in TT.`;
        } else {
            info.textContent = `ΔT = ${v.delta_t.toFixed(3)} s: this is JD ${v.jd_ut} in UT.`;
        }
        const synodic = byId("synodic-days");
        synodic.textContent = Number.isFinite(v.synodic_period) ? `(${v.synodic_period.toFixed(1)} days)` : "";
    }

    Object.assign(app, { renderElements, renderDerived, renderSky, renderMarsTime, renderScale, showValues });
}
