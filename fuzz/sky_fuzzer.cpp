// Fuzz target for Mars's place in the sky from sites and dates: the poles, the bounds of
// the latitude, longitude and height, dates far beyond 1900-2100 and beyond the sky's
// limit, NaN, infinities and any double.
//
// The input is read as groups of five 8-byte doubles (latitude, longitude, height, date,
// UT1), the last group padded with zeros; and, whole, as the text of --site. For every
// group the site and the date are used as they are and again folded into their ranges
// (the latitude often exactly at a pole, the date within a little more than sky_date_limit
// of J2000). Checks:
//  - mars_sky and mars_sky_from_site return; within sky_date_limit of J2000 every
//    geocentric field is finite and in its range (ra in [0, 360), dec in [-90, 90], the
//    elongation and phase angle in [0, 180], the illuminated fraction in [0, 1], the
//    distances positive), earth_outside_span true outside 1900-2100 alone; beyond the
//    limit every field NaN and the mark set; for a date that is not finite every field
//    NaN and no mark;
//  - from a site: NaN in every field for a site that site_valid refuses or a UT1 that is
//    not finite; else, within the limit, every field finite and in its range (hour angle
//    in [-180, 180], azimuth in [0, 360), altitude in [-90, 90]) but the refracted altitude,
//    NaN exactly below -1 degree and otherwise within a degree of the altitude; the
//    geocentric place the same bits as mars_sky's;
//  - for the first group, the same place from the fits of a run of half-hourly dates
//    from the date within 1 mas of the direct one, and in distance within the bands that
//    sky.hpp gives: 1 m within 1000 years of J2000, 1.5 m within 2000, 2.5 m within 3000,
//    10 m beyond;
//  - ut1_of_date in each scale: NaN for NaN; in UT the date itself; in TT finite for a
//    finite date whose UT of delta T is finite;
//  - parse_site on the text either refuses it with a reason, the site unchanged, or gives
//    a site that site_valid accepts.
#include <erfa.h>
#include <erfam.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "command_line.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"
#include "sky_fields.hpp"

namespace {

using mars_orbit::sky_place;
using mars_orbit::sky_site;
using mars_orbit::topocentric_place;

constexpr double J2000 = 2451545.0;
// Half the span of ERFA's fit of the Earth, 1900-2100 (days).
constexpr double EARTH_SPAN_DAYS = 36525.0;

// Stops the run with a message: libFuzzer then saves the input that caused it.
[[noreturn]] void fail(const char* what, double jd, const sky_site& site) {
    std::fprintf(stderr, "sky_fuzzer: %s at %a (%.17g) from %.17g, %.17g, %.17g\n", what, jd, jd,
                 site.latitude, site.longitude, site.height);
    std::abort();
}

void check(bool ok, const char* what, double jd, const sky_site& site) {
    if (!ok) fail(what, jd, site);
}

bool within(double x, double low, double high) {
    return x >= low && x <= high;
}

using mars_orbit::testing::place_field_count;
using mars_orbit::testing::place_fields;

void check_geocentric(const sky_place& p, double jd, const sky_site& site) {
    double f[place_field_count];
    place_fields(f, p);
    const bool in_limit = std::fabs(jd - J2000) <= mars_orbit::sky_date_limit;
    for (const double x : f) check(std::isfinite(x) == in_limit, "a field's finiteness", jd, site);
    if (!std::isfinite(jd)) {
        check(!p.earth_outside_span, "the mark for a date that is not finite", jd, site);
        return;
    }
    check(p.earth_outside_span == (std::fabs(jd - J2000) > EARTH_SPAN_DAYS), "earth_outside_span",
          jd, site);
    if (!in_limit) return;
    check(p.ra >= 0.0 && p.ra < 360.0 && p.ra_apparent >= 0.0 && p.ra_apparent < 360.0 &&
              p.ecliptic_longitude_apparent >= 0.0 && p.ecliptic_longitude_apparent < 360.0,
          "a longitude outside [0, 360)", jd, site);
    check(within(p.dec, -90.0, 90.0) && within(p.dec_apparent, -90.0, 90.0) &&
              within(p.ecliptic_latitude_apparent, -90.0, 90.0),
          "a latitude outside [-90, 90]", jd, site);
    check(within(p.elongation, 0.0, 180.0) && within(p.phase_angle, 0.0, 180.0),
          "an angle outside [0, 180]", jd, site);
    check(within(p.illuminated_fraction, 0.0, 1.0), "the illuminated fraction", jd, site);
    check(p.delta > 0.0 && p.heliocentric_distance > 0.0 && p.light_time > 0.0 &&
              p.angular_diameter > 0.0,
          "a distance that is not positive", jd, site);
}

void check_from_site(const topocentric_place& q, double jd, double jd_ut1, const sky_site& site) {
    const double f[] = {q.ra, q.dec, q.hour_angle, q.altitude, q.azimuth};
    const bool given = mars_orbit::site_valid(site) && std::isfinite(jd_ut1) &&
                       std::fabs(jd - J2000) <= mars_orbit::sky_date_limit;
    for (const double x : f)
        check(std::isfinite(x) == given, "a site field's finiteness", jd, site);
    if (!given) {
        check(std::isnan(q.altitude_refracted), "a refracted altitude without a place", jd, site);
        return;
    }
    check(q.ra >= 0.0 && q.ra < 360.0 && within(q.dec, -90.0, 90.0), "the site's place", jd, site);
    check(within(q.hour_angle, -180.0, 180.0), "the hour angle", jd, site);
    check(q.azimuth >= 0.0 && q.azimuth < 360.0, "the azimuth", jd, site);
    check(within(q.altitude, -90.0, 90.0), "the altitude", jd, site);
    if (q.altitude < -1.0) {
        check(std::isnan(q.altitude_refracted), "a refracted altitude below -1", jd, site);
    } else {
        // Under a degree at 1010 hPa and 10 C, scaled as the refraction is by the air.
        const double pressure =
            std::isnan(site.pressure) ? mars_orbit::standard_pressure(site.height) : site.pressure;
        const double air = (pressure / 1010.0) * (283.0 / (273.0 + site.temperature));
        check(std::fabs(q.altitude_refracted - q.altitude) < std::fmax(air, 1e-3), "the refraction",
              jd, site);
    }
}

// The fitted place within 1 mas and 1-5 m of the direct one, for a run of dates from jd.
void check_fits(double jd, double jd_ut1, const sky_site& site) {
    constexpr std::size_t RUN = 64;
    double dates[RUN];
    double ut1[RUN];
    for (std::size_t i = 0; i < RUN; ++i) {
        dates[i] = jd + static_cast<double>(i) / 48.0;
        ut1[i] = jd_ut1 + static_cast<double>(i) / 48.0;
    }
    sky_place fitted[RUN];
    topocentric_place fitted_site[RUN];
    mars_orbit::sky_fit fit{};
    mars_orbit::mars_sky_from_site_many(fitted, fitted_site, dates, ut1, site, fit);
    for (const std::size_t i : {std::size_t{0}, RUN / 2, RUN - 1}) {
        sky_place direct;
        topocentric_place direct_site;
        mars_orbit::mars_sky_from_site(direct, direct_site, dates[i], ut1[i], site);
        const double angle =
            eraSeps(fitted[i].ra_apparent * ERFA_DD2R, fitted[i].dec_apparent * ERFA_DD2R,
                    direct.ra_apparent * ERFA_DD2R, direct.dec_apparent * ERFA_DD2R);
        check(angle * ERFA_DR2AS <= 1e-3, "the fits part from the direct place", dates[i], site);
        // The distance's bands of mars_sky_fitted's note 1.
        const double years = std::fabs(dates[i] - J2000) / 365.25;
        const double metres = years <= 1000.0   ? 1.0
                              : years <= 2000.0 ? 1.5
                              : years <= 3000.0 ? 2.5
                                                : 10.0;
        check(std::fabs(fitted[i].delta - direct.delta) * ERFA_DAU <= metres,
              "the fits part from the direct distance", dates[i], site);
        if (std::isfinite(direct_site.altitude)) {
            const double seen =
                eraSeps(fitted_site[i].azimuth * ERFA_DD2R, fitted_site[i].altitude * ERFA_DD2R,
                        direct_site.azimuth * ERFA_DD2R, direct_site.altitude * ERFA_DD2R);
            check(seen * ERFA_DR2AS <= 1e-3, "the fits part from the site's place", dates[i], site);
        }
    }
}

void check_sky(double jd, double jd_ut1, const sky_site& site) {
    sky_place alone;
    mars_orbit::mars_sky(alone, jd);
    check_geocentric(alone, jd, site);
    sky_place p;
    topocentric_place q;
    mars_orbit::mars_sky_from_site(p, q, jd, jd_ut1, site);
    double a[place_field_count];
    double b[place_field_count];
    place_fields(a, alone);
    place_fields(b, p);
    for (std::size_t i = 0; i < place_field_count; ++i) {
        const bool same =
            std::bit_cast<std::uint64_t>(a[i]) == std::bit_cast<std::uint64_t>(b[i]) ||
            (std::isnan(a[i]) && std::isnan(b[i]));
        check(same, "the geocentric place differs with a site", jd, site);
    }
    check_from_site(q, jd, jd_ut1, site);
}

void check_ut1(double jd, const sky_site& site) {
    using mars_orbit::time_scale;
    const double ut = mars_orbit::ut1_of_date(jd, time_scale::ut);
    check(std::bit_cast<std::uint64_t>(ut) == std::bit_cast<std::uint64_t>(jd) || std::isnan(jd),
          "UT1 in UT is not the date", jd, site);
    const double tt = mars_orbit::ut1_of_date(jd, time_scale::tt);
    const double utc = mars_orbit::ut1_of_date(jd, time_scale::utc);
    if (std::isnan(jd)) {
        check(std::isnan(ut) && std::isnan(tt) && std::isnan(utc), "UT1 of NaN", jd, site);
        return;
    }
    if (std::isfinite(jd) && std::isfinite(mars_orbit::ut_from_tt(jd))) {
        check(std::isfinite(tt), "no UT1 for a date in TT", jd, site);
    }
    // UT1 from UTC is UTC to a second (the leap second's day), where UTC is.
    if (std::isfinite(utc)) check(std::fabs(utc - jd) * 86400.0 <= 1.001, "UT1 - UTC", jd, site);
}

// The value x folded into [low, high] (x itself if it is there); NaN stays NaN.
double folded(double x, double low, double high) {
    if (!std::isfinite(x)) return x;
    if (within(x, low, high)) return x;
    return low + std::fabs(std::fmod(x, high - low));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t GROUP = 5 * sizeof(double);
    for (std::size_t at = 0; at < size; at += GROUP) {
        double v[5] = {};
        std::memcpy(v, data + at, std::min(GROUP, size - at));
        const sky_site raw{v[0], v[1], v[2]};
        check_sky(v[3], v[4], raw);
        check_ut1(v[3], raw);
        // Folded: the latitude at a pole when its value's last bit says so, the date
        // within a year beyond the sky's limit and the UT1 near it.
        const bool pole = (std::bit_cast<std::uint64_t>(v[0]) & 1U) != 0;
        const double latitude = pole ? std::copysign(90.0, v[0]) : folded(v[0], -90.0, 90.0);
        const sky_site site{latitude, folded(v[1], -360.0, 360.0),
                            folded(v[2], -12000.0, 100000.0)};
        const double reach = mars_orbit::sky_date_limit + 365.25;
        const double jd = folded(v[3], J2000 - reach, J2000 + reach);
        const double jd_ut1 = jd + folded(v[4], -0.01, 0.01);
        check_sky(jd, jd_ut1, site);
        check_ut1(jd, site);
        // The fits cost some hundred places: for the first group alone.
        if (at == 0 && mars_orbit::site_valid(site) && std::isfinite(jd) &&
            std::fabs(jd - J2000) + 2.0 <= mars_orbit::sky_date_limit) {
            check_fits(jd, jd_ut1, site);
        }
    }
    // The whole input as the text of --site.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sky_site read{1.0, 2.0, 3.0};
    const char* reason = mars_orbit::command_line::parse_site(text, read);
    if (reason != nullptr) {
        check(std::strchr(reason, '\n') == nullptr && read.latitude == 1.0 &&
                  read.longitude == 2.0 && read.height == 3.0,
              "a refused site changed", 0.0, read);
    } else {
        check(mars_orbit::site_valid(read), "parse_site gave a site site_valid refuses", 0.0, read);
        check_sky(J2000, J2000, read);
    }
    return 0;
}
