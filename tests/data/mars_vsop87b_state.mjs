// Writes tests/data/mars_vsop87b_state.csv: the heliocentric state of the full VSOP87B Mars
// of the npm package astronomia, the position and its velocity, at 200 dates in 1900-2100
// and 100 in 1000-3000, so that the program's velocity and osculating elements are
// measured against the whole series.
//
//     npm install astronomia@4.3.0
//     node mars_vsop87b_state.mjs > mars_vsop87b_state.csv
//
// The velocity is the fourth-order central difference (4 D(h) - D(2h)) / 3 with
// D(h) = (r(t + h) - r(t - h)) / 2h and h = 0.25 day: within about 1e-12 AU/day of the
// derivative (the steps 0.5, 0.25 and 0.125 day agree so far, at 40 dates over
// 1900-2100; the rounding of the series' positions over the step, not its truncation).
import { planetposition } from 'astronomia'
import data from 'astronomia/data/vsop87Bmars'

const mars = new planetposition.Planet(data)
const J2000 = 2451545.0
const rectangular = (jd) => {
  const p = mars.position2000(jd)
  const c = Math.cos(p.lat)
  return [p.range * c * Math.cos(p.lon), p.range * c * Math.sin(p.lon), p.range * Math.sin(p.lat)]
}
const h = 0.25
const dates = []
// Dates spread by the golden ratio's fractional parts: fixed, and with no period.
const golden = (Math.sqrt(5) - 1) / 2
for (let i = 1; i <= 200; ++i) dates.push(J2000 + ((i * golden) % 1 - 0.5) * 200 * 365.25)
for (let i = 1; i <= 100; ++i) dates.push(J2000 + ((i * golden) % 1 - 0.5) * 2000 * 365.25)
dates.sort((a, b) => a - b)
const out = [
  '# Heliocentric state of Mars from the VSOP87B planetary theory (Bretagnon & Francou 1988),',
  '# full series as shipped by the npm package astronomia 4.3.0 (tests/data/mars_vsop87b_state.mjs):',
  '# the position, and its velocity by a fourth-order central difference of step 0.25 day.',
  '# Frame: ecliptic and equinox J2000.0 (the dynamical frame of VSOP87). Time: the Julian date is TDB.',
  '# 200 dates in 1900-2100 and 100 in 1000-3000, sorted.',
  '# Columns: Julian date, x, y, z (AU), vx, vy, vz (AU/day).',
  'jd,x,y,z,vx,vy,vz',
]
for (const jd of dates) {
  const t = Math.round(jd * 1e6) / 1e6
  const r = rectangular(t)
  const m2 = rectangular(t - 2 * h)
  const m1 = rectangular(t - h)
  const p1 = rectangular(t + h)
  const p2 = rectangular(t + 2 * h)
  const v = [0, 1, 2].map((i) => (4 * (p1[i] - m1[i]) / (2 * h) - (p2[i] - m2[i]) / (4 * h)) / 3)
  out.push([t.toFixed(6), ...r.map((x) => x.toFixed(15)), ...v.map((x) => x.toExponential(15))].join(','))
}
process.stdout.write(out.join('\n') + '\n')
