// The parts of the command line called directly: the option parser, the DATE and STEP
// readers, ranges, the shortest number form, dates and rows written to memory, and the
// standard-input reader on memory streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <version>

#include "command_line.hpp"
#include "number_grammar.hpp"
#include "report.hpp"

namespace mars_orbit::command_line {
namespace {

// ---------------------------------------------------------------------------------------
// The option parser.

// A parsed command line in a few words, for comparison in a table.
std::string describe(const command_line_options& o) {
    // Help and version return at once, because the rest of the options has no bearing on them. The
    // arguments 1 --help --bogus therefore come out as the single word "help", with no trace of
    // the date 1.
    if (o.action == command::help) return "help";
    if (o.action == command::version) return "version";
    // Indexed by the enumerator's integer value, here and in the scales below, so the order of the
    // names must follow the order of the enumerators. A format added in the enumeration needs its
    // name at the same place, or the table reads the wrong word or past its end.
    constexpr const char* formats[] = {"text", "csv", "json", "table"};
    constexpr const char* scales[] = {" tt", " ut", " utc"};
    std::string d = formats[static_cast<int>(o.table.format)];
    // A two-way choice: whatever is not the mixed calendar is described as gregorian, so a third
    // calendar would need a branch of its own here.
    d += o.table.calendar == calendar_system::mixed ? " mixed" : " gregorian";
    d += scales[static_cast<int>(o.table.scale)];
    d += " [";
    // The first columns_used entries are the table's columns, in the order asked for; entries
    // beyond that count are not looked at. The order is part of the comparison, so z,jd_ut and
    // jd_ut,z are different outcomes.
    for (std::size_t i = 0; i < o.table.columns_used; ++i) {
        if (i > 0) d += ',';
        d += info(o.table.columns[i]).name;
    }
    d += "] ";
    // One buffer serves the numbers in turn. format_number returns the length it wrote and append
    // copies that many characters, so the text needs no terminating zero and the buffer can be
    // used again at once.
    char number[number_capacity];
    switch (o.source) {
        case date_source::arguments:
            d += "dates";
            for (const double jd : o.dates) {
                d += ' ';
                d.append(number, format_number(number, jd));
            }
            break;
        case date_source::range:
            d += "range ";
            d.append(number, format_number(number, o.range.first));
            d += ' ';
            // The step is shown in days, whatever unit it was typed in: --step=6h appears as 0.25.
            d.append(number, format_number(number, o.range.step));
            d += " x";
            // The count is the number of rows and not of steps. From 0 to 1 by 0.25 there are four
            // steps and five rows, shown as "range 0 0.25 x5".
            d += std::to_string(o.range.count);
            break;
        case date_source::standard_input:
            d += "input";
            break;
    }
    return d;
}

// One string holds either kind of expectation. The test looks at the parser's return value to
// decide what to compare with it, so a line that is wrongly refused shows its error message in the
// failure.
struct parse_case {
    std::vector<const char*> args;
    std::string outcome;  // describe() of the result, or the exact error message
};

// What describe() gives for a command line without --columns. It is kept in one place because many
// rows of the table build on it; a change of the default columns has to be made here too.
const std::string DEFAULT_COLUMNS =
    "[jd_tt,date_tt,inclination,node,longitude_of_perihelion,arg_perihelion,semimajor_axis,"
    "daily_motion,eccentricity,mean_anomaly,mean_longitude]";

// Feeds whole command lines to parse_command_line and compares the result in words. The rows also
// fix which fault wins: words are taken from left to right, so --help before --bogus gives help,
// while --bogus before --help is an unknown option.
TEST(command_line, parses_arguments) {
    // The common beginnings of the expected descriptions, up to the source of the dates. Both end
    // in a blank, since a row adds "dates", "range" or "input" directly.
    const std::string text = "text mixed tt " + DEFAULT_COLUMNS + " ";
    const std::string csv = "csv mixed tt " + DEFAULT_COLUMNS + " ";
    // The leap-second row can be traced: 2016-12-31 starts at 2457753.5 and has 86401 seconds in
    // UTC, so 23:59:60.5 is 86400.5 / 86401 = 0.999994213 of that day, giving 2457754.499994213.
    // Other rows set apart values that begin with a dash: --from -1 takes the number, --from --to
    // lacks a value, and --from=--to takes the text "--to" and refuses it as a DATE.
    const parse_case cases[] = {
        {{"2451545"}, text + "dates 2451545"},
        {{"2451545", "-1000.5", "-.5", "+7", "2.4515455e6"},
         text + "dates 2451545 -1000.5 -0.5 7 2451545.5"},
        {{"--format", "csv", "1", "2"}, csv + "dates 1 2"},
        {{"1", "--format=csv", "2"}, csv + "dates 1 2"},
        {{"--format", "json", "--columns", "jd_tt,x", "1"}, "json mixed tt [jd_tt,x] dates 1"},
        {{"--format=csv", "--columns=z,jd_ut", "1"}, "csv mixed tt [z,jd_ut] dates 1"},
        {{"--format", "csv", "--columns", "all", "1"},
         "csv mixed tt [jd_tt,date_tt,jd_ut,date_ut,delta_t,jd_utc,date_utc,inclination,node,"
         "arg_perihelion,semimajor_axis,daily_motion,eccentricity,mean_anomaly,mean_longitude,"
         "longitude_of_perihelion,eccentric_anomaly,true_anomaly,perihelion_distance,"
         "aphelion_distance,period,time_of_perihelion,longitude,latitude,radius,x,y,z,"
         "vx,vy,vz,osculating_semimajor_axis,osculating_eccentricity,osculating_inclination,"
         "osculating_node,osculating_arg_perihelion,osculating_mean_anomaly,osculating_period,"
         "x_geocentric_icrs,y_geocentric_icrs,z_geocentric_icrs,vx_geocentric_icrs,"
         "vy_geocentric_icrs,vz_geocentric_icrs,"
         "solar_longitude,mars_year,mars_sol_date,coordinated_mars_time,subsolar_latitude,"
         "subsolar_planetographic,"
         "subsolar_longitude,equation_of_time_mars,ra,dec,"
         "delta,light_time,ra_apparent,dec_apparent,ecliptic_longitude_apparent,"
         "ecliptic_latitude_apparent,elongation,phase_angle,illuminated_fraction,magnitude,"
         "angular_diameter,heliocentric_distance,sub_earth_longitude,sub_earth_latitude,central_"
         "meridian,"
         "north_pole_position_angle,bright_limb_position_angle,defect_of_illumination,"
         "surface_brightness,constellation,ra_rate,dec_rate,delta_rate,radius_rate,"
         "moon_separation] dates 1"},
        // With a site, 'all' has the site's columns too, wherever --site stands.
        {{"--format", "table", "--columns", "all", "--site", "52.5,13.4", "1"},
         "table mixed tt [jd_tt,date_tt,jd_ut,date_ut,delta_t,jd_utc,date_utc,inclination,node,"
         "arg_perihelion,semimajor_axis,daily_motion,eccentricity,mean_anomaly,mean_longitude,"
         "longitude_of_perihelion,eccentric_anomaly,true_anomaly,perihelion_distance,"
         "aphelion_distance,period,time_of_perihelion,longitude,latitude,radius,x,y,z,"
         "vx,vy,vz,osculating_semimajor_axis,osculating_eccentricity,osculating_inclination,"
         "osculating_node,osculating_arg_perihelion,osculating_mean_anomaly,osculating_period,"
         "x_geocentric_icrs,y_geocentric_icrs,z_geocentric_icrs,vx_geocentric_icrs,"
         "vy_geocentric_icrs,vz_geocentric_icrs,"
         "solar_longitude,mars_year,mars_sol_date,coordinated_mars_time,subsolar_latitude,"
         "subsolar_planetographic,"
         "subsolar_longitude,equation_of_time_mars,ra,dec,"
         "delta,light_time,ra_apparent,dec_apparent,ecliptic_longitude_apparent,"
         "ecliptic_latitude_apparent,elongation,phase_angle,illuminated_fraction,magnitude,"
         "angular_diameter,heliocentric_distance,sub_earth_longitude,sub_earth_latitude,central_"
         "meridian,"
         "north_pole_position_angle,bright_limb_position_angle,defect_of_illumination,"
         "surface_brightness,constellation,ra_rate,dec_rate,delta_rate,radius_rate,"
         "moon_separation,"
         "ra_topocentric,dec_topocentric,hour_angle,altitude,altitude_refracted,azimuth,"
         "airmass,parallactic_angle,topocentric_distance,topocentric_angular_diameter,"
         "ra_topocentric_icrs,dec_topocentric_icrs,sun_altitude] dates 1"},
        {{"--scale", "utc", "--format", "csv", "--columns", "ra,altitude", "--site",
          "-33.9,18.4,10", "2016-12-31T23:59:60.5"},
         "csv mixed utc [ra,altitude] dates 2457754.499994213"},
        {{"--calendar", "gregorian", "--scale", "ut", "1"},
         "text gregorian ut " + DEFAULT_COLUMNS + " dates 1"},
        // An option given twice is refused, whichever it is and however given.
        {{"--format", "csv", "--format", "json", "1"}, "option --format given twice: give it once"},
        {{"--format=csv", "--format", "csv", "1"}, "option --format given twice: give it once"},
        {{"--calendar", "mixed", "--calendar", "mixed", "1"},
         "option --calendar given twice: give it once"},
        {{"--scale", "tt", "1", "--scale=ut"}, "option --scale given twice: give it once"},
        {{"--format", "csv", "--columns", "x", "--columns", "y", "1"},
         "option --columns given twice: give it once"},
        {{"--mars-longitude", "10", "--mars-longitude", "20", "1"},
         "option --mars-longitude given twice: give it once"},
        {{"--site", "1,2", "--site", "3,4", "1"}, "option --site given twice: give it once"},
        {{"--leap-seconds", "a", "--leap-seconds", "b", "1"},
         "option --leap-seconds given twice: give it once"},
        {{"--events", "opposition", "--events", "conjunction", "--from", "1", "--to", "2"},
         "option --events given twice: give it once"},
        {{"--from", "1", "--from", "2", "--to", "3", "--step", "1"},
         "option --from given twice: give it once"},
        {{"--from", "1", "--to", "2", "--to", "3", "--step", "1"},
         "option --to given twice: give it once"},
        {{"--from", "1", "--to", "3", "--step", "1", "--step", "2"},
         "option --step given twice: give it once"},
        {{"-"}, text + "input"},
        {{"--format", "csv", "-"}, csv + "input"},
        {{"--", "-1", "-2"}, text + "dates -1 -2"},
        {{"--from", "0", "--to", "0.5", "--step", "0.1"}, text + "range 0 0.1 x6"},
        {{"--step=6h", "--to=1", "--from=0"}, text + "range 0 0.25 x5"},
        {{"--help"}, "help"},
        {{"1", "--help", "--bogus"}, "help"},
        {{"--version", "x"}, "version"},
        // Errors.
        {{"--format", "csv"},
         "no DATE given (DATE..., --from/--to/--step or - for standard input)"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--format"}, "option --format needs a value (text|csv|json|table)"},
        {{"1", "--columns"}, "option --columns needs a value (LIST)"},
        {{"--from", "--to", "1", "--step", "1"}, "option --from needs a value (DATE)"},
        {{"--step", "--from", "1", "--to", "2"}, "option --step needs a value (STEP)"},
        {{"--format", "--columns", "x", "1"},
         "option --format needs a value (text|csv|json|table)"},
        {{"--to", "--", "1"}, "option --to needs a value (DATE)"},
        {{"--from", "-1", "--to", "-.5", "--step", "0.25"}, text + "range -1 0.25 x3"},
        {{"--from=--to", "--to", "1", "--step", "1"},
         "bad DATE '--to' for --from: expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"--format", "xml", "1"},
         "bad value 'xml' for --format: expected text, csv, json or table"},
        {{"--format="}, "bad value '' for --format: expected text, csv, json or table"},
        {{"--calendar", "julian", "1"},
         "bad value 'julian' for --calendar: expected mixed or gregorian"},
        {{"--scale", "TT", "1"}, "bad value 'TT' for --scale: expected tt, ut or utc"},
        {{"--help=1"}, "option --help takes no value"},
        {{"--format", "csv", "--columns", "jd_tt,bogus", "1"},
         "unknown column 'bogus' in --columns (--help lists them)"},
        {{"--format", "csv", "--columns", "jd_tt,,x", "1"},
         "empty column name in --columns 'jd_tt,,x'"},
        {{"--format", "csv", "--columns", "", "1"}, "empty column name in --columns ''"},
        {{"--format", "csv", "--columns", "x,all", "1"}, "column 'x' given twice in --columns"},
        {{"--columns", "x", "1"}, "--columns needs --format csv, json or table"},
        {{"--format", "csv", "--columns", "ra,azimuth", "1"},
         "column 'azimuth' needs --site LAT,LON[,HEIGHT]"},
        // The Sun from a site, the kinds of a site and the site's air need the site.
        {{"--format", "csv", "--columns", "sun_altitude", "1"},
         "column 'sun_altitude' needs --site LAT,LON[,HEIGHT]"},
        {{"--events", "opposition,rise", "--from", "2025-01-01", "--to", "2025-02-01"},
         "event 'rise' needs --site LAT,LON[,HEIGHT]"},
        {{"--events", "civil_dusk", "--from", "2025-01-01", "--to", "2025-02-01"},
         "event 'civil_dusk' needs --site LAT,LON[,HEIGHT]"},
        {{"--pressure", "900", "1"}, "--pressure needs --site LAT,LON[,HEIGHT]"},
        {{"--dut1", "0.1", "1"}, "--dut1 needs --site LAT,LON[,HEIGHT]"},
        {{"--site", "0,0", "--pressure", "-1", "1"},
         "bad value '-1' for --pressure: expected a pressure in hPa, 0 to 2000"},
        {{"--site", "0,0", "--temperature", "hot", "1"},
         "bad value 'hot' for --temperature: expected a temperature in degrees C, -100 to 100"},
        {{"--site", "0,0", "--dut1", "1.5", "1"},
         "bad value '1.5' for --dut1: expected UT1 - UTC in seconds, -1 to 1"},
        {{"--site", "91,0", "1"},
         "bad value '91,0' for --site: the latitude must be within -90 to 90 degrees"},
        {{"--site", "10", "1"},
         "bad value '10' for --site: expected LAT,LON or LAT,LON,HEIGHT (degrees north, "
         "degrees east, metres)"},
        {{"--site", "10,20,30,40", "1"},
         "bad value '10,20,30,40' for --site: expected LAT,LON or LAT,LON,HEIGHT (degrees "
         "north, degrees east, metres)"},
        {{"--site", "10,20,1e6", "1"},
         "bad value '10,20,1e6' for --site: the height must be within -12000 to 100000 metres"},
        {{"--scale", "utc", "1959-12-31T23:59:59"},
         "bad DATE '1959-12-31T23:59:59': UTC starts in 1960: use --scale ut for earlier dates "
         "(UT by delta T)"},
        // UTC ends with ERFA's calendar.
        {{"--scale", "utc", "1e9"},
         "bad DATE '1e9': no such instant in UTC: ERFA's calendar of UTC ends at the Julian "
         "date 999999999.5 (the year 2733194)"},
        {{"--scale", "utc", "2733195-01-01"},
         "bad DATE '2733195-01-01': no such instant in UTC: ERFA's calendar of UTC ends at the "
         "Julian date 999999999.5 (the year 2733194)"},
        // A value is shown as typed where it is valid UTF-8, each other byte as \xNN.
        {{"--site", "10\u00b0,20", "1"},
         "bad value '10\u00b0,20' for --site: expected LAT,LON or LAT,LON,HEIGHT (degrees "
         "north, degrees east, metres)"},
        {{"--scale", "utc", "2436934.4"},
         "bad DATE '2436934.4': UTC starts in 1960: use --scale ut for earlier dates (UT by "
         "delta T)"},
        {{"--scale", "utc", "2016-12-30T23:59:60"},
         "bad DATE '2016-12-30T23:59:60': the second must be below 60 (60 only in the last "
         "minute of a day that ends with a leap second)"},
        {{"--scale", "utc", "2016-12-31T23:58:60"},
         "bad DATE '2016-12-31T23:58:60': the second must be below 60 (60 only in the last "
         "minute of a day that ends with a leap second)"},
        {{"--scale", "utc", "2016-12-31T23:59:61"},
         "bad DATE '2016-12-31T23:59:61': the second must be below 61"},
        {{"--scale", "tt", "2016-12-31T23:59:60"},
         "bad DATE '2016-12-31T23:59:60': the second must be below 60 (a leap second, "
         "23:59:60, only with --scale utc)"},
        {{"now"}, "bad DATE 'now': the system clock gives no time for 'now'"},
        {{"2451545x"},
         "bad DATE '2451545x': expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"1", "2025-02-30"}, "bad DATE '2025-02-30': no such day in the mixed calendar"},
        {{"--", "--help"},
         "bad DATE '--help': expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"--", "-"}, "bad DATE '-': expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"a\nb"}, "bad DATE 'a\\x0ab': expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"-", "-"}, "'-' given twice"},
        {{"1", "-"}, "give DATEs, a range (--from/--to/--step) or '-', not more than one of them"},
        {{"1", "--from", "0", "--to", "1", "--step", "1"},
         "give DATEs, a range (--from/--to/--step) or '-', not more than one of them"},
        {{"--from", "0", "--to", "1"}, "a range needs --from, --to and --step: --step is missing"},
        {{"--to", "1", "--step", "1"}, "a range needs --from, --to and --step: --from is missing"},
        {{"--from", "x", "--to", "1", "--step", "1"},
         "bad DATE 'x' for --from: expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]"},
        {{"--from", "0", "--to", "1", "--step", "0"},
         "bad value '0' for --step: the step must be a positive number"},
        {{"--from", "0", "--to", "1", "--step", "1w"},
         "bad value '1w' for --step: expected a positive number of days, or a number with unit "
         "d, h, m, s or sol"},
        {{"--from", "1", "--to", "0", "--step", "1"},
         "bad range from '1' to '0' by '1': --to is before --from"},
        {{"--from", "0", "--to", "1e13", "--step", "1"},
         "bad range from '0' to '1e13' by '1': the range has more than 1e12 rows"},
    };
    for (const parse_case& c : cases) {
        // New options and a new message for each row, so that nothing set by one command line can
        // make the next one pass.
        command_line_options options;
        std::string error;
        // The arguments are given without a program name: the first element is already the first
        // word to be parsed.
        const bool ok = parse_command_line(c.args, options, error);
        // Joined for the failure message alone; the comparison does not use it.
        std::string joined;
        for (const char* arg : c.args) joined += std::string(" ") + arg;
        // describe() is called just for an accepted line, as the options of a refused one are not
        // part of what is tested. An EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(ok ? describe(options) : error, c.outcome) << "arguments:" << joined;
    }
}

// parse_site returns null when it has read a site and the reason when it has not. The rows check
// both results, and that a refusal leaves the caller's latitude alone.
TEST(command_line, reads_sites) {
    struct site_case {
        const char* text;
        sky_site site;       // when read
        const char* reason;  // or the reason it is not
    };
    // The reason shared by texts of the wrong layout. A text that has the layout but a number out
    // of bounds is told which of the three numbers is at fault instead.
    constexpr const char* BAD =
        "expected LAT,LON or LAT,LON,HEIGHT (degrees north, degrees "
        "east, metres)";
    // Blanks and tabs are accepted after a comma and nowhere else: a blank at the start, before a
    // comma or at the end is a fault of layout. The bounds themselves are accepted, so 90 is a
    // latitude and -90.000001 is not.
    const site_case cases[] = {
        {"48.8566,2.3522", {48.8566, 2.3522, 0.0}, nullptr},
        // Blanks after the commas, as map applications copy a place.
        {"48.8566, 2.3522", {48.8566, 2.3522, 0.0}, nullptr},
        {"-33.87,\t 151.21,  35", {-33.87, 151.21, 35.0}, nullptr},
        // The bounds are sites.
        {"-90,0", {-90.0, 0.0, 0.0}, nullptr},
        {"90,-360,100000", {90.0, -360.0, 100000.0}, nullptr},
        {"0,360,-12000", {0.0, 360.0, -12000.0}, nullptr},
        {" 48.8566,2.3522", {}, BAD},
        {"48.8566 ,2.3522", {}, BAD},
        {"48.8566,2.3522 ", {}, BAD},
        {"48.8566, ", {}, BAD},
        {"48.8566,,2", {}, BAD},
        {"-90.000001,0", {}, "the latitude must be within -90 to 90 degrees"},
        {"0,360.5", {}, "the longitude must be within -360 to 360 degrees"},
        {"0,0,-12001", {}, "the height must be within -12000 to 100000 metres"},
    };
    for (const site_case& c : cases) {
        // Starting values that differ from the sites in the table, so that a site that was not
        // written, or was written in spite of a refusal, is noticed.
        sky_site site{1.0, 2.0, 3.0};
        const char* reason = parse_site(c.text, site);
        if (c.reason == nullptr) {
            // The message after an assertion is put together when the assertion fails, and then
            // reason is not null, so it can be streamed here. The assertion ends the whole test,
            // not just this row.
            ASSERT_EQ(reason, nullptr) << c.text << ": " << reason;
            // Compared exactly and not within a tolerance: the number read must be the very double
            // that the compiler makes of the same digits.
            EXPECT_EQ(site.latitude, c.site.latitude) << c.text;
            EXPECT_EQ(site.longitude, c.site.longitude) << c.text;
            EXPECT_EQ(site.height, c.site.height) << c.text;
        } else {
            // Compares the characters and not the pointers. A null reason, from a text wrongly
            // accepted, counts as a difference here and is not dereferenced.
            EXPECT_STREQ(reason, c.reason) << c.text;
            EXPECT_EQ(site.latitude, 1.0) << c.text;
        }
    }
}

// quoted() puts a user's text between single quotes for an error message. The rows cover what
// stays as typed, what is written as \xNN byte by byte, and where a long text is cut.
TEST(command_line, quotes_text_as_typed_where_it_is_valid_utf8) {
    // 120 letters, shown as their first 60; 61 accented letters (two bytes each), as 60.
    const std::string letters(120, 'e');
    // The expected form of a cut text: the opening quote, 60 characters, three dots and the
    // closing quote. The dots stand inside the quotes.
    std::string letters_shown = "'";
    letters_shown.append(60, 'e');
    letters_shown += "...'";
    std::string accents;
    std::string accents_shown = "'";
    // The 61st letter makes the text one too long, so 60 are shown. They take 120 bytes; a cut
    // made after 60 bytes would show 30 letters and fail here.
    for (int i = 0; i < 61; ++i) {
        accents += "\u00e9";
        if (i < 60) accents_shown += "\u00e9";
    }
    accents_shown += "...'";
    // U+202E, put together from its bytes: a literal holding it would turn this file's text.
    const std::string right_to_left = std::string("\xe2\x80") + '\xae';
    // The quote and the backslash are escaped too, as \x27 and \x5c, so a quote inside the text
    // cannot be taken for the closing one, nor a typed backslash for the start of an escape. In a
    // bad sequence its bytes are shown one by one: the two bytes of the overlong slash become
    // \xc0\xaf.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Z\u00fcrich 10\u00b0 \u65e5 \U0001f52d", "'Z\u00fcrich 10\u00b0 \u65e5 \U0001f52d'"},
        {"it's a\\b\n", "'it\\x27s a\\x5cb\\x0a'"},
        // Not UTF-8: a lone lead byte, a lone continuation, an overlong '/', a surrogate,
        // beyond U+10FFFF, a sequence cut by the end.
        {"\xc3(", "'\\xc3('"},
        {"\x80", "'\\x80'"},
        {"\xc0\xaf", "'\\xc0\\xaf'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},
        {"1\xe2\x82", "'1\\xe2\\x82'"},
        // Valid, but a control (U+0085), a line separator, a right-to-left override and a
        // byte-order mark, which would not be seen or would break or turn the line.
        {"\xc2\x85|\xe2\x80\xa8|" + right_to_left + "|\xef\xbb\xbf",
         "'\\xc2\\x85|\\xe2\\x80\\xa8|\\xe2\\x80\\xae|\\xef\\xbb\\xbf'"},
        // Cut after 60 characters, never inside one.
        {letters, letters_shown},
        {accents, accents_shown},
    };
    // The name is qualified because the argument is a std::string: an unqualified call would also
    // look in namespace std, where the standard library has a function template quoted of its own.
    for (const auto& c : cases) EXPECT_EQ(command_line::quoted(c.text), c.shown) << c.text;
}

TEST(command_line, reads_dates_in_the_calendar_given_anywhere) {
    // The calendar applies to DATEs given before it.
    command_line_options options;
    std::string error;
    const std::vector<const char*> args = {"1582-10-10", "--calendar", "gregorian"};
    // An assertion, because the lines below read the parsed dates; after a refusal there might be
    // none.
    ASSERT_TRUE(parse_command_line(args, options, error)) << error;
    ASSERT_EQ(options.dates.size(), 1U);
    // 1582-10-10 lies in the gap of the mixed calendar and would be refused there. In the
    // Gregorian calendar it is five days before 1582-10-15, and 2299160.5 - 5 = 2299155.5. So the
    // date must be read after the last option is known, not when its word is met.
    EXPECT_EQ(options.dates[0], 2299155.5);
}

// ---------------------------------------------------------------------------------------
// DATE arguments.

// The reason for a text that is no DATE at all.
constexpr const char* NOT_A_DATE = "expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]";

// One of jd and reason counts in a row: with a null reason the text must be read as jd, otherwise
// it must be refused with exactly that reason and jd is a filler.
struct date_case {
    const char* text;
    calendar_system calendar;
    double jd;           // expected, when reason is null
    const char* reason;  // expected reason, or nullptr
};

// Julian dates of calendar instants are exact to the rounding of a double near 2.4e6
// days (about 5e-10 day); allow a few units of that.
constexpr double JD_TOLERANCE = 2e-9;

// Runs parse_date_argument over both forms of a DATE, the plain number and the calendar layout. A
// refusal must name the first part that is wrong, which is why the malformed texts have many
// different reasons.
TEST(command_line, reads_date_arguments) {
    constexpr auto mixed = calendar_system::mixed;
    constexpr auto gregorian = calendar_system::gregorian;
    // Expected for 1e400. The number is too large for a double, yet the DATE reader accepts it as
    // infinity; a range refuses such an end later, in make_range.
    const double inf = std::numeric_limits<double>::infinity();
    // Some rows are best read in pairs. 1582-10-04 and 1582-10-15 are 2299159.5 and 2299160.5, one
    // day apart, as the mixed calendar goes from the one to the other. -0100-03-01 is 1684592.5 in
    // the mixed calendar and 1684594.5 in the Gregorian one, two days later. Year 0 exists, and
    // -0000 is the same year.
    const date_case cases[] = {
        // Julian dates: the console's number grammar, the whole text.
        {"2451545", mixed, 2451545.0, nullptr},
        {"2451545.25", mixed, 2451545.25, nullptr},
        {"-1000.5", mixed, -1000.5, nullptr},
        {"+7", mixed, 7.0, nullptr},
        {".5", mixed, 0.5, nullptr},
        {"5.", mixed, 5.0, nullptr},
        {"2.4515455e6", mixed, 2451545.5, nullptr},
        {"1e400", mixed, inf, nullptr},
        {"2451545x", mixed, 0, NOT_A_DATE},
        {" 2451545", mixed, 0, NOT_A_DATE},
        {"2451545 ", mixed, 0, NOT_A_DATE},
        {"1d6", mixed, 0, NOT_A_DATE},
        {"0x1A", mixed, 0, NOT_A_DATE},
        {"inf", mixed, 0, NOT_A_DATE},
        {"nan", mixed, 0, NOT_A_DATE},
        {"-", mixed, 0, NOT_A_DATE},
        {"2451545-", mixed, 0, NOT_A_DATE},
        {"", mixed, 0, "the DATE is empty"},
        {"2451545.0000000000000000000000000000000000000000000000000000000000000000000000000", mixed,
         2451545.0, nullptr},
        // Calendar dates (Meeus, Astronomical Algorithms, ch. 7).
        {"2000-01-01T12:00", mixed, 2451545.0, nullptr},
        {"2000-01-01T12:00:00", gregorian, 2451545.0, nullptr},
        {"+2000-01-01T12:00:00.000", mixed, 2451545.0, nullptr},
        {"1957-10-04T19:26:24", mixed, 2436116.31, nullptr},
        {"0333-01-27T12:00", mixed, 1842713.0, nullptr},
        {"333-01-27T12:00", mixed, 1842713.0, nullptr},
        {"-4712-01-01T12:00", mixed, 0.0, nullptr},
        {"1582-10-04", mixed, 2299159.5, nullptr},
        {"1582-10-15", mixed, 2299160.5, nullptr},
        {"1582-10-10", gregorian, 2299155.5, nullptr},
        {"-1000-02-29", mixed, 1355866.5, nullptr},
        {"-0100-03-01", mixed, 1684592.5, nullptr},
        {"-0100-03-01", gregorian, 1684594.5, nullptr},
        {"-100-03-01", mixed, 1684592.5, nullptr},
        {"0000-01-01", mixed, 1721057.5, nullptr},
        {"-0000-01-01", mixed, 1721057.5, nullptr},
        {"2000-01-01T00:00:00.5", mixed, 2451544.5 + 0.5 / 86400.0, nullptr},
        {"2000-01-01T23:59:59.999999", mixed, 2451545.5 - 0.000001 / 86400.0, nullptr},
        // Seconds below 60 as written, 60 once rounded to a double: the next minute.
        {"2025-03-01T12:00:59.9999999999999999", mixed, 2460736.0 + 60.0 / 86400.0, nullptr},
        {"2025-12-31T23:59:59.99999999999999999999", mixed, 2461041.5, nullptr},
        {"1582-10-04T23:59:59.99999999999999999999", mixed, 2299160.5, nullptr},
        // Dates that do not exist.
        {"2025-02-30", mixed, 0, "no such day in the mixed calendar"},
        {"2023-02-29", gregorian, 0, "no such day in the Gregorian calendar"},
        {"1900-02-29", mixed, 0, "no such day in the mixed calendar"},
        {"-1000-02-29", gregorian, 0, "no such day in the Gregorian calendar"},
        {"2025-04-31", mixed, 0, "no such day in the mixed calendar"},
        {"2025-01-00", mixed, 0, "no such day in the mixed calendar"},
        {"1000000000-12-31T23:59:59.999", mixed, 0,
         "the instant lies past the end of the calendar's last year, 1000000000"},
        {"1582-10-10", mixed, 0,
         "1582-10-05 to 1582-10-14 do not exist in the mixed calendar (the Gregorian reform); "
         "--calendar gregorian has them"},
        {"2025-13-01", mixed, 0, "the month must be 01 to 12"},
        {"2025-00-01", mixed, 0, "the month must be 01 to 12"},
        {"2025-01-01T24:00", mixed, 0, "the hour must be 00 to 23"},
        {"2025-01-01T12:60", mixed, 0, "the minute must be 00 to 59"},
        {"2025-01-01T12:30:60", mixed, 0,
         "the second must be below 60 (a leap second, 23:59:60, only with --scale utc)"},
        {"2025-01-01T12:30:60.0", mixed, 0,
         "the second must be below 60 (a leap second, 23:59:60, only with --scale utc)"},
        {"2025-01-01T12:30:99.999", mixed, 0,
         "the second must be below 60 (a leap second, 23:59:60, only with --scale utc)"},
        {"1000000001-01-01", mixed, 0, "the year is beyond +-1000000000"},
        {"-99999999999999999999-01-01", mixed, 0, "the year is beyond +-1000000000"},
        // Malformed calendar dates.
        {"2025-1-01", mixed, 0, "the month must have two digits"},
        {"2025-001-01", mixed, 0, "the month must have two digits"},
        {"2025-01", mixed, 0, "expected '-' and the day after the month"},
        {"2025-01-1", mixed, 0, "the day must have two digits"},
        {"2025-01-011", mixed, 0, "the day must have two digits"},
        {"2025-01-01x", mixed, 0, "expected 'T' and the time after the day"},
        {"2025-01-01 12:00", mixed, 0, "expected 'T' and the time after the day"},
        {"2025-01-01T", mixed, 0, "the hour must have two digits"},
        {"2025-01-01T1:00", mixed, 0, "the hour must have two digits"},
        {"2025-01-01T12", mixed, 0, "expected ':' and the minute after the hour"},
        {"2025-01-01T12:0", mixed, 0, "the minute must have two digits"},
        {"2025-01-01T12:00:", mixed, 0, "the second must have two digits"},
        {"2025-01-01T12:000", mixed, 0, "expected ':' and the second after the minute"},
        {"2025-01-01T12:00:0", mixed, 0, "the second must have two digits"},
        {"2025-01-01T12:00:00.", mixed, 0, "expected digits after the decimal point"},
        {"2025-01-01T12:00:00.5x", mixed, 0, "unexpected text after the second"},
        {"2025-01-01T12:00:001", mixed, 0, "unexpected text after the second"},
        {"2025-01-01Z", mixed, 0, "expected 'T' and the time after the day"},
    };
    for (const date_case& c : cases) {
        // A value that no row expects, so that a refused text which still wrote its output is
        // caught below.
        constexpr double untouched = -12345.0;
        double jd = untouched;
        const char* reason = parse_date_argument(c.text, c.calendar, jd);
        const char* const calendar = c.calendar == calendar_system::mixed ? "mixed" : "gregorian";
        if (c.reason == nullptr) {
            // The reason is streamed only if this check fails, and it is then not null.
            EXPECT_EQ(reason, nullptr) << c.text << " (" << calendar << "): " << reason;
            // Infinity has to be compared with ==: the difference of two infinities is NaN, which
            // lies within no tolerance, so the check below would fail on a right answer.
            if (std::isinf(c.jd)) {
                EXPECT_EQ(jd, c.jd) << c.text;
            } else {
                EXPECT_NEAR(jd, c.jd, JD_TOLERANCE) << c.text << " (" << calendar << ")";
            }
        } else {
            EXPECT_STREQ(reason, c.reason) << c.text << " (" << calendar << ")";
            EXPECT_EQ(jd, untouched) << c.text;
        }
    }
    // Up to date_length_limit characters, a DATE; one more, a text too long.
    const std::string longest = "2451545." + std::string(date_length_limit - 8, '0');
    // The longest text is "2451545." with its 8 characters and zeros up to the limit. The zeros
    // add nothing to the value, so it must still read as exactly 2451545.
    double jd = 0.0;
    EXPECT_EQ(parse_date_argument(longest, calendar_system::mixed, jd), nullptr);
    EXPECT_EQ(jd, 2451545.0);
    // The message spells the limit out as 1024, so a change of date_length_limit has to be made in
    // this text as well, and in the lengths used by the tests of standard input.
    EXPECT_STREQ(parse_date_argument(longest + "0", calendar_system::mixed, jd),
                 "the DATE is longer than 1024 characters");
}

// Goes from text to a Julian date with parse_date_argument and back with format_date. It can ask
// for equal texts because doubles at these dates are less than 0.1 ms apart, well below the
// millisecond that is written.
TEST(command_line, calendar_dates_come_back_as_written) {
    // Random instants to the millisecond over years -9999 .. 9999, written as DATEs, read
    // and written back by the date columns: the same text, in both calendars.
    std::mt19937_64 engine(1582);
    std::uniform_int_distribution<int> year(-9999, 9999);
    std::uniform_int_distribution<int> month(1, 12);
    // Drawn up to 31 for every month; days that the month does not have are thrown away in the
    // loop.
    std::uniform_int_distribution<int> day(1, 31);
    std::uniform_int_distribution<int> hour(0, 23);
    std::uniform_int_distribution<int> minute(0, 59);
    // Seconds and milliseconds come from one draw below a minute: 59999 is written as 59.999.
    std::uniform_int_distribution<int> millisecond(0, 59999);
    int checked = 0;
    // Counts the dates that were checked, not the draws, so the loop ends after 20000 dates that
    // exist. The calendar follows the count, so the two take turns, and after a skipped day the
    // same calendar is tried again.
    while (checked < 20000) {
        const auto calendar = checked % 2 ? calendar_system::gregorian : calendar_system::mixed;
        const int y = year(engine);
        const int m = month(engine);
        const int d = day(engine);
        // Leaves out days such as 30 February, and in the mixed calendar the ten days dropped in
        // October 1582, which the parser would rightly refuse.
        if (!date_exists(y, m, d, calendar)) continue;
        const int ms = millisecond(engine);
        char text[64];
        // The sign is written apart from the digits because %04d counts it in the width: -100
        // would come out as -100 and not as -0100, the form that format_date writes back.
        std::snprintf(text, sizeof text, "%s%04d-%02d-%02dT%02d:%02d:%02d.%03d", y < 0 ? "-" : "",
                      y < 0 ? -y : y, m, d, hour(engine), minute(engine), ms / 1000, ms % 1000);
        double jd = 0.0;
        ASSERT_EQ(parse_date_argument(text, calendar, jd), nullptr) << text;
        char back[date_capacity];
        // format_date returns the number of characters it wrote, from which the string is made;
        // the buffer is declared first, so it is there when the call runs.
        ASSERT_EQ(std::string(back, format_date(back, jd, calendar)), text);
        ++checked;
    }
}

// Checks properties instead of fixed answers: a refusal has a reason that is not empty, and an
// accepted text is either wholly a number or has a dash after its first character, as a calendar
// date must.
TEST(command_line, any_text_is_a_date_or_a_reason) {
    // Random texts from the characters of the DATE grammar: never a crash, and a date
    // only where the text is a Julian date or a calendar date that exists.
    std::mt19937_64 engine(2025);
    constexpr char alphabet[] = "0123456789-+.:eET ";
    // The array has 18 characters and a terminating zero, so its size is 19. The distribution
    // includes its upper bound, hence size - 2 = 17, the index of the last character, the blank;
    // size - 1 would now and then put a zero byte into a text.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    // Length 0 is included, so the empty text is tried as well.
    std::uniform_int_distribution<std::size_t> length(0, 24);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (std::size_t n = length(engine); n > 0; --n) text += alphabet[pick(engine)];
        double jd = 0.0;
        const char* reason = parse_date_argument(text, calendar_system::mixed, jd);
        if (reason != nullptr) {
            EXPECT_GT(std::strlen(reason), 0U);
            continue;
        }
        // Accepted: the whole text is a number, or it has the calendar layout.
        double number = 0.0;
        // scan_date returns how many characters it took, and taking them all means the text is a
        // number to its end. A leading blank is ruled out separately, since parse_date_argument
        // refuses " 2451545".
        const bool julian =
            text_io::scan_date(text.data(), text.size(), number) == text.size() && text[0] != ' ';
        // The search for a dash starts at the second character because a dash in the first place
        // is the sign of a number or of a year, and does not make a text a calendar date.
        EXPECT_TRUE(julian || text.find('-', 1) != std::string::npos) << text;
        if (julian) {
            // The bits are compared because == holds 0 and -0 to be equal; the text "-0" has to
            // keep its sign.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(jd), std::bit_cast<std::uint64_t>(number))
                << text;
        }
    }
}

// parse_step turns a positive number with an optional unit into days. The unit must follow the
// number without a blank and in small letters, and a refused text must leave the caller's value
// alone.
TEST(command_line, reads_steps) {
    // The rows part three faults that a double alone would confuse. 0.0e-400 is zero as written,
    // so it is not positive; 1e-400 is positive but vanishes in a double, so it is too small;
    // 1e-320s can be read as a number but vanishes when divided by 86400. The sign comes before
    // the size: -1e400 is not positive, rather than too large.
    const struct {
        const char* text;
        double days;
        const char* reason;
    } cases[] = {
        {"1", 1.0, nullptr},
        {"0.1", 0.1, nullptr},
        {"2d", 2.0, nullptr},
        {"6h", 0.25, nullptr},
        {"30m", 30.0 / 1440.0, nullptr},
        {"90s", 90.0 / 86400.0, nullptr},
        {"1.5e1h", 15.0 / 24.0, nullptr},
        {"1sol", 1.0274912517, nullptr},
        {"10sols", 10.274912517, nullptr},
        {"0.5sol", 0.51374562585, nullptr},
        {"0sol", 0, "the step must be a positive number"},
        {"1e400sol", 0, "the step is too large to be a number of days"},
        {"sol", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1 sol", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1Sol", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1solss", 0,
         "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"0", 0, "the step must be a positive number"},
        {"-1", 0, "the step must be a positive number"},
        {"0h", 0, "the step must be a positive number"},
        {"1e400", 0, "the step is too large to be a number of days"},
        {"1e400h", 0, "the step is too large to be a number of days"},
        {"-1e400", 0, "the step must be a positive number"},
        {"1e-400", 0, "the step is too small to be a number of days"},
        {"0.0e-400", 0, "the step must be a positive number"},
        {"1e-320s", 0, "the step is too small to be a number of days"},
        {"", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"h", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1w", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1hh", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {" 1", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
        {"1 h", 0, "expected a positive number of days, or a number with unit d, h, m, s or sol"},
    };
    for (const auto& c : cases) {
        // No step can be negative, so -1 still being there afterwards shows that a refused text
        // wrote nothing.
        double days = -1.0;
        const char* reason = parse_step(c.text, days);
        if (c.reason == nullptr) {
            EXPECT_EQ(reason, nullptr) << c.text << ": " << reason;
            // Exact, so the way the unit is applied matters to the last bit: 30m has to give the
            // double of 30.0 / 1440.0.
            EXPECT_EQ(days, c.days) << c.text;
        } else {
            EXPECT_STREQ(reason, c.reason) << c.text;
            EXPECT_EQ(days, -1.0) << c.text;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Ranges.

TEST(command_line, counts_the_rows_of_a_range) {
    // Both ends are rows, so a range has one row more than it has steps: 0 to 1 by 0.25 gives 5.
    // The fine steps sit exactly at the spacing of doubles, which is 2^-31 day near 2451545 and
    // 0.125 near 1e15.
    const struct {
        double from, to, step;
        std::uint64_t count;
    } cases[] = {
        {0.0, 0.5, 0.1, 6},  // (0.5 - 0) / 0.1 is 4.999999999999999
        {0.0, 0.3, 0.1, 4},  // 0.30000000000000004 / 0.1 is 3.0000000000000004
        {0.0, 1.0, 0.25, 5},
        {0.0, 0.99, 0.5, 2},
        {2451545.0, 2451545.0, 1.0, 1},
        {2451545.0, 2451546.0, 1.0 / 24.0, 25},
        {2451545.0, 2451545.0 + 365.25 * 100, 365.25, 101},
        {-1000.5, 1000.5, 0.5, 4003},
        {0.0, 1e12 - 1, 1.0, 1000000000000},
        // Steps at the spacing of doubles at the dates: every row its own date.
        {1e15, 1.000000000000002e15, 0.125, 17},
        {-1.000000000000002e15, -1e15, 0.125, 17},
        {2451545.0, 2451545.0 + 1000 * 0x1p-31, 0x1p-31, 1001},
        {2451545.0, 2451545.0001, 41e-6 / 86400.0, 210732},
        {2451545.0, 2451545.0001, 47e-6 / 86400.0, 183830},
        {0x1p52 - 8.0, 0x1p52 + 8.0, 1.0, 17},
        // A span beyond the largest double.
        {-1e308, 1e308, 1e308, 3},
        {-1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308, 3},
    };
    for (const auto& c : cases) {
        date_range range{};
        // An assertion, since a refused range has no count or dates worth checking below.
        ASSERT_EQ(make_range(range, c.from, c.to, c.step), nullptr) << c.from << " " << c.to;
        EXPECT_EQ(range.count, c.count) << c.from << " to " << c.to << " by " << c.step;
        // No row passes the end by more than the tolerance, and the next one would.
        const double tolerance = range_tolerance(c.from, c.to, c.step);
        EXPECT_LE(range_date(range, range.count - 1) - c.to, tolerance);
        // Asks on purpose for the date one past the last row. That it lies beyond the end shows
        // that no row was left out, which the check before it could not tell.
        EXPECT_GT(range_date(range, range.count) - c.to, tolerance);
        // Every row a date of its own.
        if (range.count <= 1000000) {
            // Each row being later than the one before is enough to show that no two are equal.
            // The limit on the count above keeps out the range of 1e12 rows, which would take far
            // too long to walk.
            for (std::uint64_t i = 1; i < range.count; ++i) {
                ASSERT_LT(range_date(range, i - 1), range_date(range, i)) << c.from << " row " << i;
            }
        }
        // A few units in the last place of the larger end, never near half a step.
        const double magnitude = std::fmax(std::fabs(c.from), std::fabs(c.to));
        // Near 2451545 the second term is about 4.4e-9 day, or 0.4 ms. That covers the rounding of
        // an end a whole number of steps away, while an end that is a full millisecond short still
        // loses its last row.
        EXPECT_LE(tolerance, 1e-9 * c.step + 8 * DBL_EPSILON * magnitude);
    }
}

TEST(command_line, a_range_of_one_row_needs_no_resolution) {
    // One row, however coarse the doubles at the date: no two rows can be the same.
    const struct {
        double from, to, step;
    } cases[] = {
        {1e300, 1e300, 1.0},
        {-1e300, -1e300, 1e-300},
        {2451545.0, 2451545.0, 1e-12},
    };
    // A step of 1 at 1e300 is far below the spacing of doubles there, so a second row would repeat
    // the first. The check for repeated rows must therefore not refuse a range before it is known
    // that there is a second row.
    for (const auto& c : cases) {
        date_range range{};
        EXPECT_EQ(make_range(range, c.from, c.to, c.step), nullptr) << c.from << " by " << c.step;
        EXPECT_EQ(range.count, 1U) << c.from << " by " << c.step;
        // Row 0 has to be the first date itself, with no rounding brought in by the step.
        EXPECT_EQ(range_date(range, 0), c.from);
    }
}

// Reads the range from, to, step given as command-line texts; fails the test on a refusal.
date_range range_of(const char* from, const char* to, const char* step) {
    double first = 0.0;
    double last = 0.0;
    double days = 0.0;
    // Has a defined value from the start, as the function returns the range even when one of its
    // checks has failed.
    date_range range{0.0, 0.0, 0};
    // The checks here are EXPECTs because GoogleTest's ASSERT macros return without a value, which
    // a function that returns a range cannot do. After a failure the later steps still run, with
    // zeros for what was not read.
    EXPECT_EQ(parse_date_argument(from, calendar_system::mixed, first), nullptr) << from;
    EXPECT_EQ(parse_date_argument(to, calendar_system::mixed, last), nullptr) << to;
    EXPECT_EQ(parse_step(step, days), nullptr) << step;
    EXPECT_EQ(make_range(range, first, last, days), nullptr) << from << " " << to << " " << step;
    return range;
}

// Reads the ends and the step as a user types them, so the rounding of parse_date_argument,
// parse_step and make_range adds up as it does in use. First come chosen cases, then a sweep over
// days, steps and numbers of steps.
TEST(command_line, a_range_ends_at_an_end_a_whole_number_of_steps_away) {
    // The end date and the rows are each rounded to a double (about 5e-10 day near 2025),
    // far more than 1e-9 of an hour; the end must still be the last row.
    const struct {
        const char* from;
        const char* to;
        const char* step;
        std::uint64_t count;
    } cases[] = {
        {"2025-03-01", "2025-03-01T01:00", "1h", 2},
        {"2025-03-01T06:00", "2025-03-01T07:00", "30m", 3},
        {"2025-03-01T06:00", "2025-03-01T07:00", "15m", 5},
        {"2025-03-01T06:00", "2025-03-01T07:00", "1m", 61},
        {"2025-03-01T06:00", "2025-03-01T07:00", "1s", 3601},
        {"2025-03-01T06:00", "2025-03-02", "6h", 4},
        {"2025-03-01", "2026-03-01", "1d", 366},
        {"-1000-02-29T23:00", "-1000-03-01T01:00", "1h", 3},
        {"0", "0.5", "0.1", 6},
        {"2451545", "2451545.3", "0.1", 4},
        // Ends that are not a whole number of steps away.
        {"2025-03-01T06:00", "2025-03-01T06:59:59.999", "1h", 1},
        {"2025-03-01T06:00", "2025-03-01T06:59:59.999", "30m", 2},
        {"2025-03-01T06:00", "2025-03-01T07:00:00.999", "1s", 3601},
        {"2025-03-01T06:00", "2025-03-01T06:59", "15m", 4},
    };
    // An end between two rows does not add one: 06:00 to 07:00:00.999 by 1s has 3601 rows, the
    // last at 07:00:00. From 23:00 on -1000-02-29 to 01:00 the next day there are 3 rows, over the
    // leap day that this year has in the mixed calendar.
    for (const auto& c : cases) {
        EXPECT_EQ(range_of(c.from, c.to, c.step).count, c.count)
            << c.from << " to " << c.to << " by " << c.step;
    }

    // From 06:00 on days over ten millennia, by steps of whole seconds to ends k steps on:
    // k + 1 rows, the last at the end; to ends a millisecond before, k rows.
    const char* const days[] = {"2025-03-01",  "2000-01-01",  "1582-10-15", "0001-01-01",
                                "-1000-02-29", "-4712-01-01", "9999-12-31", "1969-07-20"};
    // The step as typed and the same step in whole seconds. The two must agree, as the expected
    // ends are worked out from the seconds while the range is made from the text.
    const struct {
        const char* step;
        int seconds;
    } steps[] = {{"2h", 7200}, {"1h", 3600}, {"30m", 1800}, {"15m", 900},
                 {"1m", 60},   {"10s", 10},  {"1s", 1},     {"0.25d", 21600}};
    // The faults are counted instead of asserted one by one, so that a general error gives a short
    // report and not thousands of failures.
    int faults = 0;
    for (const char* day : days) {
        for (const auto& step : steps) {
            // The bound keeps the end on the same day, so its hour can be written as 00 to 23. The
            // stride thins out the small steps: it is 1 for 30m, as 7200 / 1800 / 9 is 0 in
            // integers, and 801 for 1s, so that a day has about 80 ends instead of 64799.
            for (int k = 1; 6 * 3600 + k * step.seconds < 86400; k += 1 + 7200 / step.seconds / 9) {
                const int end = 6 * 3600 + k * step.seconds;
                char from[48];
                char to[48];
                char sooner[48];
                std::snprintf(from, sizeof from, "%sT06:00", day);
                std::snprintf(to, sizeof to, "%sT%02d:%02d:%02d", day, end / 3600, end / 60 % 60,
                              end % 60);
                // One millisecond before the end, made from the second before it: for an end at
                // 07:00:00 this is 06:59:59.999. It is less than k steps away, so row k + 1 must
                // not appear.
                std::snprintf(sooner, sizeof sooner, "%sT%02d:%02d:%02d.999", day, (end - 1) / 3600,
                              (end - 1) / 60 % 60, (end - 1) % 60);
                const date_range range = range_of(from, to, step.step);
                const date_range short_range = range_of(from, sooner, step.step);
                char last[date_capacity];
                char wanted[date_capacity];
                double jd = 0.0;
                // The result is not looked at because range_of has just read the same text and
                // reported a refusal, if there was one.
                parse_date_argument(to, calendar_system::mixed, jd);
                // The last row and the end are compared as texts to the millisecond. As doubles
                // they may differ in the last place, since one is computed from the first date and
                // the step and the other is read from its text.
                const std::string last_text(
                    last,
                    format_date(last, range_date(range, range.count - 1), calendar_system::mixed));
                const std::string end_text(wanted, format_date(wanted, jd, calendar_system::mixed));
                const bool good = range.count == static_cast<std::uint64_t>(k) + 1 &&
                                  last_text == end_text &&
                                  short_range.count == static_cast<std::uint64_t>(k);
                // The count goes up for a bad range and not for a good one, as && does not
                // evaluate its right side when the left is false. The first ten faults are
                // described; later ones are still counted for the check at the end.
                if (!good && ++faults <= 10) {
                    ADD_FAILURE() << from << " to " << to << " by " << step.step << ": "
                                  << range.count << " rows, the last " << last_text << "; to "
                                  << sooner << ": " << short_range.count << " rows";
                }
            }
        }
    }
    EXPECT_EQ(faults, 0);
}

// A row is computed from its index, so its error does not grow along the range and a row can be
// found without those before it.
TEST(command_line, computes_each_date_of_a_range_from_its_index) {
    date_range range{};
    ASSERT_EQ(make_range(range, 0.0, 1000.0, 0.1), nullptr);
    EXPECT_EQ(range.count, 10001U);
    // Repeated addition of 0.1 would have drifted to 99.9999999999986 by now.
    EXPECT_EQ(range_date(range, 1000), 100.0);
    // The last of the 10001 rows is exactly the end, although 0.1 has no exact double.
    EXPECT_EQ(range_date(range, 10000), 1000.0);
    // The double next to 0.3, which is what 3 * 0.1 gives. A row is the rounded product and is not
    // tidied to the nearest short decimal.
    EXPECT_EQ(range_date(range, 3), 0.30000000000000004);
}

// The reason for a range whose step would repeat a row.
constexpr const char* REPEAT =
    "the step is too fine for the resolution of a double at these dates: rows would repeat";

// make_range returns the reason for a refusal. The rows sit close to the limits: 0 to 1e12 by 1
// has 1e12 + 1 rows and is refused, while the end 1e12 - 1 is accepted in the test of the counts.
TEST(command_line, refuses_bad_ranges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The row with the step 2^-31 * (1 - 1e-3) needs more than a look at the first two rows. The
    // step is 0.1 percent below the spacing of doubles, so the first rows differ, but after some
    // 500 rows the loss reaches half a spacing and a row repeats.
    const struct {
        double from, to, step;
        const char* reason;
    } cases[] = {
        {1.0, 0.0, 1.0, "--to is before --from"},
        {0.0, 1.0, 0.0, "the step must be positive"},
        {0.0, 1.0, -1.0, "the step must be positive"},
        {0.0, 1.0, nan, "the step must be positive"},
        {0.0, 1.0, inf, "the step must be positive"},
        {0.0, inf, 1.0, "the ends of the range must be finite"},
        {-inf, 0.0, 1.0, "the ends of the range must be finite"},
        {nan, 0.0, 1.0, "the ends of the range must be finite"},
        {0.0, 1e12, 1.0, "the range has more than 1e12 rows"},
        {-1e308, 1e308, 1e294, "the range has more than 1e12 rows"},
        {0.0, 1.0, 1e-13, "the range has more than 1e12 rows"},
        {2451545.0, 2451545.0001, 1e-12, REPEAT},
        {2451545.0, 2451545.0 + 1000 * 0x1p-31, 0x1p-31 * (1.0 - 1e-3), REPEAT},
        {1e15, 1.000000000000002e15, 0.1, REPEAT},
        {1e300, std::nextafter(std::nextafter(1e300, 2e300), 2e300), 1e284, REPEAT},
        // Halfway between doubles, rows round alternately down and up to even ones.
        {0x1p52 - 0.5, 0x1p52 + 7.5, 1.0, REPEAT},
    };
    for (const auto& c : cases) {
        date_range range{1.0, 2.0, 3};
        EXPECT_STREQ(make_range(range, c.from, c.to, c.step), c.reason)
            << c.from << " to " << c.to << " by " << c.step;
    }
}

// Whether two neighbouring rows of the range are the same date, row by row.
bool rows_repeat_one_by_one(const date_range& range) {
    // Starts at the second row and compares it with the one before, so a range of one row never
    // repeats. Neighbours are enough: with a positive step the rows do not go back, so equal rows
    // would stand side by side.
    for (std::uint64_t i = 1; i < range.count; ++i) {
        if (range_date(range, i) == range_date(range, i - 1)) return true;
    }
    return false;
}

// rows_repeat has to give the same answer as the slow walk over the rows. The walk serves as the
// reference, so it should stay this plain and share nothing with rows_repeat but range_date.
TEST(command_line, rows_repeat_exactly_where_two_rows_are_the_same_date) {
    // Steps around the spacing of doubles (half, whole and twice it, a unit in the last
    // place either side) from dates of both signs, in one binade or across a power of two,
    // halfway between doubles of the binade above, and among the smallest doubles.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The spacing of doubles changes at powers of two: it is 0.5 just below 2^52 and 1 from there
    // on, so a step of 0.5 gives distinct rows before that point and repeats after it. The dates
    // close to 2^52 and 2^-1021, of either sign, make ranges cross such a change in both
    // directions.
    const double firsts[] = {
        2451545.0,
        1e15,
        -1e15,
        0x1p52 - 24.0,
        -0x1p52 - 24.0,
        0x1p52 - 0.5,
        -0x1p52 + 0.5,
        0x1p52 - 1.5,
        0x1p52,
        -0x1p52,
        1e300,
        -1e300,
        0.0,
        -3.0 * tiny,
        0x1p-1021 - 4.0 * tiny,
        -0x1p-1021 - 4.0 * tiny,
    };
    // The short ranges show an error at the very first rows; the one of 1000 rows gives a small
    // loss per row time to add up to a repeat.
    const std::uint64_t counts[] = {2, 3, 4, 5, 7, 16, 33, 64, 1000};
    int repeating = 0;
    int distinct = 0;
    for (const double first : firsts) {
        // The floor of 2^-1021 gives ilogb a usable number, as it has no exponent to return for
        // zero. For 2451545 the exponent is 21 and the spacing 2^(21 - 52) = 2^-31.
        const double magnitude = std::fmax(std::fabs(first), 0x1p-1021);
        const double spacing = std::ldexp(1.0, std::ilogb(magnitude) - 52);
        // Steps from 1/16 of the spacing to three times it. At 16, 32 and 48 the step is a whole
        // multiple, and the neighbouring doubles tried below lie just off it.
        for (int k = 1; k <= 48; ++k) {
            const double base = spacing * k / 16.0;
            for (const double step :
                 {std::nextafter(base, 0.0), base, std::nextafter(base, 1e300)}) {
                if (!(step > 0.0)) continue;  // below the smallest double
                for (const std::uint64_t count : counts) {
                    // Built directly and not by make_range, which would refuse the ranges with
                    // repeated rows that are wanted here.
                    const date_range range{first, step, count};
                    const bool repeat = rows_repeat_one_by_one(range);
                    // An assertion, so that the first disagreement ends the test; with this many
                    // combinations one error would otherwise fill the log.
                    ASSERT_EQ(rows_repeat(range), repeat)
                        << "from " << first << " by " << step << " (" << k
                        << "/16 of the spacing) x" << count;
                    ++(repeat ? repeating : distinct);
                }
            }
        }
    }
    // Both answers are common.
    EXPECT_GT(repeating, 1000);
    EXPECT_GT(distinct, 1000);
    // A step a little below the spacing: each row rounds back by a little more, and the
    // first repeat comes once that reaches half the spacing, past five million rows.
    for (const std::uint64_t count : {std::uint64_t{5000000}, std::uint64_t{5000002}}) {
        // The step is short of the spacing by 1e-7 of it, so the loss reaches half a spacing at
        // row 0.5 / 1e-7 = 5000000. The range of 5000000 rows ends at index 4999999, just before
        // that, and the one of 5000002 rows at index 5000001, just after it, so the two should get
        // different answers.
        const date_range range{1e15, 0.125 * (1.0 - 1e-7), count};
        EXPECT_EQ(rows_repeat(range), rows_repeat_one_by_one(range)) << count;
    }
}

// ---------------------------------------------------------------------------------------
// Numbers.

// The text of format_number or format_number_by_printf for value.
std::string number_text(double value, bool by_printf = false) {
    // The text is built from the returned length, since neither writer is relied on to end it with
    // a zero.
    char text[number_capacity];
    const std::size_t n =
        by_printf ? format_number_by_printf(text, value) : format_number(text, value);
    return std::string(text, n);
}

// Both ways of writing a number must give the same text for these values, so that the output does
// not depend on which of them a build uses.
TEST(command_line, writes_numbers_in_the_shortest_form) {
    // The shorter of the plain and the exponent form is taken, and the plain one when they are
    // equally long. 0.0001 has six characters against five in 1e-04; 0.001 and 1e-03 both have
    // five, so 0.001 stays plain. The exponent has its sign and at least two digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {2451545.0, "2451545"},
        {2451545.25, "2451545.25"},
        {-1000.5, "-1000.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1e-7, "1e-07"},
        {2.5e-7, "2.5e-07"},
        {1e22, "1e+22"},
        {123456789012345680.0, "123456789012345680"},
        {3035920741276657152.0, "3035920741276657152"},
        {1e21, "1e+21"},
        {100.0, "100"},
        {1e15, "1e+15"},
        {2400000.0, "2400000"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text);
        EXPECT_EQ(number_text(c.value, true), c.text) << "by printf";
    }
}

// The property behind the shortest form: it may drop digits only as long as reading the text gives
// back the same double. Both writers are held to it over dates, angles and arbitrary bit patterns.
TEST(command_line, numbers_read_back_as_the_same_double) {
    std::mt19937_64 engine(20250301);
    std::uniform_real_distribution<double> julian(-1e7, 1e7);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    std::size_t differences = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every third value any finite bit pattern, the others dates and angles.
        double value = i % 3 == 0 ? julian(engine) : angle(engine);
        // The values of the first two kinds are replaced here by random bits, which reach very
        // large, very small and subnormal numbers. Bits that make an infinity or a NaN are drawn
        // again, since a NaN equals nothing, not even itself.
        if (i % 3 == 2) {
            do {
                value = std::bit_cast<double>(engine());
            } while (!std::isfinite(value));
        }
        for (const bool by_printf : {false, true}) {
            const std::string text = number_text(value, by_printf);
            ASSERT_EQ(std::strtod(text.c_str(), nullptr), value)
                << text << (by_printf ? " (by printf)" : "");
        }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        // Where the standard library has the shortest form, the printf form is the same
        // but for the rare 16-digit case it cannot find.
        char shortest[number_capacity];
        // to_chars writes no terminating zero; the ptr it returns is the end of the text, and the
        // string is made from the characters between the two pointers.
        const std::string expected(shortest,
                                   std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
        const std::string by_printf = number_text(value, true);
        if (by_printf != expected) {
            ++differences;
            // Where the two differ, the printf form must be exactly one character longer, which is
            // the 17th digit. A larger gap would mean another fault, such as the wrong choice
            // between plain and exponent form.
            EXPECT_EQ(by_printf.size(), expected.size() + 1) << expected << " " << by_printf;
        }
#endif
    }
    // Zero where the library has no such to_chars, as the comparison is then compiled out and this
    // check passes by itself.
    EXPECT_LT(differences, 20U);
    // Written to the test's output for information; the check above decides.
    std::printf("16-digit forms printf did not find: %zu of 200000\n", differences);
}

// ---------------------------------------------------------------------------------------
// Dates and rows written to memory.

// Output gathered in memory for one test.
struct memory_output {
    // The pointer makes the struct impossible to copy, so two objects cannot share one stream
    // while each has a text of its own.
    std::unique_ptr<output_stream> out = std::make_unique<output_stream>();
    // The stream writes straight into this string, which is sized in advance to 1 MiB. The string
    // must not be resized while the stream is in use, as its characters could move away from the
    // address given to open_output_memory. It is declared as a member so that it exists before the
    // constructor's body hands it over.
    std::string text = std::string(1 << 20, '\0');
    memory_output() { text_io::open_output_memory(*out, text.data(), text.size()); }
    std::string written() const {
        // Characters still waiting in the stream have to reach the text before memory_used is
        // read. This works in a const method because the constness of a unique_ptr does not extend
        // to the stream it points to.
        text_io::flush_output(*out);
        // The part that was written; the rest of the string is still the zeros it was filled with.
        return text.substr(0, out->memory_used);
    }
};

TEST(command_line, writes_dates) {
    // A time is rounded to the nearest millisecond, and the rounding carries into the day: 0.4 ms
    // after midnight is shown as midnight, and 0.4 ms before it as 00:00:00.000 of the next day,
    // never as 24:00. Years have at least four digits, with a minus sign before them when
    // negative.
    const struct {
        double jd;
        calendar_system calendar;
        const char* text;
    } cases[] = {
        {2451545.0, calendar_system::mixed, "2000-01-01T12:00:00.000"},
        {2451545.0, calendar_system::gregorian, "2000-01-01T12:00:00.000"},
        {2436116.31, calendar_system::mixed, "1957-10-04T19:26:24.000"},
        {0.0, calendar_system::mixed, "-4712-01-01T12:00:00.000"},
        {1684592.5, calendar_system::mixed, "-0100-03-01T00:00:00.000"},
        {1842713.0, calendar_system::mixed, "0333-01-27T12:00:00.000"},
        {2299160.5, calendar_system::mixed, "1582-10-15T00:00:00.000"},
        {2299159.5, calendar_system::gregorian, "1582-10-14T00:00:00.000"},
        {2451544.5 + 0.0004 / 86400.0, calendar_system::mixed, "2000-01-01T00:00:00.000"},
        {2451545.5 - 0.0004 / 86400.0, calendar_system::mixed, "2000-01-02T00:00:00.000"},
        {2451544.5 + 1.5 / 86400.0, calendar_system::mixed, "2000-01-01T00:00:01.500"},
    };
    for (const auto& c : cases) {
        char text[date_capacity];
        EXPECT_EQ(std::string(text, format_date(text, c.jd, c.calendar)), c.text) << c.jd;
    }
    char text[date_capacity];
    // A length of 0 is how format_date says that there is no date to write. The row writers turn
    // that into an empty field or a null.
    EXPECT_EQ(format_date(text, std::numeric_limits<double>::quiet_NaN(), calendar_system::mixed),
              0U);
    EXPECT_EQ(format_date(text, std::numeric_limits<double>::infinity(), calendar_system::mixed),
              0U);
    // 1e15 days are about 2.7e12 years, far beyond the calendar's last year, 1000000000, so a
    // finite number can have no date either.
    EXPECT_EQ(format_date(text, 1e15, calendar_system::mixed), 0U);
}

TEST(command_line, writes_csv_and_json_rows) {
    // The default format supplies the calendar and scale; its columns are dropped by setting the
    // count to zero, and four others are filled in. Here x comes before jd_tt, unlike in the list
    // that "all" gives, so the rows must follow the table's order.
    table_format table = default_table_format();
    table.columns_used = 0;
    for (const column c : {column_named("x"), column_named("jd_tt"), column_named("date_tt"),
                           column_named("eccentricity")}) {
        table.columns[table.columns_used++] = c;
    }
    row_values row{};
    // Values are stored by the column's own number, not by its place in the table. The writers
    // look each one up through table.columns, so a row can be filled before its columns are
    // chosen.
    row.value[static_cast<std::size_t>(column_named("x"))] = -0.25;
    row.value[static_cast<std::size_t>(column_named("jd_tt"))] = 2451545.0;
    // A date column holds a Julian date like jd_tt does; it becomes a calendar date when it is
    // written.
    row.value[static_cast<std::size_t>(column_named("date_tt"))] = 2451545.0;
    row.value[static_cast<std::size_t>(column_named("eccentricity"))] = 0.1 + 0.2;
    row_values missing = row;
    missing.value[static_cast<std::size_t>(column_named("x"))] =
        std::numeric_limits<double>::quiet_NaN();
    missing.value[static_cast<std::size_t>(column_named("date_tt"))] =
        std::numeric_limits<double>::infinity();
    // The product overflows to infinity. With the NaN and the infinity above it, this shows that a
    // value that is not finite is treated as missing, whether its column shows a number or a date.
    missing.value[static_cast<std::size_t>(column_named("eccentricity"))] = 1e300 * 1e300;

    memory_output csv;
    write_csv_header(*csv.out, table);
    write_csv_row(*csv.out, table, row);
    write_csv_row(*csv.out, table, missing);
    // A missing value keeps its comma in CSV, so the fields after it stay in their columns.
    EXPECT_EQ(csv.written(),
              "x,jd_tt,date_tt,eccentricity\n"
              "-0.25,2451545,2000-01-01T12:00:00.000,0.30000000000000004\n"
              ",2451545,,\n");

    memory_output json;
    write_json_row(*json.out, table, row);
    write_json_row(*json.out, table, missing);
    // JSON has no way to write NaN or infinity as a number, so a missing value becomes null and
    // its key stays. Dates are strings in quotes and numbers stand bare.
    EXPECT_EQ(json.written(),
              "{\"x\":-0.25,\"jd_tt\":2451545,\"date_tt\":\"2000-01-01T12:00:00.000\","
              "\"eccentricity\":0.30000000000000004}\n"
              "{\"x\":null,\"jd_tt\":2451545,\"date_tt\":null,\"eccentricity\":null}\n");

    // One column: an empty value is written "", so that the row is a record and not an
    // empty line, which CSV readers skip; the header is the name alone.
    table.columns_used = 1;
    table.columns[0] = column_named("date_tt");
    memory_output one;
    write_csv_header(*one.out, table);
    write_csv_row(*one.out, table, row);
    write_csv_row(*one.out, table, missing);
    EXPECT_EQ(one.written(), "date_tt\n2000-01-01T12:00:00.000\n\"\"\n");
}

// Returns the number of characters (code points) of the UTF-8 text.
std::size_t code_points(const std::string& text) {
    std::size_t n = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Leaving them out
    // counts each character once: a degree sign has the bytes c2 b0 and adds 1. The text is taken
    // to be valid.
    for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xc0) != 0x80 ? 1 : 0;
    return n;
}

// --format table writes each value within its column's range and width: a clock never at
// 24 h, an angle in [0, 360) never at 360, an hour angle in [-180, 180) never at +12h,
// the Mars Year as an integer, and the year that an Ls which reads 0.000000 begins; no
// "-0"; a value too wide for its column with fewer decimals or an exponent, a date far
// from year 0 to the second or the minute, so that every row is as wide as the header.
TEST(command_line, writes_the_aligned_table_within_the_columns_ranges) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // A row holds doubles, so the kind of an event is stored in the event column as its number.
    // The value column reads it there to choose its decimals and range.
    const auto opposition = static_cast<double>(static_cast<unsigned>(event_kind::opposition));
    const auto equinox =
        static_cast<double>(static_cast<unsigned>(event_kind::northern_spring_equinox));
    const auto approach = static_cast<double>(static_cast<unsigned>(event_kind::closest_approach));
    // Rounding comes before the range is applied. 23.99987 h is 86399.532 s, which rounds to 86400
    // and is shown as 00:00:00, while 23.9998610 h is 86399.4996 s and stays 23:59:59. In the
    // column jd_tt, 15 characters wide, 2451545 has six decimals, 1e8 keeps five and 1e20 needs an
    // exponent.
    const struct {
        column shown;
        double value;
        // The cell without the blanks that pad it on the left; an empty string stands for a cell
        // that is blank throughout.
        std::string cell;
        column other = column_named("jd_ut");  // a second value the row holds
        double other_value = NaN;
    } cases[] = {
        {column_named("coordinated_mars_time"), 23.999999959487468, "00:00:00"},
        {column_named("local_mean_solar_time"), 23.9999995, "00:00:00"},
        {column_named("local_true_solar_time"), 23.99987, "00:00:00"},
        {column_named("local_true_solar_time"), 23.9998610, "23:59:59"},
        {column_named("local_true_solar_time"), 12.5, "12:30:00"},
        {column_named("solar_longitude"), 359.99999999906845, "0.000000"},
        {column_named("solar_longitude"), 359.9999994, "359.999999"},
        {column_named("azimuth"), 359.9999999978, "0.000000"},
        {column_named("subsolar_longitude"), 359.9999999, "0.000000"},
        {column_named("node"), 0.0, "0.000000"},
        {column_named("latitude"), -1e-9, "0.000000"},
        {column_named("equation_of_time_mars"), -0.0, "0.000000"},
        {column_named("ra"), 359.9999999999, "00h00m00.000s"},
        {column_named("hour_angle"), 179.9999999999, "-12h00m00.000s"},
        {column_named("hour_angle"), -179.9999999999, "-12h00m00.000s"},
        {column_named("hour_angle"), 179.99999, "11h59m59.998s"},
        // The Mars Year: an integer, and the one its Ls as shown has begun.
        {column_named("mars_year"), 37.0, "37", column_named("solar_longitude"), 359.9999994},
        {column_named("mars_year"), 37.0, "38", column_named("solar_longitude"),
         359.99999999906845},
        {column_named("mars_year"), -5000.0, "-5000", column_named("solar_longitude"), 12.5},
        {column_named("mars_year"), 5000.0, "", column_named("solar_longitude"), 359.99999999},
        // An event's value with its kind's decimals and range.
        {column_named("value"), 38.0, "38", column_named("event"), equinox},
        {column_named("value"), 359.99999999, "0.000000", column_named("event"), opposition},
        {column_named("value"), 0.3727101234567, "0.372710123", column_named("event"), approach},
        // Too wide for the column: fewer decimals, then an exponent.
        {column_named("jd_tt"), 2451545.0, "2451545.000000"},
        {column_named("jd_tt"), -9999999.5, "-9999999.500000"},
        {column_named("jd_tt"), 1e8, "100000000.00000"},
        {column_named("jd_tt"), -3.6e11, "-360000000000.0"},
        {column_named("jd_tt"), 1e20, "1.000000000e+20"},
        {column_named("jd_tt"), 1e300, "1.00000000e+300"},
        {column_named("jd_tt"), -1e300, "-1.0000000e+300"},
        {column_named("jd_tt"), -1.7976931348623157e308, "-1.7976931e+308"},
        {column_named("delta_t"), 8.64e24, "8.6400e+24"},
        {column_named("magnitude"), -1e300, "-1.0e+300"},
        {column_named("eccentricity"), 1e300, "1.00000e+300"},
        // Dates: to the millisecond from year -9999 to 99999, then to the second, the minute.
        {column_named("date_tt"), 0.0, "-4712-01-01T12:00:00.000"},
        {column_named("date_tt"), -1930000.0, "-9997-12-13T12:00:00.000"},
        {column_named("date_tt"), 1e8, "269078-08-07T12:00:00"},
        {column_named("date_tt"), 1e8 + 0.9999999 / 86400.0, "269078-08-07T12:00:01"},
        {column_named("date_tt"), 3.6e11, "985641810-06-01T12:00:00"},
        {column_named("date_tt"), -3.6e11, "-985630996-08-19T12:00"},
        {column_named("date_tt"), 1e20, ""},
    };
    for (const auto& c : cases) {
        table_format table = default_table_format();
        table.format = output_format::table;
        table.columns_used = 1;
        table.columns[0] = c.shown;
        row_values row{};
        // NaN means missing here, so a column that reads a wrong entry shows a blank cell and
        // fails instead of showing a zero that might look right.
        for (double& v : row.value) v = NaN;
        row.value[static_cast<std::size_t>(c.shown)] = c.value;
        // Stored after the shown value, so the second column must differ from the shown one. With
        // the default second column jd_ut, a row that shows jd_ut would have its value overwritten
        // by NaN.
        row.value[static_cast<std::size_t>(c.other)] = c.other_value;
        memory_output out;
        write_table_start(*out.out, table);
        write_table_row(*out.out, table, row);
        const std::string written = out.written();
        // The table starts with two lines, the names and the units, so the second newline ends the
        // heading. What follows it is the single row.
        const std::size_t units_end = written.find('\n', written.find('\n') + 1);
        const std::string header = written.substr(0, written.find('\n'));
        // The 2 takes off the row's own newline at the end and the one at units_end, which leaves
        // the line with its padding.
        const std::string line = written.substr(units_end + 1, written.size() - units_end - 2);
        const std::string name(info(c.shown).name);
        // For a blank cell there is no first character to find, and substr would throw on npos.
        // Taking the size of the line instead gives the empty string that such rows expect.
        EXPECT_EQ(line.substr(line.find_first_not_of(' ') == std::string::npos
                                  ? line.size()
                                  : line.find_first_not_of(' ')),
                  c.cell)
            << name << " " << c.value;
        // The width is counted in characters and not in bytes, as a terminal lines them up.
        EXPECT_EQ(code_points(line), code_points(header)) << name << " " << c.value;
    }
}

// The lines of a text, without their newlines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // Without a last newline, end is npos and substr takes all that is left; start then goes
        // to the size and ends the loop. With one, the loop ends right after it, so no empty line
        // is added at the end, while empty lines in between are kept.
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// --help: the meaning of every column whole, on as many lines as it needs within 80
// characters, and every example that goes on over lines with a backslash at each break.
TEST(command_line, help_wraps_the_meanings_and_breaks_the_examples_as_a_shell_reads_them) {
    // Reads the help text back as lines and puts the wrapped parts together again, so that a
    // meaning cut short, a word lost at a break or a line too long is found.
    memory_output help;
    write_help(*help.out);
    const std::vector<std::string> lines = lines_of(help.written());
    for (const std::string& line : lines) EXPECT_LE(code_points(line), 80U) << line;
    for (const column_info& c : column_table) {
        std::string start = "  ";
        // The blank after the name is part of what is looked for; without it, the search for x
        // would also match the line of x_geocentric_icrs.
        start.append(c.name).push_back(' ');
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            // A search from the end limited to position 0, which tests whether the line begins
            // with the text without looking further along it.
            return line.rfind(start, 0) == 0;
        });
        ASSERT_NE(at, lines.end()) << c.name;
        // The meaning begins after the unit; its next lines are indented to its column.
        const std::size_t column = at->find(std::string(c.meaning.substr(0, 8)));
        // The start of the meaning is found by its first eight characters. Its position gives the
        // indentation that the following lines must have.
        ASSERT_NE(column, std::string::npos) << *at;
        std::string meaning = at->substr(column);
        for (auto next = at + 1;
             next != lines.end() && next->size() > column && next->find_first_not_of(' ') == column;
             ++next) {
            // The line break stood for one blank between two words, so one blank is put back. The
            // loop stops at the first line that is not indented to exactly this column, which is
            // where the next entry begins.
            meaning.push_back(' ');
            meaning.append(*next, column);
        }
        EXPECT_EQ(meaning, c.meaning) << c.name;
    }
    const auto examples = std::find(lines.begin(), lines.end(), "Examples:");
    ASSERT_NE(examples, lines.end());
    for (auto line = examples + 1; line != lines.end() && !line->empty(); ++line) {
        // A line of the examples goes on when the next one starts with at least three blanks; the
        // first line of an example has fewer.
        const bool continued = line + 1 != lines.end() && (line + 1)->rfind("   ", 0) == 0;
        const bool broken = line->size() >= 2 && line->substr(line->size() - 2) == " \\";
        // Checked in both directions. A break without a backslash would end the command early in a
        // shell, and a backslash on the last line would join the next command to it.
        EXPECT_EQ(broken, continued) << *line;
    }
}

TEST(command_line, text_rows_are_the_console_report) {
    // J2000 and a date about 6700 and 6000 years to either side of it.
    const double dates[] = {2451545.0, -1000.25, 4643045.0};
    table_format table = default_table_format();
    memory_output rows;
    write_rows(*rows.out, table, dates);
    memory_output report;
    for (const double jd : dates) {
        // The expected text is made straight from the elements, without the table code. The dates
        // go in as they stand, so the test also relies on the default scale being TT.
        orbital_elements el;
        mars_elements(el, jd);
        text_io::write_report(*report.out, el);
    }
    EXPECT_EQ(rows.written(), report.written());
}

// write_rows computes dates in groups, while write_row takes one at a time. The texts must agree
// to the last digit, so a group must not change how a value is rounded.
TEST(command_line, rows_in_groups_are_the_rows_one_by_one) {
    // More dates than a group, so that full groups and a short last group are both used.
    std::vector<double> dates;
    dates.reserve(150);
    for (int i = 0; i < 150; ++i) dates.push_back(2451545.0 + 37.25 * i);
    for (const time_scale scale : {time_scale::tt, time_scale::ut}) {
        table_format table = default_table_format();
        table.format = output_format::csv;
        table.scale = scale;
        table.columns_used = 0;
        // Takes all the columns in the order of their numbers, so a new column joins this test
        // without a change here.
        for (std::size_t k = 0; k < column_count; ++k)
            table.columns[table.columns_used++] = column(k);
        memory_output grouped;
        write_rows(*grouped.out, table, dates);
        memory_output single;
        for (const double date : dates) {
            double jd_tt = 0.0;
            double jd_ut = 0.0;
            // The date is given in the table's scale. mars_elements needs it in TT and write_row
            // needs UT besides, so the conversion has to come before both.
            to_both_scales(date, scale, jd_tt, jd_ut);
            orbital_elements el;
            mars_elements(el, jd_tt);
            write_row(*single.out, table, el, jd_ut);
        }
        EXPECT_EQ(grouped.written(), single.written());
    }
}

// First writes one table with all the columns and takes its lines apart, then writes a table for
// each column alone and compares it with that column's fields. A column that relies on something
// computed just for another one would differ when alone.
TEST(command_line, each_column_alone_is_its_column_among_all) {
    // Columns are computed only as the table needs them (UT only for the columns that show
    // it); alone or among all, every column holds the same text, in every scale.
    const double dates[] = {2451545.0, -1000.25, 2460735.75, 2457754.5,
                            std::numeric_limits<double>::infinity()};
    for (const time_scale scale : {time_scale::tt, time_scale::ut, time_scale::utc}) {
        table_format all = default_table_format();
        all.format = output_format::csv;
        all.scale = scale;
        all.columns_used = 0;
        for (std::size_t k = 0; k < column_count; ++k) all.columns[all.columns_used++] = column(k);
        memory_output all_rows;
        write_rows(*all_rows.out, all, dates);
        // The fields of each line of the table of all columns.
        std::vector<std::vector<std::string>> fields;
        const std::string text = all_rows.written();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            std::vector<std::string>& line = fields.emplace_back();
            for (std::size_t p = at;;) {
                const std::size_t comma = text.find(',', p);
                // A comma beyond the newline belongs to a later line, so the field ends at the
                // newline. Splitting at commas is enough as long as no column writes a comma or a
                // quoted text.
                if (comma == std::string::npos || comma > end) {
                    line.push_back(text.substr(p, end - p));
                    break;
                }
                line.push_back(text.substr(p, comma - p));
                p = comma + 1;
            }
            at = end + 1;
        }
        // As many lines as dates: write_rows writes no header. The check also comes before the
        // fields are used as a reference below.
        ASSERT_EQ(fields.size(), std::size(dates));
        for (std::size_t k = 0; k < column_count; ++k) {
            // A copy, so that the format, scale and calendar are the same and the number of
            // columns is the sole difference.
            table_format one = all;
            one.columns_used = 1;
            one.columns[0] = column(k);
            memory_output one_rows;
            write_rows(*one_rows.out, one, dates);
            std::string expected;
            // A row of one empty field is a quoted empty string, not an empty line.
            for (const std::vector<std::string>& line : fields) {
                expected += (line[k].empty() ? "\"\"" : line[k]) + "\n";
            }
            EXPECT_EQ(one_rows.written(), expected) << column_table[k].name;
        }
    }
}

TEST(command_line, anomalies_of_the_elements_are_their_columns) {
    // The Python package's anomalies (column_values::eccentric_anomaly_degrees and
    // true_anomaly_degrees, of the elements alone) are the columns' doubles, over dates
    // of every mean anomaly far from J2000 too.
    const std::size_t e_column = static_cast<std::size_t>(column_named("eccentric_anomaly"));
    const std::size_t nu_column = static_cast<std::size_t>(column_named("true_anomaly"));
    for (int i = 0; i < 2000; ++i) {
        orbital_elements el;
        // The steps of 3652.5 days run from 10000 years before J2000 to almost as far after it,
        // and the growing 0.37 day shifts them further against the orbit.
        mars_elements(el, 2451545.0 + 3652.5 * (i - 1000) + 0.37 * i);
        row_values row;
        compute_row(row, el, el.epoch);
        // Exact equality, not a tolerance: both ways have to go through the same arithmetic, or
        // the package and the columns could differ in the last digit.
        EXPECT_EQ(column_values::eccentric_anomaly_degrees(el), row.value[e_column]) << el.epoch;
        EXPECT_EQ(column_values::true_anomaly_degrees(el), row.value[nu_column]) << el.epoch;
    }
}

// ---------------------------------------------------------------------------------------
// Standard input.

// Runs write_rows_from_input on the text in csv with the column jd_tt.
struct input_run {
    // The value that write_rows_from_input returned. When it is false, output still holds the rows
    // written before the bad line, and error says which line was refused and why.
    bool ok;
    std::string output;
    std::string error;
};

input_run rows_from(const std::string& text) {
    table_format table = default_table_format();
    table.format = output_format::csv;
    table.columns_used = 1;
    // A single column that repeats the date read, so an output line can be matched with its input
    // line at a glance.
    table.columns[0] = column_named("jd_tt");
    auto in = std::make_unique<input_stream>();
    // The stream is opened on the caller's text, which outlives it: the text is a reference
    // parameter and the stream ends with this function.
    text_io::open_input_memory(*in, text.data(), text.size());
    memory_output out;
    input_run run;
    run.ok = write_rows_from_input(*in, *out.out, table, run.error);
    // Collected after a refusal as well, because the rows before the bad line are part of what is
    // tested.
    run.output = out.written();
    return run;
}

// Dates come one to a line, with blanks around them ignored and empty lines skipped but counted.
// Reading stops at the first bad line: rows before it are written, and those after it are not.
TEST(command_line, reads_dates_from_input) {
    const std::string long_line(10000, '1');
    // The length limit applies to the text between the outer blanks: "2451545." with 1016 zeros
    // has 1024 characters and is read despite the blanks after it, and with 1017 it is refused.
    // Blanks inside count, so "2", 2001 blanks and "x" is too long rather than badly formed. The
    // quoted part is 60 characters: "2451545." and 52 zeros, or "2" and 59 blanks.
    const struct {
        std::string input;
        bool ok;
        std::string output;
        std::string error;
    } cases[] = {
        {"", true, "", ""},
        {"2451545\n", true, "2451545\n", ""},
        {"2451545", true, "2451545\n", ""},
        {"\n\n1\n\n2\n", true, "1\n2\n", ""},
        {"  1 \r\n\t2\t\r\n \r\n", true, "1\n2\n", ""},
        {"1\n2\nbad\n3\n", false, "1\n2\n",
         "standard input, line 3: bad DATE 'bad': " + std::string(NOT_A_DATE)},
        {"\n\n1 x\n", false, "",
         "standard input, line 3: bad DATE '1 x': " + std::string(NOT_A_DATE)},
        {"1\n" + long_line + "\n2\n", false, "1\n",
         "standard input, line 2: bad DATE '" + long_line.substr(0, 60) +
             "...': the DATE is longer than 1024 characters"},
        {std::string(300, ' ') + "\n" + std::string(70000, ' ') + "\n3\n", true, "3\n", ""},
        {std::string(70000, ' ') + "2451545" + std::string(70000, '\t') + "\n", true, "2451545\n",
         ""},
        {"2451545." + std::string(1016, '0') + "  \n", true, "2451545\n", ""},
        {"1\n 2451545." + std::string(1017, '0') + "\n", false, "1\n",
         "standard input, line 2: bad DATE '2451545." + std::string(52, '0') +
             "...': the DATE is longer than 1024 characters"},
        {"1\n2 " + std::string(2000, ' ') + "x\n", false, "1\n",
         "standard input, line 2: bad DATE '2" + std::string(59, ' ') +
             "...': the DATE is longer than 1024 characters"},
        {"1\n2025-02-30\n", false, "1\n",
         "standard input, line 2: bad DATE '2025-02-30': no such day in the mixed calendar"},
    };
    for (const auto& c : cases) {
        const input_run run = rows_from(c.input);
        EXPECT_EQ(run.ok, c.ok) << c.input;
        EXPECT_EQ(run.output, c.output) << c.input;
        EXPECT_EQ(run.error, c.error) << c.input;
    }
}

// With 1000 dates the reader has to start its group of dates over many times, and none may be
// lost, repeated or put out of order where one group ends and the next begins.
TEST(command_line, reads_many_input_lines_in_groups) {
    std::string input;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        // An empty line follows each seventh date, so that skipped lines fall at different places
        // in the groups. They must leave no row behind.
        input += std::to_string(i) + (i % 7 == 0 ? "\n\n" : "\n");
        expected += std::to_string(i) + "\n";
    }
    const input_run run = rows_from(input);
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.output, expected);
}

}  // namespace
}  // namespace mars_orbit::command_line
