// The kinds of events that take a parameter (event_options), each found by a stream of
// its own that hands its events over one at a time in time order, and merged with the
// families' events by the search with options (streams.cpp). Internal to src/events.
#pragma once

#include <cstddef>
#include <span>

#include "event_search.hpp"

namespace mars_orbit::event_search {

// The passages of a list of angles of Ls (solar_longitudes.cpp): the interval
// [k STEP, (k + 1) STEP] being looked at, Ls at its ends, and the next angle to try.
struct ls_stream {
    std::span<const double> angles;
    double k;           // the interval's first sample, as a multiple of the step
    double last;        // the last interval to look at
    double ls_a, ls_b;  // Ls at its ends (degrees)
    std::size_t next;   // the index of the next angle to try, round from the first
    std::size_t tried;  // how many angles were tried in the interval
    std::size_t lost;   // passages that solar_longitude_passage did not place
};

// Starts s for the angles over the span (Julian dates, TT), a sample's interval beyond
// either end.
void start_ls(ls_stream& s, std::span<const double> angles, double start_tt, double stop_tt);

// Sets e to the next passage of s and returns true; false when there is none left.
bool next_ls(ls_stream& s, mars_event& e);

// The Sun at a site on Mars (mars_sun_events.cpp): the interval [k STEP, (k + 1) STEP] of
// an eighth of a sol, and the events found in it not yet handed over.
struct sun_stream {
    mars_site site;
    event_set kinds;     // of mars_site_events
    double k;            // the interval's first sample, as a multiple of the step
    double last;         // the last interval to look at
    mars_event held[4];  // the events of the interval, in time order
    std::size_t count;   // how many
    std::size_t handed;  // how many of them were handed over
    std::size_t lost;    // brackets that the refinement did not place
};

// Starts s for the site and kinds over the span, a sample's interval beyond either end.
void start_sun(sun_stream& s, const mars_site& site, event_set kinds, double start_tt,
               double stop_tt);

// Sets e to the next event of s and returns true; false when there is none left.
bool next_sun(sun_stream& s, mars_event& e);

// The beginnings and ends of solar conjunctions (solar_conjunctions.cpp): the next
// conjunction to look around, and the crossings found around the last one.
struct conjunction_stream {
    double threshold;    // the elongation (degrees)
    event_set kinds;     // of solar_conjunction_begins and _ends
    double from;         // where the next conjunction is looked for (Julian date, TT)
    double stop;         // the last conjunction looked around lies before it
    mars_event held[8];  // the crossings around the last conjunction, in time order
    std::size_t count;   // how many
    std::size_t handed;  // how many of them were handed over
    std::size_t lost;    // crossings not placed, or conjunctions not found
};

// Starts s for the threshold and kinds over the span.
void start_conjunctions(conjunction_stream& s, double threshold, event_set kinds, double start_tt,
                        double stop_tt);

// Sets e to the next crossing of s and returns true; false when there is none left.
bool next_conjunction(conjunction_stream& s, mars_event& e);

}  // namespace mars_orbit::event_search
