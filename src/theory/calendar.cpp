// Calendar dates and Julian dates. (Placeholder bodies until the conversions land.)
#include "mars_orbit/calendar.hpp"

#include <limits>

namespace mars_orbit {

bool date_exists(int, int, int, calendar_system) noexcept {
    return false;
}

double julian_date(const calendar_time&, calendar_system) noexcept {
    return std::numeric_limits<double>::quiet_NaN();
}

bool julian_date_checked(double&, const calendar_time&, calendar_system) noexcept {
    return false;
}

bool calendar_from_julian_date(calendar_time&, double, calendar_system) noexcept {
    return false;
}

}  // namespace mars_orbit
