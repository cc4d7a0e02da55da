// Times astronomy-engine (npm) on the sky quantities of mars_orbit_sky_bench and
// python/bench/bench_sky.py, on the same kinds of dates, for the ratios of bench/README.md:
// the astrometric place and distance (GeoVector with aberration, its light time
// included), the apparent place of date (the same vector turned by Rotation_EQJ_EQD), the
// elongation (AngleFromSun) and the phase, illuminated fraction and magnitude
// (Illumination). It is not a test and is run by hand, with the package where Node finds it:
//
//     npm install astronomy-engine        (in any directory; then)
//     NODE_PATH=<that directory>/node_modules node bench/astronomy_engine_sky.mjs
//
// Prints the microseconds per date of each kind of dates, fastest of five runs.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const Astronomy = require("astronomy-engine");

const J2000 = 2451545.0;
const START = 2460676.5;  // 2025-01-01, as the C++ benchmark

// The kinds of dates: 1 minute apart over 10 days, 1 day apart over 10 years, and dates
// drawn uniformly over 1000-3000 (a fixed linear congruential sequence).
function kinds() {
    const minute = Array.from({length: 14400}, (_, i) => START + i / 1440);
    const daily = Array.from({length: 3650}, (_, i) => START + i);
    let state = 12345;
    const scattered = Array.from({length: 3650}, () => {
        state = (state * 1103515245 + 12345) % 2147483648;
        return 2086302.5 + (state / 2147483648) * 730485;
    });
    return [["1 minute", minute], ["1 day", daily], ["scattered 1000-3000", scattered]];
}

// Computes every quantity at each date; returns a sum of them, so that none is skipped.
function sky(dates) {
    let sum = 0;
    for (const jd of dates) {
        const time = new Astronomy.AstroTime(jd - J2000);
        const astrometric = Astronomy.GeoVector(Astronomy.Body.Mars, time, true);
        const place = Astronomy.EquatorFromVector(astrometric);
        const ofDate = Astronomy.RotateVector(Astronomy.Rotation_EQJ_EQD(time), astrometric);
        const apparent = Astronomy.EquatorFromVector(ofDate);
        const elongation = Astronomy.AngleFromSun(Astronomy.Body.Mars, time);
        const light = Astronomy.Illumination(Astronomy.Body.Mars, time);
        sum += place.ra + place.dec + place.dist + apparent.ra + apparent.dec + elongation +
               light.phase_angle + light.phase_fraction + light.mag + light.helio_dist;
    }
    return sum;
}

console.log("astronomy-engine, microseconds per date (fastest of 5 runs)");
for (const [name, dates] of kinds()) {
    let best = Infinity;
    for (let run = 0; run < 5; ++run) {
        const start = process.hrtime.bigint();
        sky(dates);
        best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e3 / dates.length);
    }
    console.log(`${name.padEnd(22)} ${String(dates.length).padStart(6)} ${best.toFixed(2)}`);
}
