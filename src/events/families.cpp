// The families of events: the quantities sampled, how often and why that steps over no
// event, and the kinds of events each gives, with their names and values.
#include <cmath>
#include <iterator>

#include "event_search.hpp"
#include "mars_orbit/mars_time.hpp"

namespace mars_orbit::event_search {

namespace {

// The quantities of the theory.

// Mars's heliocentric position (the theory's) at jd.
spherical_position position_at(double jd) {
    spherical_position p;
    mars_position(p, jd);
    return p;
}

// Heliocentric distance of Mars (AU), of its position p and at jd.
double radius_of(const spherical_position& p) {
    return p.radius;
}
double heliocentric_distance(double jd) {
    return position_at(jd).radius;
}

// Heliocentric ecliptic latitude of Mars (degrees), ecliptic and equinox J2000.0, of its
// position p and at jd.
double latitude_of(const spherical_position& p) {
    return p.latitude;
}
double heliocentric_latitude(double jd) {
    return position_at(jd).latitude;
}

// Heliocentric ecliptic longitude of Mars (degrees, [0, 360)).
double heliocentric_longitude(double jd) {
    return position_at(jd).longitude;
}

// The values of the kinds of the theory alone, in the form of the table.
double distance_value(search_cache&, double jd) {
    return heliocentric_distance(jd);
}
double node_value(search_cache&, double jd) {
    return heliocentric_longitude(jd);
}
double year_value(search_cache&, double jd) {
    return mars_year(jd);
}
double ls_value(search_cache&, double jd) {
    return solar_longitude(jd);
}

}  // namespace

// The families, in the order of `family`.
// Each family is sampled at the multiples of its interval (Julian dates), whatever the
// span, so that every search brackets an event between the same two or three samples and
// refines it to the same instant. The apsides' samples hold those of the nodes, which
// take the theory's positions from them. The sky's come last: the samples of the distance
// and the elongation (30 days apart) are every other one of the stationary points' (15
// days apart), which take the model's places from them, and leave out those of the others
// where Mars is far from opposition.

// clang-format off
constexpr family_info families[family_count] = {
    // Apsides: the distance has one minimum and one maximum per orbit, 343 days apart at
    // the least (half the period of 687 days, less the eccentricity's share); the
    // perturbations change its rate by under 1e-6 AU/day against the 1.3e-3 AU/day of the
    // orbit, and add no extremum. A local extremum of the samples brackets each one as
    // long as three samples fit in the shortest time between them: 100 days do.
    {heliocentric_distance, nullptr,           radius_of,   nullptr,                  nullptr,                 shape::extremum,       100.0, nullptr},
    // Nodes: the latitude passes 0 twice per orbit, at least 300 days apart (the orbit's
    // halves, 687/2 days apart, less the eccentricity's share), and nowhere else: 100
    // days hold at most one of them.
    {heliocentric_latitude, nullptr,           latitude_of, nullptr,                  nullptr,                 shape::crossing,       100.0, nullptr},
    // Seasons: Ls only increases, by 0.4 to 0.6 degree a day; the seasons last 142 to 194
    // days, so 60 days never hold two of their starts, and Ls moves by 36 degrees at the
    // most between samples. The instant is solar_longitude_passage's, which is also where
    // mars_year_start puts the start of a Mars Year.
    {solar_longitude,       nullptr,           nullptr,     nullptr,                  solar_longitude_passage, shape::angle_crossing,  60.0, nullptr},
    // The geometric distance has one minimum (near opposition) and one maximum (near
    // conjunction) per synodic period of 780 days, 330 days apart at the least.
    {nullptr,               distance_of,       nullptr,     geometric_distance_rate,  nullptr,                 shape::extremum,        30.0, nullptr},
    // Mars minus the Sun only decreases: the Sun moves 0.95 to 1.02 degrees a day, Mars at
    // most 0.8 forwards; by 0.15 to 1.4 degrees a day, so the quarter turns between its
    // targets take 60 days at the least, and 30 days hold at most one of them.
    {nullptr,               elongation_of,     nullptr,     apparent_elongation,      nullptr,                 shape::angle_crossing,  30.0, nullptr},
    // Mars's longitude turns back at a stationary point and forwards at the next, 58 to
    // 81 days later, around each opposition; between the loops it advances for some 700
    // days. Three samples or more fall in each retrograde stretch at 15 days: two in it
    // make the samples fall, so that they rise to a local maximum at the first stationary
    // point and from a local minimum at the second. Near conjunction the samples between
    // the elongation's are left out (far_from_stations).
    {nullptr,               mars_longitude_of, nullptr,     apparent_longitude_rate,  nullptr,                 shape::angle_extremum,  15.0, far_from_stations},
    // The Moon less Mars in longitude only increases, by 11 to 16 degrees a day (the Moon
    // 11.8 to 15.4, Mars -0.4 to 0.8): a turn takes 22 days at the least, and 10 days move
    // it by 158 degrees at the most, under the half turn an angle's samples allow.
    {moon_minus_mars_model, nullptr,           nullptr,     moon_minus_mars_apparent, nullptr,                 shape::angle_crossing,  10.0, nullptr},
};
// clang-format on
static_assert(std::size(families) == family_count);

// clang-format off
constexpr kind_info kinds[family_kind_count] = {
    {"perihelion",               "heliocentric distance (AU)",                          distance_value,          0.0,   +1, event_kind::perihelion,               family::apsides},
    {"aphelion",                 "heliocentric distance (AU)",                          distance_value,          0.0,   -1, event_kind::aphelion,                 family::apsides},
    {"ascending_node",           "heliocentric ecliptic longitude, J2000 (degree)",     node_value,              0.0,   +1, event_kind::ascending_node,           family::nodes},
    {"descending_node",          "heliocentric ecliptic longitude, J2000 (degree)",     node_value,              0.0,   -1, event_kind::descending_node,          family::nodes},
    {"opposition",               "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 180.0, -1, event_kind::opposition,               family::elongation},
    {"conjunction",              "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   -1, event_kind::conjunction,              family::elongation},
    {"closest_approach",         "geometric distance from the Earth (AU)",              geometric_distance,      0.0,   +1, event_kind::closest_approach,         family::distance},
    {"quadrature_east",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 90.0,  -1, event_kind::quadrature_east,          family::elongation},
    {"quadrature_west",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, -90.0, -1, event_kind::quadrature_west,          family::elongation},
    {"retrograde_begins",        "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   -1, event_kind::retrograde_begins,        family::stations},
    {"retrograde_ends",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   +1, event_kind::retrograde_ends,          family::stations},
    {"northern_spring_equinox",  "the Mars Year that begins",                           year_value,              0.0,   +1, event_kind::northern_spring_equinox,  family::seasons},
    {"northern_summer_solstice", "solar longitude Ls (degree)",                         ls_value,                90.0,  +1, event_kind::northern_summer_solstice, family::seasons},
    {"northern_autumn_equinox",  "solar longitude Ls (degree)",                         ls_value,                180.0, +1, event_kind::northern_autumn_equinox,  family::seasons},
    {"northern_winter_solstice", "solar longitude Ls (degree)",                         ls_value,                270.0, +1, event_kind::northern_winter_solstice, family::seasons},
    {"moon_conjunction",         "Mars's ecliptic latitude less the Moon's (degree)",   mars_north_of_moon,      0.0,   +1, event_kind::moon_conjunction,         family::moon},
    {"solar_longitude",          "the Mars Year of the passage",                        year_value,              0.0,   +1, event_kind::solar_longitude,          family::seasons},
    {"mars_sunrise",             "LTST at --mars-site (hour)",                          nullptr,                 0.0,   +1, event_kind::mars_sunrise,             family::seasons},
    {"mars_sunset",              "LTST at --mars-site (hour)",                          nullptr,                 0.0,   -1, event_kind::mars_sunset,              family::seasons},
    {"mars_noon",                "LTST at --mars-site (hour)",                          nullptr,                 0.0,   +1, event_kind::mars_noon,                family::seasons},
    {"solar_conjunction_begins", "elongation from the Sun (degree)",                    nullptr,                 0.0,   -1, event_kind::solar_conjunction_begins, family::elongation},
    {"solar_conjunction_ends",   "elongation from the Sun (degree)",                    nullptr,                 0.0,   +1, event_kind::solar_conjunction_ends,   family::elongation},
};
// clang-format on
static_assert(std::size(kinds) == family_kind_count);

// The kinds in the order of event_kind, one each.
constexpr bool kinds_in_order() {
    for (std::size_t i = 0; i < family_kind_count; ++i) {
        if (static_cast<std::size_t>(kinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(kinds_in_order());

// Returns the entry of the kind k.
const kind_info* info_of(event_kind k) {
    const auto i = static_cast<std::size_t>(k);
    return i < family_kind_count ? &kinds[i] : nullptr;
}

// The kinds of the sky: those whose family is defined by the apparent places.
constexpr event_set kinds_of_the_sky() {
    event_set set = 0;
    for (const kind_info& k : kinds) {
        if (families[static_cast<std::size_t>(k.from)].defining != nullptr)
            set |= event_bit(k.kind);
    }
    return set;
}

event_set sky_kinds() {
    return kinds_of_the_sky() | site_event_kinds;
}

// The room that WINDOW_ROOM holds for the events of one window and those held over from
// the one before.
constexpr std::size_t window_room() {
    std::size_t room = 0;
    for (const kind_info& k : kinds) {
        if ((kinds_of_streams & event_bit(k.kind)) != 0) continue;
        room +=
            static_cast<std::size_t>(WINDOW / families[static_cast<std::size_t>(k.from)].step) + 2;
    }
    return 2 * room;
}
static_assert(window_room() == WINDOW_ROOM);

}  // namespace mars_orbit::event_search

namespace mars_orbit {

using event_search::info_of;
using event_search::kind_info;
using event_search::kinds;

std::string_view event_name(event_kind k) noexcept {
    const kind_info* i = info_of(k);
    if (const event_search::site_kind_info* site = event_search::site_info_of(k)) return site->name;
    return i != nullptr ? i->name : std::string_view();
}

bool event_kind_named(std::string_view name, event_kind& k) noexcept {
    for (const kind_info& i : kinds) {
        if (i.name == name) {
            k = i.kind;
            return true;
        }
    }
    for (const event_search::site_kind_info& i : event_search::site_kinds) {
        if (i.name == name) {
            k = i.kind;
            return true;
        }
    }
    return false;
}

event_names_status event_set_named(std::span<const std::string_view> names, event_set& kinds,
                                   std::size_t& bad, bool site) noexcept {
    kinds = 0;
    for (bad = 0; bad < names.size(); ++bad) {
        event_kind k{};
        event_set named = 0;
        if (names[bad] == "all") {
            named = (all_events & ~kinds_with_parameters) | (site ? site_event_kinds : 0);
        } else if (event_kind_named(names[bad], k) &&
                   (site || (event_bit(k) & site_event_kinds) == 0)) {
            named = event_bit(k);
        } else {
            return event_names_status::unknown;
        }
        if ((kinds & named) != 0) return event_names_status::repeated;
        kinds |= named;
    }
    return event_names_status::done;
}

std::string_view event_value_meaning(event_kind k) noexcept {
    const kind_info* i = info_of(k);
    if (const event_search::site_kind_info* site = event_search::site_info_of(k)) {
        return site->meaning;
    }
    return i != nullptr ? i->meaning : std::string_view();
}

}  // namespace mars_orbit
