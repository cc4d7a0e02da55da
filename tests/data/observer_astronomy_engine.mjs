// Writes tests/data/observer_astronomy_engine.csv: what the npm package astronomy-engine
// gives for the quantities of the observer library, for tests/observer_test.cpp:
//  - "sky" rows: the constellation (Constellation) of directions of the ICRS drawn
//    uniformly over the sphere (a fixed linear congruential sequence);
//  - "mars" rows, every 36.5 days of 1900-2100: the constellation of Mars's astrometric
//    place (GeoVector without aberration), the sub-Earth point from RotationAxis at the
//    time the light left Mars (the IAU 2015 model of Mars, Archinal et al. 2018, with its
//    periodic terms), the position angles of Mars's pole and of the Sun on the true
//    equator of date (Rotation_EQJ_EQD, GeoVector with aberration) and the rates of the
//    apparent place and distances, as central differences over 30 minutes either side.
//
//     npm install astronomy-engine@2.1.19
//     node observer_astronomy_engine.mjs > observer_astronomy_engine.csv
//
// The dates are Julian dates in TT (AstroTime.FromTerrestrialTime).
import { createRequire } from 'node:module'

const require = createRequire(import.meta.url)
const A = require('astronomy-engine')

const J2000 = 2451545.0
const C_AUDAY = 173.1446326846693
const KM_PER_AU = 149597870.7
const STEP = 1 / 48
const degrees = (radians) => (radians * 180) / Math.PI
const radians = (deg) => (deg * Math.PI) / 180
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
const turn = (deg) => ((deg % 360) + 360) % 360
const array = (v) => [v.x, v.y, v.z]
const unit = (v) => { const n = Math.hypot(...v); return v.map((x) => x / n) }
const fixed = (x) => x.toFixed(9)

// North and east on the sky at the direction u (unit vector).
function northEast(u) {
  const ra = Math.atan2(u[1], u[0])
  const dec = Math.asin(u[2])
  return [[-Math.sin(dec) * Math.cos(ra), -Math.sin(dec) * Math.sin(ra), Math.cos(dec)],
          [-Math.sin(ra), Math.cos(ra), 0]]
}

// The position angle (degrees) of the direction w at the direction u.
function positionAngle(w, u) {
  const [north, east] = northEast(u)
  return turn(degrees(Math.atan2(dot(w, east), dot(w, north))))
}

const tt = (jd) => A.AstroTime.FromTerrestrialTime(jd - J2000)
const ofDate = (time, v) => array(A.RotateVector(A.Rotation_EQJ_EQD(time), new A.Vector(v[0], v[1], v[2], time)))
const apparent = (jd) => { const t = tt(jd); return unit(ofDate(t, array(A.GeoVector(A.Body.Mars, t, true)))) }

const out = [
  '# astronomy-engine 2.1.19 (npm): tests/data/observer_astronomy_engine.mjs.',
  '# sky,ra_deg,dec_deg,constellation',
  '# mars,jd_tt,constellation,sub_earth_longitude_deg_E,sub_earth_latitude_deg,north_pole_pa_deg,bright_limb_pa_deg,ra_rate_arcsec_h,dec_rate_arcsec_h,delta_rate_km_s,radius_rate_km_s',
]
let state = 12345
const random = () => { state = (state * 1103515245 + 12345) % 2147483648; return state / 2147483648 }
for (let i = 0; i < 3000; ++i) {
  const ra = 360 * random()
  const dec = degrees(Math.asin(2 * random() - 1))
  out.push(`sky,${fixed(ra)},${fixed(dec)},${A.Constellation(ra / 15, dec).symbol}`)
}
for (let jd = 2415020.5; jd < 2488070.5; jd += 36.5) {
  const t = tt(jd)
  const geo = array(A.GeoVector(A.Body.Mars, t, false))
  const distance = Math.hypot(...geo)
  const u = geo.map((x) => x / distance)
  const eq = A.EquatorFromVector(new A.Vector(geo[0], geo[1], geo[2], t))
  const constellation = A.Constellation(eq.ra, eq.dec).symbol
  const left = tt(jd - distance / C_AUDAY)
  const axis = A.RotationAxis(A.Body.Mars, left)
  const pole = array(axis.north)
  const alpha = radians(axis.ra * 15)
  const node = [-Math.sin(alpha), Math.cos(alpha), 0]
  const across = cross(pole, node)
  const w = radians(axis.spin)
  const meridian = node.map((x, k) => Math.cos(w) * x + Math.sin(w) * across[k])
  const east = cross(pole, meridian)
  const toEarth = u.map((x) => -x)
  const longitude = turn(degrees(Math.atan2(dot(toEarth, east), dot(toEarth, meridian))))
  const latitude = degrees(Math.asin(dot(toEarth, pole)))
  const place = apparent(jd)
  const poleDate = ofDate(t, pole)
  const sunDate = ofDate(t, array(A.GeoVector(A.Body.Sun, t, true)))
  // The Sun's direction seen at Mars's place: the great circle from Mars towards the Sun.
  const poleAngle = positionAngle(poleDate, place)
  const limbAngle = positionAngle(sunDate, place)
  const u0 = apparent(jd - STEP)
  const u1 = apparent(jd + STEP)
  const [north, eastSky] = northEast(unit(u0.map((x, k) => x + u1[k])))
  const change = u1.map((x, k) => x - u0[k])
  const perHour = (3600 * 180 / Math.PI) / (2 * STEP * 24)
  const kmPerSecond = KM_PER_AU / (2 * STEP * 86400)
  const d0 = A.GeoVector(A.Body.Mars, tt(jd - STEP), false).Length()
  const d1 = A.GeoVector(A.Body.Mars, tt(jd + STEP), false).Length()
  const r0 = A.HelioDistance(A.Body.Mars, tt(jd - STEP))
  const r1 = A.HelioDistance(A.Body.Mars, tt(jd + STEP))
  out.push(['mars', jd.toFixed(5), constellation, fixed(longitude), fixed(latitude), fixed(poleAngle),
    fixed(limbAngle), fixed(dot(change, eastSky) * perHour), fixed(dot(change, north) * perHour),
    fixed((d1 - d0) * kmPerSecond), fixed((r1 - r0) * kmPerSecond)].join(','))
}
console.log(out.join('\n'))
