// Writes tests/data/mars_vsop87b_closest.csv: the full VSOP87B Mars of the npm package
// astronomia at every closest approach of the Earth and Mars in 1000-3000, the instants
// the program lists, so that the accuracy of the sky is measured where the theory's
// heliocentric error is seen from nearest.
//
//     mars_orbit --events closest_approach --from 1000-01-01 --to 3000-01-01 \
//         --format csv --columns jd_tt > approaches.csv
//     npm install astronomia@4.3.0
//     node mars_vsop87b_closest.mjs approaches.csv > mars_vsop87b_closest.csv
//
// The dates are Julian dates in TT, taken as TDB (they differ by under 2 ms).
import { readFileSync } from 'node:fs'
import { planetposition } from 'astronomia'
import data from 'astronomia/data/vsop87Bmars'

const mars = new planetposition.Planet(data)
const lines = readFileSync(process.argv[2], 'utf8').trim().split('\n')
const column = lines[0].split(',').indexOf('jd_tt')
const dates = lines.slice(1).map((line) => Number(line.split(',')[column]))
const degrees = (radians) => (radians * 180) / Math.PI
const out = [
  '# Heliocentric position of Mars from the VSOP87B planetary theory (Bretagnon & Francou 1988),',
  '# full series as shipped by the npm package astronomia 4.3.0 (tests/data/mars_vsop87b_closest.mjs).',
  '# Frame: ecliptic and equinox J2000.0 (the dynamical frame of VSOP87). Time: the Julian date is TDB.',
  `# The ${dates.length} closest approaches of the Earth and Mars in 1000-3000 that mars_orbit --events lists.`,
  '# Columns: Julian date, longitude (degrees, [0, 360)), latitude (degrees), radius (AU).',
  'jd,longitude_deg,latitude_deg,radius_au',
]
for (const jd of dates) {
  const p = mars.position2000(jd)
  const lon = ((degrees(p.lon) % 360) + 360) % 360
  out.push(`${jd.toFixed(6)},${lon.toFixed(10)},${degrees(p.lat).toFixed(10)},${p.range.toFixed(12)}`)
}
process.stdout.write(out.join('\n') + '\n')
