// The page's readers of a date and a step (web/app/fields.js), run by Node on the module
// the page embeds, without a browser: a date or a step the page takes is one the program
// takes as --from and --step, the same Julian date and the same number of days, and one it
// refuses the program refuses too, so that a span copied from the page works on the
// command line. Settings as in page.test.mjs (MARS_ORBIT_EXECUTABLE, MARS_ORBIT_WEB_PAGE).
import { before, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runInThisContext } from "node:vm";

import { readCalendarTexts, readDateText, readStepText } from "../app/fields.js";
import { loadLibrary } from "../app/library.js";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");
const executable = resolve(process.env.MARS_ORBIT_EXECUTABLE ?? join(root, "build", "mars_orbit"));
const pageDir = resolve(process.env.MARS_ORBIT_WEB_PAGE ?? join(root, "build-web", "page"));

let library;
before(async () => {
    // The generated script sets globalThis.marsOrbitWasm, as in the page.
    runInThisContext(readFileSync(join(pageDir, "mars_orbit_wasm.js"), "utf8"));
    library = await loadLibrary();
});

// The program's CSV of jd_tt for the arguments, or null if it refuses them (with a message
// on standard error).
function programRows(args) {
    const r = spawnSync(executable, ["--format", "csv", "--columns", "jd_tt", ...args], { encoding: "utf8" });
    if (r.status !== 0) {
        assert.match(r.stderr, /^mars_orbit: /, args.join(" "));
        return null;
    }
    return r.stdout.trim().split("\n").slice(1).map(Number);
}

test("a date of the table's span is read as the program reads --from", () => {
    const texts = ["2025-01-01", "2025-06-21T12:00", "2025-06-21T12:00:30.5", "2025-06-21T23:59:59.999999",
                   "-0500-03-01T06:00", "+2025-01-01", "0-01-01", "1582-10-04", "1582-10-15", "2024-02-29",
                   "1000000000-12-31", "2451545", "2451545.25", "-1e2", ".5", "5.", "1E3",
                   // Refused by both: forms the page once took, and dates that do not exist.
                   "2025-1-1", "2025-06-21 12:00", "2025-06-21T12", "2025-06-21T1:00", "2025-06-21T12:00:30.",
                   "2025-06-21T12:00Z", "2025-06-21T24:00", "2025-06-21T12:60", "2025-06-21T23:59:60", "2025-13-01",
                   "2025-00-10", "2025-02-29", "1582-10-10", "1000000001-01-01", "2e3-01-01", "abc", "J2000",
                   "1,5"];
    for (const calendar of ["mixed", "gregorian"]) {
        for (const text of texts) {
            const page = readDateText(library, text, calendar, "tt");
            const program = programRows(["--calendar", calendar, "--from", text, "--to", text, "--step", "1"]);
            const what = `${text} (${calendar})`;
            if (program === null) {
                assert.ok(page.message, `${what}: the program refuses it, the page takes it`);
                assert.doesNotMatch(page.message, /--/, `${what}: the page's words name no option`);
            } else {
                assert.equal(page.message, undefined, `${what}: the program takes it, the page says ${page.message}`);
                assert.ok(Object.is(page.value, program[0]), `${what}: page ${page.value}, program ${program[0]}`);
            }
        }
    }
});

test("the calendar fields are read as the program reads a DATE, the month and day as numbers", () => {
    for (const [year, month, day, time, date] of [["2025", "1", "1", "", "2025-01-01"], ["2025", "06", "021", "12:00", "2025-06-21T12:00"],
                                                  ["-500", "3", "1", "06:00:30.25", "-500-03-01T06:00:30.25"],
                                                  ["1582", "10", "15", "00:00", "1582-10-15T00:00"]]) {
        const page = readCalendarTexts(library, { year, month, day, time }, "mixed", "tt");
        assert.ok(Object.is(page.value?.jd, programRows(["--from", date, "--to", date, "--step", "1"])[0]), date);
    }
    for (const [time, field] of [["1:2", "time"], ["12:00 pm", "time"], ["24:00", "time"], ["12", "time"]]) {
        assert.equal(readCalendarTexts(library, { year: "2025", month: "1", day: "1", time }, "mixed", "tt").field, field, time);
    }
});

test("a step is read as the program reads --step, a unit typed taking the list's place", () => {
    const typed = ["1", "0.5", "2.5d", "6h", "30m", "90s", ".5h", "1e2m", "1E-3", "1e-300s",
                   // Refused by both.
                   "30 min", "1 day", "6 h", "min", "0", "0s", "-1", "1e400", "1x", "h", ""];
    for (const unit of ["d", "h"]) {
        for (const text of typed) {
            const page = readStepText(library, text, unit);
            // The program is given what the page would copy: the field's number and the
            // unit, its own or the list's.
            const step = page.text ?? `${text}${unit}`;
            const program = programRows(["--from", "0", "--to", "0", "--step", step]);
            const what = `${text} with ${unit} in the list`;
            if (program === null) {
                assert.ok(page.fault, `${what}: the program refuses ${step}, the page takes it`);
                continue;
            }
            assert.equal(page.fault, undefined, `${what}: the program takes ${step}, the page says ${page.fault}`);
            assert.equal(page.unit, /[dhms]$/.test(text) ? text.slice(-1) : null, `${what}: the unit taken`);
            const rows = programRows(["--from", "0", "--to", String(page.days), "--step", step]);
            assert.ok(Object.is(rows[1], page.days), `${what}: page ${page.days} days, program ${rows[1]}`);
        }
    }
});
