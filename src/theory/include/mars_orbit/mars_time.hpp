// Time and seasons on Mars, from the theory's own orbit of Mars: the areocentric solar
// longitude Ls, the Mars Year, the Mars Sol Date, Coordinated Mars Time, the local mean and
// true solar times, the equation of time and the subsolar point.
//
// Frames and constants:
//  - Mars's north pole is that of the IAU Working Group on Cartographic Coordinates and
//    Rotational Elements, 2009 report (Archinal et al. 2011, Celest. Mech. Dyn. Astron.
//    109, 101): alpha0 = 317.68143 - 0.1061 T, delta0 = 52.88650 - 0.0609 T degrees,
//    ICRF equator, T in Julian centuries of TDB from J2000.
//  - The pole is taken into the theory's frame, ecliptic and equinox J2000.0, by the
//    rotation between the VSOP87 frame and FK5 of Bretagnon and Francou (1988, Astron.
//    Astrophys. 202, 309): the obliquity eps = 84381.4091" about the x axis, and
//    phi = -0.0990" about the pole of the ecliptic. ICRF and FK5 differ by some 0.02",
//    which is neglected. Over 1900-2100, the IAU 1976 obliquity (84381.448") without phi
//    would move Ls by at most 5.9e-6 degrees, the IAU 2006 one (84381.406") without phi
//    by 3.0e-5 degrees, and phi left out by 2.8e-5 degrees (0.1").
//  - Mars's orbit is the plane of the theory's elements (node and inclination) at the date.
//  - Mars Sol Date, Coordinated Mars Time and the equation of time are those of Allison
//    and McEwen (2000, Planet. Space Sci. 48, 215); the Mars Year is the count of Clancy
//    et al. (2000, J. Geophys. Res. 105, 9553), whose year 1 began at Ls = 0 in April 1955.
//  - Every date is a Julian date in TT (the dynamical time of the theory; TDB differs by
//    under 2 ms, which the pole's motion and the sol count do not see).
//
// Accuracy: Ls against the analytic representation of Allison and McEwen (2000), compared
// every day of 1900-2100, and the Mars Year starts against the days that Piqueux et al.
// (2015, Icarus 251, 332) list for MY 1 and MY 24 to 38: tests/mars_time_test.cpp, the
// figures in doc/mars_time.md, Accuracy.
#pragma once

#include <span>

#include "mars_orbit/export.hpp"
#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit {

// The Mars Years that mars_year and mars_year_start count: those that begin within about
// ten Julian millennia of J2000 (MY -5000 begins in the year -7451, MY 5000 in 11357).
// Outside them both give NaN: there the pole's linear motion and the theory's elements
// have long lost their meaning.
inline constexpr int mars_year_first = -5000;
inline constexpr int mars_year_last = 5000;

// The mean solar day of Mars, a sol (days; Allison and McEwen 2000): 88775.244 s.
inline constexpr double mars_sol_days = 1.0274912517;

// Time and season on Mars at one instant, as mars_time fills it.
struct mars_time_record {
    double solar_longitude;        // Ls (degrees, [0, 360))
    double mars_year;              // MY, a whole number (NaN outside the years counted)
    double mars_sol_date;          // MSD (sols)
    double coordinated_mars_time;  // MTC, mean solar time at longitude 0 (hours, [0, 24))
    double equation_of_time_mars;  // true minus mean solar time (degrees; 15 per hour)
    double subsolar_latitude;      // planetocentric latitude of the Sun's zenith (degrees)
    double subsolar_longitude;     // east longitude where LTST is 12 h (degrees, [0, 360))
    double local_mean_solar_time;  // LMST at the longitude asked for (hours, [0, 24))
    double local_true_solar_time;  // LTST at the longitude asked for (hours, [0, 24))
};

// Returns the areocentric solar longitude Ls (degrees, [0, 360)) at the Julian date jd_tt
// (TT): the planetocentric longitude of the Sun seen from Mars, in the plane of Mars's
// orbit, from Mars's northern vernal equinox (the direction of the Sun when it crosses
// Mars's equator going north). 0 is the northern spring equinox, 90 the summer solstice.
// Given:    jd_tt  Julian date (TT)
// Returned: Ls (degrees, [0, 360))
// Notes:
//  1. Geometric: from the theory's heliocentric position of Mars at jd_tt, without the
//     aberration of the Sun's light, which would put the Sun 0.0042 to 0.0051 degrees
//     back along its path (the light time times the rate of Ls).
//  2. NaN where the theory has no position (see mars_position), and for a jd_tt that is
//     NaN or infinite.
//  3. No state: calls on different threads may overlap.
// References:
//  Archinal, B. A. et al. 2011, Celest. Mech. Dyn. Astron. 109, 101 (Mars's pole).
//  Bretagnon, P. & Francou, G. 1988, Astron. Astrophys. 202, 309 (VSOP87 to FK5).
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, SolarLongitude.AgreesWithAllisonMcEwenOver1900To2100
//  (it prints the largest and mean difference of this header's Accuracy; doc/mars_time.md)
//  and SolarLongitude.AgreesWithThePublishedWorkedValue.
MARS_ORBIT_API double solar_longitude(double jd_tt) noexcept;

// Fills out[i] with solar_longitude(jd_tt[i]) for every i below the smaller of the two
// sizes; the rest of out is not touched. The elements of several dates are computed at
// once (mars_elements_many), so a span costs less per date than single calls; the results
// are bit for bit those of solar_longitude. out and jd_tt may not overlap.
// Given:    jd_tt  Julian dates (TT)
// Returned: out    out[0 .. n-1], Ls (degrees, [0, 360)), n = min(out.size(), jd_tt.size())
// Notes:
//  1. No state but the caller's spans: calls on different threads may overlap.
// References: those of solar_longitude.
// Accuracy: as solar_longitude, bit for bit: tests/mars_time_test.cpp,
//  SolarLongitude.AgreesWithAllisonMcEwenOver1900To2100 and
//  MarsTime.DatesWithoutAPositionGiveNaN.
MARS_ORBIT_API void solar_longitude_many(std::span<double> out,
                                         std::span<const double> jd_tt) noexcept;

// Returns the obliquity of Mars (degrees): the angle between its north pole and the pole
// of its orbit at the Julian date jd_tt (TT), 25.19 at J2000. NaN where the theory's
// elements have no inclination or node (see mars_elements).
// Given:    jd_tt  Julian date (TT)
// Returned: the obliquity (degrees, [0, 180])
// Notes:
//  1. The pole of Mars's orbit is that of the theory's elements of the date, the north
//     pole Archinal et al.'s (this header). No state: calls on different threads may
//     overlap.
// References:
//  Archinal, B. A. et al. 2011, Celest. Mech. Dyn. Astron. 109, 101 (Mars's pole).
// Accuracy: tests/mars_time_test.cpp, SubsolarLatitude.IsPlusAndMinusTheObliquityAtTheSolstices
//  (25.19 at J2000, and the subsolar latitude at Ls 90 and 270).
MARS_ORBIT_API double mars_obliquity(double jd_tt) noexcept;

// Returns the Mars Year (a whole number, as a double) of the Julian date jd_tt (TT): year
// n runs from mars_year_start(n) up to mars_year_start(n + 1). Year 1 began in April 1955;
// the years before it are 0, -1, -2, ... without a gap.
// Given:    jd_tt  Julian date (TT)
// Returned: the Mars Year (a whole number), or NaN
// Notes:
//  1. Found from solar_longitude at jd_tt alone: the same Ls decides the year and its
//     start, so mars_year(mars_year_start(n)) is n.
//  2. NaN outside the years mars_year_first .. mars_year_last, and where solar_longitude
//     is NaN.
//  3. No state: calls on different threads may overlap.
// References:
//  Clancy, R. T. et al. 2000, J. Geophys. Res. 105, 9553 (the count of the years).
//  Piqueux, S. et al. 2015, Icarus 251, 332 (the start days of MY 1 and MY 24 to 38).
// Accuracy: tests/mars_time_test.cpp, MarsYear.StartsOnThePublishedDays,
//  MarsYear.EveryStartIsTheCrossingOfLsZero and MarsYear.OutsideTheYearsCountedIsNaN.
MARS_ORBIT_API double mars_year(double jd_tt) noexcept;

// Fills out[i] with mars_year(jd_tt[i]) for every i below the smaller of the two sizes;
// the rest of out is not touched. As solar_longitude_many: the elements of several dates
// at once, the results bit for bit those of mars_year. out and jd_tt may not overlap.
// Given:    jd_tt  Julian dates (TT)
// Returned: out    out[0 .. n-1], the Mars Year (a whole number) or NaN,
//                  n = min(out.size(), jd_tt.size())
// Notes:
//  1. NaN as mars_year: outside the years counted and where solar_longitude is NaN. No
//     state but the caller's spans: calls on different threads may overlap.
// References: those of mars_year.
// Accuracy: bit for bit mars_year: tests/mars_time_test.cpp,
//  MarsYear.BatchFormIsTheOneDateCall; the years themselves, see mars_year.
MARS_ORBIT_API void mars_year_many(std::span<double> out, std::span<const double> jd_tt) noexcept;

// Returns the Julian date (TT) at which Mars Year n begins: the northern spring equinox
// at which it begins, as solar_longitude_passage(0, ...) gives it, within 0.64 ms after
// the instant at which solar_longitude passes 0. The same instant as the event
// northern_spring_equinox of mars_orbit/events.hpp, bit for bit.
// Given:    n  the Mars Year (a whole number, as a double)
// Returned: the Julian date (TT) of its start, or NaN
// Notes:
//  1. Solved within a bracket of the crossing, which bounds of the rate of Ls (0.40 and
//     0.70 degrees per day, where Mars's is 0.436 to 0.635) place around a first estimate
//     from the mean Mars tropical year: 8.7 evaluations of solar_longitude on average,
//     11 at most, over the years counted.
//  2. solar_longitude there is in [0, 5e-9) degrees, and mars_year is n.
//  3. NaN for an n that is not a whole number, or outside mars_year_first ..
//     mars_year_last (NaN included), and where solar_longitude is NaN on the way.
//  4. No state: calls on different threads may overlap.
// References: those of mars_year.
// Accuracy: tests/mars_time_test.cpp, MarsYear.StartsOnThePublishedDays (Piqueux et al.'s
//  days) and MarsYear.EveryStartIsTheCrossingOfLsZero.
MARS_ORBIT_API double mars_year_start(double n) noexcept;

// Returns the Julian date (TT) at which Ls reaches ls in Mars Year n: the instant that
// solar_longitude_passage(ls, ...) gives for the passage of ls between mars_year_start(n)
// and mars_year_start(n + 1), within 0.64 ms after it. At ls 0 it is mars_year_start(n),
// at 90, 180 and 270 the season events of mars_orbit/events.hpp in that year, and at any
// ls the event solar_longitude, bit for bit.
// Given:    n   the Mars Year (a whole number, as a double)
//           ls  the solar longitude (degrees, [0, 360))
// Returned: the Julian date (TT), or NaN
// Notes:
//  1. The bracket is placed as mars_year_start places its own, around an estimate from
//     the mean Mars tropical year at the fraction ls / 360 of year n. An ls within the
//     grid's 5e-9 degree of 360 may be reached first at the grid instant where the next
//     year begins: the date is then mars_year_start(n + 1).
//  2. NaN for an n that is not a whole number or outside mars_year_first ..
//     mars_year_last, for an ls outside [0, 360) (NaN included), and where
//     solar_longitude is NaN on the way.
//  3. No state: calls on different threads may overlap.
// References: those of mars_year.
// Accuracy: tests/mars_time_test.cpp, SolarLongitudeDate.IsTheYearStartAndTheSeasons and
//  SolarLongitudeDate.AgreesWithAllisonMcEwen; tests/events_test.cpp,
//  solar_longitude_events_are_the_dates_of_their_years.
MARS_ORBIT_API double solar_longitude_date(double n, double ls) noexcept;

// Fills out[i] with solar_longitude_date(n[i], ls[i]) for every i below the smallest of
// the three sizes; the rest of out is not touched.
// Given:    n   the Mars Years (whole numbers, as doubles)
//           ls  the solar longitudes (degrees, [0, 360))
// Returned: out  out[0 .. k-1], Julian dates (TT) or NaN, k the smallest size
// Notes:
//  1. Each date as the single call gives it, bit for bit. No state but the caller's
//     spans: calls on different threads may overlap.
// References: those of mars_year.
// Accuracy: as solar_longitude_date.
MARS_ORBIT_API void solar_longitude_date_many(std::span<double> out, std::span<const double> n,
                                              std::span<const double> ls) noexcept;

// Returns the instant (Julian date, TT) at which Ls first reaches the angle target
// (degrees) between before and after: the first instant of the grid of multiples of
// 2^-27 day (0.64 ms) at which solar_longitude, less target and taken to (-180, 180],
// is no longer negative.
// Given:    target          the angle (degrees): 0 for the northern spring equinox, 90 for
//                           the summer solstice, ...
//           before, after   Julian dates (TT), before < after, within half a Mars Year:
//                           Ls has not reached target at before, and has at after
// Returned: the instant (Julian date, TT), or NaN
// Notes:
//  1. The instant depends on the bracket only through which passage it holds: Ls rises
//     by under 5e-9 degree from one instant of the grid to the next, far above its
//     rounding, so that the first at which it has reached the target is one, however it
//     is approached. The instant is within 0.64 ms after the passage itself.
//  2. Brent's method until the bracket is within the grid's step, then the grid's points
//     either side: at most 2 + 80 + 128 evaluations of solar_longitude, 8.6 on average
//     (11 at most over 1000-3000) from a bracket of 60 days.
//  3. NaN where the bracket does not hold a passage as above, where solar_longitude is
//     NaN, and for dates farther than 2^26 days from JD 0.
//  4. A bracket holding more than one passage gives one of them, not necessarily the
//     first. target may be any finite angle (it is taken modulo 360 with Ls); one that
//     is not finite gives NaN. No state: calls on different threads may overlap.
// References: those of solar_longitude.
// Accuracy: tests/events_test.cpp, the_orbits_and_the_seasons_instants_to_a_millisecond
//  and a_mars_year_begins_at_its_equinox; tests/mars_time_test.cpp,
//  MarsYear.EveryStartIsTheCrossingOfLsZero (through mars_year_start). A bracket that
//  holds no passage is not tested directly.
MARS_ORBIT_API double solar_longitude_passage(double target, double before, double after) noexcept;

// Returns the Mars Sol Date (sols) of the Julian date jd_tt (TT):
// MSD = (jd_tt - 2405522.0028779) / 1.0274912517 (Allison and McEwen 2000). MSD 0 began at
// midnight on Mars's prime meridian on 1873-12-29; a sol is 1.0274912517 days.
// NaN gives NaN, an infinity an infinity.
// Given:    jd_tt  Julian date (TT)
// Returned: the Mars Sol Date (sols)
// Notes:
//  1. One subtraction and one division, each rounded once: within about a unit in the
//     last place of the MSD. No state: calls on different threads may overlap.
// References:
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, MarsSolDate.AtJ2000AndTheWorkedExample.
MARS_ORBIT_API double mars_sol_date(double jd_tt) noexcept;

// Returns Coordinated Mars Time (hours, [0, 24)): 24 h times the fraction of the Mars Sol
// Date, the mean solar time at longitude 0. NaN for a jd_tt that is not finite.
// Given:    jd_tt  Julian date (TT)
// Returned: MTC (hours, [0, 24))
// Notes:
//  1. No state: calls on different threads may overlap.
// References:
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, MarsSolDate.AtJ2000AndTheWorkedExample and
//  LocalSolarTime.FollowsTheLongitudeAndTheEquationOfTime.
MARS_ORBIT_API double coordinated_mars_time(double jd_tt) noexcept;

// Returns the local mean solar time (hours, [0, 24)) at the planetocentric east longitude
// east_longitude (degrees, any finite value) at the Julian date jd_tt (TT):
// LMST = MTC + east_longitude / 15, modulo 24 h. NaN if either argument is not finite.
// Given:    jd_tt           Julian date (TT)
//           east_longitude  planetocentric east longitude (degrees, any finite value)
// Returned: LMST (hours, [0, 24))
// Notes:
//  1. The longitude is first reduced exactly (fmod 360), so that one of any size keeps
//     its digits. No state: calls on different threads may overlap.
// References:
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, LocalSolarTime.FollowsTheLongitudeAndTheEquationOfTime
//  and MarsTime.LongitudesOfAnySizeOrNone.
MARS_ORBIT_API double local_mean_solar_time(double jd_tt, double east_longitude) noexcept;

// Returns the local true solar time (hours, [0, 24)) at the planetocentric east longitude
// east_longitude (degrees, any finite value) at the Julian date jd_tt (TT):
// LTST = LMST + EOT / 15, modulo 24 h, EOT from equation_of_time_mars. The Sun is highest
// at 12 h. NaN if either argument is not finite, or where the theory has no position.
// Given:    jd_tt           Julian date (TT)
//           east_longitude  planetocentric east longitude (degrees, any finite value)
// Returned: LTST (hours, [0, 24))
// Notes:
//  1. The field of mars_time, bit for bit. No state: calls on different threads may
//     overlap.
// References:
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, LocalSolarTime.FollowsTheLongitudeAndTheEquationOfTime
//  and SubsolarPoint.AgreesWithTheIauRotationOfMars; the equation of time, see
//  equation_of_time_mars.
MARS_ORBIT_API double local_true_solar_time(double jd_tt, double east_longitude) noexcept;

// Returns the equation of time on Mars (degrees, true minus mean solar time; 15 degrees
// an hour) at the Julian date jd_tt (TT), as Allison and McEwen (2000) give it:
// EOT = 2.861 sin 2Ls - 0.071 sin 4Ls + 0.002 sin 6Ls - (nu - M), with Ls from
// solar_longitude and the equation of the centre nu - M from the theory's own true and
// mean anomaly. Over 1900-2100 it stays within -12.80 .. +10.07 degrees (-51.2 .. +40.3
// minutes). NaN as solar_longitude.
// Given:    jd_tt  Julian date (TT)
// Returned: EOT (degrees, true minus mean solar time)
// Notes:
//  1. No state: calls on different threads may overlap.
// References:
//  Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_time_test.cpp, EquationOfTime.AgreesWithAllisonMcEwenOver1900To2100
//  (doc/mars_time.md).
MARS_ORBIT_API double equation_of_time_mars(double jd_tt) noexcept;

// Fills out with every quantity of mars_time_record at the Julian date jd_tt (TT), the
// local solar times at the planetocentric east longitude east_longitude (degrees, any
// finite value).
// Given:    jd_tt           Julian date (TT)
//           east_longitude  planetocentric east longitude (degrees, any finite value)
// Returned: out             every field, in the units of mars_time_record
// Notes:
//  1. The subsolar latitude is the Sun's planetocentric declination, from the theory's
//     position and the pole (geometric, as Ls); at Ls 90 and 270 it is plus and minus
//     mars_obliquity. The subsolar longitude is where LTST is 12 h: 180 - 15 MTC - EOT.
//  2. An east_longitude that is NaN or infinite gives NaN local solar times and leaves the
//     other fields as they are; the quantities that need the theory's position are NaN
//     where it has none. (Every field is written: the others are computed as usual.)
//  3. Each field that has a function of its own name is bit for bit what that function
//     gives. No state: calls on different threads may overlap.
// References: those of solar_longitude, mars_year and mars_sol_date.
// Accuracy: tests/mars_time_test.cpp, MarsTime.TheRecordHoldsWhatEachFunctionGives, and
//  the tests of each function above.
MARS_ORBIT_API void mars_time(mars_time_record& out, double jd_tt, double east_longitude) noexcept;

// The same as mars_time(out, elements.epoch, east_longitude), from elements already
// computed for that date by mars_elements (or mars_elements_many): the same results, with
// the element computation, most of the cost, left out.
// Given:    elements        a record of mars_elements; its epoch is the date (TT)
//           east_longitude  planetocentric east longitude (degrees, any finite value)
// Returned: out             every field, as mars_time
// Notes:
//  1. The record is not checked: elements of another date than their epoch, or of
//     another body, give the quantities of those elements with the pole and the sol
//     count of the epoch. No state: calls on different threads may overlap.
// References: those of mars_time.
// Accuracy: bit for bit mars_time for records of mars_elements_many: tests/mars_time_test.cpp,
//  MarsTime.TheRecordHoldsWhatEachFunctionGives.
MARS_ORBIT_API void mars_time_from_elements(mars_time_record& out, const orbital_elements& elements,
                                            double east_longitude) noexcept;

}  // namespace mars_orbit
