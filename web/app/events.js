// The events: for each kind, the last before the date shown and the next from it, from a
// search around the date that is made again when the date moves far from it; a click on
// one sets the date shown to it.

import { byId, setText } from "./dom.js";
import { formatCalendar, pad, quantity } from "./format.js";

// The rows of the events' tables: the module's name of each kind and the page's words.
const EVENT_ROWS = [
    ["opposition", "Opposition"],
    ["closest_approach", "Closest approach"],
    ["conjunction", "Conjunction"],
    ["perihelion", "Perihelion"],
    ["aphelion", "Aphelion"],
    ["northern_spring_equinox", "Northern spring equinox (Ls 0°)"],
    ["northern_summer_solstice", "Northern summer solstice (Ls 90°)"],
    ["northern_autumn_equinox", "Northern autumn equinox (Ls 180°)"],
    ["northern_winter_solstice", "Northern winter solstice (Ls 270°)"],
];
const MORE_EVENT_ROWS = [
    ["quadrature_east", "Eastern quadrature (evening sky)"],
    ["quadrature_west", "Western quadrature (morning sky)"],
    ["retrograde_begins", "Retrograde loop begins"],
    ["retrograde_ends", "Retrograde loop ends"],
    ["ascending_node", "Ascending node"],
    ["descending_node", "Descending node"],
];
// The kinds whose value is a distance (AU), and the one whose value is the Mars Year that
// begins.
// Half a minute in days.
const HALF_MINUTE = 30 / 86400;
const DISTANCE_EVENTS = ["closest_approach", "perihelion", "aphelion"];
const YEAR_EVENT = "northern_spring_equinox";
// Days searched on either side of the date, and how far the date may move from the centre
// of a search before it is made again: two events of a kind are at most some 811 days
// apart (the longest synodic period), so a search reaches the last and the next of each
// kind while the date is within 1300 - 830 days of its centre. (A search of every kind
// over 2600 days costs 6 to 12 ms near J2000, 35 to 50 ms 40 000 years away.)
const EVENT_REACH = 1300;
const EVENT_MARGIN = 830;
// Two instants this close (days) are the same: the date shown is then the event's.
const SAME_INSTANT = 1e-6;

// Adds this part of the page to app, the page's shared state and parts.
export function installEvents(app) {
    const { library, state, notes, scale, calendar } = app;

    let eventSearch = null;  // { from, to (JD TT), list } of the last search
    // The cells of each kind's row: { label, previous, next }, a cell being { button, value }.
    const eventCells = new Map();
    function buildEvents() {
        for (const [id, rows] of [["events", EVENT_ROWS], ["events-more", MORE_EVENT_ROWS]]) {
            const body = byId(id).tBodies[0];
            for (const [kind, label] of rows) {
                const tr = document.createElement("tr");
                const th = document.createElement("th");
                th.scope = "row";
                th.textContent = label;
                tr.append(th);
                const cells = { label, kind };
                for (const which of ["previous", "next"]) {
                    const td = document.createElement("td");
                    const button = document.createElement("button");
                    button.type = "button";
                    button.className = "event";
                    button.dataset.kind = kind;
                    button.dataset.which = which;
                    button.addEventListener("click", () => showEvent(button));
                    const value = document.createElement("small");
                    td.append(button, value);
                    tr.append(td);
                    cells[which] = { button, value, cell: td };
                }
                body.append(tr);
                eventCells.set(kind, cells);
            }
        }
        byId("to-sky").addEventListener("click", () => {
            const sky = byId("sky-section");
            sky.scrollIntoView({ block: "start" });
            sky.focus({ preventScroll: true });
        });
    }

    // Sets the date shown to the event of the button.
    function showEvent(button) {
        const jd = Number(button.dataset.jd);
        if (!Number.isFinite(jd)) return;
        app.pause();
        notes.switched.textContent = "";
        app.setInstant({ date: jd, scale: scale() });
        app.commit();
    }

    // The date and time (rounded to the minute) of a Julian date in the calendar and scale
    // shown: the calendar time of the instant half a minute later, cut to its minute.
    function minuteText(jd) {
        const t = library.calendarFromJd(jd + HALF_MINUTE, calendar());
        return t ? `${formatCalendar(t, false)} ${pad(t.hour, 2)}:${pad(t.minute, 2)} ${scale().toUpperCase()}`
                 : `JD ${jd} ${scale().toUpperCase()}`;
    }

    // Shows the event e (or none) in one cell of its kind's row.
    function showEventCell(cells, which, e, jdTT) {
        const { button, value, cell } = cells[which];
        const at = !!e && Math.abs(e.jdTT - jdTT) <= SAME_INSTANT;
        if (cell.classList.contains("current") !== at) cell.classList.toggle("current", at);
        if (button.hidden !== !e) button.hidden = !e;
        if (!e) {
            delete button.dataset.jd;
            delete button.dataset.jdTt;
            setText(value, !eventSearch.skyReached && library.isSkyEvent(cells.kind)
                ? "not searched so far from J2000: the events of the sky are found for the years -8000 to 12000, where ERFA gives the Earth"
                : `none found within ${EVENT_REACH} days`);
            return;
        }
        const jd = scale() === "tt" ? e.jdTT : e.jdUT;
        const when = minuteText(jd);
        if (button.dataset.when !== when) {
            // The date and the time, each kept on one line.
            const [day, ...time] = when.split(" ");
            const pieces = [day, time.join(" ")].map((piece) => {
                const span = document.createElement("span");
                span.textContent = piece;
                return span;
            });
            button.replaceChildren(pieces[0], " ", pieces[1]);
            button.dataset.when = when;
        }
        button.dataset.jd = String(jd);
        button.dataset.jdTt = String(e.jdTT);
        const label = `Show the ${which} ${cells.label.toLowerCase()}, ${when}${at ? " (the date shown)" : ""}`;
        if (button.getAttribute("aria-label") !== label) button.setAttribute("aria-label", label);
        const parts = [];
        if (DISTANCE_EVENTS.includes(e.kind)) parts.push(quantity(e.value, 6, "AU"));
        if (e.kind === YEAR_EVENT && Number.isFinite(e.value)) parts.push(`Mars Year ${e.value} begins`);
        if (at) parts.push("the date shown");
        setText(value, parts.join("; "));
    }

    function renderEvents(v) {
        const t = v.jd_tt;
        if (!eventSearch || !(t >= eventSearch.from + EVENT_MARGIN && t <= eventSearch.to - EVENT_MARGIN)) {
            const from = t - EVENT_REACH;
            const to = t + EVENT_REACH;
            // The sky's events only where ERFA gives the Earth.
            const skyReached = library.skyEventsSearched(from, to);
            const kinds = [...EVENT_ROWS, ...MORE_EVENT_ROWS].map(([kind]) => kind)
                .filter((kind) => skyReached || !library.isSkyEvent(kind));
            eventSearch = { from, to, skyReached,
                            list: (Number.isFinite(t) && library.events(from, to, kinds)) || [] };
        }
        for (const [kind, cells] of eventCells) {
            const ofKind = eventSearch.list.filter((e) => e.kind === kind);
            const previous = ofKind.filter((e) => e.jdTT < t - SAME_INSTANT).pop();
            const next = ofKind.find((e) => e.jdTT >= t - SAME_INSTANT);
            showEventCell(cells, "previous", previous, t);
            showEventCell(cells, "next", next, t);
        }
        byId("events-note").textContent = eventSearch.list.length === 0
            ? "No events around this date: the orbit's and the seasons' events are searched only "
              + "within 20 000 years of J2000 (the years −18 000 to 22 000), and from about 50 000 "
              + "years away the theory's elements describe no orbit of Mars." : "";
        byId("events-section").classList.toggle("stale", !!state.invalid);
    }

    Object.assign(app, { buildEvents, renderEvents });
}
