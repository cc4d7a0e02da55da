// The link: the state in the address's fragment (the date, its scale and calendar, the
// table's span and columns, the longitude on Mars); Back and Forward go through it.

import { byId, setNote } from "./dom.js";
import { DEFAULT_MARS_LONGITUDE, readDateText, readJulianDate } from "./fields.js";
import { formatDateText } from "./format.js";

// Adds this part of the page to app, the page's shared state and parts.
export function installLink(app) {
    const { library, state, fields, calendarFields, notes, span, marsLongitudeField, scale, calendar } = app;

    // Encodes a value of the fragment, leaving ':' and ',' as they are.
    const encode = (value) => encodeURIComponent(value).replace(/%3A/gi, ":").replace(/%2C/gi, ",");

    function fragment() {
        const parts = [];
        const jd = app.shownDate();
        // A calendar date to the millisecond (the text the date fields show) wherever the
        // library reads it back as a date; a Julian date only where there is none.
        const t = library.calendarFromJd(jd, calendar());
        const text = t && formatDateText(t);
        const readable = t && library.readDate(text, calendar(), scale()).fault === undefined;
        parts.push(readable ? `date=${encode(text)}` : `jd=${encode(String(jd))}`);
        parts.push(`scale=${scale()}`, `calendar=${calendar()}`);
        if (state.table) {
            parts.push(`from=${encode(state.table.fromText)}`, `to=${encode(state.table.toText)}`,
                       `step=${encode(state.table.stepText)}`);
        }
        if (state.columns) parts.push(`columns=${encode(state.columns.join(","))}`);
        if (state.marsLongitude !== DEFAULT_MARS_LONGITUDE) parts.push(`marslon=${encode(app.marsLongitudeText())}`);
        return `#${parts.join("&")}`;
    }

    let recorded = "";    // the fragment in the address, as the page wrote it
    let open = true;      // whether the present step of the history is still being written (the first, at load)
    let applying = false; // while a fragment is being shown
    // Writes the state shown into the address as soon as the numbers shown change: the first
    // change after a recorded step opens a new step of the history, the next ones rewrite it.
    function follow() {
        if (applying || state.playing || state.invalid) return;
        const f = fragment();
        if (f === recorded) return;
        recorded = f;
        if (open) location.replace(f);
        else location.hash = f;
        open = true;
        recorded = location.hash;
    }
    // Records the state shown as a step of the history, if it differs from the last.
    function commit() {
        follow();
        open = false;
    }

    // Shows the state of a fragment; returns false if it names no date (nothing changes
    // then), with a note for what it could not read.
    function applyFragment(hash) {
        const p = new URLSearchParams(hash.replace(/^#/, ""));
        if (!p.has("date") && !p.has("jd")) return false;
        applying = true;
        app.pause(false);
        const problems = [];
        // A known key with a value the page does not have is said, as the other bad parts.
        for (const [key, values, field] of [["calendar", ["mixed", "gregorian"], fields.calendar],
                                            ["scale", ["tt", "ut"], fields.scale]]) {
            if (!p.has(key)) continue;
            if (values.includes(p.get(key))) field.value = p.get(key);
            else problems.push(`its ${key} (“${p.get(key)}”, not one of ${values.join(", ")})`);
        }
        state.shownCalendar = calendar();
        state.shownScale = scale();
        const r = p.has("date") ? readDateText(library, p.get("date"), calendar(), scale()) : readJulianDate(library, p.get("jd"));
        if (r.message) problems.push(`its date (${r.message})`);
        const instant = r.message ? state.instant ?? app.nowInstant() : { date: r.value, scale: scale() };
        state.columns = null;
        if (p.has("columns")) {
            const names = p.get("columns").split(",");
            const known = names.filter((name) => library.columns.some((c) => c.name === name));
            if (known.length !== names.length) problems.push("some of its columns");
            state.columns = known.length > 0 ? known : null;
        }
        marsLongitudeField.value = p.get("marslon") ?? String(DEFAULT_MARS_LONGITUDE);
        if (!app.readMarsLongitude()) {
            problems.push("its longitude on Mars");
            state.marsLongitude = DEFAULT_MARS_LONGITUDE;
            marsLongitudeField.value = String(DEFAULT_MARS_LONGITUDE);
            setNote(byId("mars-longitude-note"), null, [], [marsLongitudeField]);
        }
        setNote(notes.calendar, null, [], calendarFields);
        app.setInstant(instant);
        app.showChosenColumns();
        state.table = null;
        if (p.has("from") && p.has("to") && p.has("step")) {
            span.start.value = p.get("from");
            span.end.value = p.get("to");
            span.step.value = p.get("step");
            if (!app.makeTable()) problems.push("its table");
        } else {
            app.clearTable();
            if (span.start.value === "") app.fillSpan();
        }
        notes.switched.textContent = problems.length > 0
            ? `The page's link could not be read in full: ${problems.join(", ")}.` : "";
        // The same state, written as the page writes it, in place of this step.
        applying = false;
        location.replace(fragment());
        recorded = location.hash;
        open = false;
        return true;
    }

    // Writes the state shown as the page writes it in place of the present step.
    function replaceLink() {
        location.replace(fragment());
        recorded = location.hash;
        open = false;
    }

    window.addEventListener("hashchange", () => {
        if (location.hash !== recorded) applyFragment(location.hash);
    });

    Object.assign(app, { commit, follow, applyFragment, replaceLink });
}
