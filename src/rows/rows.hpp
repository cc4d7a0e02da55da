// The rows of a table: the column table (each column's name, how it is written, the group
// of quantities it comes from, its unit, meaning and value), the groups computed once for
// a row, the TT and UT of a date given in a time scale, the rows of a group of dates, and
// the size of the groups of rows. The command line, the web page and the Python package's
// records of the sky compute their rows here, from one table (the package's records of the
// elements and of time on Mars are the library's structs, in python/src/_core.cpp).
// It uses the theory, the sky library and the events through their public headers; it
// writes nothing (the command line's table.cpp writes the rows, with text_io).
#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <span>
#include <string_view>

#include "constants.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/mars_surface.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/moon.hpp"
#include "mars_orbit/observer.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/sky_state.hpp"
#include "mars_orbit/state.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::rows {

// ---------------------------------------------------------------------------------------
// Columns.
//
// A column is one row of column_table: its name, how it is written, the group of
// quantities it is computed from, its unit and meaning (for --help), and its value, taken
// from the row's inputs. Adding a column is adding its row (and, for quantities that no
// group gives yet, a group and the computation that fills it, in rows.cpp): the command
// line, the web page and the Python package read the same table (a column of the sky's
// groups, or of a group beside them, is a field of Python's sky records). --help lists
// it, and a test keeps doc/command_line.md and the man page in step with it.

// How a column's value is written: a number, a Julian date written as a calendar date (a
// UTC one with its leap seconds), or an angle in degrees that --format table writes in
// hours, minutes and seconds of time (right ascension, hour angle) or in degrees,
// arcminutes and arcseconds (declination), an event, a constellation (its IAU
// abbreviation, and its name in --format table), or a clock of Mars (hh:mm:ss in --format
// table).
enum class column_kind : unsigned char {
    number,
    date,
    utc_date,
    time_angle,
    arc_angle,
    event,
    constellation,  // the index of an IAU constellation (constellation_index)
    clock,          // a time of day in hours, [0, 24): --format table writes it as hh:mm:ss
};

// The groups of quantities that the columns of a row are computed from, each computed
// once for a row whose columns need it.
enum class column_group : unsigned char {
    elements,        // the elements of the date, and what follows from them alone
    universal_time,  // the date in UT (from TT by delta T), and delta T
    kepler,          // the anomalies from Kepler's equation, and the heliocentric position
    mars_time,       // time and season on Mars (mars_time_from_elements)
    mars_local,      // the local solar times at --mars-longitude, computed with mars_time
    utc,             // the date in UTC
    sky,             // Mars's geocentric place (mars_orbit/sky.hpp)
    site,            // Mars seen from the --site (computed with the sky group)
    event,           // with --events: the event of the row
    physical,        // Mars's physical ephemeris and constellation (computed with the sky)
    rates,           // the rates of Mars's apparent place and distances
    state,           // the heliocentric velocity (mars_state) and the osculating elements
    geocentric,      // Mars's geocentric state in the ICRS (mars_orbit/sky_state.hpp)
    moon,            // the Moon's apparent place (mars_orbit/moon.hpp), with the sky group
    mars_site,       // the Sun seen from the --mars-site (computed with mars_time)
    mission_sol,     // the sol counted from --sol-epoch at --mars-longitude (with mars_local)
};

// Number of groups.
inline constexpr std::size_t column_group_count = 16;

// Returns whether the columns of the group g need a site: those of Mars and of the Sun
// seen from it (the site group).
constexpr bool needs_site(column_group g) {
    return g == column_group::site;
}

// A set of groups, one bit each (1 << group).
using group_set = unsigned;

// Returns the set that holds the group g alone.
constexpr group_set group_bit(column_group g) {
    return group_set{1} << static_cast<unsigned>(g);
}

// Every group.
inline constexpr group_set all_groups = (group_set{1} << column_group_count) - 1;

// What the values of one row are computed from: the date in both scales and the elements,
// always; the other members only for the groups the row needs.
struct row_inputs {
    orbital_elements el;       // at the date in TT (el.epoch, the Julian date TT)
    double jd_ut;              // the same instant as a Julian date in UT
    double delta_t;            // universal_time: TT - UT (s)
    double eccentric_anomaly;  // kepler: E (radians)
    double true_anomaly;       // kepler: nu (radians)
    rectangular_position xyz;  // kepler: heliocentric, ecliptic and equinox J2000.0 (AU)
    spherical_position lbr;    // kepler: the same as longitude, latitude (degrees), radius
    double mars_longitude;     // planetocentric east longitude on Mars (degrees), or NaN
    mars_time_record mars;     // mars_time: at the date, the local times at mars_longitude
    double jd_utc;             // utc: the UTC Julian date (NaN before 1960)
    sky_place sky;             // sky
    topocentric_place topo;    // site
    topocentric_place solar;   // site: the Sun from the site on the Earth
    double event;              // event: the kind (its event_kind as a number)
    double event_value;        // event: the quantity that defines it
    state_vector state;        // state: heliocentric, ecliptic and equinox J2000.0
    osculating_orbit orbit;    // state: the osculating orbit of that state
    double geo_r[3];           // geocentric: Mars - the Earth, ICRS (AU)
    double geo_v[3];           // geocentric: its velocity (AU/day)
    moon_place moon;           // moon: the Moon's apparent place
    // physical: the physical ephemeris, and its constellation's index as a number (NaN for
    // none); rates: the rates of the place and distances.
    physical_ephemeris physical;
    double constellation;
    sky_rates rates;
    mars_sun sun;      // mars_site: the Sun seen from the site on Mars
    double sol_epoch;  // mission_sol: the instant of sol 0 (Julian date, TT), or NaN
};

// One column: its name (in --columns, the CSV header and the JSON keys), how it is
// written, its group, its unit and what it holds (for --help), and its value in a row.
struct column_info {
    std::string_view name;
    column_kind kind;
    column_group group;
    std::string_view unit;
    std::string_view meaning;
    double (*value)(const row_inputs& row);
};

namespace column_values {

// Returns the angle (radians) as degrees in [0, 360).
inline double turn_degrees(double radians) {
    return reduce_degrees(radians * DEGREES_PER_RADIAN);
}

// Returns the eccentric anomaly E of the elements (degrees, [0, 360)), from Kepler's
// equation: the column eccentric_anomaly.
inline double eccentric_anomaly_degrees(const orbital_elements& el) noexcept {
    return turn_degrees(eccentric_anomaly(el.mean_anomaly, el.eccentricity));
}

// Returns the true anomaly of the elements (degrees, [0, 360)): the column true_anomaly.
inline double true_anomaly_degrees(const orbital_elements& el) noexcept {
    return turn_degrees(
        true_anomaly(eccentric_anomaly(el.mean_anomaly, el.eccentricity), el.eccentricity));
}

}  // namespace column_values

// The column table: every column, in the order of --columns all.
// clang-format off
inline constexpr column_info column_table[] = {
    {"jd_tt",                       column_kind::number,     column_group::elements,       "day",        "Julian date, TT (dynamical time)",             [](const row_inputs& r) { return r.el.epoch; }},
    {"date_tt",                     column_kind::date,       column_group::elements,       "date",       "jd_tt as YYYY-MM-DDThh:mm:ss.sss",             [](const row_inputs& r) { return r.el.epoch; }},
    {"jd_ut",                       column_kind::number,     column_group::universal_time, "day",        "Julian date, UT: UT + delta T = jd_tt",        [](const row_inputs& r) { return r.jd_ut; }},
    {"date_ut",                     column_kind::date,       column_group::universal_time, "date",       "jd_ut as YYYY-MM-DDThh:mm:ss.sss",             [](const row_inputs& r) { return r.jd_ut; }},
    {"delta_t",                     column_kind::number,     column_group::universal_time, "s",          "delta T = TT - UT",                            [](const row_inputs& r) { return r.delta_t; }},
    {"jd_utc",                      column_kind::number,     column_group::utc,            "day",        "Julian date, UTC (from 1960)",                 [](const row_inputs& r) { return r.jd_utc; }},
    {"date_utc",                    column_kind::utc_date,   column_group::utc,            "date",       "jd_utc as a date, 23:59:60 in a leap second",  [](const row_inputs& r) { return r.jd_utc; }},
    {"inclination",                 column_kind::number,     column_group::elements,       "degree",     "i, inclination to the ecliptic",               [](const row_inputs& r) { return r.el.inclination; }},
    {"node",                        column_kind::number,     column_group::elements,       "degree",     "longitude of ascending node, [0, 360)",        [](const row_inputs& r) { return r.el.node; }},
    {"arg_perihelion",              column_kind::number,     column_group::elements,       "degree",     "argument of perihelion, [0, 360)",             [](const row_inputs& r) { return r.el.arg_perihelion; }},
    {"semimajor_axis",              column_kind::number,     column_group::elements,       "AU",         "a, semimajor axis",                            [](const row_inputs& r) { return r.el.semimajor_axis; }},
    {"daily_motion",                column_kind::number,     column_group::elements,       "degree/day", "n, mean daily motion",                         [](const row_inputs& r) { return r.el.daily_motion; }},
    {"eccentricity",                column_kind::number,     column_group::elements,       "-",          "e, eccentricity",                              [](const row_inputs& r) { return r.el.eccentricity; }},
    {"mean_anomaly",                column_kind::number,     column_group::elements,       "degree",     "M, mean anomaly, [0, 360)",                    [](const row_inputs& r) { return r.el.mean_anomaly; }},
    {"mean_longitude",              column_kind::number,     column_group::elements,       "degree",     "L, mean longitude, [0, 360)",                  [](const row_inputs& r) { return r.el.mean_longitude; }},
    {"longitude_of_perihelion",     column_kind::number,     column_group::elements,       "degree",     "node + arg_perihelion, [0, 360)",              [](const row_inputs& r) { return longitude_of_perihelion(r.el); }},
    {"eccentric_anomaly",           column_kind::number,     column_group::kepler,         "degree",     "E, from Kepler's equation, [0, 360)",          [](const row_inputs& r) { return column_values::turn_degrees(r.eccentric_anomaly); }},
    {"true_anomaly",                column_kind::number,     column_group::kepler,         "degree",     "true anomaly, [0, 360)",                       [](const row_inputs& r) { return column_values::turn_degrees(r.true_anomaly); }},
    {"perihelion_distance",         column_kind::number,     column_group::elements,       "AU",         "a (1 - e)",                                    [](const row_inputs& r) { return perihelion_distance(r.el); }},
    {"aphelion_distance",           column_kind::number,     column_group::elements,       "AU",         "a (1 + e)",                                    [](const row_inputs& r) { return aphelion_distance(r.el); }},
    {"period",                      column_kind::number,     column_group::elements,       "day",        "sidereal period, 360 / n",                     [](const row_inputs& r) { return sidereal_period(r.el); }},
    {"time_of_perihelion",          column_kind::number,     column_group::elements,       "day",        "Julian date (TT) of nearest perihelion",       [](const row_inputs& r) { return time_of_perihelion(r.el); }},
    {"longitude",                   column_kind::number,     column_group::kepler,         "degree",     "ecliptic longitude, [0, 360)",                 [](const row_inputs& r) { return r.lbr.longitude; }},
    {"latitude",                    column_kind::number,     column_group::kepler,         "degree",     "ecliptic latitude, [-90, 90]",                 [](const row_inputs& r) { return r.lbr.latitude; }},
    {"radius",                      column_kind::number,     column_group::kepler,         "AU",         "distance from the Sun",                        [](const row_inputs& r) { return r.lbr.radius; }},
    {"x",                           column_kind::number,     column_group::kepler,         "AU",         "towards the equinox",                          [](const row_inputs& r) { return r.xyz.x; }},
    {"y",                           column_kind::number,     column_group::kepler,         "AU",         "on the ecliptic, 90 degrees east of x",        [](const row_inputs& r) { return r.xyz.y; }},
    {"z",                           column_kind::number,     column_group::kepler,         "AU",         "towards the north ecliptic pole",              [](const row_inputs& r) { return r.xyz.z; }},
    {"vx",                          column_kind::number,     column_group::state,          "AU/day",     "velocity along x (derivative of the theory)",  [](const row_inputs& r) { return r.state.vx; }},
    {"vy",                          column_kind::number,     column_group::state,          "AU/day",     "velocity along y",                             [](const row_inputs& r) { return r.state.vy; }},
    {"vz",                          column_kind::number,     column_group::state,          "AU/day",     "velocity along z",                             [](const row_inputs& r) { return r.state.vz; }},
    {"osculating_semimajor_axis",   column_kind::number,     column_group::state,          "AU",         "a of the two-body orbit of x..vz",             [](const row_inputs& r) { return r.orbit.semimajor_axis; }},
    {"osculating_eccentricity",     column_kind::number,     column_group::state,          "-",          "e, osculating",                                [](const row_inputs& r) { return r.orbit.eccentricity; }},
    {"osculating_inclination",      column_kind::number,     column_group::state,          "degree",     "i, osculating, to the ecliptic J2000",         [](const row_inputs& r) { return r.orbit.inclination; }},
    {"osculating_node",             column_kind::number,     column_group::state,          "degree",     "ascending node, osculating, [0, 360)",         [](const row_inputs& r) { return r.orbit.node; }},
    {"osculating_arg_perihelion",   column_kind::number,     column_group::state,          "degree",     "argument of perihelion, osculating, [0, 360)", [](const row_inputs& r) { return r.orbit.arg_perihelion; }},
    {"osculating_mean_anomaly",     column_kind::number,     column_group::state,          "degree",     "M, osculating, [0, 360)",                      [](const row_inputs& r) { return r.orbit.mean_anomaly; }},
    {"osculating_period",           column_kind::number,     column_group::state,          "day",        "2 pi sqrt(a^3 / GM), osculating",              [](const row_inputs& r) { return r.orbit.period; }},
    {"x_geocentric_icrs",           column_kind::number,     column_group::geocentric,     "AU",         "Mars - Earth, geometric, ICRS x",              [](const row_inputs& r) { return r.geo_r[0]; }},
    {"y_geocentric_icrs",           column_kind::number,     column_group::geocentric,     "AU",         "geometric, ICRS y",                            [](const row_inputs& r) { return r.geo_r[1]; }},
    {"z_geocentric_icrs",           column_kind::number,     column_group::geocentric,     "AU",         "geometric, ICRS z (north celestial pole)",     [](const row_inputs& r) { return r.geo_r[2]; }},
    {"vx_geocentric_icrs",          column_kind::number,     column_group::geocentric,     "AU/day",     "velocity from the Earth, ICRS x",              [](const row_inputs& r) { return r.geo_v[0]; }},
    {"vy_geocentric_icrs",          column_kind::number,     column_group::geocentric,     "AU/day",     "velocity from the Earth, ICRS y",              [](const row_inputs& r) { return r.geo_v[1]; }},
    {"vz_geocentric_icrs",          column_kind::number,     column_group::geocentric,     "AU/day",     "velocity from the Earth, ICRS z",              [](const row_inputs& r) { return r.geo_v[2]; }},
    {"solar_longitude",             column_kind::number,     column_group::mars_time,      "degree",     "Ls, the season on Mars, [0, 360)",             [](const row_inputs& r) { return r.mars.solar_longitude; }},
    {"mars_year",                   column_kind::number,     column_group::mars_time,      "integer",    "Mars Year, MY 1 from 1955-04-11",              [](const row_inputs& r) { return r.mars.mars_year; }},
    {"mars_sol_date",               column_kind::number,     column_group::mars_time,      "sol",        "MSD, Mars Sol Date",                           [](const row_inputs& r) { return r.mars.mars_sol_date; }},
    {"coordinated_mars_time",       column_kind::clock,      column_group::mars_time,      "hour",       "MTC, mean solar time at 0 E, [0, 24)",         [](const row_inputs& r) { return r.mars.coordinated_mars_time; }},
    {"subsolar_latitude",           column_kind::number,     column_group::mars_time,      "degree",     "planetocentric, of the Sun's zenith",          [](const row_inputs& r) { return r.mars.subsolar_latitude; }},
    {"subsolar_planetographic",     column_kind::number,     column_group::mars_time,      "degree",     "latitude of the subsolar point, planetographic", [](const row_inputs& r) { return planetographic_latitude(r.mars.subsolar_latitude); }},
    {"subsolar_longitude",          column_kind::number,     column_group::mars_time,      "degree E",   "where LTST is 12 h, [0, 360)",                 [](const row_inputs& r) { return r.mars.subsolar_longitude; }},
    {"equation_of_time_mars",       column_kind::number,     column_group::mars_time,      "degree",     "EOT = LTST - LMST, 15 degrees an hour",        [](const row_inputs& r) { return r.mars.equation_of_time_mars; }},
    {"local_mean_solar_time",       column_kind::clock,      column_group::mars_local,     "hour",       "LMST at --mars-longitude, [0, 24)",            [](const row_inputs& r) { return r.mars.local_mean_solar_time; }},
    {"local_true_solar_time",       column_kind::clock,      column_group::mars_local,     "hour",       "LTST at --mars-longitude, [0, 24)",            [](const row_inputs& r) { return r.mars.local_true_solar_time; }},
    {"local_mars_sol_date",         column_kind::number,     column_group::mars_local,     "sol",        "MSD + --mars-longitude / 360 (east, [0, 360))", [](const row_inputs& r) { return local_mars_sol_date(r.el.epoch, r.mars_longitude); }},
    {"local_sol",                   column_kind::number,     column_group::mission_sol,    "sol count",  "sols at --mars-longitude since --sol-epoch's",  [](const row_inputs& r) { return local_sol(r.el.epoch, r.mars_longitude, r.sol_epoch); }},
    {"solar_elevation_mars",        column_kind::number,     column_group::mars_site,      "degree",     "the Sun's centre above --mars-site's horizon", [](const row_inputs& r) { return r.sun.elevation; }},
    {"solar_azimuth_mars",          column_kind::number,     column_group::mars_site,      "degree",     "the Sun at --mars-site, north through east",   [](const row_inputs& r) { return r.sun.azimuth; }},
    {"ra",                          column_kind::time_angle, column_group::sky,            "degree",     "right ascension, astrometric, ICRS",           [](const row_inputs& r) { return r.sky.ra; }},
    {"dec",                         column_kind::arc_angle,  column_group::sky,            "degree",     "declination, astrometric, ICRS",               [](const row_inputs& r) { return r.sky.dec; }},
    {"delta",                       column_kind::number,     column_group::sky,            "AU",         "distance from the Earth",                      [](const row_inputs& r) { return r.sky.delta; }},
    {"light_time",                  column_kind::number,     column_group::sky,            "s",          "light time from Mars to the Earth",            [](const row_inputs& r) { return r.sky.light_time; }},
    {"ra_apparent",                 column_kind::time_angle, column_group::sky,            "degree",     "right ascension, apparent, of date",           [](const row_inputs& r) { return r.sky.ra_apparent; }},
    {"dec_apparent",                column_kind::arc_angle,  column_group::sky,            "degree",     "declination, apparent, of date",               [](const row_inputs& r) { return r.sky.dec_apparent; }},
    {"ecliptic_longitude_apparent", column_kind::number,     column_group::sky,            "degree",     "geocentric, ecliptic of date",                 [](const row_inputs& r) { return r.sky.ecliptic_longitude_apparent; }},
    {"ecliptic_latitude_apparent",  column_kind::number,     column_group::sky,            "degree",     "geocentric, ecliptic of date",                 [](const row_inputs& r) { return r.sky.ecliptic_latitude_apparent; }},
    {"elongation",                  column_kind::number,     column_group::sky,            "degree",     "angle Sun-Earth-Mars",                         [](const row_inputs& r) { return r.sky.elongation; }},
    {"phase_angle",                 column_kind::number,     column_group::sky,            "degree",     "angle Sun-Mars-Earth",                         [](const row_inputs& r) { return r.sky.phase_angle; }},
    {"illuminated_fraction",        column_kind::number,     column_group::sky,            "-",          "lit fraction of the disc",                     [](const row_inputs& r) { return r.sky.illuminated_fraction; }},
    {"magnitude",                   column_kind::number,     column_group::sky,            "mag",        "visual, Mallama & Hilton (2018)",              [](const row_inputs& r) { return r.sky.magnitude; }},
    {"angular_diameter",            column_kind::number,     column_group::sky,            "arcsec",     "equatorial diameter",                          [](const row_inputs& r) { return r.sky.angular_diameter; }},
    {"heliocentric_distance",       column_kind::number,     column_group::sky,            "AU",         "r, from the Sun when the light left",          [](const row_inputs& r) { return r.sky.heliocentric_distance; }},
    {"sub_earth_longitude",         column_kind::number,     column_group::physical,       "degree E",   "sub-Earth point, east, [0, 360)",              [](const row_inputs& r) { return r.physical.sub_earth_longitude; }},
    {"sub_earth_latitude",          column_kind::number,     column_group::physical,       "degree",     "sub-Earth point, planetocentric",              [](const row_inputs& r) { return r.physical.sub_earth_latitude; }},
    {"central_meridian",            column_kind::number,     column_group::physical,       "degree W",   "sub-Earth point, planetographic west",         [](const row_inputs& r) { return r.physical.central_meridian; }},
    {"north_pole_position_angle",   column_kind::number,     column_group::physical,       "degree",     "of Mars's north pole, N through E",             [](const row_inputs& r) { return r.physical.north_pole_position_angle; }},
    {"bright_limb_position_angle",  column_kind::number,     column_group::physical,       "degree",     "of the bright limb, N through E",               [](const row_inputs& r) { return r.physical.bright_limb_position_angle; }},
    {"defect_of_illumination",      column_kind::number,     column_group::physical,       "arcsec",     "unlit width of the disc",                      [](const row_inputs& r) { return r.physical.defect_of_illumination; }},
    {"surface_brightness",          column_kind::number,     column_group::physical,       "mag/arcsec2", "mean over the lit disc",                      [](const row_inputs& r) { return r.physical.surface_brightness; }},
    {"constellation",               column_kind::constellation, column_group::physical,    "-",          "IAU constellation (Delporte 1930)",            [](const row_inputs& r) { return r.constellation; }},
    {"ra_rate",                     column_kind::number,     column_group::rates,          "arcsec/hour", "d(ra_apparent)/dt cos(dec_apparent)",         [](const row_inputs& r) { return r.rates.ra_rate; }},
    {"dec_rate",                    column_kind::number,     column_group::rates,          "arcsec/hour", "d(dec_apparent)/dt",                          [](const row_inputs& r) { return r.rates.dec_rate; }},
    {"delta_rate",                  column_kind::number,     column_group::rates,          "km/s",       "rate of delta, + receding",                    [](const row_inputs& r) { return r.rates.delta_rate; }},
    {"radius_rate",                 column_kind::number,     column_group::rates,          "km/s",       "rate of radius, + away from the Sun",          [](const row_inputs& r) { return r.rates.radius_rate; }},
    {"moon_separation",             column_kind::number,     column_group::moon,           "degree",     "apparent angle from the Moon's centre",        [](const row_inputs& r) { return moon_separation(r.moon, r.sky); }},
    {"ra_topocentric",              column_kind::time_angle, column_group::site,           "degree",     "right ascension from --site, of date",         [](const row_inputs& r) { return r.topo.ra; }},
    {"dec_topocentric",             column_kind::arc_angle,  column_group::site,           "degree",     "declination from --site, of date",             [](const row_inputs& r) { return r.topo.dec; }},
    {"hour_angle",                  column_kind::time_angle, column_group::site,           "degree",     "local hour angle, west positive",              [](const row_inputs& r) { return r.topo.hour_angle; }},
    {"altitude",                    column_kind::number,     column_group::site,           "degree",     "above the horizon, airless",                   [](const row_inputs& r) { return r.topo.altitude; }},
    {"altitude_refracted",          column_kind::number,     column_group::site,           "degree",     "with refraction; empty below -1",              [](const row_inputs& r) { return r.topo.altitude_refracted; }},
    {"azimuth",                     column_kind::number,     column_group::site,           "degree",     "from north through east, [0, 360)",            [](const row_inputs& r) { return r.topo.azimuth; }},
    {"airmass",                     column_kind::number,     column_group::site,           "-",          "Pickering (2002), through the air",            [](const row_inputs& r) { return airmass(r.topo.altitude_refracted); }},
    {"parallactic_angle",           column_kind::number,     column_group::site,           "degree",     "at Mars, pole to zenith, west positive",       [](const row_inputs& r) { return r.topo.parallactic_angle; }},
    {"topocentric_distance",        column_kind::number,     column_group::site,           "AU",         "Mars's distance from --site",                  [](const row_inputs& r) { return r.topo.distance; }},
    {"topocentric_angular_diameter", column_kind::number,    column_group::site,           "arcsec",     "equatorial diameter from --site",              [](const row_inputs& r) { return r.topo.angular_diameter; }},
    {"ra_topocentric_icrs",         column_kind::time_angle, column_group::site,           "degree",     "right ascension from --site, astrometric, ICRS", [](const row_inputs& r) { return r.topo.ra_icrs; }},
    {"dec_topocentric_icrs",        column_kind::arc_angle,  column_group::site,           "degree",     "declination from --site, astrometric, ICRS",   [](const row_inputs& r) { return r.topo.dec_icrs; }},
    {"sun_altitude",                column_kind::number,     column_group::site,           "degree",     "the Sun's centre from --site, airless",        [](const row_inputs& r) { return r.solar.altitude; }},
    {"event",                       column_kind::event,      column_group::event,          "-",          "with --events: the event (see Events)",        [](const row_inputs& r) { return r.event; }},
    {"value",                       column_kind::number,     column_group::event,          "by event",   "with --events: what defines the event",        [](const row_inputs& r) { return r.event_value; }},
};
// clang-format on

// Number of columns.
inline constexpr std::size_t column_count = std::size(column_table);

// A column, by its index in column_table.
enum class column : unsigned char {};
static_assert(column_count <= 256);

// Returns the column called name, at compile time: a name not in the table reads past its
// end, which is no constant, and so does not compile.
consteval column column_named(std::string_view name) {
    std::size_t i = 0;
    while (column_table[i].name != name) ++i;
    return column(i);
}

// Returns the table entry of the column c.
constexpr const column_info& info(column c) {
    return column_table[static_cast<std::size_t>(c)];
}

// The values of one row, indexed by column: the date columns hold their Julian date
// (jd_tt, jd_ut) and are written as calendar dates.
struct row_values {
    double value[column_count];
    // With the sky group: the row's sky is outside 1900-2100, where ERFA's Earth is fitted
    // (sky_place::earth_outside_span); false without it.
    bool earth_outside_span = false;
    // With the sky group: the Earth of the row's sky (sky_place::earth_heliocentric, AU,
    // ICRS axes); NaN without it.
    double earth_heliocentric[3] = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
};

// What the rows of a table have met that a person is told once, on standard error, when
// the table is written (notes_text).
struct row_notes {
    bool earth_outside_span = false;  // a row's sky outside 1900-2100, where ERFA's Earth is
                                      // fitted (sky_place::earth_outside_span)
    bool beyond_sky_limit = false;    // a row's sky beyond sky_date_limit: its columns empty
};

// What the utc, sky and site groups of a row are computed from besides its elements and
// its UT: the scale of the dates given, the site, the fits of the Earth shared by the rows
// of a table, and the date as given in UTC.
struct row_context {
    time_scale scale = time_scale::tt;  // of the date given (UT1 by ut1_of_date)
    const sky_site* site = nullptr;     // the site, or none (the site group is then NaN)
    double dut1 = 0.0;                  // UT1 - UTC (s) where UT1 comes from UTC
    bool sun = true;                    // with a site: the Sun's place too (sun_altitude)
    const sky_fit* fit = nullptr;       // fits that may cover the date, or none
    double jd_utc = NOT_A_NUMBER;       // with utc: the date given
    // The UT1 (Julian date) that turns the site's Earth, if ut1_given; else the UT1 of the
    // date as given (ut1_of_date).
    bool ut1_given = false;
    double jd_ut1 = NOT_A_NUMBER;
    // The planetocentric east longitude on Mars of the local solar times (degrees), or NaN.
    double mars_longitude = NOT_A_NUMBER;
    // With --events: the kind of the row's event (its event_kind as a number), and its value.
    double event = NOT_A_NUMBER;
    double event_value = NOT_A_NUMBER;
    // Where the sky of a row computed with this context marks what it met, or none.
    row_notes* notes = nullptr;
    // The site on Mars of the mars_site group, or none (its values are then NaN).
    const mars_site* on_mars = nullptr;
    // The instant of sol 0 of the mission_sol group (Julian date, TT), or NaN.
    double sol_epoch = NOT_A_NUMBER;
};

// Fills out from the elements el (computed at el.epoch, the Julian date TT) and the
// Julian date in UT jd_ut of the same instant: every column of the groups, NaN for the
// others. Values that have no real value are NaN. Without a context the date is taken as
// given in TT, with no site, no fit and no longitude on Mars.
void compute_row(row_values& out, const orbital_elements& el, double jd_ut,
                 group_set groups = all_groups, const row_context* context = nullptr) noexcept;

// Returns the Julian date in TT (days) of the date given in the scale (days): by delta T
// from UT, by the leap seconds from UTC; NaN for a UTC date that has no TT (before 1960).
double to_tt(double date, time_scale scale) noexcept;

// Gives the Julian dates in TT (to_tt) and UT (days) of the date given in the scale: NaN
// for a UTC date that has no TT (before 1960). UT from TT takes several evaluations of
// delta T: where a row does not show UT, to_tt alone.
void to_both_scales(double date, time_scale scale, double& jd_tt, double& jd_ut) noexcept;

// Most dates computed together: rows are computed and written in groups of this size, so
// that memory does not grow with the number of rows, and the fits of the sky (sky_fit)
// are made at the same dates wherever the rows are computed: the program, the Python
// package and the page hand the library the dates of a table this many at a time, and
// get the same places bit for bit.
inline constexpr std::size_t row_group = 64;

// What the rows of a table are computed with, besides their dates.
struct row_request {
    time_scale scale = time_scale::tt;  // of the dates given
    // The groups of the columns shown: their values are computed (and UT only with the
    // universal_time group). 0: the elements alone, no values.
    group_set groups = 0;
    const sky_site* site = nullptr;  // the site of the site group, or none
    double dut1 = 0.0;               // UT1 - UTC (s) where UT1 comes from UTC
    bool sun = true;                 // with a site: the Sun's place too (sun_altitude)
    // The UT1 of each date (Julian dates, one for each date) that turns the site's Earth, or
    // empty: the UT1 of the date as given (ut1_of_date).
    std::span<const double> jd_ut1 = {};
    // Whether the sink reads the elements it is handed. If not (it reads their epoch alone),
    // they are evaluated only for the groups that are computed from them (the elements,
    // kepler and time on Mars), and are NaN but for the epoch otherwise.
    bool sink_reads_elements = true;
    // The planetocentric east longitude on Mars of the local solar times (degrees), or NaN.
    double mars_longitude = NOT_A_NUMBER;
    // Where the sky of the rows marks what it met, or none.
    row_notes* notes = nullptr;
    // The site on Mars of the mars_site group, or none.
    const mars_site* on_mars = nullptr;
    // The instant of sol 0 of the mission_sol group (Julian date, TT), or NaN.
    double sol_epoch = NOT_A_NUMBER;
};

// Where compute_rows hands each row, in the order of its dates: the row's elements and,
// unless the request's groups are 0, its values (else NaN), with the context given to
// compute_rows.
using row_sink = void (*)(void* context, const orbital_elements& el, const row_values& row);

// Computes the rows of the dates (at most row_group of them, Julian dates in
// request.scale) and hands each to sink: its elements at the TT of its date (to_tt) and,
// unless request.groups is 0, its values as compute_row gives them for request.groups.
// The dates' elements are evaluated together (mars_elements_many), and the fits of the
// sky are made in fit, which the caller keeps from one group of rows to the next. UT
// (ut_from_tt) is computed only for the universal_time group; a site's Earth turns by the
// UT1 of the date as given (ut1_of_date), or request.jd_ut1[i] where it is given.
void compute_rows(std::span<const double> dates, const row_request& request, sky_fit& fit,
                  row_sink sink, void* context);

}  // namespace mars_orbit::rows
