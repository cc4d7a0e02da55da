// The WebAssembly module the page embeds, run by Node without a browser: its report text
// must be the native program's, byte for byte, for many dates, so the two builds compute
// the same doubles. Settings as in page.test.mjs (MARS_ORBIT_EXECUTABLE,
// MARS_ORBIT_WEB_PAGE).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runInNewContext } from "node:vm";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");
const executable = resolve(process.env.MARS_ORBIT_EXECUTABLE ?? join(root, "build", "mars_orbit"));
const pageDir = resolve(process.env.MARS_ORBIT_WEB_PAGE ?? join(root, "build-web", "page"));

// Returns the exports of the module embedded in the page's generated script.
async function embeddedModule() {
    const sandbox = {};
    sandbox.globalThis = sandbox;
    runInNewContext(readFileSync(join(pageDir, "mars_orbit_wasm.js"), "utf8"), sandbox);
    const module = await WebAssembly.compile(Buffer.from(sandbox.marsOrbitWasm, "base64"));
    // The module computes in memory only: any system call is a fault.
    const imports = {};
    for (const { module: from, name } of WebAssembly.Module.imports(module)) {
        imports[from] ??= {};
        imports[from][name] = () => {
            throw new Error(`the module called ${from}.${name}`);
        };
    }
    const instance = await WebAssembly.instantiate(module, imports);
    instance.exports._initialize();
    return instance.exports;
}

// A generator of repeatable pseudo-random numbers in [0, 1) (xorshift32).
function random(seed) {
    let s = seed >>> 0;
    return () => {
        s ^= s << 13;
        s >>>= 0;
        s ^= s >>> 17;
        s ^= s << 5;
        s >>>= 0;
        return s / 4294967296;
    };
}

test("the module's report is the native program's for 20000 dates", async () => {
    const x = await embeddedModule();
    const next = random(20251222);
    // Dates over +-30 millennia around J2000, most of them within three of it, as typed
    // lines of at most 19 characters, the console's line length.
    const dates = [];
    for (let i = 0; i < 20000; ++i) {
        const span = i % 4 === 0 ? 1.1e7 : 1.1e6;
        const jd = 2451545 + (next() * 2 - 1) * span;
        dates.push(jd.toFixed(6));
    }
    const r = spawnSync(executable, [], { input: dates.map((d) => `${d}\n`).join(""), encoding: "utf8",
                                          maxBuffer: 1 << 28 });
    assert.equal(r.status, 0, r.stderr);
    const native = r.stdout.split("Julian date ? ").slice(1, -1);
    assert.equal(native.length, dates.length);
    const decoder = new TextDecoder();
    let mismatches = 0;
    dates.forEach((date, i) => {
        const length = x.report(Number(date));
        const text = decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), length));
        if (text !== native[i] && mismatches++ < 5) {
            assert.fail(`report for ${date}:\n${text}\nnative:\n${native[i]}`);
        }
    });
    assert.equal(mismatches, 0);
});

// Largest difference allowed between a value of the module and the native program's,
// relative to the value's magnitude (at least 1): the module has the WebAssembly C
// library's sin, cos, atan2 and asin, which differ from the native C library's in the last
// bit for a few percent of arguments.
const ROUNDING_OF_THE_MATH_LIBRARY = 1e-12;

test("the module's elements and positions are the native program's to the math library's rounding", async (t) => {
    const x = await embeddedModule();
    const decoder = new TextDecoder();
    x.describe();
    const names = decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), x.text_size())).split("\n").map((line) => line.split("\t")[0]);
    const columns = ["inclination", "node", "arg_perihelion", "semimajor_axis", "daily_motion", "eccentricity",
                     "mean_anomaly", "mean_longitude", "longitude_of_perihelion", "eccentric_anomaly",
                     "true_anomaly", "perihelion_distance", "aphelion_distance", "period", "time_of_perihelion",
                     "x", "y", "z", "longitude", "latitude", "radius"];
    const next = random(8);
    const dates = Array.from({ length: 20000 }, () => (2451545 + (next() * 2 - 1) * 1.1e6).toFixed(6));
    const r = spawnSync(executable, ["--format", "csv", "--columns", `jd_tt,${columns.join(",")}`, "-"],
                        { input: dates.join("\n") + "\n", encoding: "utf8", maxBuffer: 1 << 28 });
    assert.equal(r.status, 0, r.stderr);
    const rows = r.stdout.trim().split("\n").slice(1).map((line) => line.split(","));
    assert.equal(rows.length, dates.length);
    let same = 0;
    let largest = 0;
    rows.forEach((row, i) => {
        x.compute(Number(dates[i]), 0, NaN, 0);
        const values = new Float64Array(x.memory.buffer, x.values_address(), names.length);
        columns.forEach((column, j) => {
            const wasm = values[names.indexOf(column)];
            const native = row[j + 1] === "" ? NaN : Number(row[j + 1]);
            if (Object.is(wasm, native) || (Number.isNaN(wasm) && Number.isNaN(native))) {
                ++same;
                return;
            }
            const difference = Math.abs(wasm - native) / Math.max(1, Math.abs(native));
            largest = Math.max(largest, difference);
            assert.ok(difference <= ROUNDING_OF_THE_MATH_LIBRARY, `${column} at ${dates[i]}: wasm ${wasm}, native ${native}`);
        });
    });
    t.diagnostic(`${same} of ${rows.length * columns.length} values bit for bit the same; ` +
                 `largest relative difference ${largest}`);
});

test("the module's sky, time on Mars and Earth are the native program's to the math library's rounding", async (t) => {
    const x = await embeddedModule();
    const decoder = new TextDecoder();
    x.describe();
    const names = decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), x.text_size())).split("\n").map((line) => line.split("\t")[0]);
    const columns = ["ra", "dec", "delta", "light_time", "ra_apparent", "dec_apparent", "ecliptic_longitude_apparent",
                     "ecliptic_latitude_apparent", "elongation", "phase_angle", "illuminated_fraction", "magnitude",
                     "angular_diameter", "solar_longitude", "mars_year", "mars_sol_date", "coordinated_mars_time",
                     "equation_of_time_mars", "subsolar_latitude", "subsolar_longitude", "local_mean_solar_time",
                     "local_true_solar_time"];
    const next = random(2003);
    // The sky costs ERFA's Earth and precession-nutation at each date: fewer dates, within
    // 3000 years of J2000.
    const dates = Array.from({ length: 2000 }, () => (2451545 + (next() * 2 - 1) * 1.1e6).toFixed(6));
    const r = spawnSync(executable, ["--format", "csv", "--mars-longitude", "137.4", "--columns", columns.join(","), "-"],
                        { input: dates.join("\n") + "\n", encoding: "utf8", maxBuffer: 1 << 28 });
    assert.equal(r.status, 0, r.stderr);
    const rows = r.stdout.trim().split("\n").slice(1).map((line) => line.split(","));
    assert.equal(rows.length, dates.length);
    const value = (name) => new Float64Array(x.memory.buffer, x.values_address(), names.length)[names.indexOf(name)];
    // The Earth's axes to the ecliptic and equinox J2000.0 of the drawing: the frame rotation
    // Rx(epsilon) Rz(phi) of the VSOP87-to-FK5 angles (Bretagnon & Francou 1988).
    const arcsec = Math.PI / 180 / 3600;
    const [eps, phi] = [84381.4091 * arcsec, -0.099 * arcsec];
    const toEcliptic = ([a, b, c]) => {
        const [p, q] = [a * Math.cos(phi) + b * Math.sin(phi), -a * Math.sin(phi) + b * Math.cos(phi)];
        return [p, q * Math.cos(eps) + c * Math.sin(eps), -q * Math.sin(eps) + c * Math.cos(eps)];
    };
    let largest = 0;
    let earthGap = 0;
    rows.forEach((row, i) => {
        const jd = Number(dates[i]);
        x.compute(jd, 0, 137.4, 1);
        columns.forEach((column, j) => {
            const wasm = value(column);
            const native = row[j] === "" ? NaN : Number(row[j]);
            if (Object.is(wasm, native)) return;
            const difference = Math.abs(wasm - native) / Math.max(1, Math.abs(native));
            largest = Math.max(largest, difference);
            assert.ok(difference <= ROUNDING_OF_THE_MATH_LIBRARY, `${column} at ${dates[i]}: wasm ${wasm}, native ${native}`);
        });
        // The Earth is where the astrometric place puts it: Mars when its light left it less
        // the vector from the Earth to Mars, but for the Sun's barycentric motion over the
        // light time (under 16 m/s, 1e-5 AU a day), which the place has and the heliocentric
        // positions do not.
        const earth = ["earth_x", "earth_y", "earth_z"].map(value);
        const [ra, dec, delta, tau] = ["ra", "dec", "delta", "light_time"].map(value).map((v, k) => (k < 2 ? (v * Math.PI) / 180 : v));
        const seen = toEcliptic([delta * Math.cos(dec) * Math.cos(ra), delta * Math.cos(dec) * Math.sin(ra), delta * Math.sin(dec)]);
        x.compute(jd - tau / 86400, 0, NaN, 0);
        const mars = ["x", "y", "z"].map(value);
        const gap = Math.hypot(...earth.map((e, k) => e - (mars[k] - seen[k])));
        assert.ok(gap <= 1e-5 * (tau / 86400) + 1e-9, `the Earth at ${dates[i]} ${gap} AU from the place the sky gives`);
        earthGap = Math.max(earthGap, gap);
    });
    t.diagnostic(`largest relative difference ${largest}; the Earth within ${earthGap} AU`);
});

test("the module's UTC dates are the library's on the days UTC lengthened or shortened", async () => {
    // Instants in TT whose UTC falls on 1971-12-31 (86 400.107758 s long), 1968-01-31
    // (86 399.9 s) and in the 0.1 s that ended 1964-03-31: the page's date_utc reads the
    // clock of that day, as the program's does.
    const x = await embeddedModule();
    const decoder = new TextDecoder();
    x.describe();
    const names = decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), x.text_size())).split("\n").map((line) => line.split("\t")[0]);
    const chosen = new Uint8Array(x.memory.buffer, x.columns_address(), x.column_count());
    chosen[0] = names.indexOf("date_utc");
    const cases = [[2441317.500475417, "1971-12-31T23:59:59.000"], [2439887.0004452313, "1968-01-31T12:00:00.000"],
                   [2438486.5004064585, "1964-03-31T23:59:60.050"]];
    for (const [jd, utc] of cases) {
        assert.equal(x.table(jd, jd, 1, 1, 0, 1, NaN), 1);
        const csv = decoder.decode(new Uint8Array(x.memory.buffer, x.text_address(), x.text_size()));
        assert.equal(csv, `date_utc\n${utc}\n`);
        const r = spawnSync(executable, ["--calendar", "gregorian", "--format", "csv", "--columns", "date_utc", String(jd)], { encoding: "utf8" });
        assert.equal(r.stdout, csv);
    }
});
