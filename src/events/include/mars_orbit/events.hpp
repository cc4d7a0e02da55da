// Events of Mars's orbit and sky: the instants of perihelion and aphelion, of the nodes, of
// opposition, conjunction and quadrature, of closest approach, of the stationary points of
// a retrograde loop, and of the seasons of Mars, found between two dates by sampling and
// root finding on the library's own quantities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "mars_orbit/export.hpp"
#include "mars_orbit/mars_surface.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit {

// The kinds of event, each defined by one quantity of the library:
//   perihelion, aphelion            heliocentric distance least / greatest (mars_position)
//   ascending_node, descending_node heliocentric ecliptic latitude passes 0 going north /
//                                   south (ecliptic and equinox J2000.0)
//   opposition, conjunction         apparent geocentric ecliptic longitude of date of Mars
//                                   minus that of the Sun is 180 / 0 degrees
//   closest_approach                geometric distance from the Earth least (a local
//                                   minimum): Mars and the Earth at the same instant
//   quadrature_east, _west          that difference is +90 / -90 degrees
//   retrograde_begins, _ends        apparent geocentric ecliptic longitude of date of Mars
//                                   stops increasing / starts increasing again
//   northern_spring_equinox, ...    solar longitude Ls passes 0, 90, 180, 270 degrees
//   moon_conjunction                the Moon's apparent geocentric ecliptic longitude of
//                                   date passes Mars's (mars_orbit/moon.hpp)
//   solar_longitude                 Ls passes one of a list of angles (every 30 degrees
//                                   unless the caller gives the list)
//   mars_sunrise, mars_sunset       at a site on Mars: the Sun's upper limb rises above /
//                                   sets below the horizon (the centre at minus the Sun's
//                                   angular radius)
//   mars_noon                       at a site on Mars: local true solar noon, LTST 12 h
//   solar_conjunction_begins, _ends the elongation of Mars from the Sun falls below /
//                                   rises above a threshold (3 degrees unless the caller
//                                   gives it), around each conjunction
// and, for a site (find_site_events; the rest of this header calls them site kinds):
//   rise, set                       apparent topocentric altitude of Mars's centre passes
//                                   -0.5667 degree going up / down
//   transit                         Mars's local hour angle passes 0 (upper culmination)
//   sunrise, sunset                 the Sun's upper limb at -0.8333 degree (its centre's
//                                   altitude, the same chain, going up / down)
//   civil_dawn, civil_dusk          the Sun's centre at -6 degrees, going up / down
//   nautical_dawn, nautical_dusk    at -12 degrees
//   astronomical_dawn, _dusk        at -18 degrees
enum class event_kind : unsigned char {
    perihelion,
    aphelion,
    ascending_node,
    descending_node,
    opposition,
    conjunction,
    closest_approach,
    quadrature_east,
    quadrature_west,
    retrograde_begins,
    retrograde_ends,
    northern_spring_equinox,
    northern_summer_solstice,
    northern_autumn_equinox,
    northern_winter_solstice,
    moon_conjunction,
    solar_longitude,
    mars_sunrise,
    mars_sunset,
    mars_noon,
    solar_conjunction_begins,
    solar_conjunction_ends,
    rise,
    transit,
    set,
    sunrise,
    sunset,
    civil_dawn,
    civil_dusk,
    nautical_dawn,
    nautical_dusk,
    astronomical_dawn,
    astronomical_dusk,
};

// Number of the kinds that find_events searches, perihelion to solar_conjunction_ends (the
// kinds below it); the kinds of a site on the Earth follow them, site_event_kind_count more.
inline constexpr std::size_t event_kind_count = 22;
inline constexpr std::size_t site_event_kind_count = 11;

// A set of kinds, one bit each (1 << kind).
using event_set = std::uint64_t;

// Returns the set that holds the kind k alone.
constexpr event_set event_bit(event_kind k) {
    return event_set{1} << static_cast<unsigned>(k);
}

// Every kind that find_events searches.
inline constexpr event_set all_events = (event_set{1} << event_kind_count) - 1;

// The kinds of a site on Mars: mars_sunrise, mars_sunset and mars_noon.
inline constexpr event_set mars_site_events = event_bit(event_kind::mars_sunrise) |
                                              event_bit(event_kind::mars_sunset) |
                                              event_bit(event_kind::mars_noon);

// The kinds that take a parameter of event_options (the angles of Ls, the site on Mars,
// the threshold of elongation): named one by one, "all" in event_set_named leaves them
// out.
inline constexpr event_set kinds_with_parameters =
    event_bit(event_kind::solar_longitude) | mars_site_events |
    event_bit(event_kind::solar_conjunction_begins) | event_bit(event_kind::solar_conjunction_ends);

// The kinds that need a site (rise to astronomical_dusk): find_site_events finds them,
// find_events leaves them out.
inline constexpr event_set site_event_kinds = ((event_set{1} << site_event_kind_count) - 1)
                                              << event_kind_count;
static_assert(static_cast<std::size_t>(event_kind::rise) == event_kind_count &&
              static_cast<std::size_t>(event_kind::astronomical_dusk) + 1 ==
                  event_kind_count + site_event_kind_count);

// Returns the name of the kind k ("perihelion", "northern_spring_equinox", ...): the names
// of the command line, of the Python package and of the page.
// Given:    k  a kind
// Returned: its name (static text, lower case with underscores); an empty view for a
//           value of event_kind that is no kind
// Notes:
//  1. No state: calls on different threads may overlap.
// References: none (the library's own names).
// Accuracy: exact; the names as the program lists and writes them,
//  python/tests/test_events.py, test_event_kinds_as_the_program_lists_them, and
//  tests/command_line_test.cpp (the events' rows).
MARS_ORBIT_API std::string_view event_name(event_kind k) noexcept;

// Sets k to the kind called name and returns true; returns false, k unchanged, for a name
// that is no kind.
// Given:    name  a name, as event_name gives it: compared exactly (case and all)
// Returned: k     the kind, when the call returns true
//           true if name is a kind's name
// Notes:
//  1. No state: calls on different threads may overlap.
// References: none (the library's own names).
// Accuracy: exact; the command line's --events, tests/command_line_test.cpp (names read
//  and refused), and python/tests/test_events.py, test_unknown_kinds.
MARS_ORBIT_API bool event_kind_named(std::string_view name, event_kind& k) noexcept;

// How a list of names of kinds reads (event_set_named).
enum class event_names_status : unsigned char {
    done,      // every name is a kind, each named once
    unknown,   // a name is no kind (nor "all")
    repeated,  // a kind is named a second time ("all" names every kind)
};

// Sets kinds to the set of the kinds named in names, "all" naming every kind but those of
// kinds_with_parameters; each kind may be named once only, so that "all" stands alone. The one rule
// of the command line's
// --events and of Python's events(). No names is the empty set.
// Given:    names  the names, each as event_name gives it or "all", compared exactly
//           site   whether the kinds of a site are kinds here ("all" naming them too);
//                  without, their names are unknown
// Returned: kinds  the set (the kinds up to the first bad name where status is not done)
//           bad    the index of the first bad name (names.size() where there is none)
//           the status: done, unknown or repeated
// Notes:
//  1. Empty names, and names with blanks or capitals, are unknown: splitting a list
//     ("a,b") and trimming it is the caller's. No state: calls on different threads may
//     overlap.
// References: none (the library's own names).
// Accuracy: exact; the command line's --events, tests/command_line_test.cpp (names
//  unknown and named twice), and python/tests/test_events.py, test_a_kind_named_twice
//  and test_unknown_kinds.
MARS_ORBIT_API event_names_status event_set_named(std::span<const std::string_view> names,
                                                  event_set& kinds, std::size_t& bad,
                                                  bool site = false) noexcept;

// One event.
struct mars_event {
    event_kind kind;
    double jd_tt;  // its instant, Julian date (TT)
    double value;  // the quantity that defines it, in the unit given by event_value_unit
};

// Returns what an event's value holds, with its unit, for the kind k (the site kinds: the
// azimuth of Mars or of the Sun at a rise or a set, Mars's altitude at a transit): the heliocentric
// distance (AU) for the apsides, the heliocentric ecliptic longitude J2000 (degrees) for
// the nodes, the geocentric distance (AU) for closest approach, Mars's apparent ecliptic
// longitude of date (degrees) for oppositions, conjunctions, quadratures and stationary
// points, Ls (degrees) for the seasons, the Mars Year that begins for the northern
// spring equinox, Mars's apparent ecliptic latitude less the Moon's (degrees, + when
// Mars is north) for the Moon's conjunctions, and the Mars Year of the passage for
// solar_longitude.
// Given:    k  a kind
// Returned: the meaning with its unit in parentheses (static text, e.g.
//           "heliocentric distance (AU)"); an empty view for a value that is no kind
// Notes:
//  1. No state: calls on different threads may overlap.
// References: none (the library's own names).
// Accuracy: exact; the values themselves, tests/events_test.cpp,
//  each_instant_is_at_its_root_or_extremum and the_sky_instants_are_at_their_roots_and_extrema.
MARS_ORBIT_API std::string_view event_value_meaning(event_kind k) noexcept;

// Where find_events stands when it returns.
enum class event_search_status : unsigned char {
    done,      // every event of the span was handed over
    stopped,   // the sink asked to stop
    bad_span,  // start or stop not finite, or stop before start
    too_long,  // the span is longer than event_span_limit
    // Every event found was handed over, but the model of the sky bracketed some that the
    // apparent places did not place: thousands of years from J2000, where ERFA's Earth and
    // the model part by a degree and more, and no longer describe the Earth.
    incomplete,
    // Events of the sky were asked for beyond sky_event_limit from J2000.
    sky_outside_span,
    // Events of the orbit or the seasons were asked for beyond orbit_event_limit from
    // J2000.
    orbit_outside_span,
};

// Farthest from J2000 (days) that the events of the sky (opposition to retrograde_ends)
// are searched: that of the places in the sky, sky_date_limit (mars_orbit/sky.hpp). The
// orbit's and the seasons' events come from the theory alone and have no such limit.
inline constexpr double sky_event_limit = sky_date_limit;

// Farthest from J2000 (days) that the events of the orbit and the seasons (the apsides,
// the nodes, the equinoxes and solstices) are searched: 20 000 Julian years, the years
// -18000 to 22000. The search's intervals (events.cpp) hold for an orbit like Mars's,
// whose eccentricity stays within 0.07 to 0.11 there; the theory's cubic elements take
// it past 0.2 at 30 000 years and past 1 at about 52 000, where its positions end.
inline constexpr double orbit_event_limit = 20000.0 * 365.25;

// Longest span one search may cover (days): 20 000 Julian years, which a search of every
// kind covers in about ten seconds. Beyond a few thousand years of J2000 the theory's
// accuracy no longer holds anyway (doc/theory.md, Far from J2000).
inline constexpr double event_span_limit = 20000.0 * 365.25;

// Returns the status find_events would give the span for the kinds before it searches:
// done for a span it takes, else bad_span, too_long, sky_outside_span (a kind of the sky
// asked for beyond sky_event_limit) or orbit_outside_span (one of the others beyond
// orbit_event_limit; where both are, orbit_outside_span).
// Given:    start_tt, stop_tt  the span (Julian dates, TT)
//           kinds              the kinds wanted (a set of event_bit)
// Returned: the status
// Notes:
//  1. bad_span: an end not finite, or stop_tt < start_tt (start_tt == stop_tt is taken);
//     too_long: stop_tt - start_tt > event_span_limit; then orbit_outside_span and
//     sky_outside_span, an end more than the kind's limit from J2000. Checked in that
//     order. Bits of kinds that are no kind are ignored.
//  2. No state: calls on different threads may overlap.
// References: none (the library's own limits, beside their constants above).
// Accuracy: exact; tests/events_test.cpp, bad_spans_are_refused.
MARS_ORBIT_API event_search_status check_event_span(double start_tt, double stop_tt,
                                                    event_set kinds) noexcept;

// Finds the events of the kinds asked for between two dates and hands them over in time
// order, one at a time, to sink(context, event), without allocating.
// Given:    start_tt, stop_tt  the span (Julian dates, TT), start_tt <= stop_tt
//           kinds              the kinds wanted (a set of event_bit)
//           sink               called once per event, in increasing jd_tt; returns false
//                              to stop the search (not null)
//           context            handed to sink as given
// Returned: the status
// Notes:
//  1. An event is reported when start_tt <= jd_tt <= stop_tt. Its instant and value do
//     not depend on the span, nor on the other kinds asked for: a span gives exactly the
//     events of any longer span that fall in it, bit for bit, an event at an end included.
//  2. Each quantity is sampled at an interval shorter than the shortest time between two
//     of its events (the interval and its reason are in events.cpp, beside each quantity:
//     100 days for the apsides and nodes, 60 for the seasons, 30 for the elongation and
//     the distance, 15 for the stationary points, 30 within 80 degrees of conjunction),
//     at the multiples of that interval from two steps before the start to two after the
//     stop (three for the sky's), so that no event is missed; each bracket is then
//     refined from its samples alone to 1 ms, or to a few units in the last place of the
//     date where a double resolves less. The extrema are the zeros of the quantity's rate,
//     differentiated numerically (over +-0.02 day for the heliocentric distance, +-0.001
//     day for the apparent places and the geometric distance). The seasons' instants are
//     those of solar_longitude_passage (mars_orbit/mars_time.hpp), the first of a grid of
//     0.64 ms at which Ls has reached its target: a northern spring equinox is
//     mars_year_start of the Mars Year it begins, and its value that year (NaN beyond
//     the years counted).
//  3. The events of the sky are defined by the apparent places of mars_and_sun_of_date
//     (src/sky/sky_search.hpp): Mars and the Sun on the true ecliptic and equinox of date,
//     the nutation IAU 2000B (within 62 mas of 2000A over 1000-3000, 2.3 mas over
//     1900-2100, and the same for both bodies), and the Earth of the sky's places (over
//     1000-3000 the tabulated one of the sky's chain, within 0.46 km of eraEpv00 over
//     1900-2100 and 5.4 km over 1000-3000; eraEpv00 outside). They are sampled and first
//     refined on a geometric model (the tabulated Earth-Moon barycentre, or eraPlan94's
//     outside 1000-3000, and a short lunar series, the theory's Mars, light time and
//     aberration to first order), then polished on the apparent places by secant steps,
//     with one Earth an event, moved by its rates. Where the quantity is flat (the
//     stationary points, the closest approach) its rate is found only to the rounding of
//     the doubles; how far the instants then lie from the rates of fresh Earths either
//     side, near J2000 and far from it, and how far they moved when the tabulated Earth
//     took eraEpv00's place, is in doc/events.md (How exactly), and events_test checks
//     the first.
//  4. Against published instants the oppositions and closest approaches differ by what
//     the theory's few arcseconds of Mars make of them: events_test holds them to the
//     published ones, whose differences doc/events.md lists (How it was checked).
//  5. The events of the orbit and the seasons are searched only within
//     orbit_event_limit of J2000, those of the sky within sky_event_limit: a span
//     reaching beyond the limit of a kind asked for gives orbit_outside_span or
//     sky_outside_span and no event.
//  6. The cost grows linearly with the span; bm_events_two_millennia times every kind, and
//     each quantity's kinds, over the 2000 years 1000-3000 (bench/README.md).
//  7. The site kinds (site_event_kinds) are not searched here: find_site_events finds
//     them, with these merged in. The status: done; stopped (the sink returned false: no event
//     after that one is handed over); incomplete (the model bracketed events the apparent places
//     did not place: every event found was handed over); or, before any search, what
//     check_event_span gives for the span. Bits of kinds that are no kind are ignored;
//     no kind gives done and no event.
//  8. The event's value (event_value_meaning) is the defining quantity at the instant
//     found. Events at one instant come in the order of event_kind.
//  9. No allocation and no state outside the call (a fixed room on the stack, and a cache
//     of the Earth of its own): calls on different threads may overlap; the sink is
//     called on the caller's thread.
// References:
//  Those of src/sky/sky_search.hpp (mars_and_sun_of_date, mars_geometric_distance), of
//  mars_position and of solar_longitude_passage, for the quantities. Brent, R. P. 1973,
//  Algorithms for Minimization without Derivatives, Prentice-Hall, ch. 4 (the root
//  finder of the brackets). The published instants of note 4: the US Naval Observatory's
//  Astronomical Applications pages and The Astronomical Almanac.
// Accuracy: tests/events_test.cpp: each instant at its root or extremum (on the theory's
//  quantities and on the apparent places), the orbit's and the seasons' instants to a
//  millisecond, the flat instants against the rates of fresh Earths (2000-2020,
//  1000-1020 and 2980-3000), oppositions and closest approaches of 2003-2025 against the
//  published instants, none missed over two thousand years, a span's events those of a
//  longer one, and eight threads against one (doc/events.md). The costs of note 6:
//  bench/README.md.
MARS_ORBIT_API event_search_status find_events(double start_tt, double stop_tt, event_set kinds,
                                               bool (*sink)(void* context, const mars_event& event),
                                               void* context) noexcept;

// The same search into the caller's room: stores the first room.size() events in time
// order and returns how many events the span holds (more than room.size() when the room
// is too small), or 0 with status set for a bad or too long span.
// Given:    start_tt, stop_tt, kinds  as in the other find_events
// Returned: room     room[0 .. min(n, room.size()) - 1], the first events in time order
//           status   as the other find_events gives it (never stopped)
//           n, the number of events the span holds (0 for a span check_event_span
//           refuses: bad_span, too_long or sky_outside_span)
// Notes:
//  1. The whole span is searched even when the room is full, so that n tells how much
//     room the span needs; an empty room counts the events without storing any.
//  2. Threads: as the other find_events; room is the caller's.
// References: those of the other find_events.
// Accuracy: as the other find_events; tests/events_test.cpp,
//  oppositions_and_closest_approaches_as_published and bad_spans_are_refused.
MARS_ORBIT_API std::size_t find_events(std::span<mars_event> room, double start_tt, double stop_tt,
                                       event_set kinds, event_search_status& status) noexcept;

// The angles of Ls (degrees) at which find_events lists the kind solar_longitude when the
// caller gives none: every 30 degrees from 0.
inline constexpr double every_30_degrees_of_ls[12] = {0.0,   30.0,  60.0,  90.0,  120.0, 150.0,
                                                      180.0, 210.0, 240.0, 270.0, 300.0, 330.0};

// Most angles in a list of solar longitudes: a tenth of a degree apart all round.
inline constexpr std::size_t solar_longitudes_limit = 3600;

// The elongation (degrees) below which a solar conjunction's moratorium is counted by
// default, and the largest that find_events takes.
inline constexpr double default_conjunction_elongation = 3.0;
inline constexpr double conjunction_elongation_limit = 20.0;

// What the kinds that take a parameter are searched with.
struct event_options {
    // The angles of Ls of the kind solar_longitude (degrees, each in [0, 360), in
    // increasing order, each once, at most solar_longitudes_limit of them).
    std::span<const double> solar_longitudes = every_30_degrees_of_ls;
    // The site of mars_sunrise, mars_sunset and mars_noon, or none: without a site those
    // kinds are left out (the command line refuses them without --mars-site).
    const mars_site* site = nullptr;
    // The threshold of solar_conjunction_begins and _ends (degrees, (0, 20]).
    double conjunction_elongation = default_conjunction_elongation;
};

// The same search as find_events, with the parameters of the kinds that take one: every
// passage of each angle of Ls, the sunrises, sunsets and noons of a site on Mars, and the
// instants the elongation crosses the conjunction's threshold, in time order among the
// other kinds' events.
// Given:    start_tt, stop_tt, kinds, sink, context  as in the other find_events
//           options  the angles of Ls, the site on Mars and the threshold of elongation
// Returned: the status, as the other find_events gives it, or bad_span for options that
//           are not as event_options says (before any search)
// Notes:
//  1. solar_longitude: the passages are those of solar_longitude_passage
//     (mars_orbit/mars_time.hpp), between samples of Ls at the multiples of 60 days (Ls
//     moves by 36 degrees at the most between them): the instant of Ls 0 is that of
//     northern_spring_equinox and mars_year_start, those of 90, 180 and 270 the solstices'
//     and the autumn equinox's, and the instant of Ls in Mars Year n is
//     solar_longitude_date(n, Ls), bit for bit. The value is the Mars Year of the instant
//     (NaN beyond the years counted).
//  2. mars_sunrise, mars_sunset, mars_noon (mars_sun_at, mars_orbit/mars_surface.hpp): the
//     Sun's hour angle is sampled at the multiples of an eighth of a sol (45 degrees of
//     it); local noon and midnight are refined between the samples, and the elevation's
//     crossing of minus the Sun's angular radius between each noon or midnight and the
//     samples around it, where it only rises or only falls, to a millisecond. A polar day
//     or night has no sunrise or sunset; a grazing of the horizon within 1e-4 degree that
//     goes above and below it within minutes of midnight or noon may be missed. The value
//     is LTST at the site (hours). About 40 evaluations of mars_sun_at a sol.
//  3. solar_conjunction_begins, _ends: the elongation of the sky's place (mars_sky, the
//     angle Sun-Earth-Mars) is sampled daily over 90 days either side of each conjunction
//     of Mars (the kind conjunction), and its crossings of the threshold refined to a
//     millisecond; a conjunction whose least elongation stays above the threshold has
//     none, and one that only grazes it within a day may be missed. The value is the
//     elongation (degrees). These kinds are of the sky: searched within sky_event_limit.
//  4. The other kinds of a site on Mars are searched within orbit_event_limit of J2000,
//     as the seasons; at one instant the kinds come in the order of event_kind. The other
//     find_events searches with event_options{} (no site: the kinds of a site are left
//     out).
//  5. No allocation; threads as the other find_events.
// References: those of the other find_events, of solar_longitude_passage and of
//  mars_sun_at.
// Accuracy: tests/events_test.cpp, solar_longitude_events_are_the_dates_of_their_years,
//  the_sun_of_a_site_on_mars_rises_sets_and_culminates and
//  solar_conjunctions_are_where_the_elongation_crosses_the_threshold.
MARS_ORBIT_API event_search_status find_events(double start_tt, double stop_tt, event_set kinds,
                                               const event_options& options,
                                               bool (*sink)(void* context, const mars_event& event),
                                               void* context) noexcept;

// The altitudes (degrees) whose passages the site kinds are: of Mars's centre at rise and
// set (34' of refraction at the horizon), of the Sun's centre at sunrise and sunset (34'
// and the Sun's mean semidiameter of 16', its upper limb on the horizon), and at the ends
// of civil, nautical and astronomical twilight.
inline constexpr double rise_set_altitude = -0.5667;
inline constexpr double sunrise_altitude = -0.8333;
inline constexpr double civil_twilight_altitude = -6.0;
inline constexpr double nautical_twilight_altitude = -12.0;
inline constexpr double astronomical_twilight_altitude = -18.0;

// Finds the events of the kinds asked for between two dates, those of a site among them,
// and hands them over in time order to sink(context, event), as find_events does.
// Given:    start_tt, stop_tt  the span (Julian dates, TT), start_tt <= stop_tt
//           kinds              the kinds wanted, site kinds or not (a set of event_bit)
//           site               the observer (sky_site: the air is not used, see note 2)
//           dut1               UT1 - UTC (s) where UT1 comes from UTC (ut1_of_date)
//           scale              whose UT1 turns the Earth: ut1_of_date of the instant
//                              in that scale (tt: UTC from 1960 to the leap-second
//                              table's end, delta T's UT outside; utc: UTC wherever it
//                              is, 1960 on; ut: delta T's UT), as the rows of a table in
//                              that scale take it
//           options            the parameters of the kinds that take one, as in
//                              find_events with options
//           sink, context      as in find_events
// Returned: the status, as find_events gives it; bad_span too for a site that is not
//           site_valid or a dut1 that is not finite
// Notes:
//  1. The places are those of mars_sky_from_site_fitted and sun_sky_from_site_fitted: the
//     apparent topocentric place of date (light time, deflection for Mars, annual and
//     diurnal aberration, precession-nutation), the Earth turned by the UT1 of scale.
//     A rise or set is where Mars's airless altitude (topocentric_place::altitude)
//     passes rise_set_altitude; a transit where its hour angle passes 0 going west (the
//     upper culmination, above the horizon or not); the Sun's kinds where its airless
//     altitude passes theirs.
//  2. The refraction is the fixed 34' of the altitudes above (as almanacs take it), not
//     that of the site's air; Mars's semidiameter (at most 13") is not taken off (its
//     centre rises; the upper limb comes earlier by the semidiameter over the altitude's
//     rate, some 15" cos(latitude) a second on the equator of the sky: 0.9 s at
//     latitude 0, 1.7 s at 60 degrees, more where Mars grazes the horizon), nor is the
//     dip of the horizon from a height: the height enters only through the site's
//     position (the parallax).
//  3. The search: the geocentric apparent places of the bodies and the local sidereal time
//     at every whole Julian date (TT), a cubic through four of them and the site's
//     parallax between them; the culminations (hour angle 0 and 180 degrees) in each day,
//     and each target's passage between two culminations where their altitudes lie on
//     either side of it (between culminations the altitude only rises or only falls, to
//     the day's change of declination); each instant is then polished by a secant step on
//     the places of note 1 and lies within 1 ms of where they pass the target. The grid
//     is that of the Julian dates, not of the span: an instant does not depend on the span
//     (note 1 of find_events).
//  4. Where the body stays up or stays down (near the poles: Mars for days, the Sun for
//     months, or twilight that does not end), there is no rise or set: nothing is listed
//     for those days, and a transit is still listed with its altitude (below the horizon
//     where Mars stays down). A rise and a set alternate.
//  5. The kinds that are no site kinds are those of find_events, merged in time order;
//     site kinds at one instant come in the order of event_kind.
//  6. The span is limited as for the sky's kinds (sky_event_limit, event_span_limit);
//     within three days of sky_event_limit the model lacks the places beyond it, events
//     there may be missing, and the status is incomplete.
//  7. No allocation; no state outside the call: calls on different threads may overlap.
// References: those of find_events and of mars_sky_from_site. Meeus, J. 1998,
//  Astronomical Algorithms, 2nd ed., ch. 15 (the altitudes of rising and setting); The
//  Astronomical Almanac, Section A (the twilights).
// Accuracy: tests/rise_set_test.cpp: against astronomy-engine's searches (npm, 2.1.19;
//  tests/data/rise_set_astronomy_engine.mjs) at sites from 0 to +-65 degrees of latitude,
//  the altitude and hour angle of the places at each instant, no event lost or repeated
//  over a year at 60 to 89 degrees of latitude against a scan minute by minute; speed:
//  bm_rise_set of mars_orbit_sky_bench (bench/README.md).
// clang-format off
MARS_ORBIT_API event_search_status find_site_events(double start_tt, double stop_tt,
                                                    event_set kinds, const sky_site& site,
                                                    double dut1, time_scale scale,
                                                    const event_options& options,
                                                    bool (*sink)(void* context,
                                                                 const mars_event& event),
                                                    void* context) noexcept;
// clang-format on

}  // namespace mars_orbit
