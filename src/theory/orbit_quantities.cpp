// Quantities derived from the orbital elements. (Placeholder bodies until they land.)
#include "mars_orbit/orbit_quantities.hpp"

#include <limits>

namespace mars_orbit {

namespace {
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
}

double longitude_of_perihelion(const orbital_elements&) noexcept {
    return NOT_A_NUMBER;
}
double true_anomaly(double, double) noexcept {
    return NOT_A_NUMBER;
}
double perihelion_distance(const orbital_elements&) noexcept {
    return NOT_A_NUMBER;
}
double aphelion_distance(const orbital_elements&) noexcept {
    return NOT_A_NUMBER;
}
double sidereal_period(const orbital_elements&) noexcept {
    return NOT_A_NUMBER;
}
double time_of_perihelion(const orbital_elements&) noexcept {
    return NOT_A_NUMBER;
}

}  // namespace mars_orbit
