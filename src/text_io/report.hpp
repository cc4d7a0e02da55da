// The ten-line report of the elements of one date, exactly as the console prints it: the
// console's sessions, the command line's text format and the web page show the same bytes.
#pragma once

#include "mars_orbit/mars_elements.hpp"
#include "streams.hpp"

namespace mars_orbit::text_io {

// Appends the ten-line report of the elements el: a line end, then the epoch (3 decimals),
// inclination (5), node (4), perihelion = node + argument of perihelion, not reduced
// again (4), argument of perihelion (5), semimajor axis, daily motion and eccentricity
// (7), mean anomaly and mean longitude (5), each after its label padded to 15 columns,
// and an empty line.
void write_report(output_stream& out, const orbital_elements& el);

}  // namespace mars_orbit::text_io
