// Writes tests/data/rise_set_astronomy_engine.csv: the rises, transits and sets of Mars and
// the Sun's rises, sets and twilights that astronomy-engine (npm, 2.1.19) finds at sites
// from 0 to +-65 degrees of latitude over January 2025, for tests/rise_set_test.cpp:
//
//     npm install astronomy-engine@2.1.19
//     node rise_set_astronomy_engine.mjs > rise_set_astronomy_engine.csv
//
// Mars's rises and sets are SearchRiseSet's (its centre at -34', a point: the same
// refraction as mars_orbit's -0.5667 degree to 0.12"); the Sun's SearchAltitude's of its
// centre at mars_orbit's altitudes (-0.8333, -6, -12, -18 degrees; SearchRiseSet would take
// the Sun's true radius instead of the fixed 16'); transits SearchHourAngle's (0 h). The
// instants are UT (astronomy-engine's time.ut, Julian date), which turns its Earth.
import { createRequire } from 'node:module'

const require = createRequire(import.meta.url)
const Astronomy = require('astronomy-engine')

const J2000 = 2451545.0
const START = 2460676.5  // 2025-01-01T00:00 UT
const DAYS = 31
const SITES = [[0, 0], [20, -100], [-20, 30], [40, 140], [-40, -70], [55, 37], [-55, 170],
               [65, 10], [-65, -60]]
const SUN = [['sunrise', +1, -0.8333], ['sunset', -1, -0.8333], ['civil_dawn', +1, -6],
             ['civil_dusk', -1, -6], ['nautical_dawn', +1, -12], ['nautical_dusk', -1, -12],
             ['astronomical_dawn', +1, -18], ['astronomical_dusk', -1, -18]]

// The instants (Julian dates, UT) of search from START on, each from just after the last.
function instants(search) {
  const found = []
  let from = Astronomy.MakeTime(START - J2000)
  for (;;) {
    const t = search(from)
    if (t === null || t.ut > START - J2000 + DAYS) return found
    found.push(t.ut + J2000)
    from = t.AddDays(0.01)
  }
}

const out = [
  '# Rises, transits and sets from astronomy-engine 2.1.19 (tests/data/rise_set_astronomy_engine.mjs),',
  `# ${DAYS} days from 2025-01-01T00:00 UT, sites at height 0. Columns: latitude, longitude (degrees),`,
  '# the event (mars_orbit\'s name), its instant (Julian date, UT).',
  'latitude,longitude,event,jd_ut',
]
for (const [lat, lon] of SITES) {
  const observer = new Astronomy.Observer(lat, lon, 0)
  const lists = [
    ['rise', instants((t) => Astronomy.SearchRiseSet(Astronomy.Body.Mars, observer, +1, t, 40))],
    ['set', instants((t) => Astronomy.SearchRiseSet(Astronomy.Body.Mars, observer, -1, t, 40))],
    ['transit', instants((t) => Astronomy.SearchHourAngle(Astronomy.Body.Mars, observer, 0, t).time)],
  ]
  for (const [name, direction, altitude] of SUN) {
    lists.push([name, instants((t) =>
      Astronomy.SearchAltitude(Astronomy.Body.Sun, observer, direction, t, 40, altitude))])
  }
  for (const [name, list] of lists) {
    for (const jd of list) out.push(`${lat},${lon},${name},${jd.toFixed(8)}`)
  }
}
process.stdout.write(out.join('\n') + '\n')
