// The ten-line report of the elements: the labels copied and each number formatted with
// its decimals fixed at compile time, straight into the output block.
#include "report.hpp"

#include <cstring>

#include "fixed_format.hpp"

namespace mars_orbit::text_io {

namespace {

// Copies a string literal without its terminating NUL to p and returns the end.
template <std::size_t N>
char* copy_literal(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + (N - 1);
}

// The report's text around its numbers, each piece up to the next number. Labels are
// padded to 15 columns.
constexpr const char epoch_label[] = "\nMars, epoch ";
constexpr const char inclination_label[] = ", equinox J2000.0\nInclination    ";
constexpr const char node_label[] = "\nNode           ";
constexpr const char perihelion_label[] = "\nPerihelion     ";
constexpr const char arg_perihelion_label[] = "\nArg perihelion ";
constexpr const char semimajor_axis_label[] = "\nSemimajor axis ";
constexpr const char daily_motion_label[] = "\nDaily motion   ";
constexpr const char eccentricity_label[] = "\nEccentricity   ";
constexpr const char mean_anomaly_label[] = "\nMean anomaly   ";
constexpr const char mean_longitude_label[] = "\nMean longitude ";
constexpr const char report_end[] = "\n\n";

// The longest report: the text, and each number at its longest for its decimals.
constexpr std::size_t report_capacity =
    sizeof epoch_label + sizeof inclination_label + sizeof node_label + sizeof perihelion_label +
    sizeof arg_perihelion_label + sizeof semimajor_axis_label + sizeof daily_motion_label +
    sizeof eccentricity_label + sizeof mean_anomaly_label + sizeof mean_longitude_label +
    sizeof report_end + format_fixed_size(3) + 3 * format_fixed_size(4) + 4 * format_fixed_size(5) +
    3 * format_fixed_size(7);

// Copies label to p, then value with D decimals, and returns the end.
template <int D, std::size_t N>
char* put_field(char* p, const char (&label)[N], double value) {
    return format_fixed<D>(copy_literal(p, label), value);
}

// Copies label_x to p, then x with DX decimals, label_y and y with DY decimals, and
// returns the end.
template <int DX, int DY, std::size_t NX, std::size_t NY>
char* put_fields(char* p, const char (&label_x)[NX], double x, const char (&label_y)[NY],
                 double y) {
    return format_fixed_pair<DX, DY>(copy_literal(p, label_x), x, label_y, y);
}

// Writes the report of el from p, which has report_capacity bytes of room, and returns
// its end.
char* render_report(char* p, const orbital_elements& el) {
    p = put_field<3>(p, epoch_label, el.epoch);
    // Two numbers at a time, where both have at most eight digits.
    p = put_fields<5, 4>(p, inclination_label, el.inclination, node_label, el.node);
    // The perihelion is node + argument of perihelion, deliberately not reduced again,
    // so it lies in [0, 720).
    p = put_fields<4, 5>(p, perihelion_label, el.node + el.arg_perihelion, arg_perihelion_label,
                         el.arg_perihelion);
    p = put_fields<7, 7>(p, semimajor_axis_label, el.semimajor_axis, daily_motion_label,
                         el.daily_motion);
    p = put_fields<7, 5>(p, eccentricity_label, el.eccentricity, mean_anomaly_label,
                         el.mean_anomaly);
    p = put_field<5>(p, mean_longitude_label, el.mean_longitude);
    return copy_literal(p, report_end);
}

}  // namespace

void write_report(output_stream& out, const orbital_elements& el) {
    if (sizeof out.buffer - out.used >= report_capacity) {
        // The usual case: straight into the block.
        char* const first = out.buffer + out.used;
        out.used += static_cast<std::size_t>(render_report(first, el) - first);
        return;
    }
    char text[report_capacity];
    const char* const end = render_report(text, el);
    put_text(out, text, static_cast<std::size_t>(end - text));
}

}  // namespace mars_orbit::text_io
