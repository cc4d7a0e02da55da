// The double fields of Mars's place in the sky, in a row, for the tests and fuzz targets
// that compare places field by field (bit for bit, or for finiteness and ranges).
#pragma once

#include <cstddef>

#include "mars_orbit/sky.hpp"

namespace mars_orbit::testing {

// Fields of a sky_place (all but earth_outside_span) and of a topocentric_place.
inline constexpr std::size_t place_field_count = 14;
inline constexpr std::size_t site_field_count = 6;

// Copies the fields of p, in the order of their declaration, into out.
inline void place_fields(double out[place_field_count], const sky_place& p) {
    const double fields[place_field_count] = {p.ra,
                                              p.dec,
                                              p.delta,
                                              p.light_time,
                                              p.ra_apparent,
                                              p.dec_apparent,
                                              p.ecliptic_longitude_apparent,
                                              p.ecliptic_latitude_apparent,
                                              p.elongation,
                                              p.phase_angle,
                                              p.illuminated_fraction,
                                              p.magnitude,
                                              p.angular_diameter,
                                              p.heliocentric_distance};
    for (std::size_t i = 0; i < place_field_count; ++i) out[i] = fields[i];
}

// Copies the fields of q, in the order of their declaration, into out.
inline void site_fields(double out[site_field_count], const topocentric_place& q) {
    const double fields[site_field_count] = {
        q.ra, q.dec, q.hour_angle, q.altitude, q.altitude_refracted, q.azimuth};
    for (std::size_t i = 0; i < site_field_count; ++i) out[i] = fields[i];
}

}  // namespace mars_orbit::testing
