// The page's one module: it loads the WebAssembly build of the mars_orbit library, owns the
// state (the date, its calendar and time scale, the table's span) and draws the page from
// the numbers the module gives. Every number shown comes from the C++ code; this module
// only reads the fields, checks their form and formats the results.

const SVG_NS = "http://www.w3.org/2000/svg";

// Rows of a table shown on the page; the CSV download always holds them all.
const SHOWN_ROWS = 500;
// Points of the drawn orbit (equal steps of mean anomaly).
const ORBIT_POINTS = 720;
const CALENDAR_CODE = { mixed: 0, gregorian: 1 };

// ---------------------------------------------------------------------------------------
// The WebAssembly module

// Returns the module's functions, wrapped to take and give JavaScript values.
async function loadLibrary() {
    const base64 = globalThis.marsOrbitWasm;
    if (typeof base64 !== "string") {
        throw new Error("mars_orbit_wasm.js did not load: build the page (see README)");
    }
    const binary = atob(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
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
    const instance = await WebAssembly.instantiate(module, imports);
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

    const valueCount = x.value_names();
    const valueNames = text().split(",");
    if (valueNames.length !== valueCount) throw new Error("the module's value names do not match");

    return {
        // The console's ten-line report for the Julian date jd (TT), as text.
        report(jd) {
            x.report(jd);
            return text();
        },
        // The values of every column of the command line's table for the Julian date in
        // the scale ("tt" or "ut"), and the points of the drawing, keyed by their names.
        compute(date, scale) {
            x.compute(date, scale === "ut" ? 1 : 0);
            const values = doubles(x.values_address(), valueCount);
            return Object.fromEntries(valueNames.map((name, i) => [name, values[i]]));
        },
        // n points (x0, y0, x1, y1, ...) of the orbit of the elements at jd (TT), AU.
        orbit(jd, n) {
            return doubles(x.points_address(), 2 * x.orbit_points(jd, n));
        },
        // The Julian date of a calendar date and time, or NaN if it does not exist.
        jdFromCalendar(t, calendar) {
            return x.jd_from_calendar(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                      CALENDAR_CODE[calendar]);
        },
        // The calendar date and time of a Julian date, or null if it has none.
        calendarFromJd(jd, calendar) {
            if (!x.calendar_from_jd(jd, CALENDAR_CODE[calendar])) return null;
            const [year, month, day, hour, minute, second] = doubles(x.calendar_address(), 6);
            return { year, month, day, hour, minute, second };
        },
        // The number at the whole of text in the console's grammar, or NaN if it is not one.
        readNumber(text) {
            return setText(text) && x.read_julian_date() ? x.parsed_value() : NaN;
        },
        // The table of a span (from, to and step as the command line reads them) as CSV in
        // its default columns, with Mars's (x, y) at each row; or { error } with the
        // command line's reason for refusing the span.
        table(from, to, step, calendar, scale) {
            if (!setText(`${from}\n${to}\n${step}`)) return { error: "The span is too long." };
            const rows = x.table(CALENDAR_CODE[calendar], scale === "ut" ? 1 : 0);
            if (rows === -1) {
                // "what: reason", what one of from, to, step and span.
                const [what, ...reason] = text().split(": ");
                return { error: `${reason.join(": ")}.`, what };
            }
            if (rows === -2) return { error: `More than ${x.table_rows_limit()} rows: take a larger step or a shorter span.` };
            return { rows, csv: text(), points: doubles(x.points_address(), 2 * rows) };
        },
    };
}

// ---------------------------------------------------------------------------------------
// Reading the fields. These check the form of what is typed; whether a date exists is the
// library's answer.

// A time of day in the time field: h:mm, hh:mm, hh:mm:ss, hh:mm:ss.s to hh:mm:ss.sss.
const TIME_FORM = /^(\d\d?):(\d\d)(?::(\d\d(?:\.\d{1,3})?))?$/;
const YEAR_FORM = /^[+-]?\d+$/;
const SMALL_FORM = /^\d\d?$/;
// Years beyond this are outside the library's calendar (calendar_year_limit).
const YEAR_LIMIT = 1e9;

// Returns { value } for a Julian date typed as the console reads it, or { error }.
function readJulianDate(library, text) {
    const trimmed = text.trim();
    if (trimmed === "") return { error: "Type a Julian date." };
    const value = library.readNumber(trimmed);
    if (Number.isNaN(value)) return { error: `“${trimmed}” is not a number.` };
    if (!Number.isFinite(value)) return { error: "This Julian date is too large." };
    return { value };
}

// Returns { value } for a calendar time { year, month, day, hour, minute, second } that
// exists in the calendar, with its Julian date as jd, or { error }.
function checkCalendarTime(library, t, calendar) {
    if (Math.abs(t.year) > YEAR_LIMIT) return { error: "The year is too far away." };
    const jd = library.jdFromCalendar(t, calendar);
    if (!Number.isFinite(jd)) {
        return { error: `${formatCalendar(t, false)} does not exist in the ${calendarName(calendar)}.` };
    }
    return { value: jd };
}

// Returns { value } (the Julian date) for the calendar fields of the page, or { error }.
function readCalendarFields(library, fields, calendar) {
    const year = fields.year.value.trim();
    const month = fields.month.value.trim();
    const day = fields.day.value.trim();
    const time = fields.time.value.trim();
    if (!YEAR_FORM.test(year)) return { error: "The year is a whole number, such as 2025 or -500." };
    if (!SMALL_FORM.test(month)) return { error: "The month is a number from 1 to 12." };
    if (!SMALL_FORM.test(day)) return { error: "The day is a number from 1 to 31." };
    const clock = time === "" ? ["", "0", "0", "0"] : TIME_FORM.exec(time);
    if (!clock) return { error: "The time is hh:mm, hh:mm:ss or hh:mm:ss.sss." };
    const t = {
        year: Number(year.replace("+", "")),
        month: Number(month),
        day: Number(day),
        hour: Number(clock[1]),
        minute: Number(clock[2]),
        second: Number(clock[3] ?? "0"),
    };
    return checkCalendarTime(library, t, calendar);
}

// ---------------------------------------------------------------------------------------
// Formatting

const pad = (n, width) => String(n).padStart(width, "0");

function calendarName(calendar) {
    return calendar === "mixed" ? "mixed Julian and Gregorian calendar" : "proleptic Gregorian calendar";
}

// YYYY-MM-DD hh:mm:ss[.sss] (with the time when withTime) of a calendar time.
function formatCalendar(t, withTime = true) {
    const year = t.year < 0 ? `-${pad(-t.year, 4)}` : pad(t.year, 4);
    const date = `${year}-${pad(t.month, 2)}-${pad(t.day, 2)}`;
    return withTime ? `${date} ${formatTime(t)}` : date;
}

// hh:mm:ss, with .sss when the time has milliseconds.
function formatTime(t) {
    const ms = Math.round(t.second * 1000);
    const seconds = pad(Math.floor(ms / 1000), 2);
    const fraction = ms % 1000 === 0 ? "" : `.${pad(ms % 1000, 3)}`;
    return `${pad(t.hour, 2)}:${pad(t.minute, 2)}:${seconds}${fraction}`;
}

// value with the given decimals, or a dash for a value that is not finite.
function fixed(value, decimals) {
    return Number.isFinite(value) ? value.toFixed(decimals) : "—";
}

// ---------------------------------------------------------------------------------------
// The drawing

// Creates an SVG element with the attributes attrs, appended to parent.
function svg(name, attrs, parent) {
    const node = document.createElementNS(SVG_NS, name);
    for (const [key, value] of Object.entries(attrs)) node.setAttribute(key, String(value));
    if (parent) parent.append(node);
    return node;
}

// Builds the fixed parts of the drawing and returns the elements that change with the date.
// Inside the group #ecliptic, coordinates are heliocentric ecliptic x, y in AU (the group
// flips the SVG's y axis, so y points up); labels, outside it, sit at (x, -y).
function buildDrawing(root) {
    const defs = svg("defs", {}, root);
    const marker = svg("marker", { id: "arrow", viewBox: "0 0 10 10", refX: 9, refY: 5,
                                   markerWidth: 8, markerHeight: 8, orient: "auto-start-reverse" }, defs);
    svg("path", { d: "M 0 0 L 10 5 L 0 10 z", class: "arrow-head" }, marker);

    const plane = svg("g", { id: "ecliptic", transform: "scale(1 -1)" }, root);
    svg("circle", { id: "earth-orbit", cx: 0, cy: 0, r: 1 }, plane);
    svg("line", { id: "equinox-axis", x1: 0, y1: 0, x2: 2.0, y2: 0, "marker-end": "url(#arrow)" }, plane);
    const parts = {
        orbit: svg("polygon", { id: "mars-orbit" }, plane),
        nodes: svg("line", { id: "line-of-nodes" }, plane),
        path: svg("polyline", { id: "span-path" }, plane),
        pathStart: svg("circle", { id: "span-start-point", r: 0.025 }, plane),
        perihelion: svg("circle", { id: "perihelion", r: 0.03 }, plane),
        aphelion: svg("circle", { id: "aphelion", r: 0.03 }, plane),
        sun: svg("circle", { id: "sun", cx: 0, cy: 0, r: 0.07 }, plane),
        mars: svg("circle", { id: "mars", r: 0.055 }, plane),
    };
    const labels = svg("g", { id: "labels" }, root);
    const label = (id, text, x, y, anchor = "middle") => {
        const node = svg("text", { id, x, y, "text-anchor": anchor }, labels);
        node.textContent = text;
        return node;
    };
    label("equinox-label", "x: vernal equinox ♈", 2.0, 0.14, "end");
    label("earth-label", "Earth's orbit, 1 AU", 0, 0.93);
    label("sun-label", "Sun", 0, 0.19);
    parts.marsLabel = label("mars-label", "Mars", 0, 0);
    parts.perihelionLabel = label("perihelion-label", "perihelion", 0, 0);
    parts.aphelionLabel = label("aphelion-label", "aphelion", 0, 0);
    parts.nodeLabel = label("node-label", "☊ ascending node", 0, 0);
    return parts;
}

// Places a label beside the point (x, y) (AU), on the side towards the Sun, gap (AU) from
// the point, so that labels of points on the orbit stay inside the drawing.
function placeLabel(node, x, y, gap = 0.07) {
    const r = Math.hypot(x, y) || 1;
    const lx = x - (gap * x) / r;
    const ly = y - (gap * y) / r;
    node.setAttribute("x", String(lx));
    node.setAttribute("y", String(-ly + (ly > 0.25 ? 0.08 : ly < -0.25 ? 0 : 0.035)));
    node.setAttribute("text-anchor", lx > 0.25 ? "end" : lx < -0.25 ? "start" : "middle");
}

// Joins the x, y pairs that are finite as the points attribute of a polyline or polygon.
function pointList(pairs) {
    const list = [];
    for (let i = 0; i + 1 < pairs.length; i += 2) {
        if (Number.isFinite(pairs[i]) && Number.isFinite(pairs[i + 1])) list.push(`${pairs[i]},${pairs[i + 1]}`);
    }
    return list.join(" ");
}

// ---------------------------------------------------------------------------------------
// The page

const byId = (id) => document.getElementById(id);

// Shows message (or clears it) in a note beside a field, and marks the fields invalid.
function setNote(note, message, fields = []) {
    note.textContent = message ?? "";
    note.hidden = !message;
    for (const field of fields) field.setAttribute("aria-invalid", message ? "true" : "false");
}

function main(library) {
    const fields = {
        year: byId("year"), month: byId("month"), day: byId("day"), time: byId("time"),
        jd: byId("jd"), calendar: byId("calendar"), scale: byId("scale"),
    };
    const calendarFields = [fields.year, fields.month, fields.day, fields.time];
    const notes = { calendar: byId("calendar-note"), jd: byId("jd-note"), table: byId("table-note") };
    const span = { start: byId("span-start"), end: byId("span-end"), step: byId("span-step"), unit: byId("span-unit") };
    const drawing = buildDrawing(byId("orbit"));
    const report = byId("report");
    const derived = byId("derived");
    const download = byId("download-csv");

    // The state: the date as typed (in its own time scale), which field it was typed in,
    // and the last table made.
    const state = { jd: NaN, source: "calendar", table: null };

    // Writes the calendar fields from the Julian date jd; false if jd has no calendar date.
    function showCalendarOf(jd) {
        const t = library.calendarFromJd(jd, fields.calendar.value);
        if (!t) {
            for (const field of calendarFields) field.value = "";
            return false;
        }
        fields.year.value = String(t.year);
        fields.month.value = String(t.month);
        fields.day.value = String(t.day);
        fields.time.value = formatTime(t);
        return true;
    }

    // Reads the date from the fields the user last typed in and writes the other ones.
    function readDate() {
        setNote(notes.calendar, null, calendarFields);
        setNote(notes.jd, null, [fields.jd]);
        if (state.source === "calendar") {
            const r = readCalendarFields(library, fields, fields.calendar.value);
            state.jd = r.error ? NaN : r.value;
            fields.jd.value = r.error ? "" : String(r.value);
            if (r.error) setNote(notes.calendar, r.error, calendarFields);
        } else {
            const r = readJulianDate(library, fields.jd.value);
            state.jd = r.error ? NaN : r.value;
            if (r.error) {
                setNote(notes.jd, r.error, [fields.jd]);
                for (const field of calendarFields) field.value = "";
            } else if (!showCalendarOf(r.value)) {
                setNote(notes.calendar, "This Julian date has no calendar date within a billion years.");
            }
        }
        render();
    }

    // Says how the date's time scale relates to the other one, from the row's values v.
    function showScale(v) {
        const info = byId("scale-info");
        if (!v) {
            info.textContent = "";
        } else if (!Number.isFinite(v.delta_t)) {
            info.textContent = fields.scale.value === "ut"
                ? "ΔT is not available for this date, so it has no TT."
                : "ΔT is not available for this date.";
        } else if (fields.scale.value === "ut") {
            info.textContent = `ΔT = ${fixed(v.delta_t, 3)} s: the elements are for JD ${v.jd_tt} in TT.`;
        } else {
            info.textContent = `ΔT = ${fixed(v.delta_t, 3)} s: this is JD ${v.jd_ut} in UT.`;
        }
    }

    // Draws everything that depends on the date.
    function render() {
        const v = Number.isFinite(state.jd) ? library.compute(state.jd, fields.scale.value) : null;
        showScale(v);
        const jd = v ? v.jd_tt : NaN;
        derived.replaceChildren();
        const valid = Number.isFinite(jd);
        report.classList.toggle("invalid", !valid);
        drawing.mars.setAttribute("visibility", "hidden");
        drawing.marsLabel.setAttribute("visibility", "hidden");
        if (!valid) {
            report.textContent = "No elements: the date above is not valid.";
            drawOrbit(NaN, {}, "No date.");
            return;
        }
        report.textContent = library.report(jd);
        const periTime = library.calendarFromJd(v.time_of_perihelion, fields.calendar.value);
        const rows = [
            ["Perihelion distance", `${fixed(v.perihelion_distance, 7)} AU`],
            ["Aphelion distance", `${fixed(v.aphelion_distance, 7)} AU`],
            ["Sidereal period", `${fixed(v.period, 4)} days`],
            ["Longitude of perihelion", `${fixed(v.longitude_of_perihelion, 5)}°`],
            ["True anomaly", `${fixed(v.true_anomaly, 5)}°`],
            ["Time of perihelion", `JD ${fixed(v.time_of_perihelion, 5)} TT` +
                (periTime ? ` (${formatCalendar(periTime)})` : "")],
            ["Heliocentric longitude", `${fixed(v.longitude, 5)}°`],
            ["Heliocentric latitude", `${fixed(v.latitude, 5)}°`],
            ["Distance from the Sun", `${fixed(v.radius, 7)} AU`],
        ];
        for (const [name, value] of rows) {
            const dt = document.createElement("dt");
            dt.textContent = name;
            const dd = document.createElement("dd");
            dd.textContent = value;
            derived.append(dt, dd);
        }
        drawOrbit(jd, v);
    }

    // Draws the orbit, its points and Mars for the date jd (TT) with the values v, or
    // hides them all where the theory has no orbit.
    function drawOrbit(jd, v, why = "The theory gives no orbit for this date.") {
        const used = ["x", "y", "perihelion_x", "perihelion_y", "aphelion_x", "aphelion_y",
                      "ascending_node_x", "ascending_node_y", "descending_node_x", "descending_node_y"];
        const drawn = used.every((name) => Number.isFinite(v[name]));
        for (const part of [drawing.orbit, drawing.nodes, drawing.perihelion, drawing.aphelion,
                            drawing.perihelionLabel, drawing.aphelionLabel, drawing.nodeLabel]) {
            part.setAttribute("visibility", drawn ? "visible" : "hidden");
        }
        if (!drawn) {
            byId("orbit-desc").textContent = why;
            return;
        }
        drawing.orbit.setAttribute("points", pointList(library.orbit(jd, ORBIT_POINTS)));
        const at = (node, x, y) => {
            node.setAttribute("cx", String(x));
            node.setAttribute("cy", String(y));
        };
        at(drawing.perihelion, v.perihelion_x, v.perihelion_y);
        at(drawing.aphelion, v.aphelion_x, v.aphelion_y);
        for (const [key, value] of [["x1", v.ascending_node_x], ["y1", v.ascending_node_y],
                                    ["x2", v.descending_node_x], ["y2", v.descending_node_y]]) {
            drawing.nodes.setAttribute(key, String(value));
        }
        at(drawing.mars, v.x, v.y);
        drawing.mars.dataset.jd = String(jd);
        drawing.mars.setAttribute("visibility", "visible");
        drawing.marsLabel.setAttribute("visibility", "visible");
        placeLabel(drawing.marsLabel, v.x, v.y, 0.1);
        placeLabel(drawing.perihelionLabel, v.perihelion_x, v.perihelion_y);
        placeLabel(drawing.aphelionLabel, v.aphelion_x, v.aphelion_y);
        placeLabel(drawing.nodeLabel, v.ascending_node_x, v.ascending_node_y);
        byId("orbit-desc").textContent =
            `Mars at heliocentric longitude ${fixed(v.longitude, 2)}°, ${fixed(v.radius, 3)} AU ` +
            `from the Sun, on an orbit from ${fixed(v.perihelion_distance, 3)} AU at perihelion ` +
            `to ${fixed(v.aphelion_distance, 3)} AU at aphelion; the Earth's orbit for scale.`;
    }

    // Makes the table of the span in the fields, or says what is wrong with them.
    function makeTable() {
        const calendar = fields.calendar.value;
        state.table = null;
        download.disabled = true;
        byId("rows").replaceChildren();
        drawing.path.setAttribute("points", "");
        drawing.pathStart.setAttribute("visibility", "hidden");
        setNote(notes.table, null, [span.start, span.end, span.step]);
        const result = library.table(span.start.value.trim(), span.end.value.trim(),
                                     `${span.step.value.trim()}${span.unit.value}`, calendar, fields.scale.value);
        if (result.error) {
            // The command line's reason, after the name of what it concerns; its options
            // --from and --to are the fields From and To here.
            const field = { from: span.start, to: span.end, step: span.step }[result.what];
            const name = { from: "From", to: "To", step: "Step", span: "The span" }[result.what];
            const said = result.error.replace("--from", "From").replace("--to", "To");
            setNote(notes.table, name ? `${name}: ${said}` : said,
                    field ? [field] : [span.start, span.end, span.step]);
            return;
        }
        state.table = result;
        download.disabled = false;
        showRows(result);
        drawing.path.setAttribute("points", pointList(result.points));
        const [x, y] = result.points;
        if (Number.isFinite(x) && Number.isFinite(y)) {
            drawing.pathStart.setAttribute("cx", String(x));
            drawing.pathStart.setAttribute("cy", String(y));
            drawing.pathStart.setAttribute("visibility", "visible");
        }
    }

    // Shows the first rows of a table's CSV as an HTML table.
    function showRows(result) {
        const lines = result.csv.split("\n").filter((line) => line !== "");
        const table = byId("rows");
        const caption = document.createElement("caption");
        caption.textContent = result.rows > SHOWN_ROWS
            ? `${result.rows} rows; the first ${SHOWN_ROWS} are shown, the CSV holds them all.`
            : `${result.rows} row${result.rows === 1 ? "" : "s"}; Mars's path over the span is drawn on the orbit.`;
        const head = document.createElement("thead");
        const headRow = document.createElement("tr");
        for (const name of lines[0].split(",")) {
            const th = document.createElement("th");
            th.scope = "col";
            th.textContent = name;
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
        table.append(caption, head, body);
    }

    // Offers the table as a CSV file.
    function downloadCsv() {
        if (!state.table) return;
        const blob = new Blob([state.table.csv], { type: "text/csv" });
        const url = URL.createObjectURL(blob);
        const link = document.createElement("a");
        link.href = url;
        link.download = "mars_orbit_table.csv";
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 0);
    }

    for (const field of calendarFields) {
        field.addEventListener("input", () => {
            state.source = "calendar";
            readDate();
        });
    }
    fields.jd.addEventListener("input", () => {
        state.source = "jd";
        readDate();
    });
    for (const select of [fields.calendar, fields.scale]) {
        select.addEventListener("change", () => {
            readDate();
            if (state.table) makeTable();
        });
    }
    byId("date-form").addEventListener("submit", (event) => event.preventDefault());
    byId("table-form").addEventListener("submit", (event) => {
        event.preventDefault();
        makeTable();
    });
    download.addEventListener("click", downloadCsv);

    // Start at the present minute (UT), and a table over this year.
    const now = new Date();
    fields.year.value = String(now.getUTCFullYear());
    fields.month.value = String(now.getUTCMonth() + 1);
    fields.day.value = String(now.getUTCDate());
    fields.time.value = `${pad(now.getUTCHours(), 2)}:${pad(now.getUTCMinutes(), 2)}`;
    span.start.value = `${now.getUTCFullYear()}-01-01`;
    span.end.value = `${now.getUTCFullYear() + 1}-01-01`;
    span.step.value = "10";
    readDate();
    makeTable();
    document.body.dataset.ready = "true";
}

try {
    main(await loadLibrary());
} catch (error) {
    const note = byId("load-error");
    note.textContent = `The page could not start: ${error.message}`;
    note.hidden = false;
    throw error;
}
