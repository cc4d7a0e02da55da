// The web page in a real browser: headless Chromium driven by playwright-core, with the
// page served on 127.0.0.1 and opened from disk. Dates are typed into the page and what it
// shows is compared with the native mars_orbit program for the same dates.
//
// Settings (environment):
//   MARS_ORBIT_EXECUTABLE  the native program (default: build/mars_orbit)
//   MARS_ORBIT_WEB_PAGE    the built page's directory (default: build-web/page)
//   MARS_ORBIT_SCREENSHOT  where the screenshot goes (default: web/screenshot.png)
//   CHROMIUM               the browser (default: chromium, chromium-browser or
//                          google-chrome, the first found on PATH)
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { accessSync, constants, readFileSync, statSync } from "node:fs";
import { delimiter, dirname, extname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");
const executable = resolve(process.env.MARS_ORBIT_EXECUTABLE ?? join(root, "build", "mars_orbit"));
const pageDir = resolve(process.env.MARS_ORBIT_WEB_PAGE ?? join(root, "build-web", "page"));
const screenshotPath = resolve(process.env.MARS_ORBIT_SCREENSHOT ?? join(root, "web", "screenshot.png"));

// Flags for a machine without outside network: no background connections at all.
const CHROMIUM_ARGS = ["--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync"];

// Returns the path of the browser: $CHROMIUM, or the first of the usual names on PATH.
function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
        for (const dir of (process.env.PATH ?? "").split(delimiter)) {
            const candidate = join(dir, name);
            try {
                accessSync(candidate, constants.X_OK);
                if (statSync(candidate).isFile()) return candidate;
            } catch {
                // not here
            }
        }
    }
    throw new Error("no chromium on PATH; set CHROMIUM to the browser's path");
}

// Runs the native program with the arguments args and standard input input; returns its
// standard output, failing the test on a non-zero status.
function run(args, input = "") {
    const r = spawnSync(executable, args, { input, encoding: "utf8", maxBuffer: 1 << 28 });
    assert.equal(r.error, undefined, `cannot run ${executable}: ${r.error}`);
    assert.equal(r.status, 0, `${executable} ${args.join(" ")} failed: ${r.stderr}`);
    return r.stdout;
}

// The console's reports for the dates, one per line typed at its prompt.
function consoleReports(dates) {
    const pieces = run([], dates.map((d) => `${d}\n`).join("")).split("Julian date ? ");
    assert.equal(pieces.length, dates.length + 2, "one report per date");
    return pieces.slice(1, -1);
}

// Parses CSV text without quoted fields (the table has none) into rows of fields.
function parseCsv(text) {
    assert.ok(text.endsWith("\n"), "the CSV ends with a line end");
    return text.slice(0, -1).split("\n").map((line) => line.split(","));
}

// Largest difference allowed between a number of the page's table and the program's, relative
// to the number's magnitude (at least 1). The module uses the WebAssembly C library's sin,
// cos, atan2 and asin, which differ from the native C library's in the last bit for a few
// percent of arguments; over 20000 dates the largest such difference seen was 3e-13 (in
// the longitude, 1e-10 degrees). Text columns (dates) must be the same.
const ROUNDING_OF_THE_MATH_LIBRARY = 1e-12;

// Asserts that two CSV tables have the same header, rows and text fields, and numbers that
// differ by no more than the math libraries' rounding.
function assertSameTable(got, want, what) {
    const a = parseCsv(got);
    const b = parseCsv(want);
    assert.deepEqual(a[0], b[0], `${what}: header`);
    assert.equal(a.length, b.length, `${what}: rows`);
    for (let i = 1; i < a.length; ++i) {
        a[i].forEach((field, j) => {
            const where = `${what}: row ${i}, ${a[0][j]}`;
            const x = Number(field);
            const y = Number(b[i][j]);
            if (field === "" || b[i][j] === "" || Number.isNaN(x) || Number.isNaN(y)) {
                assert.equal(field, b[i][j], where);
            } else {
                assert.ok(Math.abs(x - y) <= ROUNDING_OF_THE_MATH_LIBRARY * Math.max(1, Math.abs(y)),
                          `${where}: ${field} against ${b[i][j]}`);
            }
        });
    }
}

const DEFAULT_COLUMNS = ["jd_tt", "date_tt", "inclination", "node", "longitude_of_perihelion",
                         "arg_perihelion", "semimajor_axis", "daily_motion", "eccentricity",
                         "mean_anomaly", "mean_longitude"];

// Julian dates (TT) whose reports are compared: J2000.0 and its halves, the far past and
// future of the theory, a negative and a fractional date, a zero, dates whose last printed
// digits sit near a rounding boundary, and a spread of ordinary ones.
const REPORT_DATES = ["2451545", "2451545.5", "-1000.25", "0", "4643045", "2460000.123456",
                      "1000000", "3000000", "2305447.5", "2415020.0", "2488069.5", "2440587.5",
                      "1e6", "-0", ".5", "2451545.0015", "1e9", "-3e8"];

// Serves the files of dir on 127.0.0.1 at an ephemeral port; resolves to the server.
function serve(dir) {
    const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
                    ".wasm": "application/wasm" };
    const server = createServer((request, response) => {
        const path = new URL(request.url, "http://127.0.0.1").pathname;
        const file = join(dir, path === "/" ? "index.html" : path);
        if (!file.startsWith(dir)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = readFileSync(file);
            response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

let browser;
let server;
before(async () => {
    browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
    server = await serve(pageDir);
});
after(async () => {
    await browser?.close();
    server?.close();
});

// Opens the page at url in a new page of the given viewport, recording every console error
// and page error; resolves when the page says it is ready.
async function openPage(url, viewport = { width: 1280, height: 900 }) {
    const context = await browser.newContext({ viewport, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on("console", (message) => {
        if (message.type() === "error") errors.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    return { page, errors, close: () => context.close() };
}

// Types a Julian date into the page with the time scale scale.
async function typeJulianDate(page, jd, scale = "tt") {
    await page.selectOption("#scale", scale);
    await page.fill("#jd", jd);
}

const modes = [
    ["served on 127.0.0.1", () => `http://127.0.0.1:${server.address().port}/`],
    ["opened from disk", () => pathToFileURL(join(pageDir, "index.html")).href],
];

for (const [mode, url] of modes) {
    describe(`the page ${mode}`, () => {
        let session;
        before(async () => {
            session = await openPage(url());
        });
        after(async () => {
            await session?.close();
        });

        test("shows the console's report byte for byte for typed Julian dates", async () => {
            const { page } = session;
            const expected = consoleReports(REPORT_DATES);
            for (const [i, date] of REPORT_DATES.entries()) {
                await typeJulianDate(page, date);
                const shown = await page.textContent("#report");
                assert.equal(shown, expected[i], `report for ${date}`);
            }
            // Typed key by key, as a user does.
            await page.fill("#jd", "");
            await page.locator("#jd").pressSequentially("2451545.25");
            assert.equal(await page.textContent("#report"), consoleReports(["2451545.25"])[0]);
        });

        test("draws Mars at the heliocentric longitude of the program", async () => {
            const { page } = session;
            const dates = ["2451545", "2455000.5", "2460310.5", "2400000", "2500000.75"];
            const expected = parseCsv(run(["--format", "csv", "--columns", "longitude", ...dates]))
                .slice(1).map((r) => Number(r[0]));
            for (const [i, date] of dates.entries()) {
                await typeJulianDate(page, date);
                const { cx, cy, visible } = await page.evaluate(() => {
                    const mars = document.querySelector("#ecliptic #mars");
                    return {
                        cx: Number(mars.getAttribute("cx")),
                        cy: Number(mars.getAttribute("cy")),
                        visible: mars.getAttribute("visibility") === "visible",
                    };
                });
                assert.ok(visible, `Mars is drawn for ${date}`);
                // Inside #ecliptic the coordinates are ecliptic x, y in AU (y flipped by
                // the group's transform), so the angle of (cx, cy) is the longitude.
                const drawn = ((Math.atan2(cy, cx) * 180) / Math.PI + 360) % 360;
                const want = expected[i];
                const gap = Math.abs(((drawn - want + 540) % 360) - 180);
                // degrees: the rounding of the two math libraries only
                assert.ok(gap <= 360 * ROUNDING_OF_THE_MATH_LIBRARY, `longitude for ${date}: drawn ${drawn}, wanted ${want}`);
            }
            // Where the theory has no elements the console prints nan, and nothing is drawn.
            await typeJulianDate(page, "1e9");
            assert.match(await page.textContent("#report"), /Inclination    nan/);
            for (const part of ["#mars", "#mars-orbit", "#perihelion", "#line-of-nodes"]) {
                assert.equal(await page.getAttribute(`#ecliptic ${part}`, "visibility"), "hidden", part);
            }
        });

        test("offers the table of a span as the command line's CSV", async () => {
            const { page } = session;
            await page.selectOption("#scale", "tt");
            await page.fill("#span-start", "2451545");
            await page.fill("#span-end", "2451645.5");
            await page.fill("#span-step", "2.5");
            await page.selectOption("#span-unit", "d");
            await page.click("#make-table");
            const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-csv")]);
            const csv = readFileSync(await download.path(), "utf8");
            assertSameTable(csv, run(["--format", "csv", "--from", "2451545", "--to", "2451645.5", "--step", "2.5"]), "TT table");
            // Read back: the default columns, a row per step, the elements of each date.
            const rows = parseCsv(csv);
            assert.deepEqual(rows[0], DEFAULT_COLUMNS);
            assert.equal(rows.length - 1, 41);
            const jd = rows.slice(1).map((r) => r[0]);
            jd.forEach((value, i) => assert.equal(Number(value), 2451545 + i * 2.5));
            const reports = consoleReports(jd);
            rows.slice(1).forEach((row, i) => {
                const line = (label) => reports[i].split("\n").find((l) => l.startsWith(label)).slice(15);
                assert.equal(Number(row[2]).toFixed(5), line("Inclination"), `inclination of ${jd[i]}`);
                assert.equal(Number(row[3]).toFixed(4), line("Node"), `node of ${jd[i]}`);
                assert.equal(Number(row[9]).toFixed(5), line("Mean anomaly"), `mean anomaly of ${jd[i]}`);
            });
            // The path over the span is drawn: one point per row.
            const points = await page.getAttribute("#span-path", "points");
            assert.equal(points.trim().split(" ").length, 41);
        });

        test("refuses dates that do not exist, beside the field, without numbers", async () => {
            const { page } = session;
            for (const bad of ["abc", "1e999", "2451545x", "0x1A", "inf", ""]) {
                await page.fill("#jd", bad);
                const note = await page.textContent("#jd-note");
                assert.ok(note.length > 0, `a note for ${JSON.stringify(bad)}`);
                assert.equal(await page.getAttribute("#jd", "aria-invalid"), "true");
                assert.doesNotMatch(await page.textContent("#report"), /\d/, `no numbers for ${JSON.stringify(bad)}`);
                assert.equal(await page.getAttribute("#ecliptic #mars", "visibility"), "hidden");
            }
            await page.fill("#span-step", "0");
            await page.click("#make-table");
            assert.ok((await page.textContent("#table-note")).length > 0, "a note for a zero step");
            assert.ok(await page.isDisabled("#download-csv"));
            await page.fill("#span-step", "2.5");
            await page.fill("#span-end", "2451000");
            await page.click("#make-table");
            assert.ok((await page.textContent("#table-note")).length > 0, "a note for an end before the start");
            await page.fill("#span-end", "2551545");
            await page.click("#make-table");
            assert.match(await page.textContent("#table-note"), /rows/, "a note for too many rows");
            assert.ok(await page.isDisabled("#download-csv"));
            await page.fill("#span-end", "2451545");
        });

        test("leaves no console error and no page error", () => {
            assert.deepEqual(session.errors, []);
        });
    });
}

describe("the calendar and the time scales", () => {
    let session;
    before(async () => {
        session = await openPage(`http://127.0.0.1:${server.address().port}/`);
    });
    after(async () => {
        await session?.close();
    });

    test("keeps the calendar date and the Julian date in step", async () => {
        const { page } = session;
        await page.selectOption("#scale", "tt");
        await page.selectOption("#calendar", "mixed");
        await page.fill("#year", "2000");
        await page.fill("#month", "1");
        await page.fill("#day", "1");
        await page.fill("#time", "12:00");
        assert.equal(await page.inputValue("#jd"), "2451545");
        await page.fill("#jd", "2436116.31");
        assert.deepEqual(await Promise.all(["#year", "#month", "#day"].map((s) => page.inputValue(s))), ["1957", "10", "4"]);
        assert.equal(await page.inputValue("#time"), "19:26:24");
        await page.fill("#jd", "0");
        assert.deepEqual(await Promise.all(["#year", "#month", "#day", "#time"].map((s) => page.inputValue(s))), ["-4712", "1", "1", "12:00:00"]);
        await page.selectOption("#calendar", "mixed");
        await page.fill("#year", "333");
        await page.fill("#month", "1");
        await page.fill("#day", "27");
        await page.fill("#time", "12:00");
        assert.equal(await page.inputValue("#jd"), "1842713");
    });

    test("refuses calendar dates that do not exist", async () => {
        const { page } = session;
        await page.selectOption("#calendar", "mixed");
        for (const [year, month, day, time] of [["2025", "2", "30", "00:00"], ["1582", "10", "10", "00:00"],
                                                ["2025", "13", "1", "00:00"], ["2025", "1", "1", "24:00"],
                                                ["2025", "1", "1", "12:60"], ["2025", "1", "1", "noon"]]) {
            await page.fill("#year", year);
            await page.fill("#month", month);
            await page.fill("#day", day);
            await page.fill("#time", time);
            const what = `${year}-${month}-${day} ${time}`;
            assert.ok((await page.textContent("#calendar-note")).length > 0, `a note for ${what}`);
            assert.equal(await page.inputValue("#jd"), "", `no Julian date for ${what}`);
            assert.doesNotMatch(await page.textContent("#report"), /\d/, `no numbers for ${what}`);
        }
        // The same day exists in the proleptic Gregorian calendar.
        await page.fill("#year", "1582");
        await page.fill("#month", "10");
        await page.fill("#day", "10");
        await page.fill("#time", "00:00");
        await page.selectOption("#calendar", "gregorian");
        assert.equal(await page.textContent("#calendar-note"), "");
        assert.equal(await page.inputValue("#jd"), "2299155.5");
    });

    test("gives the program's block for calendar dates in UT and TT", async () => {
        const { page } = session;
        for (const [calendar, scale, date] of [["mixed", "ut", "2025-03-01T18:30:00"], ["gregorian", "ut", "1000-06-15T00:00:00"],
                                               ["mixed", "tt", "-0500-01-01T12:00:00"], ["mixed", "ut", "1582-10-15T00:00:00"]]) {
            const [, year, month, day, time] = /^(-?\d+)-(\d\d)-(\d\d)T(.*)$/.exec(date);
            await page.selectOption("#calendar", calendar);
            await page.selectOption("#scale", scale);
            await page.fill("#year", year);
            await page.fill("#month", String(Number(month)));
            await page.fill("#day", String(Number(day)));
            await page.fill("#time", time);
            const want = run(["--calendar", calendar, "--scale", scale, "--", date]);
            assert.equal(await page.textContent("#report"), want, `${date} ${scale} ${calendar}`);
        }
    });

    test("offers the table in UT as the command line's CSV", async () => {
        const { page } = session;
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "ut");
        await page.fill("#span-start", "2024-12-30");
        await page.fill("#span-end", "2025-01-02T12:00");
        await page.fill("#span-step", "6");
        await page.selectOption("#span-unit", "h");
        await page.click("#make-table");
        const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-csv")]);
        const csv = readFileSync(await download.path(), "utf8");
        assertSameTable(csv, run(["--format", "csv", "--scale", "ut", "--from", "2024-12-30", "--to", "2025-01-02T12:00", "--step", "6h"]), "UT table");
    });

    test("leaves no console error and no page error", () => {
        assert.deepEqual(session.errors, []);
    });
});

describe("the page on a phone-sized screen", () => {
    test("fits the width, labels every field, and is saved as the screenshot", async () => {
        const phone = await openPage(`http://127.0.0.1:${server.address().port}/`, { width: 390, height: 844 });
        try {
            const { page } = phone;
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
            assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
            const unlabelled = await page.evaluate(() =>
                [...document.querySelectorAll("input, select, button")]
                    .filter((field) => field.labels?.length === 0 && !field.getAttribute("aria-label") && !field.textContent.trim())
                    .map((field) => field.id));
            assert.deepEqual(unlabelled, []);
            assert.deepEqual(phone.errors, []);
        } finally {
            await phone.close();
        }
        const wide = await openPage(`http://127.0.0.1:${server.address().port}/`, { width: 1200, height: 900 });
        try {
            const { page } = wide;
            await page.selectOption("#scale", "ut");
            await page.fill("#year", "2025");
            await page.fill("#month", "6");
            await page.fill("#day", "21");
            await page.fill("#time", "12:00");
            await page.fill("#span-start", "2025-01-01");
            await page.fill("#span-end", "2026-01-01");
            await page.fill("#span-step", "10");
            await page.click("#make-table");
            await page.screenshot({ path: screenshotPath, fullPage: true });
            assert.deepEqual(wide.errors, []);
        } finally {
            await wide.close();
        }
    });
});
