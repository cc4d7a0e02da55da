// The web page in a real browser: headless Chromium driven by playwright-core, with the
// page served on 127.0.0.1 and opened from disk. Dates are typed into the page and what it
// shows is compared with the native mars_orbit program for the same dates; then what a user
// meets around the numbers: notes far from J2000, the fields and their messages, the
// drawing's view, labels and legend, the table's columns, the link in the address, the time
// controls, screen readers, print, dark mode and a browser without WebAssembly. One browser
// serves every test.
//
// Settings (environment):
//   MARS_ORBIT_EXECUTABLE  the native program (default: build/mars_orbit)
//   MARS_ORBIT_WEB_PAGE    the built page's directory (default: build-web/page)
//   MARS_ORBIT_SCREENSHOT  where the desktop screenshot goes (default: web/screenshot.png);
//                          the phone's goes beside it, its name ending in -phone.png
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
const phoneScreenshotPath = screenshotPath.replace(/(\.png)?$/, "-phone.png");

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

// The columns of the page's panels of the sky and of time on Mars that it shows as the
// program's aligned table writes them.
const SKY_COLUMNS = ["ra", "dec", "ra_apparent", "dec_apparent", "delta", "light_time", "elongation", "phase_angle",
                     "illuminated_fraction", "magnitude", "angular_diameter", "ecliptic_longitude_apparent",
                     "ecliptic_latitude_apparent"];
const MARS_TIME_COLUMNS = ["solar_longitude", "mars_sol_date", "equation_of_time_mars", "subsolar_latitude",
                           "subsolar_longitude"];
const MARS_CLOCK_COLUMNS = ["coordinated_mars_time", "local_mean_solar_time", "local_true_solar_time"];

// What the page writes after a value of the program's aligned table, by the unit that table
// writes under it.
const CELL_SUFFIX = { "h m s": "", "° ′ ″": "", degree: "°", "degree E": "° E", AU: " AU", s: " s", mag: " mag",
                      arcsec: "″", hour: " h", sol: " sols", "-": " (no unit)" };

// The program's aligned table (--format table) of the columns at one date, with the other
// arguments args: for each column { unit, text }, the cells cut at the right edges of the
// names above them.
function alignedRow(columns, date, args = []) {
    const [names, units, values] = run(["--format", "table", ...args, "--columns", columns.join(","), date]).split("\n");
    const row = {};
    let start = 0;
    let from = 0;
    for (const name of columns) {
        const end = names.indexOf(name, from) + name.length;
        from = end;
        row[name] = { unit: units.slice(start, end).trim(), text: values.slice(start, end).trim() };
        start = end;
    }
    return row;
}


// The program's number as the page writes it, with the minus sign U+2212.
const withMinus = (text) => text.replace(/^-(?=[\d.])/, "\u2212");

// The values of a list of the page (#sky, #mars-time, #derived), by the column they show.
function listValues(page, id) {
    return page.evaluate((list) => Object.fromEntries([...document.querySelectorAll(`#${list} dd`)]
        .map((dd) => [dd.dataset.name, dd.textContent])), id);
}

// Asserts that the page's lists of the sky and of time on Mars show what the program gives
// for the Julian date (in the scale), the local times at the east longitude on Mars.
async function assertSkyAndMarsTime(page, date, scale, longitude) {
    const args = ["--scale", scale, "--mars-longitude", longitude];
    const sky = alignedRow(SKY_COLUMNS, date, args);
    const shown = await listValues(page, "sky");
    for (const name of SKY_COLUMNS) {
        assert.equal(shown[name], `${withMinus(sky[name].text)}${CELL_SUFFIX[sky[name].unit]}`, `${name} at ${date} ${scale}`);
    }
    const mars = alignedRow([...MARS_TIME_COLUMNS, "mars_year", ...MARS_CLOCK_COLUMNS], date, args);
    const time = await listValues(page, "mars-time");
    for (const name of MARS_TIME_COLUMNS) {
        assert.equal(time[name], `${withMinus(mars[name].text)}${CELL_SUFFIX[mars[name].unit]}`, `${name} at ${date} ${scale}`);
    }
    // The clocks as the aligned table writes them, hh:mm:ss.
    for (const name of MARS_CLOCK_COLUMNS) {
        assert.equal(time[name], mars[name].text, `${name} at ${date} ${scale}`);
    }
    // The Mars Year and the season of the Ls shown, as the aligned table has them.
    assert.equal(time.mars_year, `MY ${mars.mars_year.text}`, `Mars Year at ${date}`);
    const seasons = ["spring", "summer", "autumn", "winter"];
    const quarter = Math.floor(Number(mars.solar_longitude.text) / 90);
    assert.equal(time.season, `northern ${seasons[quarter]}, southern ${seasons[(quarter + 2) % 4]}`, `season at ${date}`);
}

// The events the page shows: for each button of its tables, the kind, previous or next, its
// instant (JD TT), its text and whether it is the date shown.
function pageEvents(page) {
    return page.evaluate(() => [...document.querySelectorAll("table.events button.event")].map((b) => ({
        kind: b.dataset.kind, which: b.dataset.which, shown: !b.hidden, jdTT: Number(b.dataset.jdTt),
        text: b.textContent, current: b.parentNode.classList.contains("current") })));
}

// The program's date and time YYYY-MM-DDThh:mm:ss.sss (a year 1000 to 9999 of the Gregorian
// calendar) rounded to the minute, as YYYY-MM-DD hh:mm: 00:08:51 is 00:09.
function toMinute(date) {
    return new Date(Date.parse(`${date}Z`) + 30000).toISOString().slice(0, 16).replace("T", " ");
}

// Asserts that the page's events are the program's last and next of each kind around the
// Julian date jdTT (TT), searched as far as the page searches, written in the scale.
function assertEvents(shown, jdTT, scale) {
    const rows = parseCsv(run(["--events", "all", "--from", String(jdTT - 1300), "--to", String(jdTT + 1300), "--format", "csv",
                               "--columns", "date_ut"])).slice(1);
    assert.equal(shown.length, 2 * 15, "every kind, previous and next");
    for (const e of shown) {
        const ofKind = rows.filter((r) => r[2] === e.kind);
        const want = e.which === "previous" ? ofKind.filter((r) => Number(r[0]) < jdTT - 1e-6).pop()
                                            : ofKind.find((r) => Number(r[0]) >= jdTT - 1e-6);
        const what = `${e.which} ${e.kind} from ${jdTT}`;
        assert.ok(want && e.shown, what);
        // The instants found by the module and by the program differ by the math libraries'
        // rounding, at most milliseconds where the quantity is flat.
        assert.ok(Math.abs(e.jdTT - Number(want[0])) < 1e-6, `${what}: ${e.jdTT} against ${want[0]}`);
        const date = scale === "tt" ? want[1] : want[4];
        assert.equal(e.text, `${toMinute(date)} ${scale.toUpperCase()}`, what);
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

// Opens the page at url in a new page of the given viewport (and other options of a
// browser context), recording every console error and page error; resolves when the page
// says it is ready.
async function openPage(url, viewport = { width: 1280, height: 900 }, options = {}) {
    const context = await browser.newContext({ viewport, acceptDownloads: true, ...options });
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

// The address of the page served, with an optional fragment.
const served = (fragment = "") => `http://127.0.0.1:${server.address().port}/${fragment}`;
const fromDisk = (fragment = "") => pathToFileURL(join(pageDir, "index.html")).href + fragment;

// Waits until the page has read the calendar fields' entry (after a pause in the typing).
const entered = (page) => page.waitForFunction(() => !document.body.dataset.entryPending);

// Types the text into a calendar field as one entry, and waits for the page to read it.
async function enterCalendar(page, selector, text) {
    await page.fill(selector, text);
    await entered(page);
}

// Types a calendar date and time into the page's fields, and waits for the page to read them.
async function typeCalendar(page, year, month, day, time) {
    await page.fill("#year", year);
    await page.fill("#month", month);
    await page.fill("#day", day);
    await page.fill("#time", time);
    await entered(page);
}

// The address of the page as its script sees it now.
const address = (page) => page.evaluate(() => location.href);

// The values of the date fields.
function dateFields(page) {
    return page.evaluate(() => Object.fromEntries(["year", "month", "day", "time", "jd", "calendar", "scale"]
        .map((id) => [id, document.getElementById(id).value])));
}

// Makes the table of a span typed into the table's fields.
async function makeTable(page, from, to, step, unit = "d") {
    await page.fill("#span-start", from);
    await page.fill("#span-end", to);
    await page.fill("#span-step", step);
    await page.selectOption("#span-unit", unit);
    await page.click("#make-table");
}

// The CSV of the table on the page, through its download; and the file's name.
async function downloadTable(page) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-csv")]);
    return { csv: readFileSync(await download.path(), "utf8"), name: download.suggestedFilename() };
}

// Waits until the page has had time to settle after input (it waits under a second).
const settled = (page) => page.waitForTimeout(1100);

// Opens the page at url as openPage does, runs use(page), checks that the page had no
// console error and no page error, and closes it.
async function onPage(url, viewport, options, use) {
    const session = await openPage(url, viewport, options);
    try {
        await use(session.page);
        assert.deepEqual(session.errors, []);
    } finally {
        await session.close();
    }
}

// Describes the tests of body on one page opened at url(): body gets a function that returns
// that page; a last test checks that the page had no console error and no page error.
function onOnePage(name, url, body) {
    describe(name, () => {
        let session;
        before(async () => {
            session = await openPage(url());
        });
        after(async () => {
            await session?.close();
        });
        body(() => session.page);
        test("leaves no console error and no page error", () => {
            assert.deepEqual(session.errors, []);
        });
    });
}

const modes = [
    ["served on 127.0.0.1", () => served()],
    ["opened from disk", () => fromDisk()],
];

for (const [mode, url] of modes) {
    onOnePage(`the page ${mode}`, url, (thePage) => {

        test("shows the console's report byte for byte for typed Julian dates", async () => {
            const page = thePage();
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

        test("finds the next opposition and shows Mars's place in the sky and the time on Mars for it", async () => {
            const page = thePage();
            await page.selectOption("#calendar", "mixed");
            await page.selectOption("#scale", "ut");
            await page.fill("#mars-longitude", "137.4");
            await typeCalendar(page, "2025", "6", "21", "12:00");
            const [, [jd, date]] = parseCsv(run(["--events", "opposition", "--scale", "ut", "--from", "2025-06-21T12:00",
                                                 "--to", "2028-01-01", "--format", "csv"]));
            const next = page.locator('#events button[data-kind="opposition"][data-which="next"]');
            assert.equal(await next.textContent(), `${toMinute(date)} UT`);
            await next.click();
            const shown = await page.inputValue("#jd");
            assert.ok(Math.abs(Number(shown) - Number(jd)) < 1e-6, `the date of the opposition: ${shown} against ${jd}`);
            assert.match(await page.textContent("#events"), /the date shown/);
            await assertSkyAndMarsTime(page, shown, "ut", "137.4");
            const [[elongation]] = parseCsv(run(["--format", "csv", "--scale", "ut", "--columns", "elongation", shown])).slice(1);
            assert.ok(Number(elongation) > 170, `Mars opposite the Sun: elongation ${elongation}`);
            await page.click("#to-sky");
            assert.equal(await page.evaluate(() => document.activeElement.id), "sky-section");
            await page.fill("#mars-longitude", "0");
        });

        test("draws Mars at the heliocentric longitude of the program", async () => {
            const page = thePage();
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
            const page = thePage();
            await page.selectOption("#scale", "tt");
            await makeTable(page, "2451545", "2451645.5", "2.5");
            const { csv } = await downloadTable(page);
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

        test("refuses dates that do not exist beside the field, and keeps the last valid one on show", async () => {
            const page = thePage();
            await typeJulianDate(page, "2451545");
            const valid = await page.textContent("#report");
            for (const bad of ["abc", "1e999", "2451545x", "0x1A", "inf", ""]) {
                await page.fill("#jd", bad);
                const note = await page.textContent("#jd-note");
                assert.ok(note.length > 0, `a note for ${JSON.stringify(bad)}`);
                assert.equal(await page.getAttribute("#jd", "aria-invalid"), "true");
                assert.equal(await page.textContent("#report"), valid, `the last valid block for ${JSON.stringify(bad)}`);
                assert.ok(await page.isVisible("#stale-note"), "it is said to be the last valid date");
                assert.match(await page.getAttribute("#elements-section", "class"), /stale/);
            }
            await page.fill("#jd", "2451545");
            assert.ok(!(await page.isVisible("#stale-note")));
            for (const [from, to, step, what] of [["2451545", "2451645.5", "0", "a zero step"],
                                                  ["2451545", "2451000", "2.5", "an end before the start"],
                                                  ["2451545", "2551545", "2.5", "too many rows"]]) {
                await makeTable(page, from, to, step);
                assert.ok((await page.textContent("#table-note")).length > 0, `a note for ${what}`);
                assert.ok(await page.isDisabled("#download-csv"), `no download for ${what}`);
            }
            assert.match(await page.textContent("#table-note"), /rows/);
        });

        test("reopens the same view from its link, and Back and Forward go through the steps", async () => {
            const page = thePage();
            await page.selectOption("#calendar", "gregorian");
            await page.selectOption("#scale", "ut");
            await typeCalendar(page, "1969", "7", "20", "20:17");
            await page.locator("#time").press("Tab");
            await makeTable(page, "1969-07-01", "1969-08-01", "6", "h");
            await page.click("#column-chooser summary");
            await page.check('#column-list input[value="radius"]');
            await settled(page);
            const link = page.url();
            assert.match(link, /#/, "the state is in the fragment");
            const shown = async (p) => ({
                fields: await dateFields(p),
                report: await p.textContent("#report"),
                head: await p.textContent("#rows thead"),
                rows: await p.locator("#rows tbody tr").count(),
                span: await Promise.all(["#span-start", "#span-end", "#span-step", "#span-unit"].map((s) => p.inputValue(s))),
            });
            const here = await shown(page);
            assert.match(here.head, /radius/);
            // The link opens the same view, served and from disk.
            for (const address of [link, link.startsWith("file:") ? served(new URL(link).hash) : fromDisk(new URL(link).hash)]) {
                await onPage(address, undefined, {}, async (page) => {
                    assert.deepEqual(await shown(page), here, `the view of ${address}`);
                });
            }
            // Reload keeps it.
            await page.reload();
            await page.waitForSelector("body[data-ready]");
            assert.deepEqual(await shown(page), here, "after reload");
            // Each step is one entry of the history.
            await page.click('button[data-step="day"][data-sign="1"]');
            const next = await shown(page);
            assert.equal(Number(next.fields.jd), Number(here.fields.jd) + 1);
            await page.goBack();
            await page.waitForFunction((jd) => document.getElementById("jd").value === jd, here.fields.jd);
            assert.deepEqual(await shown(page), here, "Back");
            await page.goForward();
            await page.waitForFunction((jd) => document.getElementById("jd").value === jd, next.fields.jd);
            assert.deepEqual(await shown(page), next, "Forward");
            // A link that cannot be read in full says so, and shows what it can.
            await onPage(served("#date=2025-02-30&scale=ut&calendar=mixed&columns=radius,nothing"), undefined, {}, async (other) => {
                assert.match(await other.textContent("#switch-note"), /could not be read.*its date.*February 2025 has 28 days.*columns/s);
                assert.match(await other.textContent("#report"), /^\nMars, epoch/);
                assert.equal(await other.inputValue("#span-start"), `${new Date().getUTCFullYear()}-01-01`);
            });
        });
    });
}

onOnePage("the calendar and the time scales", () => served(), (thePage) => {

    test("keeps the calendar date and the Julian date in step", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        await page.selectOption("#calendar", "mixed");
        await typeCalendar(page, "2000", "1", "1", "12:00");
        assert.equal(await page.inputValue("#jd"), "2451545");
        await page.fill("#jd", "2436116.31");
        assert.deepEqual(await Promise.all(["#year", "#month", "#day"].map((s) => page.inputValue(s))), ["1957", "10", "4"]);
        assert.equal(await page.inputValue("#time"), "19:26:24");
        await page.fill("#jd", "0");
        assert.deepEqual(await Promise.all(["#year", "#month", "#day", "#time"].map((s) => page.inputValue(s))), ["-4712", "1", "1", "12:00:00"]);
        await typeCalendar(page, "333", "1", "27", "12:00");
        assert.equal(await page.inputValue("#jd"), "1842713");
    });

    test("gives the ellipse's perihelion in the page's scale, named apart from the perihelion event", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "gregorian");
        for (const scale of ["ut", "tt"]) {
            await page.selectOption("#scale", scale);
            await page.fill("#jd", "2461100.5");
            const [[tp]] = parseCsv(run(["--format", "csv", "--scale", scale, "--columns", "time_of_perihelion",
                                         "2461100.5"])).slice(1);
            const [[jd, date]] = parseCsv(run(["--format", "csv", "--scale", "tt", "--calendar", "gregorian", "--columns",
                                               `jd_${scale},date_${scale}`, tp])).slice(1);
            const shown = (await listValues(page, "derived")).time_of_perihelion;
            const name = scale.toUpperCase();
            assert.match(shown, new RegExp(`^JD ${Number(jd).toFixed(5)} ${name} \\(${date.slice(0, 16).replace("T", " ")}:\\d\\d(\\.\\d+)? ${name}\\)$`), scale);
        }
        assert.match(await page.textContent("#derived"), /of the date's ellipse \(extrapolated, not the event\)/);
        assert.match(await page.textContent("#derived"), /Synodic period of the date's elements/);
        assert.doesNotMatch(await page.textContent("#derived"), /Mean synodic/);
    });

    test("writes every negative number with the minus sign", async () => {
        const page = thePage();
        await page.selectOption("#scale", "ut");
        await typeCalendar(page, "2027", "2", "19", "12:00");
        for (const list of ["sky", "mars-time", "derived"]) {
            for (const [name, text] of Object.entries(await listValues(page, list))) {
                assert.doesNotMatch(text, /(^|\s)-\d/, `${name}: ${text}`);
            }
        }
        assert.match((await listValues(page, "sky")).magnitude, /^\u2212\d/);
    });

    test("says which part of a link it could not read, and keeps the address in step with the date shown", async () => {
        await onPage(served("#date=2025-01-01&scale=xx&calendar=julian"), undefined, {}, async (page) => {
            assert.match(await page.textContent("#switch-note"), /could not be read.*its calendar \(“julian”.*its scale \(“xx”/s);
            assert.equal(await page.inputValue("#year"), "2025");
            // The address follows each date shown at once, not when the field is left.
            await page.fill("#jd", "2451545.25");
            assert.match(await address(page), /#date=2000-01-01T18:00&/);
            // A calendar date, not a Julian date, once the scale changes or an event is chosen.
            await page.selectOption("#scale", "tt");
            assert.match(await address(page), /#date=2000-01-01T18:01:0\d\.\d+&scale=tt&/);
            await page.click('#events button[data-kind="opposition"][data-which="next"]');
            assert.match(await address(page), /#date=2001-06-13T\d\d:\d\d:\d\d\.\d+&scale=tt&/);
            // Reopened, the link shows the event to the millisecond.
            const jd = Number(await page.inputValue("#jd"));
            await onPage(page.url(), undefined, {}, async (again) => {
                assert.ok(Math.abs(Number(await again.inputValue("#jd")) - jd) < 1e-8);
            });
        });
    });

    test("says which field of a date or time is wrong, and why, in the page's words", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        for (const [year, month, day, time, field, said] of [
            ["2025", "1", "1", "24:00", "#time", /hour must be 00 to 23/],
            ["2025", "1", "1", "12:60", "#time", /minute must be 00 to 59/],
            ["2025", "1", "1", "12:00:60", "#time", /second must be below 60/],
            ["2025", "1", "1", "noon", "#time", /time is hh:mm/],
            ["2025", "2", "30", "00:00", "#day", /February 2025 has 28 days/],
            ["2024", "2", "30", "00:00", "#day", /February 2024 has 29 days/],
            ["2025", "13", "1", "00:00", "#month", /month is a number from 1 to 12/],
            ["2025", "0", "1", "00:00", "#month", /month is a number from 1 to 12/],
            ["1582", "10", "10", "00:00", "#day", /Gregorian reform.*Calendar/],
            ["2e3", "1", "1", "00:00", "#year", /year is a whole number/],
            ["2000000000", "1", "1", "00:00", "#year", /billion years/]]) {
            // A valid date first, then the wrong field.
            const good = { "#year": "2025", "#month": "1", "#day": "1", "#time": "00:00" };
            const typed = { "#year": year, "#month": month, "#day": day, "#time": time };
            await typeCalendar(page, ...["#year", "#month", "#day", "#time"].map((f) => (f === field ? good[f] : typed[f])));
            const lastValid = await page.inputValue("#jd");
            await enterCalendar(page, field, typed[field]);
            const what = `${year}-${month}-${day} ${time}`;
            assert.match(await page.textContent("#calendar-note"), said, what);
            assert.doesNotMatch(await page.textContent("#calendar-note"), /--|does not exist in the mixed/, what);
            const marked = await page.evaluate(() => [...document.querySelectorAll('#date-form [aria-invalid="true"]')].map((f) => `#${f.id}`));
            assert.deepEqual(marked, [field], `the field marked for ${what}`);
            assert.equal(await page.inputValue("#jd"), lastValid, `the last valid Julian date stays for ${what}`);
        }
        // The same day exists in the proleptic Gregorian calendar: switching keeps the
        // instant shown, and the day can then be typed.
        await page.selectOption("#calendar", "gregorian");
        await typeCalendar(page, "1582", "10", "10", "00:00");
        assert.equal(await page.textContent("#calendar-note"), "");
        assert.equal(await page.inputValue("#jd"), "2299155.5");
    });

    test("reads a calendar field once its entry is whole, not the day on the way to another", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "gregorian");
        await page.selectOption("#scale", "ut");
        await typeCalendar(page, "2025", "1", "4", "00:00");
        const fourth = await page.inputValue("#jd");
        // 32 typed key by key over the 4: the "3" between is not taken for a date.
        await page.locator("#day").selectText();
        await page.locator("#day").pressSequentially("32", { delay: 60 });
        await entered(page);
        assert.match(await page.textContent("#calendar-note"), /January 2025 has 31 days.*no day 32/);
        assert.equal(await page.inputValue("#jd"), fourth, "the last valid date is still the 4th");
        // 31 typed the same way is read once, on leaving the field.
        await page.locator("#day").selectText();
        await page.locator("#day").pressSequentially("31", { delay: 60 });
        await page.locator("#day").press("Tab");
        assert.equal(await page.evaluate(() => document.body.dataset.entryPending), undefined);
        assert.equal(Number(await page.inputValue("#jd")), Number(fourth) + 27);
    });

    test("keeps what the user typed when a field is cleared or wrong, and shows the last valid instant greyed", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "tt");
        await typeCalendar(page, "2025", "3", "1", "18:30");
        const block = await page.textContent("#report");
        const jd = await page.inputValue("#jd");
        await enterCalendar(page, "#month", "");
        // (Leaving the time field wrote it in full, as the date was valid then.)
        assert.deepEqual(await Promise.all(["#year", "#day", "#time"].map((s) => page.inputValue(s))), ["2025", "1", "18:30:00"]);
        assert.equal(await page.inputValue("#jd"), jd, "the Julian date of the last valid instant");
        assert.match(await page.getAttribute("#jd", "class"), /stale/, "greyed");
        assert.equal(await page.getAttribute("#month", "aria-invalid"), "true");
        assert.equal(await page.textContent("#report"), block, "the block of the last valid instant");
        await enterCalendar(page, "#month", "2");
        const february = await page.inputValue("#jd");
        await enterCalendar(page, "#day", "30");
        assert.equal(await page.inputValue("#jd"), february, "an invalid date keeps the last valid Julian date");
        await enterCalendar(page, "#day", "28");
        assert.notEqual(await page.inputValue("#jd"), february);
        assert.doesNotMatch(await page.getAttribute("#jd", "class") ?? "", /stale/);
        // Clearing the Julian date keeps the calendar fields.
        await page.fill("#jd", "");
        assert.deepEqual(await Promise.all(["#year", "#month", "#day", "#time"].map((s) => page.inputValue(s))), ["2025", "2", "28", "18:30:00"]);
    });

    test("keeps the instant when the calendar or the scale changes, whichever field was typed last", async () => {
        const page = thePage();
        const jdTt = async () => /epoch (\S+),/.exec(await page.textContent("#report"))[1];
        for (const typed of ["calendar", "jd"]) {
            await page.selectOption("#calendar", "mixed");
            await page.selectOption("#scale", "ut");
            if (typed === "calendar") await typeCalendar(page, "1500", "3", "1", "06:00");
            else await page.fill("#jd", "2268993.75");
            // Leaving the field writes the fields as the page writes them.
            await page.locator(typed === "calendar" ? "#time" : "#jd").press("Tab");
            const before = { report: await page.textContent("#report"), fields: await dateFields(page), epoch: await jdTt() };
            await page.selectOption("#scale", "tt");
            const tt = await dateFields(page);
            assert.equal(await page.textContent("#report"), before.report, `${typed}: UT to TT keeps the instant`);
            assert.ok(Number(tt.jd) > Number(before.fields.jd), `${typed}: the Julian date follows, in TT`);
            assert.match(await page.textContent("#scale-info"), new RegExp(`this is JD ${before.fields.jd} in UT`));
            assert.match(await page.textContent("#switch-note"), /same instant/i);
            await page.selectOption("#calendar", "gregorian");
            const gregorian = await dateFields(page);
            assert.equal(await page.textContent("#report"), before.report, `${typed}: the calendar keeps the instant`);
            assert.equal(gregorian.jd, tt.jd);
            assert.equal(gregorian.day, String(Number(tt.day) + 10), `${typed}: in March 1500 the Gregorian date is 10 days on`);
            await page.selectOption("#calendar", "mixed");
            await page.selectOption("#scale", "ut");
            assert.deepEqual(await dateFields(page), before.fields, `${typed}: back to the fields typed`);
        }
    });

    test("gives the program's block for calendar dates in UT and TT", async () => {
        const page = thePage();
        for (const [calendar, scale, date] of [["mixed", "ut", "2025-03-01T18:30:00"], ["gregorian", "ut", "1000-06-15T00:00:00"],
                                               ["mixed", "tt", "-0500-01-01T12:00:00"], ["mixed", "ut", "1582-10-15T00:00:00"],
                                               ["mixed", "ut", "2025-01-01T12:00:00.1234"]]) {
            const [, year, month, day, time] = /^(-?\d+)-(\d\d)-(\d\d)T(.*)$/.exec(date);
            await page.selectOption("#calendar", calendar);
            await page.selectOption("#scale", scale);
            // Months and days with or without leading zeros.
            await typeCalendar(page, year, month.padStart(3, "0"), String(Number(day)), time);
            const want = run(["--calendar", calendar, "--scale", scale, "--", date]);
            assert.equal(await page.textContent("#report"), want, `${date} ${scale} ${calendar}`);
        }
    });

    test("offers the table in the chosen scale, in any of the command line's columns, named after its span", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "ut");
        await makeTable(page, "2024-12-30", "2025-01-02T12:00", "6", "h");
        const ut = ["jd_ut", "date_ut", ...DEFAULT_COLUMNS.slice(2)];
        const { csv, name } = await downloadTable(page);
        assert.deepEqual(parseCsv(csv)[0], ut, "the dates in UT");
        assertSameTable(csv, run(["--format", "csv", "--scale", "ut", "--columns", ut.join(","), "--from", "2024-12-30",
                                  "--to", "2025-01-02T12:00", "--step", "6h"]), "UT table");
        assert.match(name, /^mars_orbit_2024-12-30_to_2025-01-02T1200_step_6h_ut\.csv$/);
        // The chooser offers every column of the command line's tables of dates but those seen
        // from a site, which the page does not have: the program's 'all' without --site.
        const all = parseCsv(run(["--format", "csv", "--columns", "all", "--mars-longitude", "0", "2451545"]))[0];
        await page.click("#column-chooser summary");
        const offered = await page.evaluate(() => [...document.querySelectorAll("#column-list input")].map((box) => box.value));
        assert.deepEqual(offered, all);
        for (const column of ["delta_t", "radius", "x", "y", "z"]) await page.check(`#column-list input[value="${column}"]`);
        await page.uncheck('#column-list input[value="daily_motion"]');
        // The usual columns first, in their order, then the others in the table's.
        const wanted = [...ut.filter((c) => c !== "daily_motion"), "delta_t", "radius", "x", "y", "z"];
        const second = await downloadTable(page);
        assert.deepEqual(parseCsv(second.csv)[0], wanted);
        assertSameTable(second.csv, run(["--format", "csv", "--scale", "ut", "--columns", wanted.join(","), "--from", "2024-12-30",
                                         "--to", "2025-01-02T12:00", "--step", "6h"]), "chosen columns");
        // In TT the dates follow.
        await page.selectOption("#scale", "tt");
        const third = await downloadTable(page);
        assert.deepEqual(parseCsv(third.csv)[0].slice(0, 2), ["jd_tt", "date_tt"]);
        await page.click("#default-columns");
    });

    test("takes a unit typed in the step field, and speaks of the page's own controls", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "tt");
        for (const [typed, unit, number, program] of [["6h", "h", "6", "6h"], ["30m", "m", "30", "30m"], ["2.5", "d", "2.5", "2.5d"],
                                                      ["90s", "s", "90", "90s"], ["1d", "d", "1", "1d"]]) {
            await makeTable(page, "2025-01-01", "2025-01-02", typed, "d");
            assert.equal(await page.textContent("#table-note"), "", `no note for ${typed}`);
            assert.equal(await page.inputValue("#span-unit"), unit, `the list shows the unit of ${typed}`);
            assert.equal(await page.inputValue("#span-step"), number);
            const { csv } = await downloadTable(page);
            assertSameTable(csv, run(["--format", "csv", "--from", "2025-01-01", "--to", "2025-01-02", "--step", program]), typed);
        }
        // Every message names the page's fields, never an option of the command line.
        for (const [from, to, step, said] of [["1582-10-10", "1583-01-01", "1", /From:.*Gregorian reform.*Calendar/],
                                              ["2025-01-01", "2024-01-01", "1", /To is before From/],
                                              ["2025-01-01", "2026-01-01", "6 weeks", /Step:/],
                                              // The program's grammar: two digits for the month
                                              // and the day, T before the time, no blank
                                              // before a step's unit.
                                              ["2025-1-1", "2026-01-01", "1", /From: Write a calendar date as year-month-day/],
                                              ["2025-01-01", "2025-06-21 12:00", "1", /To: Write a calendar date/],
                                              ["2025-01-01", "2026-01-01", "30 min", /Step: type a positive number/],
                                              ["2025-01-01", "2025-02-30", "1", /To: February 2025 has 28 days/],
                                              ["2025-01-01T24:00", "2026-01-01", "1", /From: The hour must be 00 to 23/],
                                              ["", "2026-01-01", "1", /From: Type a date/],
                                              ["1e300", "2e300", "1", /rows|resolution|repeat/]]) {
            await makeTable(page, from, to, step);
            const note = await page.textContent("#table-note");
            assert.match(note, said, `${from} ${to} ${step}`);
            assert.doesNotMatch(note, /--/, `${from} ${to} ${step}`);
        }
    });
});

onOnePage("what the page says about its numbers", () => served(), (thePage) => {

    test("says in words how far the numbers still mean Mars's orbit, and shows no orbit where there is none", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        await page.selectOption("#calendar", "mixed");
        const elementsText = () => page.textContent("#elements-section");
        for (const [year, said, orbit] of [["2025", null, true], ["1500", null, true],
                                           ["500", /Outside the years 1000 to 3000/, true],
                                           ["5000", /Outside the years 1000 to 3000/, true],
                                           ["-45000", /no longer describe Mars.*eccentricity of 0\.\d+, above 0\.5/s, true],
                                           ["45000", /no longer describe Mars/, true],
                                           ["60000", /No orbit.*eccentricity of 1\.377/s, false],
                                           ["-60000", /No orbit/, false],
                                           ["1000000", /No orbit.*inclination has no value/s, false]]) {
            await typeCalendar(page, year, "1", "1", "00:00");
            const text = await elementsText();
            if (said) assert.match(text, said, year);
            else assert.doesNotMatch(text, /Outside the years|no longer describe|No orbit/, year);
            const derived = await page.evaluate(() => Object.fromEntries(
                [...document.querySelectorAll("#derived dd")].map((dd) => [dd.dataset.name, dd.textContent])));
            if (orbit) {
                assert.match(derived.perihelion_distance, /^\d+\.\d+ AU$/, year);
                continue;
            }
            for (const name of ["perihelion_distance", "aphelion_distance", "time_of_perihelion", "period", "radius"]) {
                assert.equal(derived[name], "no orbit", `${name} in ${year}`);
            }
            assert.doesNotMatch(await page.textContent("#derived"), /-\d[\d.]* AU|JD|—/, year);
            assert.match(await page.textContent("#orbit"), /No orbit/, `the drawing says so in ${year}`);
        }
    });

    test("says once, beside the block, that its perihelion line is not reduced to one turn", async () => {
        const page = thePage();
        await typeCalendar(page, "8000", "1", "1", "00:00");
        const block = await page.textContent("#report");
        assert.match(block, /Perihelion     36\d\.\d{4}/, "the block as the program prints it");
        const notes = await page.evaluate(() => [...document.querySelectorAll("#elements-section p")]
            .filter((p) => /not reduced to one turn/.test(p.textContent) && p.offsetParent !== null).length);
        assert.equal(notes, 1);
        assert.match(await page.textContent("#derived"), /Longitude of perihelion \(0°–360°\)\s*[0-9]\.\d+°/);
    });

    test("gives every number its unit, explains the elements and the default date", async () => {
        const page = thePage();
        await typeCalendar(page, "2025", "1", "1", "00:00");
        const block = (await page.textContent("#report")).split("\n");
        const units = (await page.textContent("#report-units")).split("\n");
        assert.equal(units.length, block.length, "a line of units per line of the block");
        const want = { Inclination: "°", Node: "°", Perihelion: "°", "Arg perihelion": "°", "Semimajor axis": "AU",
                       "Daily motion": "°/day", Eccentricity: "(no unit)", "Mean anomaly": "°", "Mean longitude": "°" };
        block.forEach((line, i) => {
            const label = Object.keys(want).find((name) => line.startsWith(`${name} `));
            if (label) assert.equal(units[i], want[label], label);
            else if (line.startsWith("Mars, epoch")) assert.match(units[i], /JD/);
        });
        // The lines of units sit beside the lines of the block.
        const tops = await page.evaluate(() => ["report", "report-units"].map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return [Math.round(r.top), Math.round(r.height)];
        }));
        assert.deepEqual(tops[0], tops[1]);
        const glossary = await page.textContent("#glossary");
        for (const label of Object.keys(want)) assert.match(glossary, new RegExp(label), `the glossary explains ${label}`);
        assert.match(await page.textContent("#date-section"), /present minute.*UT/s);
        assert.match(await page.textContent("#derived"), /perihelion of the date's ellipse \(extrapolated, not the event\)/);
        for (const value of await page.locator("#derived dd").allTextContents()) {
            assert.match(value, /(°|AU|days|[TU]T\)?)$|^no /, `a unit for ${value}`);
        }
        const heads = await page.locator("#rows th small").allTextContents();
        assert.ok(heads.length > 0 && heads.every((unit) => unit.length > 0), "the table's units");
    });

    test("announces a short summary once input settles, never the block at each key", async () => {
        const page = thePage();
        const live = await page.evaluate(() => [...document.querySelectorAll("[aria-live], [role=status], [role=alert]")]
            .map((node) => node.id));
        assert.deepEqual(live.filter((id) => id !== "summary" && id !== "load-error"), [], "no other live region");
        for (const id of ["report", "scale-info", "derived"]) {
            assert.equal(await page.getAttribute(`#${id}`, "aria-live"), null, id);
        }
        await page.evaluate(() => {
            window.announcements = [];
            new MutationObserver(() => window.announcements.push(document.getElementById("summary").textContent))
                .observe(document.getElementById("summary"), { childList: true, characterData: true, subtree: true });
        });
        await page.fill("#jd", "");
        await page.locator("#jd").pressSequentially("2460000.5", { delay: 40 });
        assert.deepEqual(await page.evaluate(() => window.announcements), [], "nothing while typing");
        await settled(page);
        const said = await page.evaluate(() => window.announcements);
        assert.equal(said.length, 1, "one announcement");
        assert.ok(said[0].length < 200, said[0]);
        assert.match(said[0], /2023-02-25.*Mars .* AU from the Sun/);
    });
});

onOnePage("the drawings", () => served(), (thePage) => {

    // Types each Julian date (TT) into the page in turn, as input events of the field, and
    // gives for each the boxes (screen pixels) of the visible labels of each drawing, with
    // their font sizes (px) and the drawing's frame.
    const labelBoxes = (page, dates) => page.evaluate((list) => list.map((date) => {
        const field = document.getElementById("jd");
        field.value = date;
        field.dispatchEvent(new Event("input", { bubbles: true }));
        return { date, drawings: ["orbit", "side"].filter((id) => document.getElementById(id)).map((id) => {
            const frame = document.getElementById(id).getBoundingClientRect();
            const dots = [...document.querySelectorAll(`#${id} #mars, #${id} #sun, #${id} #earth, #${id} #side-mars, #${id} #side-sun`)]
                .filter((dot) => dot.getAttribute("visibility") !== "hidden")
                .map((dot) => { const r = dot.getBoundingClientRect(); return { id: dot.id, left: r.left, right: r.right, top: r.top, bottom: r.bottom }; });
            return {
                id,
                dots,
                frame: { left: frame.left, right: frame.right, top: frame.top, bottom: frame.bottom },
                labels: [...document.querySelectorAll(`#${id} text`)]
                    .filter((t) => t.getAttribute("visibility") !== "hidden" && t.textContent !== "" && frame.width > 0)
                    .map((t) => {
                        const r = t.getBoundingClientRect();
                        const px = parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a;
                        return { id: t.id, left: r.left, right: r.right, top: r.top, bottom: r.bottom, px };
                    }),
            };
        }) };
    }), dates);

    test("fits the view to what is drawn, far spans and their paths included", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        const inside = () => page.evaluate(() => {
            const [x, y, w, h] = document.getElementById("orbit").getAttribute("viewBox").split(" ").map(Number);
            const at = (id) => {
                const node = document.querySelector(`#ecliptic #${id}`);
                return [Number(node.getAttribute("cx")), -Number(node.getAttribute("cy"))];
            };
            const points = ["mars", "aphelion", "perihelion"].map(at);
            const path = (document.getElementById("span-path").getAttribute("points") || "").trim().split(" ").filter(Boolean)
                .map((p) => p.split(",").map(Number)).map(([px, py]) => [px, -py]);
            const all = [...points, ...path];
            const out = all.filter(([px, py]) => px < x || px > x + w || py < y || py > y + h);
            // How much of the view the drawn orbits and path take.
            const drawn = ["mars-orbit", "earth-orbit", "span-path"].map((id) => document.getElementById(id))
                .filter((node) => node.getAttribute("visibility") !== "hidden" && node.getBBox().width > 0).map((node) => node.getBBox());
            const left = Math.min(...drawn.map((b) => b.x));
            const right = Math.max(...drawn.map((b) => b.x + b.width));
            const bottom = Math.min(...drawn.map((b) => b.y));
            const top = Math.max(...drawn.map((b) => b.y + b.height));
            return { out: out.length, fill: Math.max((right - left) / w, (top - bottom) / h) };
        });
        for (const year of ["2025", "-45000", "-30000", "40000"]) {
            await typeCalendar(page, year, "1", "1", "00:00");
            const { out, fill } = await inside();
            assert.equal(out, 0, `everything inside the view in ${year}`);
            assert.ok(fill > 0.75, `the orbit fills the view in ${year} (${fill})`);
        }
        await makeTable(page, "-40001-01-01", "-40000-01-01", "10");
        await typeCalendar(page, "2025", "1", "1", "00:00");
        assert.equal((await inside()).out, 0, "the path of a far span is inside the view");
    });

    test("names the span of the path in the legend, and says when the date leaves it", async () => {
        const page = thePage();
        await page.selectOption("#scale", "ut");
        await makeTable(page, "2025-01-01", "2026-01-01", "10");
        await typeCalendar(page, "2025", "6", "1", "00:00");
        const legend = async () => (await page.textContent("#legend")).replace(/\s+/g, " ");
        assert.match(await legend(), /path over the table's span, 2025-01-01 to 2026-01-01/);
        assert.doesNotMatch(await legend(), /outside/);
        assert.doesNotMatch(await page.getAttribute("#span-path", "class") ?? "", /stale/);
        await typeCalendar(page, "2030", "6", "1", "00:00");
        assert.match(await legend(), /2025-01-01 to 2026-01-01.*outside that span/s);
        assert.match(await page.getAttribute("#span-path", "class"), /stale/);
        // A far span on today's orbit is never drawn without saying so.
        await makeTable(page, "-40001-01-01", "-40000-01-01", "10");
        assert.match(await legend(), /-40001-01-01 to -40000-01-01.*outside that span.*not of the span/s);
        await makeTable(page, "1000-01-01", "3000-01-01", "400");
        await typeCalendar(page, "2025", "1", "1", "00:00");
        assert.match(await legend(), /1000-01-01 to 3000-01-01.*the orbit itself turns/s);
        // Every mark of the drawing has its entry.
        for (const entry of [/the Sun/, /Mars at the date/, /Mars's orbit/, /perihelion/, /aphelion/, /ascending node/,
                             /Earth's mean orbit/, /vernal equinox/]) {
            assert.match(await legend(), entry);
        }
        await makeTable(page, "2025-01-01", "2026-01-01", "10");
    });

    test("labels every drawing at a readable size, with no two labels overlapping, on a desktop and a phone", async (t) => {
        let hidden = 0;
        let shown = 0;
        // Checks the labels of the drawings of page at many dates.
        const check = async (page) => {
            await page.selectOption("#scale", "tt");
            // Mars around one orbit, at several epochs, near the nodes and the equinox.
            const dates = [];
            for (const centre of [2451545, 2305447.5, 1000000, -13000000, 12000000]) {
                for (let k = 0; k < 16; ++k) dates.push(String(centre + k * 43));
            }
            for (const { date, drawings } of await labelBoxes(page, dates)) {
                for (const { id, frame, labels, dots } of drawings) {
                    for (const label of labels) {
                        assert.ok(label.px >= 12, `${label.id} at ${date}: ${label.px} px`);
                        assert.ok(label.left >= frame.left - 0.5 && label.right <= frame.right + 0.5 &&
                                  label.top >= frame.top - 0.5 && label.bottom <= frame.bottom + 0.5,
                                  `${label.id} inside the drawing at ${date}`);
                    }
                    const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                    for (let i = 0; i < labels.length; ++i) {
                        for (const other of [...labels.slice(i + 1), ...dots]) {
                            assert.ok(!overlap(labels[i], other), `${labels[i].id} and ${other.id} overlap at ${date}`);
                        }
                    }
                    if (id === "orbit") {
                        assert.ok(labels.some((l) => l.id === "mars-label"), `Mars is labelled at ${date}`);
                        shown += labels.length;
                        hidden += 7 - labels.length;
                    }
                }
            }
        };
        await check(thePage());
        await onPage(served(), { width: 390, height: 844 }, { isMobile: true, hasTouch: true, deviceScaleFactor: 2 }, check);
        t.diagnostic(`${shown} labels placed, ${hidden} left to the legend`);
        assert.ok(hidden <= shown / 10, "labels are seldom left out");
    });

    test("shows the inclination in the side view, at the program's height of Mars", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        for (const date of ["2451545", "2460000.5", "2440000"]) {
            await page.fill("#jd", date);
            const [row] = parseCsv(run(["--format", "csv", "--columns", "inclination,z", date])).slice(1);
            const drawn = await page.evaluate(() => {
                const mars = document.getElementById("side-mars");
                return { cy: Number(mars.getAttribute("cy")), stretch: Number(mars.dataset.stretch) };
            });
            const z = -drawn.cy / drawn.stretch;
            assert.ok(Math.abs(z - Number(row[1])) <= 1e-12, `z at ${date}: ${z} against ${row[1]}`);
            assert.match(await page.textContent("#side-caption"), new RegExp(`i = ${Number(row[0]).toFixed(5)}°`));
        }
    });
});

onOnePage("the sky and time on Mars", () => served(), (thePage) => {

    test("draws the Earth at its place, Mars's distance and elongation from it as the program gives them", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        for (const date of ["2451545", "2452879.4", "2460310.5", "2470000"]) {
            await page.fill("#jd", date);
            const [want] = parseCsv(run(["--format", "csv", "--columns", "x,y,z,delta,elongation", date])).slice(1).map((r) => r.map(Number));
            const [mx, my, mz, delta, elongation] = want;
            const drawn = await page.evaluate(() => {
                const at = (id) => document.querySelector(`#ecliptic #${id}`);
                const earth = at("earth");
                const line = at("earth-mars");
                return { earth: [Number(earth.getAttribute("cx")), Number(earth.getAttribute("cy")), Number(earth.dataset.z)],
                         line: ["x1", "y1", "x2", "y2"].map((a) => Number(line.getAttribute(a))),
                         shown: [earth, line].every((node) => node.getAttribute("visibility") === "visible") };
            });
            assert.ok(drawn.shown, `the Earth and the line to Mars at ${date}`);
            const [ex, ey, ez] = drawn.earth;
            [ex, ey, mx, my].forEach((end, i) => assert.ok(Math.abs(drawn.line[i] - end) <= 1e-12,
                                                          `the line joins the Earth to Mars at ${date}`));
            const r = Math.hypot(ex, ey, ez);
            assert.ok(r > 0.983 && r < 1.017, `the Earth ${r} AU from the Sun at ${date}`);
            // Mars is drawn at the date, the program's distance and elongation are of Mars when
            // its light left it: they differ by Mars's motion over the light time, under
            // 3e-4 AU and 0.02 degrees.
            const to = [mx - ex, my - ey, mz - ez];
            const distance = Math.hypot(...to);
            assert.ok(Math.abs(distance - delta) < 3e-4, `distance at ${date}: drawn ${distance}, program ${delta}`);
            const cos = -(ex * to[0] + ey * to[1] + ez * to[2]) / (r * distance);
            const angle = (Math.acos(cos) * 180) / Math.PI;
            assert.ok(Math.abs(angle - elongation) < 0.02, `elongation at ${date}: drawn ${angle}, program ${elongation}`);
        }
        const legend = (await page.textContent("#legend")).replace(/\s+/g, " ");
        assert.match(legend, /the Earth at the date shown.*the line from the Earth to Mars/);
    });

    test("gives the Mars Year and the season of the Ls shown, which rounds up to the next quarter", async () => {
        // Ls 359.9999997 and 89.9999997 read 0.000000 and 90.000000: the year and the
        // seasons that begin there, as the program's aligned table has them.
        const page = thePage();
        await page.selectOption("#scale", "tt");
        await page.fill("#mars-longitude", "0");
        for (const [jd, quarter] of [["2460626.8979459", 360], ["2460825.4593717", 90]]) {
            const [, [ls]] = parseCsv(run(["--format", "csv", "--columns", "solar_longitude", jd]));
            assert.ok(Number(ls) < quarter && Number(ls) > quarter - 5e-7, `Ls ${ls} just before ${quarter}`);
            await page.fill("#jd", "");
            await page.locator("#jd").pressSequentially(jd);
            await assertSkyAndMarsTime(page, jd, "tt", "0");
        }
    });

    test("gives the local times at the longitude typed, in the panel, the table and the link", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "ut");
        await typeCalendar(page, "2003", "8", "27", "10:00");
        await page.fill("#mars-longitude", "-45.5");
        await assertSkyAndMarsTime(page, "2003-08-27T10:00", "ut", "-45.5");
        assert.match(await page.textContent("#mars-time"), /Local true solar time at -45\.5° E/);
        // A longitude the command line refuses is marked, and the last valid one stays.
        const before = await listValues(page, "mars-time");
        for (const bad of ["400", "abc", "", "-360.5"]) {
            await page.fill("#mars-longitude", bad);
            assert.match(await page.textContent("#mars-longitude-note"), /degrees east, from −360 to 360/, bad);
            assert.equal(await page.getAttribute("#mars-longitude", "aria-invalid"), "true", bad);
            assert.deepEqual(await listValues(page, "mars-time"), before, `the last valid longitude for ${JSON.stringify(bad)}`);
        }
        await page.fill("#mars-longitude", "-45.5");
        await page.locator("#mars-longitude").press("Tab");
        // The table's local times are at that longitude.
        await makeTable(page, "2003-08-01", "2003-09-01", "1");
        await page.click("#column-chooser summary");
        await page.check('#column-list input[value="local_true_solar_time"]');
        await page.check('#column-list input[value="magnitude"]');
        const { csv } = await downloadTable(page);
        const columns = parseCsv(csv)[0];
        assert.ok(columns.includes("local_true_solar_time") && columns.includes("magnitude"));
        assertSameTable(csv, run(["--format", "csv", "--scale", "ut", "--mars-longitude", "-45.5", "--columns", columns.join(","),
                                  "--from", "2003-08-01", "--to", "2003-09-01", "--step", "1"]), "local times");
        await page.click("#default-columns");
        assert.match(page.url(), /marslon=-45\.5/);
        await onPage(page.url(), undefined, {}, async (other) => {
            assert.equal(await other.inputValue("#mars-longitude"), "-45.5");
            assert.deepEqual(await listValues(other, "mars-time"), await listValues(page, "mars-time"));
        });
        await page.fill("#mars-longitude", "0");
    });

    test("lists the last and the next event of each kind as the program finds them, and sets the date to one", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "tt");
        await page.fill("#jd", "2451545");
        assertEvents(await pageEvents(page), 2451545, "tt");
        await page.selectOption("#scale", "ut");
        await typeCalendar(page, "1956", "9", "1", "00:00");
        const [[jdTT]] = parseCsv(run(["--format", "csv", "--scale", "ut", "--columns", "jd_tt", "1956-09-01"])).slice(1);
        assertEvents(await pageEvents(page), Number(jdTT), "ut");
        // Choosing one shows its date, and it stays the next of its kind, marked.
        await page.click("#more-events summary");
        await page.click('#events-more button[data-kind="retrograde_begins"][data-which="previous"]');
        const chosen = (await pageEvents(page)).find((e) => e.kind === "retrograde_begins" && e.current);
        assert.equal(chosen.which, "next");
        const [[jd]] = parseCsv(run(["--format", "csv", "--scale", "ut", "--columns", "jd_tt", await page.inputValue("#jd")])).slice(1);
        assert.ok(Math.abs(Number(jd) - chosen.jdTT) < 1e-6);
        await page.goBack();
        await page.waitForFunction(() => document.getElementById("year").value === "1956" && document.getElementById("month").value === "9");
        // Near the end of the sky's span the orbit's events are found, and the sky's are said
        // not to be searched.
        await typeCalendar(page, "11999", "1", "1", "00:00");
        const far = await pageEvents(page);
        assert.ok(far.some((e) => e.kind === "perihelion" && e.shown));
        assert.ok(far.filter((e) => e.kind === "opposition").every((e) => !e.shown));
        assert.match(await page.textContent("#events-section"), /not searched so far from J2000/);
        // Where the theory describes no orbit there are no events.
        await typeCalendar(page, "60000", "1", "1", "00:00");
        assert.ok((await pageEvents(page)).every((e) => !e.shown));
        assert.match(await page.textContent("#events-section"), /none found within 1300 days.*No events around this date/s);
    });

    test("says how far the sky's numbers hold, and gives each its unit", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        for (const [year, said] of [["2025", null], ["2500", /Outside the years 1900 to 2100/], ["500", /Outside the years 1000 to 3000/],
                                    ["60000", /No place in the sky/]]) {
            await typeCalendar(page, year, "1", "1", "00:00");
            const note = (await page.isVisible("#sky-note")) ? await page.textContent("#sky-note") : "";
            if (said) assert.match(note, said, year);
            else assert.equal(note, "", year);
            const values = [...Object.values(await listValues(page, "sky")), ...Object.values(await listValues(page, "mars-time"))];
            for (const value of values) {
                if (year === "60000" && value === "no value") continue;
                assert.match(value, /(\d\dh\d\dm\d\d\.\d+s|^\d\d:\d\d:\d\d|″|°|° E|AU| s| mag| sols|\(no unit\)|MY -?\d+|(spring|summer|autumn|winter))$/,
                             `a unit for ${value} in ${year}`);
            }
        }
        for (const glossary of ["#sky-glossary", "#mars-glossary"]) {
            const text = await page.textContent(glossary);
            for (const unit of glossary === "#sky-glossary" ? [/h m s/, /° ′ ″/, /AU/, /mag/, /″/] : [/Ls \(°\)/, /sols/, /\(MTC, h\)/]) {
                assert.match(text, unit, `${glossary} explains ${unit}`);
            }
        }
    });
});

onOnePage("the time controls", () => served(), (thePage) => {

    test("moves by a day, a month, a year and a synodic period, and Now comes back", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "mixed");
        await page.selectOption("#scale", "ut");
        const stepBy = (kind, sign) => page.click(`button[data-step="${kind}"][data-sign="${sign}"]`);
        const ymd = async () => { const f = await dateFields(page); return `${f.year}-${f.month}-${f.day} ${f.time}`; };
        await typeCalendar(page, "2024", "1", "31", "06:00");
        for (const [kind, sign, want] of [["month", 1, "2024-2-29 06:00:00"], ["month", 1, "2024-3-29 06:00:00"],
                                          ["day", -1, "2024-3-28 06:00:00"], ["year", -1, "2023-3-28 06:00:00"]]) {
            await stepBy(kind, sign);
            assert.equal(await ymd(), want, `${kind} ${sign}`);
        }
        await typeCalendar(page, "2024", "2", "29", "00:00");
        await stepBy("year", 1);
        assert.equal(await ymd(), "2025-2-28 00:00:00");
        const jd = Number((await dateFields(page)).jd);
        const synodic = Number(/\(([\d.]+) days\)/.exec(await page.textContent("#synodic-days"))[1]);
        assert.ok(synodic > 760 && synodic < 810, `the synodic period: ${synodic} days`);
        await stepBy("synodic", 1);
        assert.ok(Math.abs(Number((await dateFields(page)).jd) - jd - synodic) < 0.05, "a synodic period on");
        await page.click("#now");
        const now = new Date();
        const f = await dateFields(page);
        const shown = Date.UTC(Number(f.year), Number(f.month) - 1, Number(f.day), ...f.time.split(":").map(Number));
        assert.ok(Math.abs(shown - now.getTime()) < 120000, `now: ${JSON.stringify(f)}`);
        assert.equal(f.scale, "ut");
    });

    test("steps to the previous and the next opposition, and repeats a step held down", async () => {
        const page = thePage();
        await page.selectOption("#calendar", "gregorian");
        await page.selectOption("#scale", "ut");
        await typeCalendar(page, "2027", "2", "19", "16:00");
        // From just after the 2027 opposition: the next is 2029's, and the previous from there 2027's.
        const [, [opposition2027], [opposition2029]] = parseCsv(run(["--events", "opposition", "--scale", "ut", "--from",
                                                                     "2025-01-01", "--to", "2029-12-31", "--format", "csv",
                                                                     "--columns", "jd_ut"])).slice(1);
        for (const [sign, want] of [[1, opposition2029], [-1, opposition2027]]) {
            await page.click(`button[data-step="opposition"][data-sign="${sign}"]`);
            assert.ok(Math.abs(Number(await page.inputValue("#jd")) - Number(want)) < 1e-6, `${sign}: ${want}`);
        }
        // Held down for a while, "+ a day" moves by several days; a click, by one.
        const jd = Number(await page.inputValue("#jd"));
        const plus = page.locator('button[data-step="day"][data-sign="1"]');
        await plus.hover();
        await page.mouse.down();
        await page.waitForTimeout(1000);
        await page.mouse.up();
        const held = Number(await page.inputValue("#jd")) - jd;
        assert.ok(held >= 2 && Number.isInteger(Math.round(held * 1e6) / 1e6), `held: ${held} days`);
        await plus.click();
        assert.ok(Math.abs(Number(await page.inputValue("#jd")) - jd - held - 1) < 1e-9, "a click is one day");
    });

    test("moves Mars through one orbit with the slider", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        await page.fill("#jd", "2451545");
        const text = await page.textContent("#orbit-slider-text");
        assert.match(text, /From the perihelion of the date's ellipse, 1999-\d\d-\d\d TT,/);
        await page.selectOption("#scale", "ut");
        assert.match(await page.textContent("#orbit-slider-text"), /From the perihelion of the date's ellipse, 1999-\d\d-\d\d UT,/);
        await page.selectOption("#scale", "tt");
        const anomalies = [];
        for (const value of ["0", "250", "500", "750", "999"]) {
            await page.locator("#orbit-slider").fill(value);
            anomalies.push(Number(/Mean anomaly   (\S+)/.exec(await page.textContent("#report"))[1]));
        }
        // From perihelion (M = 0) round one orbit, M growing by about a quarter turn each time.
        assert.ok(anomalies[0] < 1 || anomalies[0] > 359, `at perihelion: ${anomalies[0]}`);
        for (let i = 1; i < anomalies.length; ++i) {
            const quarter = (anomalies[i] - anomalies[i - 1] + 360) % 360;
            assert.ok(quarter > 80 && quarter < 100, `a quarter turn: ${anomalies}`);
        }
    });

    test("plays and pauses, animating Mars, and only steps once a second for reduced motion", async () => {
        const page = thePage();
        await page.selectOption("#scale", "tt");
        await page.fill("#jd", "2451545");
        await page.locator("#jd").press("Tab");
        await page.selectOption("#speed", "36.525");
        const jd = async () => Number(await page.inputValue("#jd"));
        const start = await jd();
        const entries = await page.evaluate(() => history.length);
        await page.click("#play");
        assert.equal(await page.getAttribute("#play", "aria-pressed"), "true");
        await page.evaluate(() => {
            window.moves = 0;
            new MutationObserver(() => ++window.moves).observe(document.querySelector("#ecliptic #mars"), { attributes: true });
        });
        await page.waitForTimeout(1000);
        await page.click("#play");
        const moved = (await jd()) - start;
        assert.ok(moved > 15 && moved < 60, `a year in ten seconds moves about 36 days in a second: ${moved}`);
        const moves = await page.evaluate(() => window.moves);
        assert.ok(moves >= 20, `Mars moves smoothly: ${moves} moves`);
        assert.equal(await page.evaluate(() => history.length), entries + 1, "one step of the history for the play");

        await onPage(served(), { width: 1280, height: 900 }, { reducedMotion: "reduce" }, async (p) => {
            assert.ok(await p.isVisible("#motion-note"));
            await p.selectOption("#scale", "tt");
            await p.fill("#jd", "2451545");
            await p.click("#play");
            const values = [];
            for (let i = 0; i < 10; ++i) {
                values.push(await p.inputValue("#jd"));
                await p.waitForTimeout(250);
            }
            await p.click("#play");
            const distinct = new Set(values).size;
            assert.ok(distinct >= 2 && distinct <= 4, `once a second over 2.5 s: ${distinct} dates`);
        });
    });
});

// The contrast ratio of two CSS colours rgb(...)/rgba(...), by WCAG 2's relative luminance.
function contrast(a, b) {
    const luminance = (color) => {
        const [r, g, bl] = color.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => {
            const s = c / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    };
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
}

describe("the page's look: dark mode, contrast, print, and a phone", () => {
    test("follows the system's dark mode, with field borders and text in contrast", async () => {
        for (const colorScheme of ["light", "dark"]) {
            await onPage(served(), { width: 1280, height: 900 }, { colorScheme }, async (page) => {
                const colors = await page.evaluate(() => {
                    const style = (node) => getComputedStyle(node);
                    const panel = style(document.getElementById("date-section")).backgroundColor;
                    return {
                        body: style(document.body).backgroundColor || style(document.documentElement).backgroundColor,
                        page: style(document.documentElement).backgroundColor,
                        panel,
                        ink: style(document.getElementById("date-section")).color,
                        fields: [...document.querySelectorAll("#date-form input, #date-form select, #table-form input")]
                            .map((field) => ({ id: field.id, border: style(field).borderTopColor, background: style(field).backgroundColor })),
                    };
                });
                const dark = contrast(colors.page, "rgb(0, 0, 0)") < contrast(colors.page, "rgb(255, 255, 255)");
                assert.equal(dark, colorScheme === "dark", `${colorScheme}: the page's background ${colors.page}`);
                assert.ok(contrast(colors.ink, colors.panel) >= 7, `${colorScheme}: text`);
                for (const field of colors.fields) {
                    assert.ok(contrast(field.border, colors.panel) >= 3, `${colorScheme}: border of ${field.id} on the panel`);
                    assert.ok(contrast(field.border, field.background) >= 3, `${colorScheme}: border of ${field.id} on the field`);
                }
            });
        }
    });

    test("prints every row and column of the table, in dark ink on white", async () => {
        await onPage(served(), { width: 720, height: 1000 }, {}, async (page) => {
            await makeTable(page, "2025-01-01", "2026-01-01", "10");
            await page.emulateMedia({ media: "print" });
            const printed = await page.evaluate(() => {
                const wrap = document.querySelector(".table-wrap");
                const table = document.getElementById("rows");
                const visible = [...table.querySelectorAll("tbody tr")].filter((row) => {
                    const r = row.getBoundingClientRect();
                    const w = wrap.getBoundingClientRect();
                    return r.height > 0 && r.top >= w.top - 1 && r.bottom <= w.bottom + 1;
                }).length;
                const bodyWidth = document.body.getBoundingClientRect().width;
                return {
                    rows: table.querySelectorAll("tbody tr").length,
                    visible,
                    tableWidth: table.getBoundingClientRect().width,
                    bodyWidth,
                    clipped: wrap.scrollWidth > wrap.clientWidth + 1 || wrap.scrollHeight > wrap.clientHeight + 1,
                    background: getComputedStyle(document.documentElement).backgroundColor,
                    sky: getComputedStyle(document.getElementById("orbit")).backgroundColor,
                    ink: getComputedStyle(document.body).color,
                    controls: getComputedStyle(document.getElementById("time-controls")).display,
                };
            });
            assert.equal(printed.rows, 37);
            assert.equal(printed.visible, 37, "every row printed");
            assert.ok(!printed.clipped, "nothing clipped");
            assert.ok(printed.tableWidth <= printed.bodyWidth + 1, `the table's width ${printed.tableWidth} in ${printed.bodyWidth}`);
            assert.ok(contrast(printed.background, "rgb(255, 255, 255)") < 1.1, `white paper: ${printed.background}`);
            assert.ok(contrast(printed.sky, "rgb(255, 255, 255)") < 1.1, `a white drawing: ${printed.sky}`);
            assert.ok(contrast(printed.ink, "rgb(0, 0, 0)") < 1.5, `dark ink: ${printed.ink}`);
            assert.equal(printed.controls, "none", "the time controls are not printed");
            const pdf = await page.pdf({ format: "A4" });
            assert.ok(pdf.length > 10000);
        });
    });

    test("keeps the table's caption in sight on a phone, and fits the width", async () => {
        await onPage(served(), { width: 390, height: 844 }, { isMobile: true, hasTouch: true }, async (page) => {
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
            assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
            const unlabelled = await page.evaluate(() =>
                [...document.querySelectorAll("input, select, button")]
                    .filter((field) => field.labels?.length === 0 && !field.getAttribute("aria-label") && !field.textContent.trim())
                    .map((field) => field.id));
            assert.deepEqual(unlabelled, []);
            await page.evaluate(() => {
                const wrap = document.querySelector(".table-wrap");
                wrap.scrollIntoView();
                wrap.scrollLeft = wrap.scrollWidth;
            });
            const caption = await page.evaluate(() => {
                const node = [...document.querySelectorAll("#table-section caption, #table-caption")]
                    .find((n) => /\d+ rows/.test(n.textContent));
                const r = node.getBoundingClientRect();
                return { left: r.left, right: r.right, width: window.innerWidth };
            });
            assert.ok(caption.left >= 0 && caption.right <= caption.width, `the caption in sight: ${JSON.stringify(caption)}`);
        });
    });

    test("is saved as the screenshots of a desktop and a phone", async () => {
        // The phone's shows the drawing, where the screen of a phone begins to differ.
        for (const [viewport, path] of [[{ width: 1200, height: 900 }, screenshotPath], [{ width: 390, height: 844 }, phoneScreenshotPath]]) {
            const phone = viewport.width < 500;
            await onPage(served("#date=2025-06-21T12:00&scale=ut&calendar=mixed&from=2025-01-01&to=2026-01-01&step=10d"),
                         viewport, phone ? { isMobile: true, hasTouch: true } : {}, async (page) => {
                if (phone) await page.evaluate(() => document.getElementById("drawing-section").scrollIntoView());
                await page.screenshot({ path, fullPage: !phone });
            });
        }
    });
});

describe("a browser that cannot run the page", () => {
    test("says so in the noscript note when JavaScript is off", async () => {
        const context = await browser.newContext({ javaScriptEnabled: false });
        try {
            const page = await context.newPage();
            await page.goto(served());
            assert.match(await page.textContent("body"), /needs\s+JavaScript/);
            assert.ok(await page.locator("noscript p").isVisible(), "the note is shown");
            assert.ok(!(await page.locator("main").isVisible()), "the controls that cannot work are not");
        } finally {
            await context.close();
        }
    });

    test("says in a user's words when WebAssembly cannot start, and its forms never submit", async () => {
        for (const [what, prepare] of [
            ["without the module's script", (context) => context.route(/mars_orbit_wasm\.js$/, (route) => route.abort())],
            ["without WebAssembly", (context) => context.addInitScript(() => { delete globalThis.WebAssembly; })]]) {
            const context = await browser.newContext();
            try {
                await prepare(context);
                const page = await context.newPage();
                const address = served();
                await page.goto(address);
                await page.waitForSelector("#load-error:not([hidden])");
                const message = await page.textContent("#load-error");
                assert.match(message, /browser|page/, what);
                assert.doesNotMatch(message, /README|build|Error|undefined|\.wasm\b/, `${what}: ${message}`);
                // Enter in a field and a click on the table's button leave the page as it is.
                await page.locator("#span-step").press("Enter", { timeout: 1000 }).catch(() => {});
                await page.locator("#make-table").click({ timeout: 1000, force: true }).catch(() => {});
                await page.waitForTimeout(300);
                assert.equal(page.url(), address, `${what}: no submission`);
                assert.ok(await page.isDisabled("#make-table"), what);
            } finally {
                await context.close();
            }
        }
    });
});
