// The program run with arguments: the command line read, the leap-second table put in
// use, the command line interpreted, then the table written to standard output from the
// DATEs, a range or standard input.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "command_line.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::command_line {

namespace {

// Static storage: the stream blocks are 64 KiB each.
input_stream standard_input;
output_stream standard_output;
input_stream leap_second_input;

// Returns the system clock as a UTC Julian date (NaN if it cannot be read): POSIX time
// counts no leap second, so it is UTC but during a leap second itself.
double clock_jd_utc() {
    constexpr double JD_OF_POSIX_EPOCH = 2440587.5;
    constexpr double SECONDS_PER_DAY = 86400.0;
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return NOT_A_NUMBER;
    return JD_OF_POSIX_EPOCH +
           (static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec)) /
               SECONDS_PER_DAY;
}

// Puts the table of the file at path in use and sets expiry to its expiry (NaN: none);
// false with error.
bool load_leap_seconds(std::string_view path, output_stream& out, std::string& error,
                       double& expiry) {
    const std::string name(path);
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open leap-second file " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    text_io::open_input(leap_second_input, fd);
    const bool ok = read_leap_seconds(leap_second_input, out, path, error, expiry);
    close(fd);
    return ok;
}

// White space around a DATE on a line of standard input.
bool is_blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The DATE of a line of standard input, gathered piece by piece: the text from its first
// character that is not blank, kept up to one character past the longest DATE, and the
// length up to its last character that is not blank, however long the line is.
struct input_date {
    char text[date_length_limit + 1];
    std::size_t seen;    // characters since the first that is not blank (0: none yet)
    std::size_t length;  // of those, up to and with the last that is not blank
};

// Adds the piece[0 .. size-1] of a line to the input_date at context.
void keep_date_piece(void* context, const char* piece, std::size_t size) {
    input_date& date = *static_cast<input_date*>(context);
    for (std::size_t i = 0; i < size; ++i) {
        const char ch = piece[i];
        const bool blank = is_blank(ch);
        if (blank && date.seen == 0) continue;
        if (date.seen < sizeof date.text) date.text[date.seen] = ch;
        ++date.seen;
        if (!blank) date.length = date.seen;
    }
}

// Writes the rows of the range (on the UTC clock with time_scale::utc), group by group,
// marking in notes what their sky met.
void write_range(output_stream& out, const table_format& table, const command_line_options& options,
                 row_notes& notes) {
    const bool on_clock = table.scale == time_scale::utc;
    const date_range& range = on_clock ? options.utc_range.clock : options.range;
    double dates[row_group];
    for (std::uint64_t start = 0; start < range.count && out.error == 0; start += row_group) {
        const std::uint64_t n = std::min<std::uint64_t>(row_group, range.count - start);
        std::size_t rows = n;
        if (on_clock) {
            rows = utc_range_rows(options.utc_range, start, n, dates);
        } else {
            for (std::uint64_t i = 0; i < n; ++i) dates[i] = range_date(range, start + i);
        }
        write_rows(out, table, std::span<const double>(dates, rows), &notes);
    }
}

// Writes the one-line message of a bad command line or DATE to standard error.
void report_error(const std::string& message) {
    std::fprintf(stderr, "mars_orbit: %s\nTry 'mars_orbit --help'.\n", message.c_str());
}

}  // namespace

bool write_rows_from_input(input_stream& in, output_stream& out, const table_format& table,
                           std::string& error, row_notes* notes) {
    double dates[row_group];
    std::size_t pending = 0;
    input_date line;
    for (unsigned long long number = 1;; ++number) {
        line.seen = 0;
        line.length = 0;
        const char* whole = nullptr;
        std::size_t size = 0;
        if (text_io::take_buffered_line(in, whole, size)) {
            keep_date_piece(&line, whole, size);
        } else {
            // The line is not all in the input block, so reading it may wait for a person
            // or another program: the rows so far go out first, whatever the block holds.
            write_rows(out, table, std::span<const double>(dates, pending), notes);
            pending = 0;
            if (!text_io::read_line_pieces(in, out, keep_date_piece, &line)) break;
        }
        if (out.error != 0) break;
        if (line.length == 0) continue;
        // A text longer than the limit is kept only in part, one character past it: enough
        // for parse_date_argument to refuse it by its length, and for its head in quotes.
        const std::string_view text(line.text, std::min(line.length, date_length_limit + 1));
        double jd = 0.0;
        if (const char* reason =
                parse_date_in_scale(text, table.calendar, table.scale, table.now_jd_utc, jd)) {
            write_rows(out, table, std::span<const double>(dates, pending), notes);
            error = "standard input, line " + std::to_string(number) + ": bad DATE " +
                    quoted(text) + ": " + reason;
            return false;
        }
        dates[pending++] = jd;
        if (pending == row_group) {
            write_rows(out, table, std::span<const double>(dates, pending), notes);
            pending = 0;
        }
    }
    write_rows(out, table, std::span<const double>(dates, pending), notes);
    return true;
}

int run(int argc, char** argv) {
    // A failed write is seen as EPIPE rather than as a death in the middle of a write, so
    // that the end is the program's choice.
    std::signal(SIGPIPE, SIG_IGN);
    command_line_arguments arguments;
    command_line_options options;
    std::string error;
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    const double now = clock_jd_utc();
    output_stream& out = standard_output;
    text_io::open_output(out, STDOUT_FILENO);
    // A newer leap-second table is in use before any UTC date is read.
    double expiry = NOT_A_NUMBER;
    if (!read_command_line(args, arguments, error) ||
        (!arguments.leap_seconds.empty() && arguments.action == command::table &&
         !load_leap_seconds(arguments.leap_seconds, out, error, expiry)) ||
        !interpret_command_line(arguments, options, error, now)) {
        report_error(error);
        return 2;
    }
    options.table.leap_seconds_file = options.leap_seconds;
    if (!std::isnan(expiry)) tt_from_utc(expiry, options.table.leap_seconds_expiry_tt);
    // The file vouches for UTC, and so for UT1 as UTC, up to its expiry.
    use_leap_second_expiry(expiry);
    bool input_ok = true;
    row_notes notes;
    if (options.action == command::help) {
        write_help(out);
    } else if (options.action == command::events) {
        if (write_events(out, options, &notes) == event_search_status::incomplete) {
            text_io::flush_output(out);
            std::fprintf(stderr,
                         "mars_orbit: some events of the sky could not be placed on the apparent "
                         "places, and the listing lacks them\n");
        }
    } else if (options.action == command::version) {
        write_version(out);
    } else {
        write_table_start(out, options.table);
        switch (options.source) {
            case date_source::arguments:
                write_rows(out, options.table, options.dates, &notes);
                break;
            case date_source::range:
                write_range(out, options.table, options, notes);
                break;
            case date_source::standard_input:
                text_io::open_input(standard_input, STDIN_FILENO);
                input_ok = write_rows_from_input(standard_input, out, options.table, error, &notes);
                break;
        }
    }
    // What the rows' sky met, once, after the rows that met it.
    if (const std::string text = notes_text(notes); !text.empty()) {
        text_io::flush_output(out);
        std::fputs(text.c_str(), stderr);
    }
    if (const int status = text_io::standard_streams_status(out, standard_input); status != 0) {
        return status;
    }
    if (!input_ok) {
        report_error(error);
        return 2;
    }
    return 0;
}

}  // namespace mars_orbit::command_line
