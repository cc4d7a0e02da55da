// The tables of constellation_table.cpp: the IAU's constellations and the boundaries of
// Roman (1987). Internal to the observer library.
#pragma once

#include <cstddef>

namespace mars_orbit::observer_detail {

// The IAU's 88 constellations, in the order of their abbreviations.
inline constexpr std::size_t constellation_count = 88;

// One constellation: its three-letter abbreviation and its name (UTF-8).
struct constellation_name {
    const char* abbreviation;
    const char* name;
};

// One row of Roman's table: a strip of the sky of B1875.0 from lower_ra to upper_ra
// (hours) north of lower_dec (degrees), in the constellation of that index.
struct constellation_boundary {
    double lower_ra;
    double upper_ra;
    double lower_dec;
    int constellation;
};

// Number of rows of Roman's table.
inline constexpr std::size_t constellation_boundary_count = 357;

extern const constellation_name constellation_names[constellation_count];
extern const constellation_boundary constellation_boundaries[constellation_boundary_count];

}  // namespace mars_orbit::observer_detail
