// The page: its state (the instant shown, its calendar and time scale, the longitude on
// Mars, the table's span and columns), shared by its parts as one object, app; the date
// fields; the drawing of every panel for the instant; the summary for screen readers; and
// the start. Every number about Mars comes from the library (library.js); the parts only
// read the fields, move the date as the user asks and show the results:
//   panels.js  the elements, the derived quantities, the sky, the time on Mars
//   views.js   the view from the pole and the side view
//   events.js  the last and the next event of each kind
//   table.js   the table over a span
//   time.js    the calendar and scale, Now, the steps, Play and the slider
//   link.js    the state in the address's fragment
// A part adds its functions to app (install...); the others call them there.

import { byId, setNote } from "./dom.js";
import { buildDrawing, buildSideView } from "./drawing.js";
import { installEvents } from "./events.js";
import { DEFAULT_MARS_LONGITUDE, MARS_LONGITUDE_LIMIT, readCalendarTexts, readJulianDate } from "./fields.js";
import { cellText, formatCalendar, formatTime, minusSign, quantity } from "./format.js";
import { NO_ELLIPSE, NOT_LIKE_MARS, OUTSIDE_MEASURED_SPAN } from "./library.js";
import { installLink } from "./link.js";
import { PANEL_CELLS, installPanels } from "./panels.js";
import { installTable } from "./table.js";
import { installTime } from "./time.js";
import { ORBIT_POINTS, installViews } from "./views.js";

// How long (ms) input must rest before the page announces its summary and records a step
// in the history.
const SETTLE_MS = 900;
// The pause in typing (milliseconds) after which a calendar field's entry is read.
const ENTRY_PAUSE_MS = 600;

export function main(library) {
    const fields = {
        year: byId("year"), month: byId("month"), day: byId("day"), time: byId("time"),
        jd: byId("jd"), calendar: byId("calendar"), scale: byId("scale"),
    };
    const calendarFields = [fields.year, fields.month, fields.day, fields.time];
    const notes = { calendar: byId("calendar-note"), jd: byId("jd-note"), table: byId("table-note"),
                    switched: byId("switch-note") };
    const span = { start: byId("span-start"), end: byId("span-end"), step: byId("span-step"), unit: byId("span-unit") };
    const drawing = buildDrawing(byId("orbit"));
    const side = buildSideView(byId("side"));
    const report = byId("report");
    const download = byId("download-csv");
    const slider = byId("orbit-slider");
    const playButton = byId("play");
    const reducedMotion = matchMedia("(prefers-reduced-motion: reduce)");

    // The state. instant: the last valid instant, as entered (a Julian date in its scale);
    // invalid: the fields ("calendar" or "jd") that hold no valid date, if any; table: the
    // last table made; columns: the chosen columns, null for the usual ones; marsLongitude:
    // the east longitude on Mars (degrees) of the local times, the last valid one typed.
    const state = { instant: null, invalid: null, table: null, columns: null, playing: false,
                    marsLongitude: DEFAULT_MARS_LONGITUDE, shownCalendar: fields.calendar.value,
                    shownScale: fields.scale.value };
    const marsLongitudeField = byId("mars-longitude");
    let view = null;          // the values of the instant
    let viewKey = "";
    const scale = () => fields.scale.value;
    const calendar = () => fields.calendar.value;
    const app = { library, state, fields, calendarFields, notes, span, drawing, side, report, download, slider,
                  playButton, reducedMotion, marsLongitudeField, scale, calendar };

    // The values of the instant shown, with the text of the columns of the sky's and Mars's
    // panels, the console's report and the points of the drawn orbit, from one computation
    // of the date.
    function currentView() {
        const key = `${state.instant.date} ${state.instant.scale} ${state.marsLongitude}`;
        if (key !== viewKey) {
            view = library.compute(state.instant.date, state.instant.scale, state.marsLongitude, PANEL_CELLS, ORBIT_POINTS);
            viewKey = key;
        }
        return view;
    }

    // The Julian date of the instant in the scale shown (exactly as entered in its own).
    function shownDate() {
        if (state.instant.scale === scale()) return state.instant.date;
        const v = currentView();
        return scale() === "tt" ? v.jd_tt : v.jd_ut;
    }

    // Writes the calendar fields and the Julian date field for the instant, but not the
    // group `except` that the user is typing in.
    function writeDateFields(except = null) {
        const jd = shownDate();
        if (except !== "calendar") {
            const t = library.calendarFromJd(jd, calendar());
            setNote(notes.calendar, t ? null : "This date has no calendar date within a billion years of year 0.",
                    [], calendarFields);
            fields.year.value = t ? String(t.year) : "";
            fields.month.value = t ? String(t.month) : "";
            fields.day.value = t ? String(t.day) : "";
            fields.time.value = t ? formatTime(t) : "";
        }
        if (except !== "jd") {
            fields.jd.value = Number.isFinite(jd) ? String(jd) : "";
            setNote(notes.jd, null, [], [fields.jd]);
        }
        for (const field of [...calendarFields, fields.jd]) field.classList.remove("stale");
    }

    // Makes the instant the one shown, writes the fields but those of `source`, and draws.
    function setInstant(instant, source = null) {
        state.instant = instant;
        state.invalid = null;
        writeDateFields(source);
        render();
    }

    // Reads the calendar fields as typed.
    function readCalendar() {
        notes.switched.textContent = "";
        const texts = { year: fields.year.value, month: fields.month.value, day: fields.day.value, time: fields.time.value };
        const r = readCalendarTexts(library, texts, calendar(), scale());
        if (r.value) {
            setNote(notes.calendar, null, [], calendarFields);
            setInstant({ date: r.value.jd, scale: scale() }, "calendar");
        } else {
            setNote(notes.calendar, r.message, [fields[r.field]], calendarFields.filter((f) => f !== fields[r.field]));
            markInvalid("calendar");
        }
    }

    // Reads the Julian date field as typed.
    function readJd() {
        notes.switched.textContent = "";
        const r = readJulianDate(library, fields.jd.value);
        if (r.message) {
            setNote(notes.jd, r.message, [fields.jd]);
            markInvalid("jd");
            return;
        }
        setInstant({ date: r.value, scale: scale() }, "jd");
    }

    // Keeps the last valid instant on show, greyed, while the fields `which` hold no date.
    function markInvalid(which) {
        state.invalid = which;
        const others = which === "calendar" ? [fields.jd] : calendarFields;
        for (const field of others) field.classList.add("stale");
        render();
    }

    // The longitude on Mars as the page writes it.
    function marsLongitudeText() {
        return String(state.marsLongitude);
    }

    // Draws everything that depends on the instant.
    function render() {
        const v = currentView();
        app.renderScale(v);
        app.renderElements(v);
        app.renderDerived(v);
        app.renderEvents(v);
        app.renderSky(v);
        app.renderMarsTime(v);
        app.renderDrawing(v);
        app.renderSideView(v);
        app.renderSlider(v);
        app.follow();
        settle();
    }

    // ---- The longitude on Mars of the local times

    // Reads the longitude field: a number in the Julian date's grammar, -360 to 360 degrees
    // east, as the command line takes it. Keeps the last valid longitude while it holds
    // none; returns whether it holds one.
    function readMarsLongitude() {
        const text = marsLongitudeField.value.trim();
        const value = text === "" ? NaN : library.readNumber(text);
        const note = byId("mars-longitude-note");
        if (!(Math.abs(value) <= MARS_LONGITUDE_LIMIT)) {
            setNote(note, "The longitude on Mars is a number of degrees east, from −360 to 360 (137.4, or −45.5 " +
                    "for 45.5° west).", [marsLongitudeField]);
            return false;
        }
        setNote(note, null, [], [marsLongitudeField]);
        state.marsLongitude = value;
        return true;
    }
    function changeMarsLongitude() {
        app.pause();
        if (!readMarsLongitude()) return;
        if (state.table) app.makeTable();
        else render();
    }

    // ---- The summary for screen readers, once input settles

    let settleTimer = 0;
    let announced = "";
    function summary() {
        const v = currentView();
        const t = library.calendarFromJd(shownDate(), calendar());
        const when = t ? `${formatCalendar(t).replace(/:00$/, "").replace(/:00\.000$/, "")} ${scale().toUpperCase()}` : `JD ${shownDate()}`;
        const invalid = state.invalid ? `${(state.invalid === "jd" ? notes.jd : notes.calendar).textContent} ` +
                                        "Still showing the last valid date, " : "";
        const where = (v.validity & NO_ELLIPSE)
            ? "no orbit: the elements describe no ellipse."
            : `Mars ${quantity(v.radius, 3, "AU")} from the Sun, heliocentric longitude ${quantity(v.longitude, 1, "degree")}.`;
        const far = v.validity & NOT_LIKE_MARS && !(v.validity & NO_ELLIPSE) ? " The numbers no longer describe Mars."
            : v.validity & OUTSIDE_MEASURED_SPAN && !(v.validity & NO_ELLIPSE) ? " Outside the years 1000 to 3000." : "";
        const sky = Number.isFinite(v.delta)
            ? ` From the Earth: ${cellText(v.cells.delta)} away, magnitude ${minusSign(v.cells.magnitude.text)}.` : "";
        return `${invalid}${when}: ${where}${sky}${far}`;
    }
    function settle() {
        clearTimeout(settleTimer);
        if (state.playing) return;
        settleTimer = setTimeout(() => {
            const text = summary();
            if (text !== announced) {
                announced = text;
                byId("summary").textContent = text;
            }
            app.commit();
        }, SETTLE_MS);
    }

    Object.assign(app, { currentView, shownDate, setInstant, render, settle, readMarsLongitude, changeMarsLongitude,
                         marsLongitudeText });
    for (const install of [installPanels, installViews, installEvents, installTable, installTime, installLink]) install(app);

    // A calendar field is read when its entry is whole: after a pause in the typing, or on
    // leaving the field (or Enter); not at each key, whose in-between values ("3" on the way
    // to "31") are dates of their own. While an entry waits, body[data-entry-pending] is set.
    let entryTimer = 0;
    function applyCalendarEntry() {
        clearTimeout(entryTimer);
        entryTimer = 0;
        delete document.body.dataset.entryPending;
        readCalendar();
    }
    for (const field of calendarFields) {
        field.addEventListener("input", () => {
            app.pause();
            clearTimeout(entryTimer);
            document.body.dataset.entryPending = "true";
            entryTimer = setTimeout(applyCalendarEntry, ENTRY_PAUSE_MS);
        });
    }
    fields.jd.addEventListener("input", () => {
        app.pause();
        readJd();
    });
    // Leaving a field with a valid date writes the fields as the page writes them.
    for (const field of [...calendarFields, fields.jd]) {
        field.addEventListener("change", () => {
            if (entryTimer) applyCalendarEntry();
            if (state.invalid) return;
            writeDateFields();
            app.commit();
        });
    }
    marsLongitudeField.addEventListener("input", changeMarsLongitude);
    marsLongitudeField.addEventListener("change", () => {
        if (readMarsLongitude()) app.commit();
    });
    byId("date-form").addEventListener("submit", (event) => {
        event.preventDefault();
        if (entryTimer) applyCalendarEntry();
    });

    app.buildColumnChooser();
    app.buildEvents();
    app.showMotionNote();

    // Start with the state of the link, or at the present minute (UT) with a table over
    // this year.
    if (!app.applyFragment(location.hash)) {
        marsLongitudeField.value = String(DEFAULT_MARS_LONGITUDE);
        app.fillSpan();
        setInstant(app.nowInstant());
        app.showChosenColumns();
        app.makeTable();
        app.replaceLink();
    }
    for (const button of document.querySelectorAll("main button")) button.disabled = button === download && !state.table;
    document.body.dataset.ready = "true";
}
