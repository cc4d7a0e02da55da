// The options of the command line: one table that both the parser and --help read, so
// that the help cannot drift from what is accepted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "command_line.hpp"
#include "number_grammar.hpp"

#ifndef MARS_ORBIT_VERSION
#error "MARS_ORBIT_VERSION must be defined by the build (the project version)"
#endif

namespace mars_orbit::command_line {

namespace {

// What an option does.
enum class option_id : unsigned char {
    // The order of the ids carries no meaning: they are case labels for read_command_line and
    // parse_choice, while a repeated option is detected by its position in OPTIONS. A new id needs
    // an entry in OPTIONS to be reachable and a case in the switch of read_command_line to have an
    // effect.
    calendar,
    scale,
    format,
    columns,
    mars_longitude,
    mars_site,
    sol_epoch,
    site,
    pressure,
    temperature,
    dut1,
    leap_seconds,
    events,
    solar_longitudes,
    conjunction_elongation,
    from,
    to,
    step,
    help,
    version,
    end_of_options,
};

// One option: its name, the name of its value (empty if it takes none) or its choices
// (the words it accepts, in the order of the enum they select), and its help text, whose
// line breaks are indented in --help.
struct option_info {
    option_id id;
    std::string_view name;
    // An option takes a value when this or choices is non-empty. With both empty, "--name=value"
    // is an error and the argument after the option is read on its own.
    std::string_view value;
    // A view of one of the static arrays below. The position of a word is the number of the
    // enumerator it selects, so a word may not be moved without moving its enumerator.
    std::span<const std::string_view> choices;
    std::string_view help;
};

// Choices, in the order of calendar_system, time_scale and output_format.
constexpr std::string_view CALENDARS[] = {"mixed", "gregorian"};
constexpr std::string_view SCALES[] = {"tt", "ut", "utc"};
constexpr std::string_view FORMATS[] = {"text", "csv", "json", "table"};
// parse_choice casts the index of a word straight to the enum, so the last word of each array must
// have the number of the last enumerator: "utc" is at index 2 and time_scale::utc must be 2. An
// enumerator inserted before it changes that number and stops the build here.
static_assert(static_cast<int>(calendar_system::gregorian) == 1);
static_assert(static_cast<int>(time_scale::utc) == 2);
static_assert(static_cast<int>(output_format::table) == 3);

// clang-format off
constexpr option_info OPTIONS[] = {
    {option_id::calendar, "--calendar", "", CALENDARS,
     "calendar of DATEs and date columns (default\n"
     "mixed): mixed is the Julian calendar up to\n"
     "1582-10-04 and the Gregorian from 1582-10-15;\n"
     "gregorian is the proleptic Gregorian calendar"},
    {option_id::scale,    "--scale",    "", SCALES,
     "time scale of every DATE (default tt): tt is\n"
     "Terrestrial Time, the theory's own; ut is\n"
     "Universal Time, taken to TT by delta T; utc\n"
     "is UTC, to TT by the leap seconds (from 1960;\n"
     "23:59:60.xxx on the days of a leap second)"},
    {option_id::format,   "--format",   "", FORMATS,
     "text: the console's block per date (default);\n"
     "csv: a header line, then a row per date;\n"
     "json: one JSON object per date and line;\n"
     "table: aligned columns for people, under their\n"
     "names and units, RA in h m s and Dec in d m s,\n"
     "rounded within each column's range (a clock\n"
     "never reads 24, an angle never 360)"},
    {option_id::columns,  "--columns",  "LIST", {},
     "the columns for csv, json and table, comma-\n"
     "separated, in that order; 'all' is every column\n"
     "(the local solar times only with\n"
     "--mars-longitude, those of a site only with\n"
     "--site)"},
    {option_id::mars_longitude, "--mars-longitude", "LON", {},
     "planetocentric east longitude on Mars\n"
     "(degrees, -360 to 360) of the columns\n"
     "local_mean_solar_time and local_true_solar_time,\n"
     "which need it, and of the sols; with a suffix E\n"
     "or W, east or west (222.6W is 137.4E)"},
    {option_id::mars_site, "--mars-site", "LAT,LON", {},
     "a site on Mars for solar_elevation_mars,\n"
     "solar_azimuth_mars and the events mars_sunrise,\n"
     "mars_sunset and mars_noon: latitude (degrees,\n"
     "north +) planetocentric, or planetographic with\n"
     "the suffix g; longitude as --mars-longitude,\n"
     "which it stands for"},
    {option_id::sol_epoch, "--sol-epoch", "DATE", {},
     "the instant of a landing, whose sol at\n"
     "--mars-longitude is sol 0 of the column\n"
     "local_sol (in --scale and --calendar)"},
    {option_id::site,     "--site",     "LAT,LON[,HEIGHT]", {},
     "the place of the site columns: geodetic\n"
     "latitude (north +) and longitude (east +) in\n"
     "degrees, height in metres on WGS84 (default 0);\n"
     "blanks may follow the commas"},
    {option_id::pressure, "--pressure", "HPA", {},
     "the site's air pressure for altitude_refracted\n"
     "(hPa, 0 to 2000; default 1010 hPa scaled to\n"
     "the height by the US Standard Atmosphere 1976)"},
    {option_id::temperature, "--temperature", "C", {},
     "the site's air temperature for\n"
     "altitude_refracted (degrees C, -100 to 100;\n"
     "default 10)"},
    {option_id::dut1,     "--dut1",     "SECONDS", {},
     "UT1 - UTC (s, -1 to 1, as the IERS publishes\n"
     "it) for the Earth's rotation at the site, where\n"
     "UT1 is taken from UTC (default 0)"},
    {option_id::leap_seconds, "--leap-seconds", "FILE", {},
     "a newer leap-second table for utc, in IETF\n"
     "leap-seconds.list form, for the one built in:\n"
     "it must repeat the built-in table's entries\n"
     "(to 2017) and go on by steps of one second;\n"
     "a row past its expiry ('#@') is warned of once"},
    {option_id::events,   "--events",   "LIST", {},
     "instead of rows at dates, the events of LIST\n"
     "(comma-separated names, or 'all'; Events below)\n"
     "from --from to --to, in time order: the date,\n"
     "the event and its value, then any --columns at\n"
     "its instant"},
    {option_id::solar_longitudes, "--solar-longitudes", "LIST", {},
     "the angles of Ls (degrees, 0 to 360) at which\n"
     "the event solar_longitude is listed (default\n"
     "every 30): comma-separated numbers, or A:B:S\n"
     "for A, A + S, ... up to B (B excluded)"},
    {option_id::conjunction_elongation, "--conjunction-elongation", "DEG", {},
     "the elongation from the Sun (degrees, above 0,\n"
     "at most 20; default 3) below which the events\n"
     "solar_conjunction_begins and _ends count a\n"
     "solar conjunction"},
    {option_id::from,     "--from",     "DATE", {}, "first date of a range, or of the events"},
    {option_id::to,       "--to",       "DATE", {},
     "last date of a range: a row may pass it by the\n"
     "rounding that --step allows, no more"},
    {option_id::step,     "--step",     "STEP", {},
     "step of a range: days, or a number with unit\n"
     "d, h, m (minutes), s or sol (6h, 30m, 1sol, a\n"
     "sol being 1.0274912517 d); the rows are\n"
     "the doubles nearest FROM + i STEP, i = 0, 1, ...\n"
     "that do not pass TO by more than 1e-9 of a step\n"
     "and the rounding of the dates to doubles (a few\n"
     "units in the last place of the larger end, at\n"
     "most half a step), so TO is a row when it is a\n"
     "whole number of steps on; at most 1e12 rows,\n"
     "and a step with which two rows would be the\n"
     "same double is an error. With --scale utc,\n"
     "FROM + i STEP is read on the UTC clock (days of\n"
     "86400 s): 6h gives 00:00, 06:00, 12:00, ... on\n"
     "the day of a leap second too, whose interval\n"
     "is 1 s longer; a reading that a negative step\n"
     "removes is no row"},
    {option_id::help,     "--help",     "", {}, "print this help and exit"},
    {option_id::version,  "--version",  "", {}, "print the version and exit"},
    {option_id::end_of_options, "--",   "", {}, "every argument after it is a DATE"},
};
// clang-format on

// The years each kind of event is searched in (events.hpp: orbit_event_limit and
// sky_event_limit from J2000), for the errors and --help.
constexpr char EVENT_YEARS[] =
    "the orbit's and the seasons' events (perihelion to descending_node, "
    "northern_spring_equinox to northern_winter_solstice) within 20000 years of J2000, the "
    "years -18000 to 22000, where the orbit stays like Mars's; the sky's (opposition to "
    "retrograde_ends, moon_conjunction) within 10000 years, the years -8000 to 12000, where "
    "ERFA gives the Earth";
// Ties the years written out in EVENT_YEARS to the limits in days that the search uses: 20000 x
// 365.25 = 7305000 and 10000 x 365.25 = 3652500. Changing a limit without the text fails to
// compile.
static_assert(orbit_event_limit == 20000.0 * 365.25 && sky_event_limit == 10000.0 * 365.25);

// The usage and the text around the tables of --help.
constexpr char USAGE[] =
    "Usage: mars_orbit                        the console: Julian dates at a prompt\n"
    "       mars_orbit [OPTIONS] DATE...      a row (or block) per DATE\n"
    "       mars_orbit [OPTIONS] --from DATE --to DATE --step STEP\n"
    "       mars_orbit [OPTIONS] -            DATEs from standard input, one per line\n"
    "       mars_orbit [OPTIONS] --events LIST --from DATE --to DATE\n"
    "       mars_orbit --help | --version\n"
    "\n"
    "Heliocentric orbital elements of Mars, ecliptic and equinox J2000.0, and\n"
    "quantities derived from them, from a semi-analytic theory, as a table.\n"
    "\n"
    "DATE is a Julian date (2451545, 2451545.25, -1000.5, 2.4515455e6) or a calendar\n"
    "date YYYY-MM-DD, optionally followed by Thh:mm, Thh:mm:ss or Thh:mm:ss.fff\n"
    "(2025-03-01, 2025-03-01T06:30), the seconds with any number of decimals (below\n"
    "60 as written; the instant is rounded). The year is astronomical (0 is 1 BC,\n"
    "-0100 is 101 BC), with an optional sign; the other fields have two digits. A\n"
    "date that does not exist is an error. An argument that begins with '-' and a\n"
    "digit or a decimal point (-1000.5, -.5) is a DATE. A DATE has at most 1024\n"
    "characters. 'now' is the system clock, read as UTC (in UT, as it reads). With\n"
    "--scale utc a DATE is UTC (from 1960 to ERFA's calendar's end, 999999999.5),\n"
    "and 23:59:60.xxx is the leap second of a day that has one; a day's last minute\n"
    "has 60 s and the day's step of UTC (1960-1971: 23:59:60.05 on 1964-03-31\n"
    "exists, 23:59:59.95 on 1968-01-31 does not).\n"
    "With '-', each line holds a DATE, read as an argument is, with any blanks\n"
    "around it ignored; lines of blanks alone are skipped, and so is a UTF-8\n"
    "byte-order mark at the very start of the input. Each option is given at most\n"
    "once: one given twice is an error.\n"
    "\n"
    "Options:\n";

constexpr char COLUMNS_TITLE[] =
    "\nColumns: name, unit, meaning. Dates are in the --calendar (UTC's in the\n"
    "Gregorian); longitude .. osculating_period are heliocentric, ecliptic and\n"
    "equinox J2000.0; x_geocentric_icrs .. vz_geocentric_icrs are geometric, from\n"
    "the Earth's centre, ICRS; ra .. moon_separation are geocentric (the Earth,\n"
    "precession-nutation, aberration and light deflection by ERFA); those of a\n"
    "site need --site; event and value come with --events.\n";

// Printed last by write_help. Besides the exit status it holds the notes on number format, time
// scales and accuracy, and the examples; the leading line break sets it off from the list of
// default columns.
constexpr char EXIT_STATUS[] =
    "\nNumbers in csv and json are in std::to_chars's shortest round-trip form: the\n"
    "fewest characters that read back as the same double, fixed or with an exponent,\n"
    "fixed on a tie (a large whole number shows its exact value in full, as in\n"
    "22497404324827447296). Dates are rounded to the millisecond (23:59:59.9999 is\n"
    "written as 00:00:00.000 of the next day). A value that is not finite, and a\n"
    "date beyond +-1e9 years, is empty in csv (\"\" when it is the row's only field,\n"
    "so that the row is not an empty line) and null in json.\n"
    "\n"
    "Dates in UT and the jd_ut, date_ut and delta_t columns use delta T observed\n"
    "from 1962-01-01 to 2022-11-22 (the IERS EOP 14 C04 UT1 - UTC and the leap\n"
    "seconds), UT1 taken as UTC to 2027-01-01, and outside the model of Espenak and\n"
    "Meeus (2006), joined without a jump; the model is uncertain by minutes before\n"
    "1600 and centuries ahead. It jumps forward at some boundaries of its segments\n"
    "(0.05 s at 1860, less at 1920, 1941 and 1961): a TT inside such a jump has no\n"
    "UT with UT + delta T = TT, and jd_ut is then the UT of the boundary.\n"
    "\n"
    "Time on Mars: Ls, the subsolar point and the equation of time come from the\n"
    "theory's orbit and the IAU 2009 pole of Mars; MSD, MTC and the local solar\n"
    "times are those of Allison and McEwen (2000), and the Mars Years those of\n"
    "Clancy et al. (2000), counted from MY -5000 to 5000 (empty beyond). Longitudes\n"
    "on Mars are planetocentric and east.\n"
    "\n"
    "UTC is TT - 32.184 s - the leap seconds of ERFA's table (or --leap-seconds),\n"
    "with the published rates of 1960-1971; after the table's last entry no new leap\n"
    "second is assumed. The Earth's rotation for a site is UT1, taken as UTC (they\n"
    "differ by under 0.9 s): with --scale utc the UTC given, with tt the UTC of the\n"
    "instant from 1960 to the end of the leap-second table (2027 with ERFA 2.0.0's,\n"
    "or a --leap-seconds file's expiry) and the UT of delta T outside, with ut the UT\n"
    "given.\n"
    "Refraction (altitude_refracted) is Saemundsson's, scaled to --pressure and\n"
    "--temperature (default 10 C, and 1010 hPa scaled to the site's height by the\n"
    "US Standard Atmosphere 1976).\n"
    "The accuracy of the astrometric place, measured against VSOP87B's Mars at random\n"
    "dates and at every closest approach of 1900-2100 and 1000-3000: doc/sky.md,\n"
    "Accuracy of the sky. ERFA's Earth is fitted to DE405 over 1900-2100.\n"
    "A date outside 1900-2100 brings a warning of the sky's accuracy there; beyond\n"
    "10000 years from J2000 (the years -8000 to 12000) the sky's columns are empty.\n"
    "\n"
    "Exit status: 0 on success, 1 if standard input cannot be read or standard\n"
    "output cannot be written, 2 for a bad command line or a bad DATE.\n"
    "\n"
    "Examples:\n"
    "  mars_orbit 2025-03-01\n"
    "  mars_orbit --format csv --from 2025-01-01 --to 2025-12-31 --step 1d > mars.csv\n"
    "  mars_orbit --format json --scale ut --columns date_ut,x,y,z 2025-03-01T06:30\n"
    "  mars_orbit --format csv --columns jd_tt,longitude,latitude - < dates.txt\n"
    "  mars_orbit --format csv --columns date_tt,solar_longitude,mars_year 2025-03-01\n"
    "  mars_orbit --format json --mars-longitude 137.4 \\\n"
    "      --columns local_mean_solar_time,local_true_solar_time 2025-03-01T06:30\n"
    "  mars_orbit --format table --scale utc --site 48.85,2.35 \\\n"
    "      --columns date_utc,ra,dec,magnitude,altitude,azimuth \\\n"
    "      --from 2027-01-01 --to 2027-12-31 --step 7d\n";

// Width of the option column of --help, and the indent of its help lines; the widest
// line of --help.
constexpr std::size_t OPTION_WIDTH = 30;
constexpr std::size_t HELP_WIDTH = 80;

// The `value` shown for an option: its value name, or its choices joined by '|'.
std::string value_text(const option_info& option) {
    // An option that takes no value yields an empty string here, which write_help uses to leave
    // out the separating blank. Choices read as "tt|ut|utc", both in --help and in the error for a
    // missing value.
    if (option.choices.empty()) return std::string(option.value);
    std::string text;
    for (const std::string_view choice : option.choices) {
        if (!text.empty()) text += '|';
        text += choice;
    }
    return text;
}

// Returns text broken at blanks into lines of at most HELP_WIDTH - 1 characters (a word
// longer than that on a line of its own), each ended by a line break.
std::string wrapped(std::string_view text) {
    std::string out;
    std::size_t line_start = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the blank that would join the word to the line: with 70 characters on the line,
        // a word of 8 gives 79 and stays, one of 9 gives 80 and moves down. The first test keeps a
        // word at the start of a line from causing an empty line, however long it is. A line break
        // at the very start of text counts as a character of the first word.
        if (out.size() > line_start && out.size() - line_start + 1 + word.size() >= HELP_WIDTH) {
            out += '\n';
            line_start = out.size();
        } else if (out.size() > line_start) {
            out += ' ';
        }
        out += word;
        // Steps over the blank. After the last word end is text.size(), so start passes the size
        // and the loop ends.
        start = end + 1;
    }
    return out + '\n';
}

// Returns the entry of the option called name, or nullptr.
const option_info* find_option(std::string_view name) {
    // The whole name must match, as there are no abbreviations. The pointer returned is into
    // OPTIONS itself, which read_command_line relies on when it subtracts OPTIONS to get an index.
    for (const option_info& option : OPTIONS) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Calls take(name) for each comma-separated name of list, in order (an empty one
// included), until one returns false. Returns whether every call returned true.
template <class Take>
bool each_name(std::string_view list, Take take) {
    // The loop has no end condition, because the last name is the one with no comma after it. An
    // empty list therefore gives one call with an empty name, and "a," gives "a" and then an empty
    // name, which is how the callers come to see and reject stray commas.
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view name = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!take(name)) return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// Reads the comma-separated list of column names into table. Returns false with error.
// 'all' is every column that table can have: those of a site only with a site.
bool parse_columns(std::string_view list, table_format& table, std::string& error) {
    // The list replaces the columns the table held before, rather than adding to them.
    table.columns_used = 0;
    bool used[column_count] = {};
    return each_name(list, [&](std::string_view name) {
        const column_info* found = nullptr;
        for (const column_info& c : column_table) {
            if (c.name == name) found = &c;
        }
        // An empty name also matches no column, so it is tested before the unknown-column error to
        // get a message of its own.
        if (name.empty()) {
            error = "empty column name in --columns " + quoted(list);
            return false;
        }
        if (name != "all" && found == nullptr) {
            error = "unknown column " + quoted(name) + " in --columns (--help lists them)";
            return false;
        }
        // One loop serves both forms. For a single name the first test lets only the index of
        // found through; for 'all' the columns are added in the order of column_table. The used
        // flags apply to both, so "x,all" fails at x when 'all' reaches it again, and no column
        // can enter the table twice.
        for (std::size_t index = 0; index < column_count; ++index) {
            const column_info& c = column_table[index];
            if (name != "all" && &c != found) continue;
            // Only 'all' skips the site columns silently. A site column that is named passes here
            // and is refused by interpret_columns, which can say which option it needs.
            if (name == "all" && !table.has_site && rows::needs_site(c.group)) continue;
            // The event's own columns come first in a listing of events, and nowhere else.
            if (name == "all" && c.group == column_group::event) continue;
            if (used[index]) {
                error = "column " + quoted(c.name) + " given twice in --columns";
                return false;
            }
            used[index] = true;
            table.columns[table.columns_used++] = column(index);
        }
        return true;
    });
}

// Reads value as --mars-longitude: a number in the DATE's number grammar, the whole text,
// from -360 to 360 degrees. Returns false with error.
bool parse_mars_longitude(std::string_view value, double& longitude, std::string& error) {
    if (!read_mars_longitude(value, longitude)) {
        error = "bad value " + quoted(value) +
                " for --mars-longitude: expected a planetocentric longitude in degrees, -360 "
                "to 360, east, or with the suffix E or W";
        return false;
    }
    return true;
}

// Reads value as --mars-site: LAT[g],LON[E|W]. Returns false with error.
bool parse_mars_site(std::string_view value, mars_site& site, std::string& error) {
    // Without a comma, substr(0, npos) takes the whole text as the latitude and the longitude
    // stays an empty view.
    const std::size_t comma = value.find(',');
    std::string_view latitude = value.substr(0, comma);
    const std::string_view longitude =
        comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    const bool planetographic = !latitude.empty() && latitude.back() == 'g';
    // The suffix c is accepted and means the same as no suffix, planetocentric; only g leads to a
    // conversion below. A suffix on its own, as in "g,10", leaves an empty latitude, which the
    // next check refuses.
    if (planetographic || (!latitude.empty() && latitude.back() == 'c')) {
        latitude.remove_suffix(1);
    }
    double lat = 0.0;
    double lon = 0.0;
    // The number must take up the whole text: scan_date has to report as many characters as were
    // passed. A leading blank or tab is refused explicitly, and the emptiness test has to come
    // first because latitude[0] may not be read on an empty view.
    const bool read =
        !latitude.empty() && latitude[0] != ' ' && latitude[0] != '\t' &&
        text_io::scan_date(latitude.data(), latitude.size(), lat) == latitude.size() &&
        read_mars_longitude(longitude, lon);
    // Written as a negated range so that a NaN, for which every comparison is false, is refused as
    // well.
    if (!read || !(lat >= -90.0 && lat <= 90.0)) {
        error = "bad value " + quoted(value) +
                " for --mars-site: expected LAT,LON: a latitude in degrees, -90 to 90, "
                "planetocentric or planetographic with the suffix g, and a longitude as "
                "--mars-longitude takes it";
        return false;
    }
    // The site is written only once both parts have been read, so a failure leaves it as it was.
    // From here on the latitude is planetocentric in either case.
    site = {planetographic ? planetocentric_latitude(lat) : lat, lon};
    return true;
}

// The local solar times need --mars-longitude, the sols of a mission --sol-epoch too, the
// Sun at a site on Mars --mars-site: without them, 'all' leaves them out of table's
// columns, and a list that names one is an error. Returns false with error.
bool check_mars_longitude(table_format& table, bool every_column, std::string& error) {
    // NaN in mars_longitude and in sol_epoch stands for "not given". interpret_command_line also
    // fills mars_longitude from --mars-site before this runs, so a site on Mars satisfies the
    // local solar times too.
    const bool longitude = !std::isnan(table.mars_longitude);
    // The columns are compacted in place: kept never exceeds i, so a write cannot overtake the
    // reading. With three columns of which the second is dropped, the third moves to index 1 and
    // kept ends at 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        const column_info& c = info(table.columns[i]);
        const char* needs = nullptr;
        // A sol of the mission needs both a longitude and an epoch. The longitude is tested first,
        // so with both missing the error names --mars-longitude, and the epoch is reported only
        // once a longitude is there.
        if ((c.group == column_group::mars_local || c.group == column_group::mission_sol) &&
            !longitude) {
            needs = " needs --mars-longitude LON";
        } else if (c.group == column_group::mission_sol && std::isnan(table.sol_epoch)) {
            needs = " needs --sol-epoch DATE";
        } else if (c.group == column_group::mars_site && !table.has_mars_site) {
            needs = " needs --mars-site LAT,LON";
        }
        if (needs == nullptr) {
            table.columns[kept++] = table.columns[i];
        } else if (!every_column) {
            error = "column " + quoted(c.name) + needs;
            return false;
        }
    }
    table.columns_used = kept;
    return true;
}

// Sets the choice option's field from value. Returns false with error.
bool parse_choice(const option_info& option, std::string_view value, table_format& table,
                  std::string& error) {
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        if (option.choices[i] != value) continue;
        // The narrow type is required: a scoped enum may be brace-initialised from an integer only
        // without narrowing, which a std::size_t would not satisfy. For "utc", i is 2 and the
        // scale becomes time_scale{2}.
        const auto choice = static_cast<unsigned char>(i);
        if (option.id == option_id::calendar) table.calendar = calendar_system{choice};
        if (option.id == option_id::scale) table.scale = time_scale{choice};
        if (option.id == option_id::format) table.format = output_format{choice};
        return true;
    }
    std::string expected;
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        // The last word is joined by "or" and the earlier ones by commas: "mixed or gregorian",
        // "tt, ut or utc".
        if (i > 0) expected += i + 1 == option.choices.size() ? " or " : ", ";
        expected += option.choices[i];
    }
    error = "bad value " + quoted(value) + " for " + std::string(option.name) + ": expected " +
            expected;
    return false;
}

// Whether the argument is an option (or '--'): it begins with '-' and is neither '-'
// alone nor a negative number ('-' and a digit or a decimal point).
bool is_option(std::string_view arg) {
    // The length test comes first, so that arg[1] exists when it is read and '-' alone is no
    // option. "-1000.5" and "-.5" are left as DATEs, while "-x" counts as an option and then fails
    // as an unknown one.
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

}  // namespace

namespace {

// The characters beyond ASCII that a message shows as bytes: the controls, and those
// that are invisible, break the line or reorder the text after them (the format
// characters: soft hyphen, zero-width spaces and joiners, direction marks, line and
// paragraph separators, the byte-order mark, ...). First and last of each range.
constexpr char32_t unshown[][2] = {
    {0x0080, 0x009f}, {0x00ad, 0x00ad}, {0x061c, 0x061c}, {0x180e, 0x180e}, {0x200b, 0x200f},
    {0x2028, 0x202e}, {0x2060, 0x206f}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb},
};

// Returns the length (2 to 4 bytes) of the UTF-8 sequence at text[at] if it is one that a
// message may show as it is: well formed (no overlong form, no surrogate, at most
// U+10FFFF) and none of unshown. Else 0.
std::size_t shown_sequence(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 0;
    char32_t code = 0;
    // The lead byte gives the length and the top bits of the code point. 0xc0 and 0xc1 are left
    // out because they could only start overlong forms, and leads above 0xf4 because they lie
    // beyond U+10FFFF. A continuation byte in the lead position falls to the last branch and
    // returns 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        size = 2;
        code = lead & 0x1fU;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        size = 3;
        code = lead & 0x0fU;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        size = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not shown. The caller passes at below
    // text.size(), so the subtraction cannot wrap.
    if (text.size() - at < size) return 0;
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0U) != 0x80U) return 0;
        // Each continuation byte adds six bits. For e2 80 8b the code goes from 0x2 to 0x80 to
        // 0x200b, a zero-width space, which the table unshown then turns down.
        code = (code << 6U) | (next & 0x3fU);
    }
    // The smallest code point that needs a sequence of the given length, indexed by size; entries
    // 0 and 1 are fillers. It catches the overlong forms the lead byte alone does not reveal: e0
    // 80 80 decodes to 0, below 0x800.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[size] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    for (const auto& range : unshown) {
        if (code >= range[0] && code <= range[1]) return 0;
    }
    return size;
}

}  // namespace

// Returns text in single quotes for an error message, with whatever could disturb a terminal or
// mislead a reader written as \xhh, byte by byte. The quote and the backslash are escaped too, so
// the end of the quotation and a real escape stay unambiguous. After 60 characters the rest is
// replaced by "...". The limit counts a UTF-8 sequence or an escaped byte as one, so the result
// can be longer than 60 bytes.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string q = "'";
    std::size_t i = 0;
    for (std::size_t shown = 0; i < text.size() && shown < longest; ++shown) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // Only bytes above 0x7f are tried as UTF-8. When the sequence is refused, size is 0 and
        // the byte falls into the escape branch, which advances by a single byte; the following
        // bytes are then judged afresh. A zero-width space thus comes out as \xe2\x80\x8b, while a
        // well-formed letter such as c3 a9 is copied whole.
        if (const std::size_t size = ch > 0x7f ? shown_sequence(text, i) : 0; size != 0) {
            q.append(text.substr(i, size));
            i += size;
        } else if (ch < 0x20 || ch > 0x7e || ch == '\\' || ch == '\'') {
            constexpr char hex[] = "0123456789abcdef";
            q += "\\x";
            q += hex[ch >> 4U];
            q += hex[ch & 0xfU];
            ++i;
        } else {
            q += static_cast<char>(ch);
            ++i;
        }
    }
    // Text left over here means that the loop stopped at the limit, not at the end.
    if (i < text.size()) q += "...";
    return q + "'";
}

namespace {

// Reads text, the value of option (--from or --to), as a DATE in the table's calendar and
// scale into date. Returns false with error.
bool parse_end(const char* option, std::string_view text, const table_format& table,
               double now_jd_utc, double& date, std::string& error) {
    // The reason is null on success. The date stays in the table's scale: parse_events converts it
    // to TT itself, while interpret_range passes it on as it is.
    if (const char* reason =
            parse_date_in_scale(text, table.calendar, table.scale, now_jd_utc, date)) {
        error = "bad DATE " + quoted(text) + " for " + option + ": " + reason;
        return false;
    }
    return true;
}

// Reads the comma-separated list of event names (or 'all') into kinds, by the rule of
// event_set_named. Returns false with error.
bool parse_event_list(std::string_view list, event_set& kinds, std::string& error) {
    // The names are collected first because event_set_named judges the list as a whole and reports
    // the offender by its index in bad. They are views into list, so nothing is copied.
    std::vector<std::string_view> names;
    each_name(list, [&names](std::string_view name) {
        names.push_back(name);
        return true;
    });
    std::size_t bad = 0;
    switch (event_set_named(names, kinds, bad, true)) {
        case event_names_status::done:
            return true;
        case event_names_status::repeated:
            // A repeated 'all' and a repeated single name need different wording, since with 'all'
            // the clash is with kinds named earlier in the list.
            error = names[bad] == "all"
                        ? "'all' in --events " + quoted(list) + " names again kinds named before it"
                        : "event " + quoted(names[bad]) + " named twice in --events " +
                              quoted(list) + " ('all' names every kind)";
            return false;
        case event_names_status::unknown:
            break;
    }
    // An empty name arrives here as an unknown one, and is told apart only for the message.
    error = names[bad].empty()
                ? "empty event name in --events " + quoted(list)
                : "unknown event " + quoted(names[bad]) + " in --events (--help lists them)";
    return false;
}

// The columns of a listing of events: the date in the scale, then the event and its value,
// then those of table (each once). Returns false with error when they do not fit.
bool event_columns(table_format& table, std::string& error) {
    // The leading four columns, for TT. The other scales replace just the two dates, so that a
    // listing shows its instants in the scale in which --from and --to were given.
    column first[4] = {column_named("jd_tt"), column_named("date_tt"), column_named("event"),
                       column_named("value")};
    if (table.scale == time_scale::ut) {
        first[0] = column_named("jd_ut");
        first[1] = column_named("date_ut");
    } else if (table.scale == time_scale::utc) {
        first[0] = column_named("jd_utc");
        first[1] = column_named("date_utc");
    }
    // The result is built in a separate array, because putting four columns in front directly in
    // table.columns would overwrite entries still to be read.
    column chosen[column_count];
    std::size_t n = 0;
    for (const column c : first) chosen[n++] = c;
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        const column c = table.columns[i];
        // A column already in the list is skipped without an error, unlike a repetition within
        // --columns: with --scale tt, "--columns date_tt,ra" gives jd_tt, date_tt, event, value,
        // ra.
        if (std::find(chosen, chosen + n, c) != chosen + n) continue;
        // Tested before the write, so that chosen never receives more than column_count entries.
        if (n == column_count) {
            error = "too many columns for --events";
            return false;
        }
        chosen[n++] = c;
    }
    std::copy(chosen, chosen + n, table.columns);
    table.columns_used = n;
    return true;
}

}  // namespace

// Reads the angles of --solar-longitudes, each item being a number or a span A:B:S, into angles.
// On success they lie in [0, 360), in ascending order, without repetition and no more than
// solar_longitudes_limit of them: "90,0:60:30" gives 0, 30, 90. On failure error is set and angles
// may hold a part of the list.
bool parse_solar_longitudes(std::string_view list, std::vector<double>& angles,
                            std::string& error) {
    angles.clear();
    const auto bad = [&](std::string_view item, const char* why) {
        error = "bad value " + quoted(item) + " in --solar-longitudes " + quoted(list) + ": " + why;
        return false;
    };
    // A number in the DATE's number grammar, the whole text.
    const auto number = [](std::string_view text, double& x) {
        return !text.empty() && text[0] != ' ' && text[0] != '\t' &&
               text_io::scan_date(text.data(), text.size(), x) == text.size();
    };
    std::size_t begin = 0;
    // The comparison is <= so that the empty item after a trailing comma, or that of an empty
    // list, is still visited and refused by number. After the last item begin is list.size() + 1,
    // which ends the loop.
    while (begin <= list.size()) {
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        const std::string_view item = list.substr(begin, comma - begin);
        begin = comma + 1;
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            double x = 0.0;
            // The negated range also refuses NaN. 360 is excluded because it is the same direction
            // as 0.
            if (!number(item, x) || !(x >= 0.0 && x < 360.0)) {
                return bad(item, "expected an angle in degrees, 0 to 360 (360 excluded)");
            }
            angles.push_back(x);
        } else {
            const std::size_t second = item.find(':', colon + 1);
            double a = 0.0;
            double b = 0.0;
            double s = 0.0;
            // For "0:360:90" the colons are at 1 and 5, and the parts are "0", "360" and "90". A
            // third colon would end up in the last part, which then fails as a number because the
            // whole text has to be read.
            if (second == std::string_view::npos || !number(item.substr(0, colon), a) ||
                !number(item.substr(colon + 1, second - colon - 1), b) ||
                !number(item.substr(second + 1), s)) {
                return bad(item, "expected A:B:S, three numbers");
            }
            // B may be 360, since the end itself is never listed. A must be below B, so a span
            // across 0 has to be written as two items.
            if (!(a >= 0.0 && a < 360.0 && b > a && b <= 360.0 && s > 0.0)) {
                return bad(item, "expected 0 <= A < B <= 360 and a step S above 0");
            }
            // The number of angles is estimated before any is made. Without this a tiny step would
            // keep the loop below filling memory; if the quotient overflows to infinity, it is
            // above the limit as well.
            if ((b - a) / s > static_cast<double>(solar_longitudes_limit)) {
                return bad(item, "more angles than --solar-longitudes takes");
            }
            for (std::size_t i = 0;; ++i) {
                // Each angle is computed from i instead of by adding S repeatedly, so that
                // rounding errors do not pile up. 0:90:30 gives 0, 30 and 60; 90 is not below B
                // and ends the loop.
                const double x = a + static_cast<double>(i) * s;
                if (!(x < b)) break;
                angles.push_back(x);
            }
        }
        // The limit holds for all items together, and testing it after each one keeps a long list
        // of spans from growing far past it.
        if (angles.size() > solar_longitudes_limit) {
            error = "more than " + std::to_string(solar_longitudes_limit) +
                    " angles in --solar-longitudes";
            return false;
        }
    }
    std::sort(angles.begin(), angles.end());
    // Sorting has put equal angles next to each other, so one pass finds any repetition, including
    // one between a number and a span, as in "30,0:60:30". The comparison is exact, and 17
    // significant digits are enough to identify the double in the message.
    if (const auto twice = std::adjacent_find(angles.begin(), angles.end());
        twice != angles.end()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", *twice);
        error =
            std::string("the angle ") + text + " given twice in --solar-longitudes " + quoted(list);
        return false;
    }
    return true;
}

// Interprets --events and its span into out, for interpret_command_line. The calendar, scale,
// format, site and columns in out.table must be settled beforehand, as the dates, the checks and
// the final columns depend on them. A from, to or step with a null data() was not given. The
// limits are checked on TT dates, and out.action becomes command::events only when everything has
// passed.
bool parse_events(std::string_view list, std::string_view from, std::string_view to,
                  std::string_view step, bool dates_given, bool columns_given, double now_jd_utc,
                  command_line_options& out, std::string& error) {
    if (!parse_event_list(list, out.events, error)) return false;
    // The kinds of a site need one: 'all' leaves them out without it, a name is an error.
    if (!out.table.has_site) {
        bool named = false;
        // The list is walked again by name because out.events no longer tells a kind that was
        // named from one that came with 'all'. Only a named one is an error; the mask below
        // removes the others.
        each_name(list, [&](std::string_view name) {
            event_kind k{};
            if (event_kind_named(name, k) && (event_bit(k) & site_event_kinds) != 0) {
                error = "event " + quoted(name) + " needs --site LAT,LON[,HEIGHT]";
                named = true;
                return false;
            }
            return true;
        });
        if (named) return false;
        out.events &= ~site_event_kinds;
    }
    // interpret_command_line has the same rule for tables of dates, but returns from its events
    // branch before reaching it, so it is needed here too.
    if (columns_given && out.table.format == output_format::text) {
        error = "--columns needs --format csv, json or table";
        return false;
    }
    // Without --columns a listing has the event's own columns alone.
    if (!columns_given) out.table.columns_used = 0;
    // The test is on data(), not on emptiness: "--step=" gives an empty text that still counts as
    // given and is refused.
    if (dates_given || step.data() != nullptr) {
        error = "--events takes a span, --from and --to: no DATE, '-' or --step";
        return false;
    }
    if (from.data() == nullptr || to.data() == nullptr) {
        error = std::string("--events needs --from and --to: ") +
                (from.data() == nullptr ? "--from" : "--to") + " is missing";
        return false;
    }
    // The references bind each option to its field of out, so the loop handles both ends alike and
    // reports a bad --from before a bad --to.
    const struct {
        const char* option;
        std::string_view text;
        double& value;
    } ends[] = {{"--from", from, out.events_from}, {"--to", to, out.events_to}};
    for (const auto& end : ends) {
        double date = 0.0;
        if (!parse_end(end.option, end.text, out.table, now_jd_utc, date, error)) return false;
        // From here on the ends are in TT, whatever scale they were written in; the order and span
        // checks below compare these values. A date without a finite TT has to be stopped first,
        // because a NaN would pass the comparison for order.
        end.value = to_tt(date, out.table.scale);
        if (!std::isfinite(end.value)) {
            error = "bad DATE " + quoted(end.text) + " for " + end.option +
                    ": the events need a finite date";
            return false;
        }
    }
    // Equal ends are allowed: the span is then a single instant.
    if (out.events_to < out.events_from) {
        error = "--to is before --from";
        return false;
    }
    switch (check_event_span(out.events_from, out.events_to, out.events)) {
        case event_search_status::too_long:
            error = "the span of --events is longer than 20000 years";
            return false;
        // Both statuses share a message, because EVENT_YEARS describes the limits of the orbit's
        // events and of the sky's together.
        case event_search_status::sky_outside_span:
        case event_search_status::orbit_outside_span:
            error = std::string("the span of --events reaches beyond the years its kinds are ") +
                    "searched in: " + EVENT_YEARS;
            return false;
        default:
            break;
    }
    // Comes last, when the scale and the user's columns are final: it puts the date, event and
    // value in front of the columns left in the table.
    if (!event_columns(out.table, error)) return false;
    out.action = command::events;
    return true;
}

// First of two passes over the command line. It sorts the arguments into out and parses at once
// only the values that depend on no other option: the choices, the longitude and the two sites.
// The rest is kept as text, since an option may come before the --scale or --site that gives it
// its meaning. Those texts are views into args, whose strings must outlive out.
bool read_command_line(std::span<const char* const> args, command_line_arguments& out,
                       std::string& error) {
    out = command_line_arguments{};
    bool given[std::size(OPTIONS)] = {};
    bool only_dates = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (only_dates || !is_option(arg)) {
            // After '--' this branch is not taken, so even '-' is then stored as the text of a
            // DATE.
            if (!only_dates && arg == "-") {
                if (out.standard_input) {
                    error = "'-' given twice";
                    return false;
                }
                out.standard_input = true;
            } else {
                out.date_texts.push_back(arg);
            }
            continue;
        }
        // --name=value or --name value.
        const std::size_t equals = arg.find('=');
        // The argument is split at the first '=' only, so a value may contain more of them:
        // "--leap-seconds=a=b" has the value "a=b". Without any '=', substr(0, npos) is the whole
        // argument.
        const std::string_view name = arg.substr(0, equals);
        const option_info* option = find_option(name);
        if (option == nullptr) {
            error = "unknown option " + quoted(name);
            return false;
        }
        // An option given twice would silently keep one of its values.
        bool& seen = given[static_cast<std::size_t>(option - OPTIONS)];
        if (seen) {
            error = "option " + std::string(option->name) + " given twice: give it once";
            return false;
        }
        seen = true;
        const bool takes_value = !option->value.empty() || !option->choices.empty();
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!takes_value) {
                error = "option " + std::string(option->name) + " takes no value";
                return false;
            }
            // After "--from=" the value is empty but its data() is not null, so it still counts as
            // given and is judged as a value later. This form also skips the test for a leading
            // "--" below, which lets a value begin that way.
            value = arg.substr(equals + 1);
        } else if (takes_value) {
            // No value of an option begins with "--" (a DATE may begin with '-' and a
            // digit): one that does is the next option, and this one has no value.
            if (i + 1 == args.size() || std::string_view(args[i + 1]).starts_with("--")) {
                error = "option " + std::string(option->name) + " needs a value (" +
                        value_text(*option) + ")";
                return false;
            }
            // Consumes the next argument, so that the loop does not meet it again as a DATE or an
            // option. A single leading '-' is no obstacle: "--temperature -5" works.
            value = args[++i];
        }
        switch (option->id) {
            case option_id::calendar:
            case option_id::scale:
            case option_id::format:
                if (!parse_choice(*option, value, out.table, error)) return false;
                break;
            case option_id::columns:
                out.columns = value;
                break;
            case option_id::mars_longitude:
                if (!parse_mars_longitude(value, out.table.mars_longitude, error)) return false;
                break;
            case option_id::mars_site:
                if (!parse_mars_site(value, out.table.on_mars, error)) return false;
                out.table.has_mars_site = true;
                break;
            case option_id::sol_epoch:
                out.sol_epoch = value;
                break;
            case option_id::site:
                if (const char* reason = parse_site(value, out.table.site)) {
                    error = "bad value " + quoted(value) + " for --site: " + reason;
                    return false;
                }
                // Set only after the value has been accepted. Everything that depends on a site
                // tests this flag.
                out.table.has_site = true;
                break;
            case option_id::pressure:
                out.pressure = value;
                break;
            case option_id::temperature:
                out.temperature = value;
                break;
            case option_id::dut1:
                out.dut1 = value;
                break;
            case option_id::leap_seconds:
                // Reached by "--leap-seconds=" or by an empty argument after the option.
                if (value.empty()) {
                    error = "empty file name for --leap-seconds";
                    return false;
                }
                out.leap_seconds = value;
                break;
            case option_id::events:
                out.events = value;
                break;
            case option_id::solar_longitudes:
                out.solar_longitudes = value;
                break;
            case option_id::conjunction_elongation:
                out.conjunction_elongation = value;
                break;
            case option_id::from:
                out.from = value;
                break;
            case option_id::to:
                out.to = value;
                break;
            case option_id::step:
                out.step = value;
                break;
            case option_id::help:
                // Ends the reading at once: mistakes after --help or --version are not looked at,
                // while one before them has already been reported.
                out.action = command::help;
                return true;
            case option_id::version:
                out.action = command::version;
                return true;
            case option_id::end_of_options:
                // Only switches the mode; from the next argument on, everything goes to the first
                // branch of the loop.
                only_dates = true;
                break;
        }
    }
    return true;
}

namespace {

// Returns whether the text was given (a null data() is an option not given).
bool given(std::string_view text) {
    return text.data() != nullptr;
}

// Sets table's columns from the --columns list (unless not given), now that the site is
// known, and checks those that need --site or --mars-longitude. Returns false with error.
bool interpret_columns(std::string_view columns, table_format& table, std::string& error) {
    // Without --columns the columns already in the table are kept, and they go through the same
    // checks as a list would.
    if (given(columns) && !parse_columns(columns, table, error)) return false;
    if (!table.has_site) {
        for (std::size_t i = 0; i < table.columns_used; ++i) {
            const column_info& c = info(table.columns[i]);
            if (rows::needs_site(c.group)) {
                error = "column " + quoted(c.name) + " needs --site LAT,LON[,HEIGHT]";
                return false;
            }
        }
    }
    // Only a list that is exactly "all" has its unavailable columns dropped quietly. A longer list
    // that contains 'all' counts as naming its columns, so a missing option is then an error.
    return check_mars_longitude(table, columns == "all", error);
}

// Reads value, the value of option, as a number in the DATE's number grammar (the whole
// text) within [low, high] into number. Returns false with error, which names what.
bool parse_bounded(std::string_view option, std::string_view value, double low, double high,
                   const char* what, double& number, std::string& error) {
    // Read into a local first, so that number keeps its earlier value when the text is refused.
    double read = 0.0;
    const bool is_number = !value.empty() && value[0] != ' ' && value[0] != '\t' &&
                           text_io::scan_date(value.data(), value.size(), read) == value.size();
    if (!is_number || !(read >= low && read <= high)) {
        error = "bad value " + quoted(value) + " for " + std::string(option) + ": expected " + what;
        return false;
    }
    number = read;
    return true;
}

// Puts --pressure, --temperature and --dut1 into table, which they need the site of.
// Returns false with error.
bool interpret_site_air(const command_line_arguments& args, table_format& table,
                        std::string& error) {
    // One row per option: its text, its inclusive limits, the wording for the error and the field
    // to set. The references write directly into table. This runs after the whole command line has
    // been read, so --pressure may come before --site.
    const struct {
        const char* option;
        std::string_view text;
        double low;
        double high;
        const char* what;
        double& value;
    } values[] = {
        {"--pressure", args.pressure, 0.0, 2000.0, "a pressure in hPa, 0 to 2000",
         table.site.pressure},
        {"--temperature", args.temperature, -100.0, 100.0,
         "a temperature in degrees C, -100 to 100", table.site.temperature},
        {"--dut1", args.dut1, -1.0, 1.0, "UT1 - UTC in seconds, -1 to 1", table.dut1},
    };
    for (const auto& v : values) {
        // An option not given leaves the table's value untouched. The site is tested before the
        // number is read, so "--pressure abc" without --site reports the missing site.
        if (!given(v.text)) continue;
        if (!table.has_site) {
            error = std::string(v.option) + " needs --site LAT,LON[,HEIGHT]";
            return false;
        }
        if (!parse_bounded(v.option, v.text, v.low, v.high, v.what, v.value, error)) return false;
    }
    return true;
}

// Sets out.range (out.utc_range with time_scale::utc) from --from, --to and --step, now
// that the calendar and the scale are known. Returns false with error.
bool interpret_range(const command_line_arguments& args, double now_jd_utc,
                     command_line_options& out, std::string& error) {
    // Picks the first missing option in the order from, to, step. The caller comes here as soon as
    // one of the three is given, so "--step 1d" alone is answered with "--from is missing".
    const char* missing = !given(args.from)   ? "--from"
                          : !given(args.to)   ? "--to"
                          : !given(args.step) ? "--step"
                                              : nullptr;
    if (missing != nullptr) {
        error = std::string("a range needs --from, --to and --step: ") + missing + " is missing";
        return false;
    }
    double first = 0.0;
    double last = 0.0;
    double days = 0.0;
    const struct {
        const char* option;
        std::string_view text;
        double& value;
    } ends[] = {{"--from", args.from, first}, {"--to", args.to, last}};
    for (const auto& end : ends) {
        if (!parse_end(end.option, end.text, out.table, now_jd_utc, end.value, error)) {
            return false;
        }
    }
    if (const char* reason = parse_step(args.step, days)) {
        error = "bad value " + quoted(args.step) + " for --step: " + reason;
        return false;
    }
    // Exactly one of the two ranges is filled, chosen by the scale, so code that uses out must
    // look at out.table.scale to know which. Both functions return null on success and otherwise
    // the reason that ends the message.
    if (const char* reason = out.table.scale == time_scale::utc
                                 ? make_utc_range(out.utc_range, first, last, days)
                                 : make_range(out.range, first, last, days)) {
        error = "bad range from " + quoted(args.from) + " to " + quoted(args.to) + " by " +
                quoted(args.step) + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace

// Second pass: turns the texts of read_command_line into values, now that all options are known.
// The order matters: the longitude and the epoch on Mars are set before the columns that need them
// are checked, and the columns before the events that put their own in front. now_jd_utc is handed
// to every date, so each 'now' on one command line is the same instant. On failure out may be
// partly filled.
bool interpret_command_line(const command_line_arguments& args, command_line_options& out,
                            std::string& error, double now_jd_utc) {
    out = command_line_options{};
    out.action = args.action;
    out.table = args.table;
    out.leap_seconds = args.leap_seconds;
    // Help and version need nothing further, so the remaining options are not checked for them.
    if (args.action != command::table) return true;
    out.table.now_jd_utc = now_jd_utc;
    if (!interpret_site_air(args, out.table, error)) return false;
    if (out.table.has_mars_site) {
        // The table's longitude can differ from NaN at this point only through --mars-longitude,
        // so the test has to come before the assignment below.
        if (!std::isnan(out.table.mars_longitude)) {
            error = "--mars-site gives the longitude on Mars: give --mars-longitude without it";
            return false;
        }
        // Copies the site's longitude to where the local solar times and the sols look for it; it
        // has to happen before interpret_columns.
        out.table.mars_longitude = out.table.on_mars.east_longitude;
    }
    if (given(args.sol_epoch)) {
        double date = 0.0;
        if (const char* reason = parse_date_in_scale(args.sol_epoch, out.table.calendar,
                                                     out.table.scale, now_jd_utc, date)) {
            error = "bad DATE " + quoted(args.sol_epoch) + " for --sol-epoch: " + reason;
            return false;
        }
        out.table.sol_epoch = to_tt(date, out.table.scale);
        // The epoch must be finite also because NaN in this field means "not given" to
        // check_mars_longitude.
        if (!std::isfinite(out.table.sol_epoch)) {
            error = "bad DATE " + quoted(args.sol_epoch) + " for --sol-epoch: no finite TT";
            return false;
        }
    }
    if (!interpret_columns(args.columns, out.table, error)) return false;
    if (given(args.solar_longitudes)) {
        // Angles without a listing of events would have no effect, so they are refused rather than
        // ignored. The test precedes the parsing, so this error wins over one in the angles
        // themselves.
        if (!given(args.events)) {
            error = "--solar-longitudes needs --events with the event solar_longitude";
            return false;
        }
        if (!parse_solar_longitudes(args.solar_longitudes, out.solar_longitudes, error)) {
            return false;
        }
    }
    if (given(args.conjunction_elongation)) {
        const std::string_view text = args.conjunction_elongation;
        double x = 0.0;
        if (!given(args.events)) {
            error =
                "--conjunction-elongation needs --events with solar_conjunction_begins or "
                "solar_conjunction_ends";
            return false;
        }
        // The same rule as for the other numbers: no leading blank and the whole text read. The
        // negated range refuses NaN along with 0 and negative values, while the limit itself is
        // allowed.
        if (text.empty() || text[0] == ' ' || text[0] == '\t' ||
            text_io::scan_date(text.data(), text.size(), x) != text.size() ||
            !(x > 0.0 && x <= conjunction_elongation_limit)) {
            error = "bad value " + quoted(text) +
                    " for --conjunction-elongation: expected degrees above 0, at most 20";
            return false;
        }
        out.conjunction_elongation = x;
    }
    if (given(args.events)) {
        // The list is read here only to learn whether it contains solar_longitude; parse_events
        // reads it again for the listing itself.
        if (given(args.solar_longitudes) && !parse_event_list(args.events, out.events, error)) {
            return false;
        }
        if (given(args.solar_longitudes) &&
            (out.events & event_bit(event_kind::solar_longitude)) == 0) {
            error = "--solar-longitudes needs the event solar_longitude in --events";
            return false;
        }
        if (!parse_events(args.events, args.from, args.to, args.step,
                          !args.date_texts.empty() || args.standard_input, given(args.columns),
                          now_jd_utc, out, error)) {
            return false;
        }
        // The kinds of a site on Mars need one.
        for (std::size_t k = 0; k < event_kind_count && !out.table.has_mars_site; ++k) {
            const auto kind = static_cast<event_kind>(k);
            // Looks for the kinds one by one, not with the mask alone, so that the error can name
            // the first that lacks its site. With --mars-site the loop does not run.
            if ((out.events & mars_site_events & event_bit(kind)) != 0) {
                error = "event " + quoted(event_name(kind)) + " needs --mars-site LAT,LON";
                return false;
            }
        }
        // A listing of events has no source of dates, so out.dates and out.source keep their
        // initial state.
        return true;
    }
    for (std::size_t i = 0; i < out.table.columns_used; ++i) {
        const column_info& c = info(out.table.columns[i]);
        // Only a column named outright can get here, since 'all' leaves the event's own columns
        // out.
        if (c.group == column_group::event) {
            error = "column " + quoted(c.name) + " needs --events LIST";
            return false;
        }
    }
    for (const std::string_view text : args.date_texts) {
        double jd = 0.0;
        if (const char* reason =
                parse_date_in_scale(text, out.table.calendar, out.table.scale, now_jd_utc, jd)) {
            error = "bad DATE " + quoted(text) + ": " + reason;
            return false;
        }
        // Kept in the scale of --scale, not converted to TT as the ends of an event span are.
        out.dates.push_back(jd);
    }
    // Any one of the three options announces a range, and interpret_range then insists on the
    // other two.
    const bool range = given(args.from) || given(args.to) || given(args.step);
    if (range && !interpret_range(args, now_jd_utc, out, error)) return false;
    // Counts the kinds of source, not the dates: three DATEs count as one, and three DATEs
    // together with '-' as two. Exactly one kind must remain, which the choice of out.source below
    // relies on.
    const int sources =
        (out.dates.empty() ? 0 : 1) + (range ? 1 : 0) + (args.standard_input ? 1 : 0);
    if (sources == 0) {
        error = "no DATE given (DATE..., --from/--to/--step or - for standard input)";
        return false;
    }
    if (sources > 1) {
        error = "give DATEs, a range (--from/--to/--step) or '-', not more than one of them";
        return false;
    }
    if (given(args.columns) && out.table.format == output_format::text) {
        error = "--columns needs --format csv, json or table";
        return false;
    }
    out.source = range                 ? date_source::range
                 : args.standard_input ? date_source::standard_input
                                       : date_source::arguments;
    return true;
}

// Runs both passes. The second is skipped when the first fails, so error holds the first problem
// met. The local arguments may go out of scope afterwards, because its texts are views into args
// and not into itself.
bool parse_command_line(std::span<const char* const> args, command_line_options& out,
                        std::string& error, double now_jd_utc) {
    command_line_arguments arguments;
    return read_command_line(args, arguments, error) &&
           interpret_command_line(arguments, out, error, now_jd_utc);
}

namespace {

// Appends the words of text to lines, whose last line is filled up to the column `indent`:
// as many words to a line as fit in HELP_WIDTH characters (a word longer than that alone
// on its line), the lines after the first indented to the same column, then a newline.
void append_wrapped(std::string& lines, std::string_view text, std::size_t indent) {
    std::size_t line_start = lines.rfind('\n') + 1;  // 0 when lines has one line
    bool first = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // Blanks in a row give empty words, which are dropped, so a run of blanks comes out as
        // one.
        if (word.empty()) continue;
        const std::size_t used = lines.size() - line_start;
        // The first word follows the padding directly and is never moved down, even if it is too
        // long. Unlike in wrapped, a line may be exactly HELP_WIDTH long: with 70 characters used,
        // a word of 9 makes 80 and stays, one of 10 makes 81 and starts a new line.
        if (!first && used + 1 + word.size() > HELP_WIDTH) {
            lines += '\n';
            line_start = lines.size();
            lines.append(indent, ' ');
        } else if (!first) {
            lines += ' ';
        }
        lines += word;
        first = false;
    }
    lines += '\n';
}

}  // namespace

// Writes the whole of --help in a fixed order: usage, options, columns, events, default columns,
// then the notes. The lists are produced from the same tables the parser and the search use, so a
// new option or column appears without a change here. Each line is built in a string and written
// as a unit.
void write_help(output_stream& out) {
    text_io::put_literal(out, USAGE);
    for (const option_info& option : OPTIONS) {
        std::string line = "  " + std::string(option.name);
        const std::string value = value_text(option);
        if (!value.empty()) line += " " + value;
        // Pads to column 30, or by two blanks if the option is too wide for that. "  --calendar
        // mixed|gregorian" has 28 characters and is padded to 30; "  --conjunction-elongation DEG"
        // has 30 already, so its help starts at 32.
        line.resize(std::max(line.size() + 2, OPTION_WIDTH), ' ');
        for (const char ch : option.help) {
            line += ch;
            // Continuation lines begin at OPTION_WIDTH, even when the first line of the help had
            // to start further right.
            if (ch == '\n') line.append(OPTION_WIDTH, ' ');
        }
        line += '\n';
        text_io::put_text(out, line.data(), line.size());
    }
    text_io::put_literal(out, COLUMNS_TITLE);
    // Names and units in columns as wide as the longest of each (the units at least 10).
    std::size_t name_width = 0;
    std::size_t unit_width = 10;
    for (const column_info& c : column_table) {
        name_width = std::max(name_width, c.name.size());
        unit_width = std::max(unit_width, c.unit.size());
    }
    // The margin of 2, the name, a gap of 2, the unit and a gap of 1. With names up to 20 wide and
    // units up to 10, the meaning starts at column 35.
    const std::size_t meaning_column = 2 + name_width + 2 + unit_width + 1;
    for (const column_info& c : column_table) {
        std::string line = "  " + std::string(c.name);
        line.resize(2 + name_width + 2, ' ');
        line += c.unit;
        line.resize(meaning_column, ' ');
        // append_wrapped takes the line as already filled up to the indent it is given, which is
        // why the padding comes first; it also adds the final line break.
        append_wrapped(line, c.meaning, meaning_column);
        text_io::put_text(out, line.data(), line.size());
    }
    // The events, from the search's own names and values.
    text_io::put_literal(out,
                         "\nEvents (--events): name, and the value that comes with it. Each is "
                         "found to\n1 ms (the flat ones to what the doubles resolve), in time "
                         "order.\n");
    // Those that 'all' names, then those that take a parameter, named one by one.
    for (const bool with_parameter : {false, true}) {
        if (with_parameter) {
            text_io::put_literal(out,
                                 "\nEvents that take a parameter (--solar-longitudes, "
                                 "--mars-site,\n--conjunction-elongation), which 'all' does "
                                 "not name:\n");
        }
        for (std::size_t k = 0; k < event_kind_count; ++k) {
            const auto kind = static_cast<event_kind>(k);
            // Skips the kinds that belong to the other pass: a kind is printed when having a
            // parameter agrees with with_parameter. Each kind is thus listed in one of the two
            // groups.
            if (((kinds_with_parameters & event_bit(kind)) != 0) != with_parameter) continue;
            std::string line = "  " + std::string(event_name(kind));
            // A margin of 2, 24 for the name and a gap of 2. That fits a name as long as
            // northern_winter_solstice, which has 24 characters; resize would cut anything that
            // reaches beyond column 28.
            line.resize(2 + 24 + 2, ' ');
            line += event_value_meaning(kind);
            line += '\n';
            text_io::put_text(out, line.data(), line.size());
        }
    }
    const std::string site_kinds = wrapped(
        "\nEvents of a site, with --site ('all' names them with it): Mars's centre at -0.5667 "
        "degree of airless altitude (34' of refraction), the Sun's at -0.8333 (its upper "
        "limb), -6, -12 and -18; transit at hour angle 0. Where a body stays up or down (near "
        "the poles) no rise or set is listed.");
    text_io::put_text(out, site_kinds.data(), site_kinds.size());
    // The kinds of a site are numbered directly after the event_kind_count others, so this range
    // continues where the loops above stopped.
    for (std::size_t k = event_kind_count; k < event_kind_count + site_event_kind_count; ++k) {
        const auto kind = static_cast<event_kind>(k);
        std::string line = "  " + std::string(event_name(kind));
        line.resize(2 + 24 + 2, ' ');
        line += event_value_meaning(kind);
        line += '\n';
        text_io::put_text(out, line.data(), line.size());
    }
    // Ends with the same text on the years as the error for a span out of reach, so the two cannot
    // disagree.
    const std::string about =
        wrapped(std::string("\nBoth ends of the span are in it: a span lists exactly the events of "
                            "any longer span that fall in it, at the same instants, which do not "
                            "depend on the span. closest_approach is the least geometric "
                            "distance (Mars and the Earth at the same instant), as almanacs give "
                            "it. Searched: ") +
                EVENT_YEARS + ".");
    text_io::put_text(out, about.data(), about.size());
    // The default list, broken into lines of at most HELP_WIDTH characters.
    std::string defaults =
        "\nDefault columns (--columns all is every column, the local solar times only\n"
        "with --mars-longitude):\n  ";
    // Goes back over the two blanks of the indent, which count towards the width of the line.
    std::size_t line_start = defaults.size() - 2;
    for (const column c : default_columns) {
        const std::string_view name = info(c).name;
        if (c != default_columns[0]) {
            defaults += ',';
            // The extra 1 keeps room for the comma that may follow the name. With 70 characters on
            // the line, a name of 9 makes 80 and stays, and one of 10 goes to the next line. The
            // comma before it has already been added, so no line begins with one.
            if (defaults.size() - line_start + name.size() + 1 > HELP_WIDTH) {
                defaults += "\n  ";
                line_start = defaults.size() - 2;
            }
        }
        defaults += name;
    }
    defaults += "\n";
    text_io::put_text(out, defaults.data(), defaults.size());
    text_io::put_literal(out, EXIT_STATUS);
}

void write_version(output_stream& out) {
    // MARS_ORBIT_VERSION has to be a string literal, since it is joined to its neighbours by the
    // concatenation of adjacent literals.
    text_io::put_literal(out, "mars_orbit " MARS_ORBIT_VERSION "\n");
}

}  // namespace mars_orbit::command_line
