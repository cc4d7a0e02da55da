// Fuzz target for the element computation on arbitrary doubles: NaN, infinities,
// subnormals, +-1e308 and everything between.
//
// The input is read as a sequence of 8-byte doubles. Each one is used as a Julian date,
// and again folded to within 110 Julian millennia of J2000 (where the theory loses its
// real inclination), and as an angle for reduce_degrees. Checks, for every date:
//  - mars_elements returns (libFuzzer's -timeout catches one that does not), with the
//    epoch the date's exact bits and the equinox J2000;
//  - the four reduced angles are NaN or lie in [0, 360), never infinite;
//  - within 80 Julian millennia of J2000 every element is finite;
//  - the report prints twelve line ends and never "-nan";
// and for every angle that reduce_degrees gives NaN exactly for values that are not
// finite, and otherwise a value in [0, 360) equal, up to rounding, to the exact remainder.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mars_orbit/mars_elements.hpp"
#include "report.hpp"

namespace {

namespace text_io = mars_orbit::text_io;

constexpr double DAYS_PER_MILLENNIUM = 365250.0;

// Stops the run with a message: libFuzzer then saves the input that caused it.
[[noreturn]] void fail(const char* what, double x) {
    std::fprintf(stderr, "elements_fuzzer: %s for %a (%.17g)\n", what, x, x);
    std::abort();
}

void check(bool ok, const char* what, double x) {
    if (!ok) fail(what, x);
}

// True if angle is NaN or in [0, 360).
bool reduced_or_nan(double angle) {
    return std::isnan(angle) || (angle >= 0.0 && angle < 360.0);
}

text_io::output_stream report;

void check_elements(double jd) {
    mars_orbit::orbital_elements el;
    mars_orbit::mars_elements(el, jd);
    check(std::bit_cast<std::uint64_t>(el.epoch) == std::bit_cast<std::uint64_t>(jd),
          "epoch is not the date", jd);
    check(el.equinox == mars_orbit::J2000, "equinox is not J2000", jd);
    const double angles[] = {el.node, el.arg_perihelion, el.mean_anomaly, el.mean_longitude};
    for (const double angle : angles) check(reduced_or_nan(angle), "angle not in [0, 360)", jd);

    if (std::fabs(jd - mars_orbit::J2000) <= 80.0 * DAYS_PER_MILLENNIUM) {
        const double fields[] = {el.inclination,    el.node,          el.arg_perihelion,
                                 el.semimajor_axis, el.daily_motion,  el.eccentricity,
                                 el.mean_anomaly,   el.mean_longitude};
        for (const double field : fields) check(std::isfinite(field), "element not finite", jd);
    }

    // The report fits the output block many times over, so nothing is written to the
    // descriptor (-1): the text stays in the buffer to be checked.
    text_io::open_output(report, -1);
    text_io::write_report(report, el);
    check(report.error == 0, "the report did not fit its buffer", jd);
    const std::string_view text(report.buffer, report.used);
    std::size_t line_ends = 0;
    for (const char ch : text) line_ends += ch == '\n' ? 1 : 0;
    check(line_ends == 12, "the report does not have twelve line ends", jd);
    check(text.find("-nan") == std::string_view::npos, "the report prints -nan", jd);
}

void check_reduce(double x) {
    const double r = mars_orbit::reduce_degrees(x);
    if (!std::isfinite(x)) {
        check(std::isnan(r), "reduce_degrees of a value that is not finite is not NaN", x);
        return;
    }
    check(r >= 0.0 && r < 360.0, "reduce_degrees not in [0, 360)", x);
    // fmod is exact; adding 360 to a negative remainder rounds at most once.
    double exact = std::fmod(x, 360.0);
    if (exact < 0.0) exact += 360.0;
    double gap = std::fabs(r - exact);
    if (gap > 180.0) gap = 360.0 - gap;
    check(gap <= 1e-9, "reduce_degrees is not the remainder", x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + sizeof(double) <= size; i += sizeof(double)) {
        double x;
        std::memcpy(&x, data + i, sizeof x);
        check_elements(x);
        check_reduce(x);
        if (std::isfinite(x)) {
            check_elements(mars_orbit::J2000 + std::fmod(x, 110.0 * DAYS_PER_MILLENNIUM));
        }
    }
    return 0;
}
