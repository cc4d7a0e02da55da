// The page's one module: it loads the WebAssembly build of the mars_orbit library, owns the
// state (the instant shown, its calendar and time scale, the longitude on Mars, the table's
// span and columns), keeps it in the address's fragment, and draws the page from the
// numbers the module gives. Every number about Mars comes from the C++ code; this module
// only reads the fields, checks their form, moves the date as the user asks and shows the
// results (the sky's and Mars's values as the command line's aligned table writes them).
//
// Its parts, in order: the module; reading the fields; formatting; the drawings; the page
// (state, panels, table, time controls, the link). A panel is a function of the values of
// the instant (render calls each): every column of the command line and the module's
// figures, keyed by name, so a quantity the library gains arrives as a new name, and a
// column the command line gains is offered in the table by itself.

const SVG_NS = "http://www.w3.org/2000/svg";

// Rows of a table shown on the page; the CSV download always holds them all.
const SHOWN_ROWS = 500;
// Points of the drawn orbits (equal steps of mean anomaly).
const ORBIT_POINTS = 720;
const SIDE_POINTS = 360;
const CALENDAR_CODE = { mixed: 0, gregorian: 1 };
const SCALE_CODE = { tt: 0, ut: 1 };
// A span longer than this (days, a thousand years) shows the orbit turning: its path no
// longer lies on one orbit.
const LONG_SPAN = 365250;
// How long (ms) input must rest before the page announces its summary and records a step
// in the history.
const SETTLE_MS = 900;

// The bits of the module's validity figure.
const OUTSIDE_MEASURED_SPAN = 1;
const NOT_LIKE_MARS = 2;
const NO_ELLIPSE = 4;
const NO_INCLINATION = 8;
const EARTH_OUTSIDE_SPAN = 16;

// The module's season codes of the seasons figures.
const SEASONS = ["spring", "summer", "autumn", "winter"];
// The longitude on Mars (degrees east) of the local times when none is chosen, and the
// range the command line takes.
const DEFAULT_MARS_LONGITUDE = 0;
const MARS_LONGITUDE_LIMIT = 360;

// The module's faults of calendar_to_jd, by code.
const CALENDAR_FAULTS = ["fine", "year_not_whole", "year_too_far", "month", "day", "reform",
                         "hour", "minute", "second"];
// The module's faults of table, by negative code.
const TABLE_FAULTS = { "-1": "reversed", "-2": "rows", "-3": "resolution", "-4": "finite",
                       "-5": "columns", "-6": "long" };

// A failure to start, in words for the page's users.
class StartFailure extends Error {}

// ---------------------------------------------------------------------------------------
// The WebAssembly module

// Returns the module's functions, wrapped to take and give JavaScript values.
async function loadLibrary() {
    const base64 = globalThis.marsOrbitWasm;
    if (typeof base64 !== "string") {
        throw new StartFailure(
            "This copy of the page is incomplete: the part that computes Mars's orbit did not " +
            "load. If you saved or copied the page, keep its three files (index.html, style.css " +
            "and mars_orbit_wasm.js) together in one folder and open index.html again.");
    }
    if (typeof WebAssembly !== "object" || typeof WebAssembly.compile !== "function") {
        throw new StartFailure(
            "This page cannot work in this browser: it computes the orbit with WebAssembly, " +
            "which this browser does not run (it may be turned off). Open the page in a recent " +
            "Firefox, Chrome, Edge or Safari.");
    }
    const binary = atob(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    let instance;
    try {
        const module = await WebAssembly.compile(bytes);
        // The module writes to memory only; a system call would be a fault, never a result.
        const imports = {};
        for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
            if (kind !== "function") continue;
            imports[from] ??= {};
            imports[from][name] = () => {
                throw new Error(`the WebAssembly module called ${from}.${name}`);
            };
        }
        instance = await WebAssembly.instantiate(module, imports);
    } catch (error) {
        console.warn(error);
        throw new StartFailure(
            "This page cannot work in this browser: its WebAssembly calculator did not start. " +
            "Open the page in a recent Firefox, Chrome, Edge or Safari.");
    }
    const x = instance.exports;
    x._initialize();

    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    const text = () => decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), x.text_size()));
    const doubles = (address, count) => new Float64Array(x.memory.buffer, address, count).slice();
    // Puts text into the text buffer; false if it does not fit.
    const setText = (value) => {
        const room = new Uint8Array(x.memory.buffer, x.text_address(), x.text_capacity());
        const { read, written } = encoder.encodeInto(value, room);
        x.set_text_size(written);
        return read === value.length;
    };

    // Every value of compute: name, unit, kind, whether a default column, meaning.
    const valueCount = x.describe();
    const values = text().split("\n").filter((line) => line !== "").map((line) => {
        const [name, unit, kind, usual, meaning] = line.split("\t");
        return { name, unit, kind, usual: Number(usual), meaning };
    });
    if (values.length !== valueCount) throw new Error("the module's description does not match its values");
    const names = values.map((v) => v.name);
    // The kinds of event, by their codes: name, and what an event's value holds.
    const kindCount = x.event_kinds();
    const eventKinds = text().split("\n").filter((line) => line !== "").map((line) => {
        const [name, meaning, reach] = line.split("\t");
        return { name, meaning, sky: reach === "sky" };
    });
    if (eventKinds.length !== kindCount) throw new Error("the module's kinds of event do not match its count");
    // The command line's columns: the first values. usual is a column's place among the
    // command line's default columns (from 1), or 0. The page has no site on the Earth, and
    // its tables are of dates, not of events, so it leaves out the columns seen from a site
    // and those of a listing of events.
    const allColumns = values.slice(0, x.column_count());
    const columns = allColumns.filter((c) => c.kind !== "site" && c.kind !== "event");
    const columnIndex = new Map(allColumns.map((c, i) => [c.name, i]));
    const scaleCode = (scale) => SCALE_CODE[scale];

    return {
        columns,
        // The value described by name, or undefined.
        describe: (name) => values.find((v) => v.name === name),
        // The events of the named kinds from fromTT to toTT (Julian dates, TT), in time
        // order, each { kind, jdTT, jdUT, value }; null for a span the search refuses.
        // Whether the kind called name is one of the sky's, searched only near J2000, and
        // whether they are searched from fromTT to toTT.
        isSkyEvent: (name) => eventKinds.some((k) => k.name === name && k.sky),
        skyEventsSearched: (fromTT, toTT) => x.sky_events_searched(fromTT, toTT) === 1,
        events(fromTT, toTT, kindNames) {
            const bits = kindNames.reduce((set, name) => set | (1 << eventKinds.findIndex((k) => k.name === name)), 0);
            const n = x.events(fromTT, toTT, bits >>> 0);
            if (n < 0) return null;
            const v = doubles(x.events_address(), 4 * n);
            return Array.from({ length: n }, (_, i) => ({ kind: eventKinds[v[4 * i]].name, jdTT: v[4 * i + 1],
                                                          jdUT: v[4 * i + 2], value: v[4 * i + 3] }));
        },
        rowsLimit: x.table_rows_limit(),
        // The console's ten-line report for the Julian date jd (TT), as text.
        report(jd) {
            x.report(jd);
            return text();
        },
        // Every value for the Julian date in the scale ("tt" or "ut"), keyed by its name:
        // the command line's columns (the local times at the east longitude on Mars
        // marsLongitude, degrees, or none for NaN), the points of the drawing and the
        // figures. With cellNames, also .cells: for each of those columns { unit, text } as
        // the command line's aligned table writes them.
        compute(date, scale, marsLongitude = NaN, cellNames = []) {
            x.compute(date, scaleCode(scale), marsLongitude, 1);
            const v = doubles(x.values_address(), valueCount);
            const result = Object.fromEntries(names.map((name, i) => [name, v[i]]));
            if (cellNames.length > 0) {
                const chosen = new Uint8Array(x.memory.buffer, x.columns_address(), allColumns.length);
                cellNames.forEach((name, i) => {
                    chosen[i] = columnIndex.get(name);
                });
                const lines = x.cells(cellNames.length) > 0 ? text().split("\n").map((line) => line.trim()) : [];
                result.cells = Object.fromEntries(cellNames.map((name, i) => [name, { unit: lines[3 * i + 1] ?? "",
                                                                                     text: lines[3 * i + 2] ?? "" }]));
            }
            return result;
        },
        // n points (x, y, z triples, AU) of the orbit of the elements at jd (TT).
        orbit(jd, n) {
            return doubles(x.points_address(), 3 * x.orbit_points(jd, n));
        },
        // n points (across the line of nodes, z; AU) of that orbit seen along its nodes.
        sideView(jd, n) {
            return doubles(x.points_address(), 2 * x.side_view_points(jd, n));
        },
        // { jd } for a calendar date and time, or { fault } naming the field that does not
        // exist (year_too_far, month, day, reform, hour, minute, second).
        calendarToJd(t, calendar) {
            const code = x.calendar_to_jd(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                          CALENDAR_CODE[calendar]);
            return code === 0 ? { jd: x.parsed_value() } : { fault: CALENDAR_FAULTS[code] ?? "day" };
        },
        // The instant of the Julian date in the scale as Julian dates { jd_tt, jd_ut }.
        instant(date, scale) {
            x.compute(date, scaleCode(scale), NaN, 0);
            const v = doubles(x.values_address(), valueCount);
            return { jd_tt: v[names.indexOf("jd_tt")], jd_ut: v[names.indexOf("jd_ut")] };
        },
        // The calendar date and time of a Julian date, or null if it has none.
        calendarFromJd(jd, calendar) {
            if (!x.calendar_from_jd(jd, CALENDAR_CODE[calendar])) return null;
            const [year, month, day, hour, minute, second] = doubles(x.calendar_address(), 6);
            return { year, month, day, hour, minute, second };
        },
        // The number at the whole of text in the console's grammar, or NaN if it is not one.
        readNumber(value) {
            return setText(value) && x.read_julian_date() ? x.parsed_value() : NaN;
        },
        // The step (days) of text read as the command line reads a step, or NaN.
        readStep(value) {
            return setText(value) ? x.read_step() : NaN;
        },
        // The table of the dates from .. to by step (days; dates in the scale) in the
        // named columns, the local times at the east longitude on Mars marsLongitude
        // (degrees), as CSV, with Mars's (x, y, z) at each row; or { fault }.
        table(from, to, step, calendar, scale, columnNames, marsLongitude) {
            const chosen = new Uint8Array(x.memory.buffer, x.columns_address(), allColumns.length);
            columnNames.forEach((name, i) => {
                chosen[i] = columnIndex.get(name);
            });
            const rows = x.table(from, to, step, CALENDAR_CODE[calendar], scaleCode(scale), columnNames.length,
                                 marsLongitude);
            if (rows < 0) return { fault: TABLE_FAULTS[rows] ?? "span" };
            return { rows, csv: text(), points: doubles(x.points_address(), 3 * rows) };
        },
    };
}

// ---------------------------------------------------------------------------------------
// Reading the fields. These check the form of what is typed; whether a date exists is the
// library's answer, and the page words it for the field it concerns.

const YEAR_FORM = /^[+-]?\d+$/;
const WHOLE_FORM = /^\d+$/;
// A time of day: hours and minutes, then optionally seconds with any decimals.
const TIME_FORM = /^(\d+):(\d+)(?::(\d+(?:\.\d+)?))?$/;
// A calendar date in a text field: year-month-day, then optionally T or a blank and a time.
const DATE_TEXT_FORM = /^([+-]?\d+)-(\d+)-(\d+)(?:(?:T|\s+)(\d+):(\d+)(?::(\d+(?:\.\d+)?))?)?$/;
// The start of a calendar date: a year and '-' and a digit.
const DATE_TEXT_START = /^[+-]?\d+-\d/;
// A step: a number, then optionally a unit.
const STEP_FORM = /^(.*?)\s*(d|days?|h|hours?|hr|m|min|mins|minutes?|s|sec|secs|seconds?)?$/i;
const STEP_UNITS = { d: "d", day: "d", days: "d", h: "h", hr: "h", hour: "h", hours: "h", m: "m",
                     min: "m", mins: "m", minute: "m", minutes: "m", s: "s", sec: "s", secs: "s",
                     second: "s", seconds: "s" };

const MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
                     "September", "October", "November", "December"];

function calendarName(calendar) {
    return calendar === "mixed" ? "Julian-then-Gregorian calendar" : "proleptic Gregorian calendar";
}

// Returns the number of days of the month (year, month) in the calendar, from the library.
function monthLength(library, year, month, calendar) {
    for (let day = 31; day > 28; --day) {
        if (library.calendarToJd({ year, month, day, hour: 0, minute: 0, second: 0 }, calendar).jd !== undefined) {
            return day;
        }
    }
    return 28;
}

// What is wrong with a calendar date, by the fault of its form or the library's: the
// field concerned ("year", "month", "day" or "time") and the page's words for it.
const CALENDAR_MESSAGES = {
    year_not_whole: ["year",  "The year is a whole number, such as 2025 or -500."],
    year_too_far:   ["year",  "The year must be within a billion years of year 0."],
    month:          ["month", "The month is a number from 1 to 12."],
    day_form:       ["day",   "The day is a number from 1 to 31."],
    reform:         ["day",   "1582-10-05 to 1582-10-14 do not exist in the Julian-then-Gregorian calendar: the " +
                              "Gregorian reform left them out. Choose “Proleptic Gregorian” under Calendar to have them."],
    time_form:      ["time",  "The time is hh:mm or hh:mm:ss, the seconds with any decimals (12:00, 12:00:30.25)."],
    hour:           ["time",  "The hour must be 00 to 23."],
    minute:         ["time",  "The minute must be 00 to 59."],
    second:         ["time",  "The second must be below 60."],
};

// Returns { field, message } for the fault of the calendar time t (a key of
// CALENDAR_MESSAGES, or "day" for a day its month does not have).
function calendarFaultMessage(library, fault, t, calendar) {
    if (CALENDAR_MESSAGES[fault]) {
        const [field, message] = CALENDAR_MESSAGES[fault];
        return { field, message };
    }
    const days = monthLength(library, t.year, t.month, calendar);
    return { field: "day", message: `${MONTH_NAMES[t.month - 1]} ${t.year} has ${days} days in the ` +
             `${calendarName(calendar)}; there is no day ${t.day}.` };
}

// Returns { value: { t, jd } } for the texts of a calendar date (year, month, day, time;
// the time may be empty for midnight) in the calendar, or { field, message }.
function readCalendarTexts(library, texts, calendar) {
    const year = texts.year.trim();
    const month = texts.month.trim();
    const day = texts.day.trim();
    const time = texts.time.trim();
    const clock = time === "" ? ["", "0", "0", "0"] : TIME_FORM.exec(time);
    const form = !YEAR_FORM.test(year) ? "year_not_whole" : !WHOLE_FORM.test(month) ? "month"
        : !WHOLE_FORM.test(day) ? "day_form" : !clock ? "time_form" : null;
    if (form) return calendarFaultMessage(library, form);
    const t = {
        year: Number(year),
        month: Number(month),
        day: Number(day),
        hour: Number(clock[1]),
        minute: Number(clock[2]),
        second: clock[3] === undefined ? 0 : library.readNumber(clock[3]),
    };
    const r = library.calendarToJd(t, calendar);
    if (r.fault) return calendarFaultMessage(library, r.fault, t, calendar);
    return { value: { t, jd: r.jd } };
}

// Returns { value } for a Julian date typed as the console reads it, or { message }.
function readJulianDate(library, text) {
    const trimmed = text.trim();
    if (trimmed === "") return { message: "Type a Julian date." };
    const value = library.readNumber(trimmed);
    if (Number.isNaN(value)) return { message: `“${trimmed}” is not a number.` };
    if (!Number.isFinite(value)) return { message: "This Julian date is too large." };
    return { value };
}

// Returns { value, form } (a Julian date; form "calendar" or "jd") for the text of a date
// field: a Julian date, or a calendar date year-month-day with an optional time; or
// { message }.
function readDateText(library, text, calendar) {
    const trimmed = text.trim();
    const parts = DATE_TEXT_FORM.exec(trimmed);
    if (parts) {
        const [, year, month, day, hour, minute, second] = parts;
        const time = hour === undefined ? "" : `${hour}:${minute}${second === undefined ? "" : `:${second}`}`;
        const r = readCalendarTexts(library, { year, month, day, time }, calendar);
        return r.value ? { value: r.value.jd, form: "calendar" } : { message: r.message };
    }
    if (DATE_TEXT_START.test(trimmed)) {
        return { message: "Write a calendar date as year-month-day, with an optional time: 2025-6-21, " +
                 "2025-06-21T12:00 or 2025-06-21 12:00:30." };
    }
    const r = readJulianDate(library, trimmed);
    return r.message ? { message: r.message === "Type a Julian date." ? "Type a date." : r.message }
                     : { value: r.value, form: "jd" };
}

// Splits the text of the step field into its number and the unit typed after it (one of
// d, h, m, s), or unit null when none is typed; null if the text has no such form.
function splitStep(text) {
    const parts = STEP_FORM.exec(text.trim());
    if (!parts || parts[1] === "") return null;
    return { number: parts[1], unit: parts[2] ? STEP_UNITS[parts[2].toLowerCase()] : null };
}

// ---------------------------------------------------------------------------------------
// Formatting

const pad = (n, width) => String(n).padStart(width, "0");

// The year of a calendar time with at least four digits, '-' before a negative one.
function formatYear(year) {
    return year < 0 ? `-${pad(-year, 4)}` : pad(year, 4);
}

// YYYY-MM-DD hh:mm:ss[.sss] (with the time when withTime) of a calendar time.
function formatCalendar(t, withTime = true) {
    const date = `${formatYear(t.year)}-${pad(t.month, 2)}-${pad(t.day, 2)}`;
    return withTime ? `${date} ${formatTime(t)}` : date;
}

// hh:mm:ss, with .sss when the time has milliseconds.
function formatTime(t) {
    const ms = Math.round(t.second * 1000);
    const seconds = pad(Math.floor(ms / 1000), 2);
    const fraction = ms % 1000 === 0 ? "" : `.${pad(ms % 1000, 3)}`;
    return `${pad(t.hour, 2)}:${pad(t.minute, 2)}:${seconds}${fraction}`;
}

// The shortest text of a calendar time that a date field reads back: YYYY-MM-DD, then
// Thh:mm, :ss and .sss as far as they are not zero.
function formatDateText(t) {
    const date = formatCalendar(t, false);
    if (t.hour === 0 && t.minute === 0 && t.second === 0) return date;
    const clock = `${pad(t.hour, 2)}:${pad(t.minute, 2)}`;
    return t.second === 0 ? `${date}T${clock}` : `${date}T${clock}:${formatTime(t).slice(6)}`;
}

// The unit of the module's description (or of the command line's aligned table) as the
// page writes it after a number.
function unitText(unit) {
    return { degree: "°", "degree/day": "°/day", "degree E": "° E", AU: " AU", day: " days", s: " s",
             arcsec: "″", hour: " h", sol: " sols", "h m s": "", "° ′ ″": "", integer: "", "-": "", "": "" }[unit] ?? ` ${unit}`;
}

// The cell { unit, text } of the command line's aligned table with its unit, or "no value"
// for an empty cell.
function cellText(cell) {
    if (!cell || cell.text === "") return "no value";
    return `${cell.text}${cell.unit === "-" ? " (no unit)" : unitText(cell.unit)}`;
}

// hh:mm:ss of a time of day in hours (of the Earth's or Mars's day), or "" when it is not
// finite: a time shown as a clock, cut to the second.
function clockText(hours) {
    if (!Number.isFinite(hours)) return "";
    const seconds = Math.floor(hours * 3600);
    return `${pad(Math.floor(seconds / 3600) % 24, 2)}:${pad(Math.floor(seconds / 60) % 60, 2)}:${pad(seconds % 60, 2)}`;
}

// The value with the given decimals and unit, or "no value" for a value that is not finite.
function quantity(value, decimals, unit = "") {
    return Number.isFinite(value) ? `${value.toFixed(decimals)}${unitText(unit)}` : "no value";
}

// ---------------------------------------------------------------------------------------
// The drawings

// Creates an SVG element with the attributes attrs, appended to parent.
function svg(name, attrs, parent) {
    const node = document.createElementNS(SVG_NS, name);
    for (const [key, value] of Object.entries(attrs)) node.setAttribute(key, String(value));
    if (parent) parent.append(node);
    return node;
}

// Adds to parts the group of labels as parts.labels and a text element in it for each
// entry of labels, name: [id, text], as parts[name].
function addLabels(parts, group, labels) {
    parts.labels = group;
    for (const [name, [id, text]] of Object.entries(labels)) {
        parts[name] = svg("text", { id }, group);
        parts[name].textContent = text;
    }
}

// Writes text into node unless it holds it already.
function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
}

function show(node, shown) {
    node.setAttribute("visibility", shown ? "visible" : "hidden");
}

// Joins the finite points of a flat array of coordinates, stride numbers per point, as
// the points attribute of a polyline or polygon.
function pointList(values, stride = 2) {
    const list = [];
    for (let i = 0; i + 1 < values.length; i += stride) {
        if (Number.isFinite(values[i]) && Number.isFinite(values[i + 1])) list.push(`${values[i]},${values[i + 1]}`);
    }
    return list.join(" ");
}

// Returns the smallest box { left, top, right, bottom } holding the finite points of a
// flat array (stride numbers per point), grown from box.
function growBox(box, values, stride = 2) {
    for (let i = 0; i + 1 < values.length; i += stride) {
        const x = values[i];
        const y = values[i + 1];
        if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.bottom = Math.min(box.bottom, y);
        box.top = Math.max(box.top, y);
    }
    return box;
}

const intersects = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Places labels so that no two overlap, none covers a point of the drawing, and each
// stays inside bounds: each label in turn (most important first) takes the first free
// place around one of its anchors, nearest its preferred direction first; a label with no
// free place is hidden (the legend still names what it marks). Coordinates are the SVG's
// (y down); unit is the size of a pixel in them.
//   labels: [{ node, shown, anchors: [{ x, y, r, prefer }] }], prefer an angle (radians,
//   y down) from the anchor; obstacles and bounds: boxes { left, top, right, bottom }.
function placeLabels(labels, obstacles, frame, unit) {
    const placed = [...obstacles];
    const inset = 4 * unit;
    const bounds = { left: frame.left + inset, right: frame.right - inset, top: frame.top + inset,
                     bottom: frame.bottom - inset };
    const directions = [0, 1, 2, 3, 4, 5, 6, 7].map((k) => (k * Math.PI) / 4);
    for (const label of labels) {
        const { node } = label;
        if (!label.shown) {
            show(node, false);
            continue;
        }
        node.setAttribute("x", "0");
        node.setAttribute("y", "0");
        node.setAttribute("text-anchor", "start");
        let size;
        try {
            size = node.getBBox();
        } catch {
            size = null;
        }
        if (!size || size.width === 0) {
            // Not laid out (hidden, or printing): an estimate from the font size.
            const em = Number(node.parentNode.getAttribute("font-size"));
            size = { x: 0, y: -0.8 * em, width: 0.6 * em * node.textContent.length, height: 1.2 * em };
        }
        let chosen = null;
        search: for (const distance of [4, 9, 16]) {
            for (const anchor of label.anchors) {
                const order = [...directions].sort((a, b) => angleGap(a, anchor.prefer) - angleGap(b, anchor.prefer));
                for (const angle of order) {
                    const box = boxAround(anchor, angle, (anchor.r ?? 0) + distance * unit, size);
                    if (box.left < bounds.left || box.right > bounds.right || box.top < bounds.top ||
                        box.bottom > bounds.bottom) continue;
                    if (placed.some((other) => intersects(other, box))) continue;
                    chosen = box;
                    break search;
                }
            }
        }
        if (!chosen) {
            show(node, false);
            continue;
        }
        node.setAttribute("x", String(chosen.left - size.x));
        node.setAttribute("y", String(chosen.top - size.y));
        show(node, true);
        placed.push(chosen);
    }
}

// The angle (radians, 0 to pi) between two directions.
function angleGap(a, b) {
    const d = Math.abs(a - b) % (2 * Math.PI);
    return d > Math.PI ? 2 * Math.PI - d : d;
}

// The box of a label of the given size beside anchor, reach away in the direction angle:
// the box's side nearest the anchor faces it.
function boxAround(anchor, angle, reach, size) {
    const px = anchor.x + reach * Math.cos(angle);
    const py = anchor.y + reach * Math.sin(angle);
    const c = Math.cos(angle);
    const s = Math.sin(angle);
    const left = c > 0.3 ? px : c < -0.3 ? px - size.width : px - size.width / 2;
    const top = s > 0.3 ? py : s < -0.3 ? py - size.height : py - size.height / 2;
    return { left, top, right: left + size.width, bottom: top + size.height };
}

// The box (SVG coordinates) of a circle of radius r at (x, y).
function circleBox(x, y, r) {
    return { left: x - r, right: x + r, top: y - r, bottom: y + r };
}

// The direction (radians, y down) of the point (x, y) of the drawing seen from the Sun,
// or down for the Sun itself.
function outward(x, y) {
    return x === 0 && y === 0 ? Math.PI / 2 : Math.atan2(-y, x);
}

// Builds the fixed parts of the view from the pole and returns its elements. Inside the
// group #ecliptic, coordinates are heliocentric ecliptic x, y in AU (the group flips the
// SVG's y axis, so y points up); labels, outside it, sit at (x, -y).
function buildDrawing(root) {
    const defs = svg("defs", {}, root);
    const marker = svg("marker", { id: "arrow", viewBox: "0 0 10 10", refX: 9, refY: 5,
                                   markerWidth: 8, markerHeight: 8, orient: "auto-start-reverse" }, defs);
    svg("path", { d: "M 0 0 L 10 5 L 0 10 z", class: "arrow-head" }, marker);

    const plane = svg("g", { id: "ecliptic", transform: "scale(1 -1)" }, root);
    const parts = {
        root,
        earth: svg("circle", { id: "earth-orbit", cx: 0, cy: 0, r: 1 }, plane),
        equinox: svg("line", { id: "equinox-axis", x1: 0, y1: 0, x2: 2.0, y2: 0, "marker-end": "url(#arrow)" }, plane),
        orbit: svg("polygon", { id: "mars-orbit" }, plane),
        nodes: svg("line", { id: "line-of-nodes" }, plane),
        path: svg("polyline", { id: "span-path" }, plane),
        pathStart: svg("circle", { id: "span-start-point", r: 0.025 }, plane),
        perihelion: svg("circle", { id: "perihelion", r: 0.03 }, plane),
        aphelion: svg("circle", { id: "aphelion", r: 0.03 }, plane),
        ascendingNode: svg("circle", { id: "ascending-node", r: 0.02 }, plane),
        sun: svg("circle", { id: "sun", cx: 0, cy: 0, r: 0.07 }, plane),
        sight: svg("line", { id: "earth-mars" }, plane),
        earthDot: svg("circle", { id: "earth", r: 0.045 }, plane),
        mars: svg("circle", { id: "mars", r: 0.055 }, plane),
    };
    addLabels(parts, svg("g", { id: "labels" }, root), {
        marsLabel: ["mars-label", "Mars"],
        sunLabel: ["sun-label", "Sun"],
        perihelionLabel: ["perihelion-label", "perihelion"],
        aphelionLabel: ["aphelion-label", "aphelion"],
        nodeLabel: ["node-label", "☊"],
        equinoxLabel: ["equinox-label", "♈"],
        earthLabel: ["earth-label", "Earth"],
    });
    parts.message = svg("text", { id: "orbit-message", x: 0, y: 0, "text-anchor": "middle" }, root);
    return parts;
}

// Builds the fixed parts of the side view and returns its elements. Coordinates: across
// the line of nodes to the right, z (north) up, flipped by the page when it draws.
function buildSideView(root) {
    const parts = {
        root,
        ecliptic: svg("line", { id: "side-ecliptic" }, root),
        earth: svg("line", { id: "side-earth" }, root),
        orbit: svg("polyline", { id: "side-orbit" }, root),
        sun: svg("circle", { id: "side-sun" }, root),
        mars: svg("circle", { id: "side-mars" }, root),
    };
    addLabels(parts, svg("g", { id: "side-labels" }, root), {
        marsLabel: ["side-mars-label", "Mars"],
        eclipticLabel: ["side-ecliptic-label", "ecliptic"],
        northLabel: ["side-north-label", "north ↑"],
        tiltLabel: ["side-tilt-label", "i"],
    });
    return parts;
}

// The width (px) the SVG element is drawn at, or a usual width when it is not laid out.
function drawnWidth(root) {
    return root.getBoundingClientRect().width || 400;
}

// The font size (px) of the drawings' labels: 0.85 of the page's.
function labelPixels() {
    return 0.85 * (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16);
}

// ---------------------------------------------------------------------------------------
// The page

const byId = (id) => document.getElementById(id);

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
const MARS_TIME_CELLS = ["solar_longitude", "mars_sol_date", "coordinated_mars_time", "local_mean_solar_time",
                         "local_true_solar_time", "equation_of_time_mars", "subsolar_latitude", "subsolar_longitude"];
const PANEL_CELLS = [...SKY_ROWS.map(([, name]) => name), ...MARS_TIME_CELLS];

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

// Shows message (or clears it) in a note, and marks the fields invalid or valid.
function setNote(note, message, invalid = [], valid = []) {
    note.textContent = message ?? "";
    for (const field of invalid) field.setAttribute("aria-invalid", "true");
    for (const field of valid) field.setAttribute("aria-invalid", "false");
}

function main(library) {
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
                    marsLongitude: DEFAULT_MARS_LONGITUDE };
    const marsLongitudeField = byId("mars-longitude");
    let view = null;          // the values of the instant
    let viewKey = "";
    let sliderWindow = null;  // { start (JD TT), period (days) } while the slider is in use

    const scale = () => fields.scale.value;
    const calendar = () => fields.calendar.value;

    // The values of the instant shown, with the text of the columns of the sky's and Mars's
    // panels.
    function currentView() {
        const key = `${state.instant.date} ${state.instant.scale} ${state.marsLongitude}`;
        if (key !== viewKey) {
            view = library.compute(state.instant.date, state.instant.scale, state.marsLongitude, PANEL_CELLS);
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
        const r = readCalendarTexts(library, texts, calendar());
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
        const text = library.report(v.jd_tt);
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
        { label: "Time of the nearest perihelion", name: "time_of_perihelion", date: true, orbit: true },
        { label: "Heliocentric longitude", name: "longitude", decimals: 5, orbit: true },
        { label: "Heliocentric latitude", name: "latitude", decimals: 5, orbit: true },
        { label: "Distance from the Sun", name: "radius", decimals: 7, orbit: true },
        { label: "Mean synodic period", name: "synodic_period", decimals: 2, orbit: true },
    ];
    function renderDerived(v) {
        const noOrbit = (v.validity & NO_ELLIPSE) !== 0;
        showValues(byId("derived"), DERIVED.map((item) => {
            let value;
            if (item.orbit && noOrbit) {
                value = "no orbit";
            } else if (item.date) {
                const t = library.calendarFromJd(v[item.name], calendar());
                value = Number.isFinite(v[item.name])
                    ? `JD ${v[item.name].toFixed(5)} TT${t ? ` (${formatCalendar(t)} TT)` : ""}` : "no value";
            } else {
                value = quantity(v[item.name], item.decimals, library.describe(item.name).unit);
            }
            return [item.label, value, item.name];
        }));
    }

    // ---- The events: for each kind, the last before the date shown and the next from it,
    // from a search around the date that is made again when the date moves far from it.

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
        pause();
        notes.switched.textContent = "";
        setInstant({ date: jd, scale: scale() });
        commit();
    }

    // The date and time (to the minute) of a Julian date in the calendar and scale shown.
    function minuteText(jd) {
        const t = library.calendarFromJd(jd, calendar());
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
                "fitted to those years), and so is Mars's place: within 29″ of an independent computation over " +
                "1000 to 3000, against 7″ over 1900 to 2100.";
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
        const clock = (name) => (c[name].text === "" ? "no value" : `${clockText(v[name])} (${cellText(c[name])})`);
        const where = `${marsLongitudeText()}° E`;
        showValues(byId("mars-time"), [
            ["Solar longitude Ls", cellText(c.solar_longitude), "solar_longitude"],
            ["Season", seasons, "season"],
            ["Mars Year", Number.isFinite(v.mars_year) ? `MY ${v.mars_year}` : "no value", "mars_year"],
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

    // The longitude on Mars as the page writes it.
    function marsLongitudeText() {
        return String(state.marsLongitude);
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

    // The path of the last table: whether the date shown is inside its span.
    function pathState(v) {
        const t = state.table;
        if (!t) return null;
        const inside = v.jd_tt >= t.fromTT && v.jd_tt <= t.toTT;
        return { inside, long: t.toTT - t.fromTT > LONG_SPAN };
    }

    // Draws the view from the pole for the values v: fitted to what is drawn, with labels
    // of a readable size that do not collide.
    function renderDrawing(v) {
        const orbitShown = (v.validity & NO_ELLIPSE) === 0 &&
            ["x", "y", "perihelion_x", "aphelion_x", "ascending_node_x", "descending_node_x"].every((n) => Number.isFinite(v[n]));
        const orbit = orbitShown ? library.orbit(v.jd_tt, ORBIT_POINTS) : [];
        const path = pathState(v);
        const pathPoints = path ? state.table.result.points : [];
        // The Earth where Mars has a place in its sky.
        const earthShown = orbitShown && Number.isFinite(v.delta) && Number.isFinite(v.earth_x) && Number.isFinite(v.earth_y);

        // The view: everything drawn, with room for labels around it.
        const box = growBox({ left: -1, right: 1, bottom: -1, top: 1 }, orbit, 3);
        if (path) growBox(box, pathPoints, 3);
        if (earthShown) growBox(box, [v.earth_x, v.earth_y]);
        const width = drawnWidth(drawing.root);
        const margin = 3.2 * labelPixels();
        const extent = Math.max(box.right - box.left, box.top - box.bottom);
        const size = extent / (1 - (2 * margin) / width);
        const cx = (box.left + box.right) / 2;
        const cy = (box.top + box.bottom) / 2;
        const bounds = { left: cx - size / 2, right: cx + size / 2, top: -cy - size / 2, bottom: -cy + size / 2 };
        drawing.root.setAttribute("viewBox", `${bounds.left} ${bounds.top} ${size} ${size}`);
        const unit = size / width;
        drawing.labels.setAttribute("font-size", String(labelPixels() * unit));
        drawing.message.setAttribute("font-size", String(labelPixels() * unit));

        const radii = { sun: 7, mars: 6, earthDot: 5, perihelion: 4, aphelion: 4, ascendingNode: 3.5, pathStart: 4 };
        for (const [name, px] of Object.entries(radii)) drawing[name].setAttribute("r", String(px * unit));
        drawing.equinox.setAttribute("x2", String(bounds.right - 8 * unit));

        for (const part of [drawing.orbit, drawing.nodes, drawing.perihelion, drawing.aphelion,
                            drawing.ascendingNode, drawing.mars]) show(part, orbitShown);
        const at = (node, x, y) => {
            node.setAttribute("cx", String(x));
            node.setAttribute("cy", String(y));
        };
        if (orbitShown) {
            drawing.orbit.setAttribute("points", pointList(orbit, 3));
            at(drawing.perihelion, v.perihelion_x, v.perihelion_y);
            at(drawing.aphelion, v.aphelion_x, v.aphelion_y);
            at(drawing.ascendingNode, v.ascending_node_x, v.ascending_node_y);
            for (const [key, value] of [["x1", v.ascending_node_x], ["y1", v.ascending_node_y],
                                        ["x2", v.descending_node_x], ["y2", v.descending_node_y]]) {
                drawing.nodes.setAttribute(key, String(value));
            }
            at(drawing.mars, v.x, v.y);
            drawing.mars.dataset.jd = String(v.jd_tt);
        }
        for (const part of [drawing.earthDot, drawing.sight]) show(part, earthShown);
        if (earthShown) {
            at(drawing.earthDot, v.earth_x, v.earth_y);
            drawing.earthDot.dataset.z = String(v.earth_z);
            for (const [key, value] of [["x1", v.earth_x], ["y1", v.earth_y], ["x2", v.x], ["y2", v.y]]) {
                drawing.sight.setAttribute(key, String(value));
            }
        }
        drawing.message.textContent = orbitShown ? "" : "No orbit for this date";
        drawing.message.setAttribute("x", String(cx));
        drawing.message.setAttribute("y", String(-cy - size / 4));

        // The path of the last table, faded when the date shown is outside its span.
        show(drawing.path, !!path);
        drawing.path.setAttribute("points", path ? pointList(pathPoints, 3) : "");
        drawing.path.classList.toggle("stale", !!path && !path.inside);
        drawing.pathStart.classList.toggle("stale", !!path && !path.inside);
        const [px, py] = pathPoints;
        const startShown = !!path && Number.isFinite(px) && Number.isFinite(py);
        show(drawing.pathStart, startShown);
        if (startShown) at(drawing.pathStart, px, py);
        renderLegend(v, orbitShown, earthShown, path);

        // Labels, most important first, beside their points (y flipped). The Earth's labels
        // the Earth, or its orbit where the Earth is not drawn.
        const r = (name) => Number(drawing[name].getAttribute("r"));
        const earthAnchors = earthShown
            ? [{ x: v.earth_x, y: -v.earth_y, r: r("earthDot"), prefer: outward(v.earth_x, v.earth_y) }]
            : [300, 240, 60, 120, 330, 210, 30, 150].map((deg) => {
                const a = (deg * Math.PI) / 180;
                return { x: Math.cos(a), y: -Math.sin(a), r: 0, prefer: Math.atan2(-Math.sin(a), Math.cos(a)) + Math.PI };
            });
        const tip = Number(drawing.equinox.getAttribute("x2"));
        placeLabels([
            { node: drawing.marsLabel, shown: orbitShown, anchors: [{ x: v.x, y: -v.y, r: r("mars"), prefer: outward(v.x, v.y) }] },
            ...(earthShown ? [{ node: drawing.earthLabel, shown: true, anchors: earthAnchors }] : []),
            { node: drawing.sunLabel, shown: true, anchors: [{ x: 0, y: 0, r: r("sun"), prefer: Math.PI / 2 }] },
            { node: drawing.perihelionLabel, shown: orbitShown,
              anchors: [{ x: v.perihelion_x, y: -v.perihelion_y, r: r("perihelion"), prefer: outward(v.perihelion_x, v.perihelion_y) }] },
            { node: drawing.aphelionLabel, shown: orbitShown,
              anchors: [{ x: v.aphelion_x, y: -v.aphelion_y, r: r("aphelion"), prefer: outward(v.aphelion_x, v.aphelion_y) }] },
            { node: drawing.nodeLabel, shown: orbitShown,
              anchors: [{ x: v.ascending_node_x, y: -v.ascending_node_y, r: r("ascendingNode"),
                          prefer: outward(v.ascending_node_x, v.ascending_node_y) }] },
            { node: drawing.equinoxLabel, shown: true, anchors: [{ x: tip, y: 0, r: 0, prefer: -0.75 * Math.PI }] },
            ...(earthShown ? [] : [{ node: drawing.earthLabel, shown: true, anchors: earthAnchors }]),
        ], pointBoxes(drawing, ["sun", "mars", "earthDot", "perihelion", "aphelion", "ascendingNode", "pathStart"]), bounds, unit);

        byId("orbit-desc").textContent = orbitShown
            ? `Mars at heliocentric longitude ${quantity(v.longitude, 2, "degree")}, ${quantity(v.radius, 3, "AU")} ` +
              `from the Sun, on an orbit from ${quantity(v.perihelion_distance, 3, "AU")} at perihelion ` +
              `to ${quantity(v.aphelion_distance, 3, "AU")} at aphelion` +
              (earthShown ? `; the Earth, ${quantity(v.delta, 3, "AU")} from Mars, joined to it by a line` : "") +
              "; the Earth's orbit for scale."
            : "No orbit for this date: the theory's elements describe no ellipse.";
    }

    // The boxes (SVG coordinates) of the drawing's visible points.
    function pointBoxes(parts, names) {
        return names.filter((name) => parts[name].getAttribute("visibility") !== "hidden").map((name) => {
            const node = parts[name];
            return circleBox(Number(node.getAttribute("cx")), -Number(node.getAttribute("cy")), Number(node.getAttribute("r")));
        });
    }

    // Shows the legend's entries for what is drawn; the path's entry names its span.
    function renderLegend(v, orbitShown, earthShown, path) {
        for (const item of byId("legend").children) {
            const part = item.dataset.part;
            if (["mars", "orbit", "apsides", "nodes"].includes(part)) item.hidden = !orbitShown;
            if (["earth-now", "sight"].includes(part)) item.hidden = !earthShown;
        }
        byId("legend-path").hidden = !path;
        if (!path) return;
        const t = state.table;
        let text = `Mars's path over the table's span, ${t.fromText} to ${t.toText} (${t.scale.toUpperCase()})`;
        if (!path.inside) {
            text += ", faded: the date shown is outside that span, and the orbit drawn is the one of the " +
                    "date shown, not of the span";
        } else if (path.long) {
            text += ": over so long a span the orbit itself turns, so the path leaves the orbit drawn, " +
                    "which is the one of the date shown";
        }
        byId("legend-path-text").textContent = text;
        byId("legend-path").classList.toggle("stale", !path.inside);
    }

    // Draws the orbit seen along its line of nodes, heights stretched so that the tilt shows.
    function renderSideView(v) {
        const shown = (v.validity & (NO_ELLIPSE | NO_INCLINATION)) === 0 && Number.isFinite(v.z);
        side.root.style.display = shown ? "" : "none";
        if (!shown) {
            byId("side-caption").textContent = "No orbit for this date, so no tilt to show.";
            byId("side-desc").textContent = byId("side-caption").textContent;
            return;
        }
        const points = library.sideView(v.jd_tt, SIDE_POINTS);
        let across = 1;
        let height = 0;
        for (let i = 0; i < points.length; i += 2) {
            across = Math.max(across, Math.abs(points[i]));
            height = Math.max(height, Math.abs(points[i + 1]));
        }
        const width = 2 * across / (1 - (2 * 2.5 * labelPixels()) / drawnWidth(side.root));
        // Heights stretched by a round factor so that the orbit's highest point sits at about
        // a quarter of the view's width.
        const wanted = 0.15 * width;
        const stretch = [1, 2, 5, 10, 20, 50, 100].filter((k) => k * height <= wanted).pop() ?? 1;
        const viewHeight = Math.max(0.3 * width, 2.6 * stretch * height);
        side.root.setAttribute("viewBox", `${-width / 2} ${-viewHeight / 2} ${width} ${viewHeight}`);
        const unit = width / drawnWidth(side.root);
        side.labels.setAttribute("font-size", String(labelPixels() * unit));
        const flipped = [];
        for (let i = 0; i < points.length; i += 2) flipped.push(points[i], -stretch * points[i + 1]);
        side.orbit.setAttribute("points", pointList(flipped));
        side.ecliptic.setAttribute("x1", String(-width / 2 + 4 * unit));
        side.ecliptic.setAttribute("x2", String(width / 2 - 4 * unit));
        for (const line of [side.ecliptic, side.earth]) {
            line.setAttribute("y1", "0");
            line.setAttribute("y2", "0");
        }
        side.earth.setAttribute("x1", "-1");
        side.earth.setAttribute("x2", "1");
        side.sun.setAttribute("r", String(6 * unit));
        side.mars.setAttribute("r", String(5 * unit));
        side.mars.setAttribute("cx", String(v.mars_across_nodes));
        side.mars.setAttribute("cy", String(-stretch * v.z));
        side.mars.dataset.z = String(v.z);
        side.mars.dataset.stretch = String(stretch);
        // The tilt's label beside the orbit's highest point on the right.
        let high = 0;
        for (let i = 0; i < flipped.length; i += 2) if (flipped[i] > flipped[high]) high = i;
        const bounds = { left: -width / 2, right: width / 2, top: -viewHeight / 2, bottom: viewHeight / 2 };
        placeLabels([
            { node: side.marsLabel, shown: true,
              anchors: [{ x: v.mars_across_nodes, y: -stretch * v.z, r: 5 * unit, prefer: v.z >= 0 ? -Math.PI / 2 : Math.PI / 2 }] },
            { node: side.tiltLabel, shown: true, anchors: [{ x: flipped[high], y: flipped[high + 1], r: 0, prefer: -Math.PI / 4 }] },
            { node: side.eclipticLabel, shown: true, anchors: [{ x: width / 2 - 4 * unit, y: 0, r: 0, prefer: 0.75 * Math.PI }] },
            { node: side.northLabel, shown: true, anchors: [{ x: -width / 2, y: -viewHeight / 2, r: 0, prefer: Math.PI / 4 }] },
        ], [circleBox(0, 0, 6 * unit), circleBox(v.mars_across_nodes, -stretch * v.z, 5 * unit)], bounds, unit);
        side.tiltLabel.textContent = `i = ${quantity(v.inclination, 3, "degree")}`;
        const where = v.z >= 0 ? "north" : "south";
        const caption = "Seen from the direction of the ascending node ☊, along the line of nodes: the ecliptic " +
            `is the horizontal line (the Earth's orbit on it in blue), Mars's orbit is tilted to it by the ` +
            `inclination i = ${quantity(v.inclination, 5, "degree")}` +
            (stretch > 1 ? `, drawn with heights stretched ${stretch} times so that the tilt shows` : "") +
            `. Mars is ${quantity(Math.abs(v.z), 5, "AU")} ${where} of the ecliptic ` +
            `(heliocentric latitude ${quantity(v.latitude, 5, "degree")}).`;
        byId("side-caption").textContent = caption;
        byId("side-desc").textContent = caption;
    }

    // The slider moves the date through one orbit, from the perihelion before it.
    function renderSlider(v) {
        const text = byId("orbit-slider-text");
        const usable = (v.validity & NO_ELLIPSE) === 0 && Number.isFinite(v.time_of_perihelion) && Number.isFinite(v.period);
        slider.disabled = !usable;
        if (!usable) {
            text.textContent = "No orbit for this date: nothing to move through.";
            return;
        }
        if (!sliderWindow || document.activeElement !== slider) {
            const nearest = v.time_of_perihelion;
            sliderWindow = { start: nearest <= v.jd_tt ? nearest : nearest - v.period, period: v.period };
        }
        slider.value = String(Math.round((1000 * (v.jd_tt - sliderWindow.start)) / sliderWindow.period));
        const from = library.calendarFromJd(sliderWindow.start, calendar());
        slider.setAttribute("aria-valuetext", `${Math.round(v.jd_tt - sliderWindow.start)} days after perihelion`);
        text.textContent = `From the perihelion of ${from ? formatCalendar(from, false) : `JD ${sliderWindow.start.toFixed(1)}`} ` +
            `(TT) to the next, ${sliderWindow.period.toFixed(1)} days later: ${Math.round(v.jd_tt - sliderWindow.start)} days on.`;
    }

    // Draws everything that depends on the instant.
    function render() {
        const v = currentView();
        renderScale(v);
        renderElements(v);
        renderDerived(v);
        renderEvents(v);
        renderSky(v);
        renderMarsTime(v);
        renderDrawing(v);
        renderSideView(v);
        renderSlider(v);
        settle();
    }

    // ---- The table

    // The usual columns in the scale: the command line's default ones, with the dates in
    // the scale shown.
    const SCALE_TWINS = { tt: { jd_ut: "jd_tt", date_ut: "date_tt" }, ut: { jd_tt: "jd_ut", date_tt: "date_ut" } };
    // The columns names with each date column of the other scale replaced by its twin in
    // the scale s, unless both are chosen.
    function inScale(names, s) {
        const twins = SCALE_TWINS[s];
        return names.map((name) => (twins[name] && !names.includes(twins[name]) ? twins[name] : name));
    }
    // The columns of the table: the chosen ones, or the usual ones; in either case the usual
    // ones first in their usual order, then the others in the module's order.
    const usualPlace = new Map(library.columns.map((c) => [c.name, c.usual]));
    const columnOrder = new Map(library.columns.map((c, i) => {
        const place = usualPlace.get(SCALE_TWINS.tt[c.name] ?? c.name);
        return [c.name, place > 0 ? place : 1000 + i];
    }));
    const inOrder = (names) => [...names].sort((a, b) => columnOrder.get(a) - columnOrder.get(b));
    function tableColumns() {
        const chosen = state.columns ?? library.columns.filter((c) => c.usual > 0).map((c) => c.name);
        return inOrder(inScale(chosen, scale()));
    }

    // The column chooser: one box per column of the module, in the module's order.
    function buildColumnChooser() {
        const list = byId("column-list");
        for (const c of library.columns) {
            const label = document.createElement("label");
            const box = document.createElement("input");
            box.type = "checkbox";
            box.value = c.name;
            box.name = "column";
            const name = document.createElement("code");
            name.textContent = c.name;
            const about = document.createElement("span");
            about.textContent = ` (${c.unit === "-" ? "no unit" : c.unit}): ${c.meaning}`;
            label.append(box, name, about);
            list.append(label);
        }
        list.addEventListener("change", () => {
            const names = [...list.querySelectorAll("input:checked")].map((box) => box.value);
            state.columns = names.length > 0 ? names : null;
            showChosenColumns();
            if (state.table) makeTable();
            commit();
        });
        byId("default-columns").addEventListener("click", () => {
            state.columns = null;
            showChosenColumns();
            if (state.table) makeTable();
            commit();
        });
    }
    function showChosenColumns() {
        const chosen = new Set(tableColumns());
        for (const box of byId("column-list").querySelectorAll("input")) box.checked = chosen.has(box.value);
    }

    // Returns { value, form } for a span field, or { message } prefixed with its name.
    function readSpanDate(field, name) {
        const r = readDateText(library, field.value, calendar());
        return r.message ? { message: `${name}: ${r.message}` } : r;
    }

    // Returns { days, text } for the step field and its list, taking a unit typed in the
    // field (and showing it in the list), or { message }.
    function readStepFields() {
        const parts = splitStep(span.step.value);
        const message = "Step: type a positive number, with a unit after it or chosen in the list (10, 6h, 30 min).";
        if (!parts) return { message };
        if (parts.unit) {
            span.step.value = parts.number;
            span.unit.value = parts.unit;
        }
        const number = library.readNumber(parts.number);
        if (!(number > 0) || !Number.isFinite(number)) return { message };
        const days = library.readStep(`${parts.number}${span.unit.value}`);
        if (!(days > 0)) return { message: "Step: this step is too small to be a number of days." };
        return { days, text: `${parts.number}${span.unit.value}` };
    }

    const TABLE_MESSAGES = {
        reversed: "To is before From.",
        rows: () => `More than ${library.rowsLimit} rows: take a larger step or a shorter span.`,
        resolution: "The step is too small for dates this far from JD 0: rows would repeat.",
        finite: "The span must have finite ends and step.",
        columns: "Choose at least one column.",
        long: "This table is too long to show: take fewer columns, a larger step or a shorter span.",
    };

    // Makes the table of the span in the fields, or says what is wrong with them.
    function makeTable() {
        setNote(notes.table, null, [], [span.start, span.end, span.step]);
        const from = readSpanDate(span.start, "From");
        const to = readSpanDate(span.end, "To");
        const step = readStepFields();
        const bad = [[from, span.start], [to, span.end], [step, span.step]].filter(([r]) => r.message);
        if (bad.length > 0) {
            setNote(notes.table, bad.map(([r]) => r.message).join(" "), bad.map(([, f]) => f));
            markTableStale();
            return false;
        }
        const columns = tableColumns();
        const result = library.table(from.value, to.value, step.days, calendar(), scale(), columns, state.marsLongitude);
        if (result.fault) {
            const message = TABLE_MESSAGES[result.fault] ?? "This span gives no table.";
            const fieldsOf = { reversed: [span.end], resolution: [span.step] }[result.fault] ?? [span.start, span.end, span.step];
            setNote(notes.table, typeof message === "function" ? message() : message, fieldsOf);
            markTableStale();
            return false;
        }
        const tt = (date) => library.instant(date, scale()).jd_tt;
        state.table = {
            result, columns, scale: scale(), calendar: calendar(),
            from: from.value, to: to.value, fromForm: from.form, toForm: to.form,
            fromText: span.start.value.trim(), toText: span.end.value.trim(), stepText: step.text,
            fromTT: tt(from.value), toTT: tt(to.value),
        };
        download.disabled = false;
        byId("table-section").classList.remove("stale");
        showRows();
        render();
        return true;
    }

    // Keeps the last table on show, greyed, while the span's fields give none; its CSV is
    // not offered then, as it is not the span typed.
    function markTableStale() {
        download.disabled = true;
        if (!state.table) return;
        byId("table-section").classList.add("stale");
        byId("table-caption").textContent = `The span above gives no table; this is the last one, from ` +
            `${state.table.fromText} to ${state.table.toText}.`;
    }

    // Shows the first rows of the table's CSV as an HTML table, with the units in the head.
    function showRows() {
        const { result } = state.table;
        const lines = result.csv.split("\n").filter((line) => line !== "");
        const table = byId("rows");
        table.replaceChildren();
        byId("table-caption").textContent = result.rows > SHOWN_ROWS
            ? `${result.rows} rows; the first ${SHOWN_ROWS} are shown, the CSV holds them all. Mars's path over ` +
              "the span is drawn in the view from the pole."
            : `${result.rows} row${result.rows === 1 ? "" : "s"}; Mars's path over the span is drawn in the view from ` +
              "the pole.";
        const head = document.createElement("thead");
        const headRow = document.createElement("tr");
        for (const name of lines[0].split(",")) {
            const th = document.createElement("th");
            th.scope = "col";
            const about = library.describe(name);
            th.append(name);
            const unit = document.createElement("small");
            unit.textContent = about.unit === "-" ? "no unit" : about.unit;
            th.append(document.createElement("br"), unit);
            th.title = about.meaning;
            headRow.append(th);
        }
        head.append(headRow);
        const body = document.createElement("tbody");
        for (const line of lines.slice(1, SHOWN_ROWS + 1)) {
            const tr = document.createElement("tr");
            for (const cell of line.split(",")) {
                const td = document.createElement("td");
                td.textContent = cell;
                tr.append(td);
            }
            body.append(tr);
        }
        table.append(head, body);
    }

    // The name of the CSV file: the span and the step.
    function fileName() {
        const t = state.table;
        const clean = (text) => text.replace(/:/g, "").replace(/[^0-9A-Za-z.+-]+/g, "_");
        return `mars_orbit_${clean(t.fromText)}_to_${clean(t.toText)}_step_${clean(t.stepText)}_${t.scale}.csv`;
    }

    // Offers the table as a CSV file.
    function downloadCsv() {
        if (!state.table) return;
        const blob = new Blob([state.table.result.csv], { type: "text/csv" });
        const url = URL.createObjectURL(blob);
        const link = document.createElement("a");
        link.href = url;
        link.download = fileName();
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 0);
    }

    // ---- Switching the calendar or the scale: the instant stays; the fields follow.

    // Writes a span field again for the calendar and scale shown, from the date it holds in
    // the calendar `fromCalendar` and the scale `fromScale`, in the form it was typed in.
    function rewriteSpanField(field, fromCalendar, fromScale) {
        const r = readDateText(library, field.value, fromCalendar);
        if (r.message) return;
        const v = library.instant(r.value, fromScale);
        const jd = fromScale === scale() ? r.value : scale() === "tt" ? v.jd_tt : v.jd_ut;
        const t = r.form === "calendar" ? library.calendarFromJd(jd, calendar()) : null;
        field.value = t ? formatDateText(t) : String(jd);
    }

    let shownCalendar = calendar();
    let shownScale = scale();
    function switchCalendarOrScale(what) {
        pause();
        for (const field of [span.start, span.end]) rewriteSpanField(field, shownCalendar, shownScale);
        const change = what === "calendar"
            ? `in the ${calendarName(calendar())}`
            : `in ${scale() === "tt" ? "TT" : "UT"}`;
        shownCalendar = calendar();
        shownScale = scale();
        setNote(notes.calendar, null, [], calendarFields);
        setNote(notes.jd, null, [], [fields.jd]);
        notes.switched.textContent = `The same instant, now ${change}: the fields were written again for it.`;
        setInstant(state.instant);
        if (state.columns) state.columns = inScale(state.columns, scale());
        showChosenColumns();
        if (state.table) makeTable();
        commit();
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
        pause();
        if (!readMarsLongitude()) return;
        if (state.table) makeTable();
        else render();
    }

    // ---- Moving in time

    // The present minute in UT, from the computer's clock, as a Julian date.
    function nowInstant() {
        const now = new Date();
        const t = { year: now.getUTCFullYear(), month: now.getUTCMonth() + 1, day: now.getUTCDate(),
                    hour: now.getUTCHours(), minute: now.getUTCMinutes(), second: 0 };
        return { date: library.calendarToJd(t, "mixed").jd, scale: "ut" };
    }

    // Moves the instant by n calendar months (the same day, or the month's last), keeping
    // the time of day, in the calendar and scale shown.
    function stepMonths(n) {
        const t = library.calendarFromJd(shownDate(), calendar());
        if (!t) return;
        const months = t.year * 12 + (t.month - 1) + n;
        const moved = { ...t, year: Math.floor(months / 12), month: (months % 12 + 12) % 12 + 1 };
        for (let day = moved.day; day >= 1; --day) {
            const r = library.calendarToJd({ ...moved, day }, calendar());
            if (r.jd !== undefined) {
                setInstant({ date: r.jd, scale: scale() });
                return;
            }
        }
    }

    function step(kind, sign) {
        pause();
        notes.switched.textContent = "";
        if (kind === "month") stepMonths(sign);
        else if (kind === "year") stepMonths(12 * sign);
        else {
            const days = kind === "day" ? 1 : currentView().synodic_period;
            if (Number.isFinite(days)) setInstant({ date: shownDate() + sign * days, scale: scale() });
        }
        commit();
    }

    // Play: the date moves on by the chosen number of days per second, continuously, or
    // once a second where the system asks for reduced motion.
    let frame = 0;
    let timer = 0;
    let last = 0;
    function advance(days) {
        const date = shownDate() + days;
        if (!library.calendarFromJd(date, calendar())) {
            pause();
            return;
        }
        setInstant({ date, scale: scale() });
    }
    function play() {
        state.playing = true;
        playButton.textContent = "Pause";
        playButton.setAttribute("aria-pressed", "true");
        const rate = () => Number(byId("speed").value);
        if (reducedMotion.matches) {
            timer = setInterval(() => advance(rate()), 1000);
            return;
        }
        last = performance.now();
        const tick = (now) => {
            if (!state.playing) return;
            advance((rate() * Math.min(now - last, 100)) / 1000);
            last = now;
            frame = requestAnimationFrame(tick);
        };
        frame = requestAnimationFrame(tick);
    }
    // Stops playing; the date reached is a step of the history when record.
    function pause(record = true) {
        if (!state.playing) return;
        state.playing = false;
        cancelAnimationFrame(frame);
        clearInterval(timer);
        playButton.textContent = "Play";
        playButton.setAttribute("aria-pressed", "false");
        if (record) commit();
        settle();
    }
    function showMotionNote() {
        byId("motion-note").hidden = !reducedMotion.matches;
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
            ? ` From the Earth: ${cellText(v.cells.delta)} away, magnitude ${v.cells.magnitude.text}.` : "";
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
            commit();
        }, SETTLE_MS);
    }

    // ---- The link: the state in the address's fragment; Back and Forward go through it.

    // Encodes a value of the fragment, leaving ':' and ',' as they are.
    const encode = (value) => encodeURIComponent(value).replace(/%3A/gi, ":").replace(/%2C/gi, ",");

    function fragment() {
        const parts = [];
        const jd = shownDate();
        const t = library.calendarFromJd(jd, calendar());
        const back = t && library.calendarToJd(t, calendar()).jd;
        parts.push(back === jd ? `date=${encode(formatDateText(t))}` : `jd=${encode(String(jd))}`);
        parts.push(`scale=${scale()}`, `calendar=${calendar()}`);
        if (state.table) {
            parts.push(`from=${encode(state.table.fromText)}`, `to=${encode(state.table.toText)}`,
                       `step=${encode(state.table.stepText)}`);
        }
        if (state.columns) parts.push(`columns=${encode(state.columns.join(","))}`);
        if (state.marsLongitude !== DEFAULT_MARS_LONGITUDE) parts.push(`marslon=${encode(marsLongitudeText())}`);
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
        pause(false);
        const problems = [];
        if (["mixed", "gregorian"].includes(p.get("calendar"))) fields.calendar.value = p.get("calendar");
        if (["tt", "ut"].includes(p.get("scale"))) fields.scale.value = p.get("scale");
        shownCalendar = calendar();
        shownScale = scale();
        const r = p.has("date") ? readDateText(library, p.get("date"), calendar()) : readJulianDate(library, p.get("jd"));
        if (r.message) problems.push(`its date (${r.message})`);
        const instant = r.message ? state.instant ?? nowInstant() : { date: r.value, scale: scale() };
        state.columns = null;
        if (p.has("columns")) {
            const names = p.get("columns").split(",");
            const known = names.filter((name) => library.columns.some((c) => c.name === name));
            if (known.length !== names.length) problems.push("some of its columns");
            state.columns = known.length > 0 ? known : null;
        }
        marsLongitudeField.value = p.get("marslon") ?? String(DEFAULT_MARS_LONGITUDE);
        if (!readMarsLongitude()) {
            problems.push("its longitude on Mars");
            state.marsLongitude = DEFAULT_MARS_LONGITUDE;
            marsLongitudeField.value = String(DEFAULT_MARS_LONGITUDE);
            setNote(byId("mars-longitude-note"), null, [], [marsLongitudeField]);
        }
        setNote(notes.calendar, null, [], calendarFields);
        setInstant(instant);
        showChosenColumns();
        state.table = null;
        if (p.has("from") && p.has("to") && p.has("step")) {
            span.start.value = p.get("from");
            span.end.value = p.get("to");
            span.step.value = p.get("step");
            if (!makeTable()) problems.push("its table");
        } else {
            clearTable();
            if (span.start.value === "") fillSpan();
        }
        notes.switched.textContent = problems.length > 0
            ? `The page's link could not be read in full: ${problems.join(", ")}.` : "";
        // The same state, written as the page writes it, in place of this step.
        location.replace(fragment());
        recorded = location.hash;
        return true;
    }

    function clearTable() {
        state.table = null;
        download.disabled = true;
        byId("rows").replaceChildren();
        byId("table-caption").textContent = "";
        render();
    }

    // ---- Wiring

    for (const field of calendarFields) {
        field.addEventListener("input", () => {
            pause();
            readCalendar();
        });
    }
    fields.jd.addEventListener("input", () => {
        pause();
        readJd();
    });
    // Leaving a field with a valid date writes the fields as the page writes them.
    for (const field of [...calendarFields, fields.jd]) {
        field.addEventListener("change", () => {
            if (state.invalid) return;
            writeDateFields();
            commit();
        });
    }
    marsLongitudeField.addEventListener("input", changeMarsLongitude);
    marsLongitudeField.addEventListener("change", () => {
        if (readMarsLongitude()) commit();
    });
    fields.calendar.addEventListener("change", () => switchCalendarOrScale("calendar"));
    fields.scale.addEventListener("change", () => switchCalendarOrScale("scale"));
    byId("date-form").addEventListener("submit", (event) => event.preventDefault());
    byId("table-form").addEventListener("submit", (event) => {
        event.preventDefault();
        pause();
        if (makeTable()) commit();
    });
    download.addEventListener("click", downloadCsv);
    byId("now").addEventListener("click", () => {
        pause();
        notes.switched.textContent = "";
        setInstant(nowInstant());
        commit();
    });
    for (const button of document.querySelectorAll("button[data-step]")) {
        button.addEventListener("click", () => step(button.dataset.step, Number(button.dataset.sign)));
    }
    slider.addEventListener("input", () => {
        pause();
        if (!sliderWindow) return;
        const jd = sliderWindow.start + (Number(slider.value) / 1000) * sliderWindow.period;
        setInstant({ date: jd, scale: "tt" });
    });
    slider.addEventListener("change", () => {
        sliderWindow = null;
        renderSlider(currentView());
        commit();
    });
    slider.addEventListener("blur", () => {
        sliderWindow = null;
    });
    playButton.addEventListener("click", () => (state.playing ? pause() : play()));
    reducedMotion.addEventListener("change", () => {
        showMotionNote();
        if (state.playing) {
            pause();
            play();
        }
    });
    window.addEventListener("hashchange", () => {
        if (location.hash !== recorded) applyFragment(location.hash);
    });
    new ResizeObserver(() => {
        if (state.instant) {
            renderDrawing(currentView());
            renderSideView(currentView());
        }
    }).observe(drawing.root);
    buildColumnChooser();
    buildEvents();
    showMotionNote();

    // Start with the state of the link, or at the present minute (UT) with a table over
    // this year.
    // The span of the table when nothing else is asked: this year, every ten days.
    function fillSpan() {
        const now = new Date();
        span.start.value = `${now.getUTCFullYear()}-01-01`;
        span.end.value = `${now.getUTCFullYear() + 1}-01-01`;
        span.step.value = "10";
    }

    if (!applyFragment(location.hash)) {
        marsLongitudeField.value = String(DEFAULT_MARS_LONGITUDE);
        fillSpan();
        setInstant(nowInstant());
        showChosenColumns();
        makeTable();
        location.replace(fragment());
        recorded = location.hash;
    }
    for (const button of document.querySelectorAll("main button")) button.disabled = button === download && !state.table;
    document.body.dataset.ready = "true";
}

// Forms never submit themselves, even before the module is ready.
for (const form of document.querySelectorAll("form")) form.addEventListener("submit", (event) => event.preventDefault());

try {
    main(await loadLibrary());
} catch (error) {
    const note = byId("load-error");
    note.textContent = error instanceof StartFailure
        ? error.message
        : "Something went wrong while the page started, so it cannot compute Mars's orbit. Loading the page " +
          "again may help; if not, open it in a recent Firefox, Chrome, Edge or Safari.";
    note.hidden = false;
    for (const control of document.querySelectorAll("main input, main select, main button")) control.disabled = true;
    document.querySelector("main").classList.add("unavailable");
    if (!(error instanceof StartFailure)) console.warn(error);
}
