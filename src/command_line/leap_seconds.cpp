// The --leap-seconds file: an IETF leap-seconds.list table read line by line with bounded
// memory, each line judged by the sky library, the whole table put in use at the end.
#include <cstring>
#include <string>

#include "command_line.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::command_line {

bool read_leap_seconds(input_stream& in, output_stream& out, std::string_view name,
                       std::string& error) {
    // Static storage: the entries of the longest table accepted, and one line of it.
    static leap_second_entry entries[leap_second_capacity];
    static char line[leap_second_line_limit + 1];
    const std::string where = "leap-second file " + quoted(name);
    std::size_t count = 0;
    std::size_t length = 0;
    for (unsigned long long number = 1; text_io::read_line(in, line, sizeof line, length, out);
         ++number) {
        leap_second_entry entry{};
        bool has_entry = false;
        if (const char* reason = read_leap_second_line(line, length, entry, has_entry)) {
            error = where + ", line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (!has_entry) continue;
        if (count == leap_second_capacity) {
            error = where + ", line " + std::to_string(number) + ": more than " +
                    std::to_string(leap_second_capacity) + " entries";
            return false;
        }
        entries[count++] = entry;
    }
    if (in.error != 0) {
        error = where + ": cannot be read: " + std::strerror(in.error);
        return false;
    }
    if (const char* reason = use_leap_seconds(std::span<const leap_second_entry>(entries, count))) {
        error = where + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace mars_orbit::command_line
