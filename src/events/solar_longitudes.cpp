// The passages of Ls through a list of angles (the kind solar_longitude), found between
// samples of Ls by the seasons' passage function.
//
// Notation: t_k = k STEP (Julian dates, TT) the samples, L_k = Ls(t_k); the angles of the
// list in increasing order in [0, 360). Between t_k and t_k+1 Ls moves by under 36 degrees,
// and the angles it passes are those in (L_k, L_k+1], taken round the circle from L_k.
#include <algorithm>
#include <cmath>

#include "mars_orbit/mars_time.hpp"
#include "streams.hpp"

namespace mars_orbit::event_search {

namespace {

// The samples' interval (days): that of the seasons' family, for the same reason (Ls moves
// by 0.4 to 0.6 degree a day, 36 degrees at the most in 60 days, far under half a turn).
constexpr double STEP = 60.0;

// Starts the interval s.k: Ls at its ends, and the first angle past Ls at its start.
void start_interval(ls_stream& s) {
    s.ls_a = solar_longitude(s.k * STEP);
    s.ls_b = solar_longitude((s.k + 1.0) * STEP);
    const auto first = std::upper_bound(s.angles.begin(), s.angles.end(), s.ls_a);
    s.next = static_cast<std::size_t>(first - s.angles.begin()) % s.angles.size();
    s.tried = 0;
}

}  // namespace

void start_ls(ls_stream& s, std::span<const double> angles, double start_tt, double stop_tt) {
    s = {};
    s.angles = angles;
    s.k = std::floor(start_tt / STEP) - 1.0;
    s.last = std::floor(stop_tt / STEP) + 1.0;
    if (angles.empty()) {
        s.k = s.last + 1.0;
        return;
    }
    start_interval(s);
}

bool next_ls(ls_stream& s, mars_event& e) {
    while (s.k <= s.last) {
        // The angles in order round the circle from L_k: the passed ones come first, and
        // the first one not passed ends the interval.
        while (s.tried < s.angles.size()) {
            const double angle = s.angles[s.next];
            const double a = s.k * STEP;
            const double b = a + STEP;
            // Passed between the samples, as solar_longitude_passage tells it (the same
            // differences of Ls less the angle, with the same signs).
            const bool before = std::remainder(s.ls_a - angle, 360.0) < 0.0;
            const bool after = std::remainder(s.ls_b - angle, 360.0) >= 0.0;
            if (!(before && after)) break;
            ++s.tried;
            s.next = (s.next + 1) % s.angles.size();
            const double t = solar_longitude_passage(angle, a, b);
            if (std::isnan(t)) {
                ++s.lost;
                continue;
            }
            e = {event_kind::solar_longitude, t, mars_year(t)};
            return true;
        }
        s.k += 1.0;
        if (s.k <= s.last) start_interval(s);
    }
    return false;
}

}  // namespace mars_orbit::event_search
