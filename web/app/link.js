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
        const t = library.calendarFromJd(jd, calendar());
        const back = t && library.calendarToJd(t, calendar()).jd;
        parts.push(back === jd ? `date=${encode(formatDateText(t))}` : `jd=${encode(String(jd))}`);
        parts.push(`scale=${scale()}`, `calendar=${calendar()}`);
        if (state.table) {
            parts.push(`from=${encode(state.table.fromText)}`, `to=${encode(state.table.toText)}`,
                       `step=${encode(state.table.stepText)}`);
        }
        if (state.columns) parts.push(`columns=${encode(state.columns.join(","))}`);
        if (state.marsLongitude !== DEFAULT_MARS_LONGITUDE) parts.push(`marslon=${encode(app.marsLongitudeText())}`);
        return `#${parts.join("&")}`;
    }

    let recorded = "";
    // Records the state shown as a step of the history, if it differs from the last.
    function commit() {
        if (state.playing || state.invalid) return;
        const f = fragment();
        if (f === recorded) return;
        recorded = f;
        location.hash = f;
        recorded = location.hash;
    }

    // Shows the state of a fragment; returns false if it names no date (nothing changes
    // then), with a note for what it could not read.
    function applyFragment(hash) {
        const p = new URLSearchParams(hash.replace(/^#/, ""));
        if (!p.has("date") && !p.has("jd")) return false;
        app.pause(false);
        const problems = [];
        if (["mixed", "gregorian"].includes(p.get("calendar"))) fields.calendar.value = p.get("calendar");
        if (["tt", "ut"].includes(p.get("scale"))) fields.scale.value = p.get("scale");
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
        location.replace(fragment());
        recorded = location.hash;
        return true;
    }

    // Writes the state shown as the page writes it in place of the present step.
    function replaceLink() {
        location.replace(fragment());
        recorded = location.hash;
    }

    window.addEventListener("hashchange", () => {
        if (location.hash !== recorded) applyFragment(location.hash);
    });

    Object.assign(app, { commit, applyFragment, replaceLink });
}
