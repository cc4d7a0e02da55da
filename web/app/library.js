// The module loader: the WebAssembly build of the mars_orbit library, embedded in the page
// as base64 (mars_orbit_wasm.js), wrapped to take and give JavaScript values. Every number
// about Mars comes from it; so do the grammars of a DATE and a STEP, the command line's.

const CALENDAR_CODE = { mixed: 0, gregorian: 1 };
const SCALE_CODE = { tt: 0, ut: 1 };

// The bits of the module's validity figure.
export const OUTSIDE_MEASURED_SPAN = 1;
export const NOT_LIKE_MARS = 2;
export const NO_ELLIPSE = 4;
export const NO_INCLINATION = 8;
export const EARTH_OUTSIDE_SPAN = 16;

// The module's season codes of the seasons figures.
export const SEASONS = ["spring", "summer", "autumn", "winter"];

// The module's faults of calendar_to_jd, by code.
const CALENDAR_FAULTS = ["fine", "year_not_whole", "year_too_far", "month", "day", "reform",
                         "hour", "minute", "second"];
// The module's faults of table, by negative code.
const TABLE_FAULTS = { "-1": "reversed", "-2": "rows", "-3": "resolution", "-4": "finite",
                       "-5": "columns", "-6": "long" };

// A failure to start, in words for the page's users.
export class StartFailure extends Error {}

// Returns the module's functions, wrapped to take and give JavaScript values.
export async function loadLibrary() {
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
    // The names of the faults of the readers of a DATE and a STEP, by their codes.
    const lines = (count) => text().split("\n").slice(0, count);
    const dateFaults = lines(x.date_faults());
    const stepFaults = lines(x.step_faults());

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
        // Every value for the Julian date in the scale ("tt" or "ut"), keyed by its name:
        // the command line's columns (the local times at the east longitude on Mars
        // marsLongitude, degrees, or none for NaN), the points of the drawing and the
        // figures; and, from the same elements, .report: the console's ten-line report of
        // the date (in TT) as text. With cellNames, also .cells: for each of those columns
        // { unit, text } as the command line's aligned table writes them. With orbitPoints
        // (even), also .orbit: that many points (x, y, z triples, AU) of the orbit at equal
        // steps of mean anomaly from perihelion, and .side: every other one of them seen
        // along the line of nodes (pairs of the coordinate across it and z, AU).
        compute(date, scale, marsLongitude = NaN, cellNames = [], orbitPoints = 0) {
            x.compute(date, scaleCode(scale), marsLongitude, 1);
            const v = doubles(x.values_address(), valueCount);
            const result = Object.fromEntries(names.map((name, i) => [name, v[i]]));
            x.last_report();
            result.report = text();
            if (orbitPoints > 0) {
                const n = x.orbit(orbitPoints);
                result.orbit = doubles(x.points_address(), 3 * n);
                result.side = doubles(x.side_points_address(), n);
            }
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
        // { jd } for text read as the command line reads a DATE (a Julian date, or
        // YYYY-MM-DD[Thh:mm[:ss[.fff]]]) in the calendar and the scale, or { fault, t }: the
        // name of the library's fault (empty, not_a_date, month_digits, hour_range, reform,
        // no_such_day, ...) and the calendar date and time as far as they were read.
        readDate(value, calendar, scale) {
            if (!setText(value)) return { fault: "too_long", t: null };
            const code = x.read_date(CALENDAR_CODE[calendar], scaleCode(scale));
            if (code === 0) return { jd: x.parsed_value() };
            const [year, month, day, hour, minute, second] = doubles(x.calendar_address(), 6);
            return { fault: dateFaults[code] ?? "not_a_date", t: { year, month, day, hour, minute, second } };
        },
        // { days } for text read as the command line reads a STEP (a number of days, or a
        // number with unit d, h, m or s), or { fault }: the name of the library's fault
        // (not_a_step, not_positive, too_large, too_small).
        readStep(value) {
            if (!setText(value)) return { fault: "not_a_step" };
            const code = x.read_step();
            return code === 0 ? { days: x.parsed_value() } : { fault: stepFaults[code] ?? "not_a_step" };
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

