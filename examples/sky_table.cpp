// sky_table: where Mars is in the sky, as CSV, at the first of each month of a year.
//
//   sky_table [year]
//
// For each first of the month at 0h UTC of the year (2025 without an argument): the
// astrometric right ascension and declination (ICRS, degrees), the distance from the Earth
// (AU), the visual magnitude and the illuminated fraction. Exit status 0, or 2 for a bad
// argument (a year before 1960 or after 2200).
#include <mars_orbit/sky.hpp>
#include <mars_orbit/utc.hpp>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    constexpr int FIRST_YEAR = 1960;
    constexpr int LAST_YEAR = 2200;
    long year = 2025;
    if (argc == 2) {
        char* end = nullptr;
        year = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || year < FIRST_YEAR || year > LAST_YEAR) {
            std::fprintf(stderr, "sky_table: the year must be %d to %d\n", FIRST_YEAR, LAST_YEAR);
            return 2;
        }
    } else if (argc > 2) {
        std::fprintf(stderr, "usage: sky_table [year]\n");
        return 2;
    }
    std::printf("date,ra,dec,delta,magnitude,illuminated_fraction\n");
    for (int month = 1; month <= 12; ++month) {
        const mars_orbit::calendar_time t{static_cast<int>(year), month, 1, 0, 0, 0.0};
        double jd_utc = 0.0;
        double jd_tt = 0.0;
        if (mars_orbit::utc_julian_date(t, jd_utc) != mars_orbit::utc_status::ok ||
            mars_orbit::tt_from_utc(jd_utc, jd_tt) != mars_orbit::utc_status::ok) {
            return 1;
        }
        mars_orbit::sky_place place;
        mars_orbit::mars_sky(place, jd_tt);
        std::printf("%ld-%02d-01,%.5f,%.5f,%.6f,%.2f,%.4f\n", year, month, place.ra, place.dec,
                    place.delta, place.magnitude, place.illuminated_fraction);
    }
    return 0;
}
