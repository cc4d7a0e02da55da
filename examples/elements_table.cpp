// elements_table: Mars's orbital elements and heliocentric position, as CSV, for a range
// of Julian dates.
//
//   elements_table [first_jd last_jd step_days]
//
// Dates run from first_jd to last_jd (days, dynamical time) by step_days; without
// arguments, from J2000.0 over 720 days by 60. Angles are in degrees, distances in AU, all
// heliocentric, ecliptic and equinox J2000.0. Exit status 0, or 2 for bad arguments, or 1
// if the table cannot be written.
#include <mars_orbit/mars_elements.hpp>
#include <mars_orbit/positions.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Longest table this example agrees to print.
constexpr double MAX_ROWS = 1e6;

// Reads a whole argument as a finite number into value; false if it is not one.
bool parse_number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

}  // namespace

int main(int argc, char** argv) {
    double first = mars_orbit::J2000;
    double last = mars_orbit::J2000 + 720.0;
    double step = 60.0;
    if (argc == 4) {
        if (!parse_number(argv[1], first) || !parse_number(argv[2], last) ||
            !parse_number(argv[3], step) || !(step > 0.0) || last < first ||
            (last - first) / step >= MAX_ROWS) {
            std::fprintf(stderr,
                         "elements_table: want first_jd <= last_jd and step_days > 0, "
                         "at most %.0f rows\n",
                         MAX_ROWS);
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: elements_table [first_jd last_jd step_days]\n");
        return 2;
    }

    std::printf(
        "jd,inclination,node,arg_perihelion,semimajor_axis,daily_motion,eccentricity,"
        "mean_anomaly,mean_longitude,x,y,z,longitude,latitude,radius\n");
    const long rows = static_cast<long>(std::floor((last - first) / step)) + 1;
    for (long i = 0; i < rows; ++i) {
        const double jd = first + static_cast<double>(i) * step;
        mars_orbit::orbital_elements el;
        mars_orbit::mars_elements(el, jd);
        mars_orbit::rectangular_position xyz;
        mars_orbit::heliocentric_rectangular(xyz, el);
        mars_orbit::spherical_position sph;
        mars_orbit::heliocentric_spherical(sph, xyz);
        std::printf("%.5f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f,%.9f\n",
                    jd, el.inclination, el.node, el.arg_perihelion, el.semimajor_axis,
                    el.daily_motion, el.eccentricity, el.mean_anomaly, el.mean_longitude, xyz.x,
                    xyz.y, xyz.z, sph.longitude, sph.latitude, sph.radius);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
