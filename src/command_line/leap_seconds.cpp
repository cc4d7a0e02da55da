// The --leap-seconds file: an IETF leap-seconds.list table read line by line with bounded
// memory and a bounded read, each line judged by the sky library, the whole table put in
// use at the end.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::command_line {

namespace {

// Writes the entry as "YYYY-MM-01, TAI - UTC = S s".
std::string describe(const leap_second_entry& entry) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-01, TAI - UTC = %.0f s", entry.year, entry.month,
                  entry.seconds);
    return text;
}

}  // namespace

bool read_leap_seconds(input_stream& in, output_stream& out, std::string_view name,
                       std::string& error, double& expiry_jd_utc) {
    // Static storage: the entries of the longest table accepted, their line numbers, and
    // one line of the file with one character more, which tells a line too long.
    static leap_second_entry entries[leap_second_capacity];
    static unsigned long long lines[leap_second_capacity];
    static char line[leap_second_line_limit + 1];
    const std::string where = "leap-second file " + quoted(name);
    const auto at_line = [&where](unsigned long long number) {
        return where + ", line " + std::to_string(number) + ": ";
    };
    std::size_t count = 0;
    std::size_t length = 0;
    std::size_t bytes = 0;
    unsigned long long expiry_line = 0;
    double expiry = std::nan("");
    for (unsigned long long number = 1;
         text_io::read_line_at_most(in, line, sizeof line, length, out); ++number) {
        bytes += length + 1;
        if (bytes > leap_second_file_limit) {
            error = where + ": longer than " + std::to_string(leap_second_file_limit) +
                    " bytes, far more than a table of leap seconds";
            return false;
        }
        leap_second_entry entry{};
        bool has_entry = false;
        bool has_expiry = false;
        double jd = 0.0;
        const char* reason = read_leap_second_line(line, length, entry, has_entry);
        if (reason == nullptr) reason = read_leap_second_expiry(line, length, has_expiry, jd);
        if (reason != nullptr) {
            error = at_line(number) + reason;
            return false;
        }
        if (has_expiry) {
            if (expiry_line != 0) {
                error = at_line(number) + "a second expiry line ('#@'), after line " +
                        std::to_string(expiry_line);
                return false;
            }
            expiry_line = number;
            expiry = jd;
        }
        if (!has_entry) continue;
        if (count == leap_second_capacity) {
            error =
                at_line(number) + "more than " + std::to_string(leap_second_capacity) + " entries";
            return false;
        }
        lines[count] = number;
        entries[count++] = entry;
    }
    if (in.error != 0) {
        error = where + ": cannot be read: " + std::strerror(in.error);
        return false;
    }
    const leap_second_refusal refusal =
        use_leap_seconds(std::span<const leap_second_entry>(entries, count));
    if (refusal.reason != nullptr) {
        if (refusal.entry == no_leap_second_entry) {
            error = where + ": " + refusal.reason;
        } else {
            error = at_line(lines[refusal.entry]) + "(" + describe(entries[refusal.entry]) + ") " +
                    refusal.reason;
            if (refusal.before != no_leap_second_entry) {
                error += ", on line " + std::to_string(lines[refusal.before]) + " (" +
                         describe(entries[refusal.before]) + ")";
            }
            if (refusal.has_built_in) error += ": " + describe(refusal.built_in);
        }
        return false;
    }
    expiry_jd_utc = expiry;
    return true;
}

}  // namespace mars_orbit::command_line
