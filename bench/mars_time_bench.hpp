// What the main benchmark program needs to know of the benchmarks of time on Mars.
#pragma once

#include <cstddef>

// Dates of one solar_longitude_many call in bm_solar_longitude_many, which reports per
// call.
inline constexpr std::size_t SOLAR_LONGITUDE_BATCH = 256;
