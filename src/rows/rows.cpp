// The rows of a table: the TT and UT of a date given in a time scale, and the values of
// every column of a row, computed group by group.
#include "rows.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "mars_orbit/time_scales.hpp"

namespace mars_orbit::rows {

// Exactly one conversion runs for the scale given. Only the UTC branch needs a local variable,
// because tt_from_utc delivers its result through an argument.
double to_tt(double date, time_scale scale) noexcept {
    switch (scale) {
        case time_scale::ut:
            return tt_from_ut(date);
        case time_scale::utc: {
            // Starting from NaN means that a UTC date for which tt_from_utc stores nothing comes
            // back as NaN, not as an indeterminate number.
            double jd_tt = NOT_A_NUMBER;
            tt_from_utc(date, jd_tt);
            return jd_tt;
        }
        case time_scale::tt:
            break;
    }
    // Reached for TT, whose date needs no conversion and is returned bit for bit.
    return date;
}

void to_both_scales(double date, time_scale scale, double& jd_tt, double& jd_ut) noexcept {
    jd_tt = to_tt(date, scale);
    // A UT date is handed back as given, since going to TT and back could change its last digits.
    // For TT and UTC dates, UT is derived from the TT just computed, so a NaN there is passed on
    // to ut_from_tt.
    jd_ut = scale == time_scale::ut ? date : ut_from_tt(jd_tt);
}

namespace {

// Fills the members of row that the group g gives, from its elements, its dates and the
// context; groups are all the groups of the row.
void fill_group(row_inputs& row, column_group g, group_set groups,
                const row_context& context) noexcept {
    // Cases may read what an earlier group left in row: physical reads row.sky and mars_site reads
    // row.mars. They rely on compute_row having added the groups they need and on its calling this
    // function in the order of the enumerators.
    switch (g) {
        case column_group::elements:
            break;
        case column_group::universal_time:
            row.delta_t = delta_t(row.jd_ut);
            break;
        case column_group::kepler:
            // The order matters: the true anomaly is computed from the eccentric anomaly just
            // stored, and the spherical position from the rectangular one.
            row.eccentric_anomaly = eccentric_anomaly(row.el.mean_anomaly, row.el.eccentricity);
            row.true_anomaly = true_anomaly(row.eccentric_anomaly, row.el.eccentricity);
            heliocentric_rectangular(row.xyz, row.el);
            heliocentric_spherical(row.lbr, row.xyz);
            break;
        case column_group::mars_time:
            mars_time_from_elements(row.mars, row.el, row.mars_longitude);
            break;
        case column_group::mars_local:
            break;  // in row.mars, which mars_time fills
        case column_group::utc:
            row.jd_utc = context.jd_utc;
            // A date given in UTC is kept exactly as typed. For the other scales the member is
            // reset to NaN before the conversion, because the line above has overwritten the NaN
            // set by clear_sky.
            if (context.scale != time_scale::utc) {
                row.jd_utc = NOT_A_NUMBER;
                utc_from_tt(row.el.epoch, row.jd_utc);
            }
            break;
        case column_group::sky: {
            // The site's place comes with the geocentric one, from the same Earth.
            const bool from_site =
                (groups & group_bit(column_group::site)) != 0 && context.site != nullptr;
            // The Earth turns by the UT1 of the date as given.
            const double given = context.scale == time_scale::utc  ? context.jd_utc
                                 : context.scale == time_scale::ut ? row.jd_ut
                                                                   : row.el.epoch;
            // Three cases: NaN without a site, as nothing then reads it; the caller's own UT1 when
            // ut1_given is set; otherwise UT1 derived from the date in its original scale, with
            // dut1.
            const double jd_ut1 = !from_site ? NOT_A_NUMBER
                                  : context.ut1_given
                                      ? context.jd_ut1
                                      : ut1_of_date(given, context.scale, context.dut1);
            static const sky_fit no_fit{};
            const sky_fit& fit = context.fit != nullptr ? *context.fit : no_fit;
            if (from_site) {
                // The Sun from the site too, for sun_altitude (about a microsecond more).
                if (context.sun) {
                    // The geocentric Sun is only a by-product here and is dropped; row.solar is
                    // what the columns read. When context.sun is false, row.solar keeps its NaN
                    // from clear_sky.
                    sun_place sun;
                    sun_sky_from_site_fitted(sun, row.solar, row.el.epoch, jd_ut1, *context.site,
                                             fit);
                }
                // One call fills both the geocentric and the topocentric place, so the sky columns
                // are available with a site as well. In the branch without a site, row.topo stays
                // NaN.
                mars_sky_from_site_fitted(row.sky, row.topo, row.el.epoch, jd_ut1, *context.site,
                                          fit);
            } else {
                mars_sky_fitted(row.sky, row.el.epoch, fit);
            }
            // The marks are only ever set here, not cleared, so one row_notes shared by many rows
            // gathers what any of them met.
            if (context.notes != nullptr && row.sky.earth_outside_span) {
                context.notes->earth_outside_span = true;
                // Written as a negated <= so that an epoch exactly at the limit is not marked,
                // while a NaN difference would be.
                if (!(std::fabs(row.el.epoch - J2000) <= sky_date_limit)) {
                    context.notes->beyond_sky_limit = true;
                }
            }
            break;
        }
        case column_group::site:
            break;
        case column_group::event:
            row.event = context.event;
            row.event_value = context.event_value;
            break;
        case column_group::physical: {
            mars_physical_from_place(row.physical, row.sky, row.el.epoch);
            const int c = row.physical.constellation;
            // Column values are doubles, so an index of -1, meaning no constellation, becomes NaN
            // and is not shown as a number.
            row.constellation = c < 0 ? NOT_A_NUMBER : static_cast<double>(c);
            break;
        }
        case column_group::rates: {
            static const sky_fit no_fit{};
            // The rates take the date and the fit, not row.sky: mars_rates computes its own places
            // on either side of the date. This group therefore does not need the sky group.
            mars_rates(row.rates, row.el.epoch, context.fit != nullptr ? *context.fit : no_fit);
            break;
        }
        case column_group::moon:
            moon_apparent(row.moon, row.el.epoch);
            break;
        case column_group::state:
            mars_state(row.state, row.el.epoch);
            osculating_elements(row.orbit, row.state, mars_heliocentric_gm);
            break;
        case column_group::geocentric: {
            // This group can be asked for without the sky group, so it marks the notes itself. It
            // does not touch row.sky, and so leaves the row's own earth_outside_span unchanged.
            const bool outside = mars_geocentric_state(row.geo_r, row.geo_v, row.el.epoch);
            if (context.notes != nullptr && outside) {
                context.notes->earth_outside_span = true;
                if (!(std::fabs(row.el.epoch - J2000) <= sky_date_limit)) {
                    context.notes->beyond_sky_limit = true;
                }
            }
            break;
        }
        case column_group::mars_site:
            // Without a site on Mars, row.sun keeps the NaN values set in compute_row.
            if (context.on_mars != nullptr) {
                mars_sun_from_time(row.sun, row.mars, row.el, *context.on_mars);
            }
            break;
        case column_group::mission_sol:
            row.sol_epoch = context.sol_epoch;
            break;
    }
}

// NaN in every field of the sky records.
void clear_sky(row_inputs& row) {
    // Called before any group is filled, so that members whose group or site is absent read as NaN
    // and not as the zeros of the value-initialized row.
    row.jd_utc = NOT_A_NUMBER;
    // A date that is not finite gives the place of no date: NaN, and no mark.
    mars_sky(row.sky, NOT_A_NUMBER);
    row.topo = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
                NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    row.solar = row.topo;
    // The last member is an integer index, which cannot hold NaN; -1 stands for no constellation.
    row.physical = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
                    NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, -1};
    row.constellation = NOT_A_NUMBER;
    row.rates = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
}

}  // namespace

void compute_row(row_values& out, const orbital_elements& el, double jd_ut, group_set groups,
                 const row_context* context) noexcept {
    static const row_context no_context{};
    const row_context& given = context != nullptr ? *context : no_context;
    // Value initialization leaves zeros in members such as the anomalies and the state. They do
    // not reach the output, because the column loop below writes NaN for groups that are not in
    // the set.
    row_inputs row{};
    row.el = el;
    row.jd_ut = jd_ut;
    row.mars_longitude = given.mars_longitude;
    row.sun = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    row.sol_epoch = NOT_A_NUMBER;
    clear_sky(row);
    // The elements' columns are filled whatever the caller asks for, even with an empty set.
    groups |= group_bit(column_group::elements);
    // The site's values (Mars's and the Sun's) come with the sky group's.
    if ((groups & (group_bit(column_group::site) | group_bit(column_group::physical) |
                   group_bit(column_group::moon))) != 0) {
        // For example, site alone is 128; with elements it is 129, and adding sky (64) makes it
        // 193. The sky columns are then filled too, not just the site's.
        groups |= group_bit(column_group::sky);
    }
    // The sols come with the local times, the Sun at a site on Mars and the local solar
    // times with the rest of the time on Mars.
    if ((groups & group_bit(column_group::mission_sol)) != 0) {
        // This test must come before the next one, which sees the bit added here: mission_sol
        // brings mars_local, and that in turn brings mars_time.
        groups |= group_bit(column_group::mars_local);
    }
    if ((groups & (group_bit(column_group::mars_local) | group_bit(column_group::mars_site))) !=
        0) {
        groups |= group_bit(column_group::mars_time);
    }
    // Ascending order is what satisfies the dependencies: sky (6) runs before physical (9), and
    // mars_time (3) before mars_site (14). Reordering column_group could make a group read members
    // not yet filled.
    for (std::size_t g = 0; g < column_group_count; ++g) {
        if ((groups & (group_set{1} << g)) != 0) fill_group(row, column_group(g), groups, given);
    }
    for (std::size_t i = 0; i < column_count; ++i) {
        const column_info& c = column_table[i];
        // The test uses the widened set, so columns of groups added above get their values as
        // well.
        out.value[i] = (groups & group_bit(c.group)) != 0 ? c.value(row) : NOT_A_NUMBER;
    }
    out.earth_outside_span = row.sky.earth_outside_span;
    const bool sky = (groups & group_bit(column_group::sky)) != 0;
    for (int k = 0; k < 3; ++k) {
        out.earth_heliocentric[k] = sky ? row.sky.earth_heliocentric[k] : NOT_A_NUMBER;
    }
}

void compute_rows(std::span<const double> dates, const row_request& request, sky_fit& fit,
                  row_sink sink, void* context) {
    double jd_tt[row_group];
    double jd_ut[row_group];
    orbital_elements elements[row_group];
    // Dates past the first row_group are ignored: of 100 dates, 64 are computed. The caller has to
    // split longer tables itself.
    const std::size_t n = std::min(dates.size(), row_group);
    const bool ut_needed = (request.groups & group_bit(column_group::universal_time)) != 0;
    // These are the groups whose computation uses the fit, directly or through the sky group that
    // compute_row adds. The geocentric group is left out, as its call takes no fit.
    const bool sky_needed =
        (request.groups & (group_bit(column_group::sky) | group_bit(column_group::site) |
                           group_bit(column_group::physical) | group_bit(column_group::rates) |
                           group_bit(column_group::moon))) != 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (ut_needed) {
            to_both_scales(dates[i], request.scale, jd_tt[i], jd_ut[i]);
        } else {
            jd_tt[i] = to_tt(dates[i], request.scale);
            // A date given in UT costs nothing to pass on; otherwise NaN marks that UT was not
            // computed.
            jd_ut[i] = request.scale == time_scale::ut ? dates[i] : NOT_A_NUMBER;
        }
    }
    const group_set from_elements =
        group_bit(column_group::elements) | group_bit(column_group::kepler) |
        group_bit(column_group::mars_time) | group_bit(column_group::mars_local);
    if (request.sink_reads_elements || (request.groups & from_elements) != 0) {
        mars_elements_many(std::span(elements, n), std::span<const double>(jd_tt, n));
    } else {
        // The sky, UT and UTC of a row are computed from its date alone.
        for (std::size_t i = 0; i < n; ++i) {
            elements[i] = {jd_tt[i],     NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
                           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, J2000};
        }
    }
    // One context serves all the rows; only jd_utc and jd_ut1 change inside the loop. The event
    // members keep their NaN defaults.
    row_context row_of;
    row_of.scale = request.scale;
    row_of.site = request.site;
    row_of.dut1 = request.dut1;
    row_of.sun = request.sun;
    // The context points at the caller's fit, so each row sees what prepare_sky_fit has just
    // updated.
    row_of.fit = &fit;
    row_of.mars_longitude = request.mars_longitude;
    row_of.notes = request.notes;
    // When jd_ut1 is not empty it must have an entry for each date computed, since it is indexed
    // by the date's position.
    row_of.ut1_given = !request.jd_ut1.empty();
    row_of.on_mars = request.on_mars;
    row_of.sol_epoch = request.sol_epoch;
    row_values row;
    // With no groups, compute_row is not called, so the values are set to NaN once and the same
    // row is handed out for every date.
    if (request.groups == 0) std::fill(std::begin(row.value), std::end(row.value), NOT_A_NUMBER);
    for (std::size_t i = 0; i < n; ++i) {
        if (request.groups != 0) {
            row_of.jd_utc = request.scale == time_scale::utc ? dates[i] : NOT_A_NUMBER;
            if (row_of.ut1_given) row_of.jd_ut1 = request.jd_ut1[i];
            // The fits cover the dates from this one on, as far as they reach.
            if (sky_needed) prepare_sky_fit(fit, std::span<const double>(jd_tt + i, n - i));
            compute_row(row, elements[i], jd_ut[i], request.groups, &row_of);
        }
        // The row is reused for the next date, so a sink that wants to keep values must copy them
        // before it returns.
        sink(context, elements[i], row);
    }
}

}  // namespace mars_orbit::rows
