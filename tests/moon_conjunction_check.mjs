// Checks the program's moon_conjunction events against astronomy-engine (npm), an
// independent ephemeris: at each instant the program lists, the apparent geocentric
// ecliptic longitudes of date of the Moon and Mars that astronomy-engine gives (Equator
// of date with aberration, turned by Rotation_EQD_ECT to the true ecliptic of date), and
// the instant at which they are equal there (a secant step), and its latitude difference.
// It is not a CTest (astronomy-engine is no dependency of the build) and is run by hand:
//
//     npm install astronomy-engine        (in any directory; then)
//     NODE_PATH=<that directory>/node_modules node tests/moon_conjunction_check.mjs \
//         build/mars_orbit 1900-01-01 2100-01-01
//
// Prints the largest and rms differences of the instants (seconds) and of the values
// (arcseconds); exits 1 if an instant differs by more than LIMIT_SECONDS.
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";

const require = createRequire(import.meta.url);
const Astronomy = require("astronomy-engine");

const LIMIT_SECONDS = 40;
const [program, from, to] = process.argv.slice(2);
const csv = execFileSync(program, ["--events", "moon_conjunction", "--from", from, "--to", to,
                                   "--format", "csv", "--columns", "jd_tt"]).toString();
const rows = csv.trim().split("\n").slice(1).map((line) => line.split(",").map(Number));

// Apparent ecliptic longitude and latitude of date (degrees) of the body at the TT Julian
// date jd, geocentric.
function ecliptic(body, jd) {
    const tt = Astronomy.AstroTime.FromTerrestrialTime(jd - 2451545.0);
    const vector = Astronomy.GeoVector(body, tt, true);
    const ofDate = Astronomy.RotateVector(Astronomy.Rotation_EQJ_EQD(tt), vector);
    const ecl = Astronomy.RotateVector(Astronomy.Rotation_EQD_ECT(tt), ofDate);
    const s = Astronomy.SphereFromVector(ecl);
    return [s.lon, s.lat];
}

function difference(jd) {
    const d = ecliptic(Astronomy.Body.Moon, jd)[0] - ecliptic(Astronomy.Body.Mars, jd)[0];
    return ((d + 540) % 360) - 180;
}

let worst = 0, sum = 0, worstValue = 0, sumValue = 0;
for (const [jd, , , value] of rows) {
    // The instant where astronomy-engine's longitudes are equal: secant steps from jd.
    let a = jd, b = jd + 0.01;
    let fa = difference(a), fb = difference(b);
    for (let i = 0; i < 6 && fb !== fa; ++i) {
        const c = b - fb * (b - a) / (fb - fa);
        a = b; fa = fb; b = c; fb = difference(b);
    }
    const seconds = (b - jd) * 86400;
    const lat = ecliptic(Astronomy.Body.Mars, b)[1] - ecliptic(Astronomy.Body.Moon, b)[1];
    const arcsec = (value - lat) * 3600;
    worst = Math.max(worst, Math.abs(seconds));
    sum += seconds * seconds;
    worstValue = Math.max(worstValue, Math.abs(arcsec));
    sumValue += arcsec * arcsec;
}
const n = rows.length;
console.log(`${n} conjunctions ${from} to ${to}: instants within ${worst.toFixed(1)} s ` +
            `(rms ${Math.sqrt(sum / n).toFixed(1)} s) of astronomy-engine's, values within ` +
            `${worstValue.toFixed(1)}" (rms ${Math.sqrt(sumValue / n).toFixed(1)}")`);
process.exit(worst <= LIMIT_SECONDS ? 0 : 1);
