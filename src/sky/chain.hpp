// The chain of the sky's places at one date, shared by the places (sky.cpp), the fits
// (fits.cpp) and the places of the events' search (sky_search.cpp): the Earth and the
// orientation of its axes, Mars at t - tau, and the light between them (light time,
// deflection, aberration). Not part of the installed interface.
//
// Notation:
//   t        the date, Julian date TT (taken as TDB)
//   d        t - J2000.0 (days)
//   tau      light time (days)
//   pb, vb   the Earth's barycentric position (AU) and velocity (AU/day), BCRS axes
//   ph, vh   the Earth's heliocentric position and velocity
//   sb, svb  the Sun's barycentric position and velocity, pb - ph and vb - vh
//   npb      bias-precession-nutation matrix, GCRS to true equator and equinox of date
//   o, ov    the observer's barycentric position and velocity (the Earth's, or a site's)
//   oh       the observer's heliocentric position
//   m        Mars's heliocentric position at t - tau, ICRS axes (AU)
//   p        the vector from the observer to Mars at t - tau (AU)
#pragma once

#include <cmath>

#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit::detail {

// The Earth and the orientation of its axes at a date.
struct earth_frame {
    double pb[3];
    double vb[3];
    double ph[3];
    double vh[3];
    double npb[3][3];
    double true_obliquity;       // mean obliquity of date + nutation in obliquity (radians)
    double equation_of_origins;  // ERA - GAST (radians)
};

// Where and how the light of Mars is received.
struct observer {
    double o[3];
    double ov[3];
    double oh[3];
};

inline double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double norm(const double a[3]) {
    return std::sqrt(dot(a, a));
}

// Gives the Earth's barycentric and heliocentric position and velocity at d (days from
// J2000.0, TDB) from eraEpv00.
void earth_of_erfa(double pb[3], double vb[3], double ph[3], double vh[3], double d);

// Gives the same for the sky's places: from the tables of the barycentre and the Sun and the
// lunar series over 1000-3000 (earth.hpp, which gives their agreement with eraEpv00 and
// their cost); eraEpv00 beyond.
void earth_direct(double pb[3], double vb[3], double ph[3], double vh[3], double d);

// Gives the bias-precession-nutation matrix, the true obliquity and the equation of the
// origins (radians) at d (days from J2000.0, TT): IAU 2006 precession and the largest terms
// of the IAU 2000A nutation (orientation.hpp, which gives their agreement with eraPn06a and
// eraS06).
void orientation_direct(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                        double d);

// Fills f at d (days from J2000.0) by earth_direct and orientation_direct.
void frame_direct(earth_frame& f, double d);

// Gives m, Mars's heliocentric position at the Julian date t (TT), ICRS axes (AU).
void mars_icrs(double m[3], double t);

// Finds Mars as the observer sees it at t: evaluations of the theory at t - tau, each tau
// the light time of the one before, from the starting tau (days). Gives m and p of the last
// evaluation; returns their light time |p| / c (days).
double light_time(double m[3], double p[3], const earth_frame& f, const observer& ob, double t,
                  double tau, int evaluations);

// Where the light time takes Mars from: the theory's elements at the Julian date `at` (TT)
// moved along their orbit, or, where fit is not nullptr, the Chebyshev series of Mars's
// position over a span (fits.cpp).
struct mars_track {
    orbital_elements elements;
    double at;
    const double (*fit)[sky_fit_mars_degree + 1];  // the series of x, y, z (AU), or nullptr
    double fit_start;                              // the span's start (days from J2000.0)
    double fit_days;                               // and length (days)
};

// Gives m, Mars's heliocentric position (AU, ICRS axes) at t - tau (t Julian date TT, tau
// days) from the track.
void mars_on_track(double m[3], const mars_track& track, double t, double tau);

// Finds Mars as the observer sees it at t from hint, a light time (days) near its own:
// `trials` positions of the track at t - tau, each tau the light time of the one before.
// Gives m and p of the last; returns their light time |p| / c (days).
double light_time_on_track(double m[3], double p[3], const earth_frame& f, const observer& ob,
                           double t, const mars_track& track, double hint, int trials);

// The same with the theory evaluated once, at t - hint, for the track (chain.cpp tells
// how far its elements moved along their orbit hold).
double light_time_along_orbit(double m[3], double p[3], const earth_frame& f, const observer& ob,
                              double t, double hint, int trials);

// Returns a first light time (days) of Mars at t for the observer, from Mars's mean orbit,
// for the hint of light_time_on_track (its distance from the light time itself:
// tests/earth_test.cpp, first_light_time_is_near_the_light_time).
double first_light_time(const earth_frame& f, const observer& ob, double t);

// Gives pt, the apparent direction (unit vector) of Mars at m, p from the observer, on the
// true equator and equinox of date: deflected by the Sun, aberrated, then rotated.
void apparent_direction(double pt[3], double m[3], double p[3], const earth_frame& f,
                        const observer& ob);

// Gives the right ascension in [0, 360) and the declination (degrees) of the vector v.
void spherical_degrees(double v[3], double& ra, double& dec);

// Gives the ecliptic of date of the vector v on the true equator of date, turned by the
// true obliquity eps about x.
void to_ecliptic(double out[3], const double v[3], double eps);

// Returns the observer at the centre of the Earth of the frame f.
observer at_centre(const earth_frame& f);

// Sets every field of out to NaN (and earth_outside_span to false).
void fill_not_a_number(sky_place& out);
void fill_not_a_number(topocentric_place& out);

// Returns whether jd_tt is within sky_date_limit of J2000.0; if not, fills out with NaN,
// earth_outside_span true for a finite date (mars_sky, note 6).
bool within_sky_dates(sky_place& out, double jd_tt);

// Fills out with the geocentric place at t from the frame f, Mars from track; returns the
// light time (days). A track without a fit is first set to the theory's elements at t less
// first_light_time, which a site's place then reuses.
double geocentric(sky_place& out, const earth_frame& f, double t, mars_track& track);

// Fills out and site_out with the geocentric place and the place from the site at t from
// the frame f, the Earth rotation angle of jd_ut1 (mars_sky_from_site).
void geocentric_and_from_site(sky_place& out, topocentric_place& site_out, const earth_frame& f,
                              double t, double jd_ut1, const sky_site& site, mars_track& track);

// Fills out and site_out with the Sun's place from the centre of the Earth and from the
// site, from the frame f and the Earth rotation angle of jd_ut1 (sun_sky_from_site_fitted);
// site_out is left as it is for a bad site or a jd_ut1 that is not finite.
void sun_geocentric_and_from_site(sun_place& out, topocentric_place& site_out, const earth_frame& f,
                                  double jd_ut1, const sky_site& site);

}  // namespace mars_orbit::detail
