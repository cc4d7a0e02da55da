// The geocentric state of Mars in the ICRS: the theory's heliocentric state turned to the
// equator, less the Earth's.
#include "mars_orbit/sky_state.hpp"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "constants.hpp"
#include "earth.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/state.hpp"

namespace mars_orbit {

bool mars_geocentric_state(double position[3], double velocity[3], double jd_tt) noexcept {
    for (int i = 0; i < 3; ++i) position[i] = velocity[i] = NOT_A_NUMBER;
    if (!std::isfinite(jd_tt)) return false;
    const double d = jd_tt - ERFA_DJ00;
    if (!(std::fabs(d) <= sky_date_limit)) return true;
    state_vector s;
    mars_state(s, jd_tt);
    // The Earth's heliocentric position and velocity, from the tables or eraEpv00.
    double pb[3];
    double vb[3];
    double ph[3];
    double vh[3];
    if (!detail::earth_tabulated(pb, vb, ph, vh, d)) {
        double pvh[2][3];
        double pvb[2][3];
        eraEpv00(ERFA_DJ00, d, pvh, pvb);
        for (int i = 0; i < 3; ++i) {
            ph[i] = pvh[0][i];
            vh[i] = pvh[1][i];
        }
    }
    const double r[3] = {s.x, s.y, s.z};
    const double v[3] = {s.vx, s.vy, s.vz};
    for (int i = 0; i < 3; ++i) {
        const double* turn = VSOP87_TO_FK5[i];
        position[i] = turn[0] * r[0] + turn[1] * r[1] + turn[2] * r[2] - ph[i];
        velocity[i] = turn[0] * v[0] + turn[1] * v[1] + turn[2] * v[2] - vh[i];
    }
    return std::fabs(d) > 36525.0;
}

}  // namespace mars_orbit
