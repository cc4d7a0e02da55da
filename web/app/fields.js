// Reading the fields. A date typed as text (the table's From and To, the link's date) and
// a step are read by the library's readers of a DATE and a STEP, the command line's, so
// that a span copied from the page is one the program takes; the calendar fields are
// numbers, put together into such a DATE. Whether a date exists is the library's answer
// too; this module words each fault for the field it concerns.

import { pad } from "./format.js";

// The form of the year field and of the month and day fields: whole numbers, the year with
// an optional sign.
const YEAR_FORM = /^[+-]?\d+$/;
const WHOLE_FORM = /^\d+$/;
// The letters of the units of a STEP: days, hours, minutes and seconds.
const STEP_UNITS = ["d", "h", "m", "s"];

// The longitude on Mars (degrees east) of the local times when none is chosen, and the
// range the command line takes.
export const DEFAULT_MARS_LONGITUDE = 0;
export const MARS_LONGITUDE_LIMIT = 360;

const MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
                     "September", "October", "November", "December"];

export function calendarName(calendar) {
    return calendar === "mixed" ? "Julian-then-Gregorian calendar" : "proleptic Gregorian calendar";
}

// Returns the number of days of the month (year, month) in the calendar, from the library.
function monthLength(library, year, month, calendar) {
    for (let day = 31; day > 28; --day) {
        if (library.calendarToJd({ year, month, day, hour: 0, minute: 0, second: 0 }, calendar).jd !== undefined) {
            return day;
        }
    }
    return 28;
}

// The way a calendar date is written in a text field, as the program reads it.
const DATE_FORM_MESSAGE = "Write a calendar date as year-month-day with two digits for the month and the day, " +
    "with an optional time after a T: 2025-06-21, 2025-06-21T12:00 or 2025-06-21T12:00:30.5.";

// What is wrong with a calendar date, by the fault of its form or the library's: the
// field concerned ("year", "month", "day" or "time") and the page's words for it.
const CALENDAR_MESSAGES = {
    year_not_whole: ["year",  "The year is a whole number, such as 2025 or -500."],
    year_too_far:   ["year",  "The year must be within a billion years of year 0."],
    past_end:       ["year",  "This instant lies past the end of the calendar's last year, 1000000000."],
    month:          ["month", "The month is a number from 1 to 12."],
    day_form:       ["day",   "The day is a number from 1 to 31."],
    date_form:      ["day",   DATE_FORM_MESSAGE],
    reform:         ["day",   "1582-10-05 to 1582-10-14 do not exist in the Julian-then-Gregorian calendar: the " +
                              "Gregorian reform left them out. Choose “Proleptic Gregorian” under Calendar to have them."],
    time_form:      ["time",  "The time is hh:mm or hh:mm:ss, the seconds with any decimals (12:00, 12:00:30.25)."],
    hour:           ["time",  "The hour must be 00 to 23."],
    minute:         ["time",  "The minute must be 00 to 59."],
    second:         ["time",  "The second must be below 60."],
};

// The faults of the library's reader of a DATE as the page words them (a key of
// CALENDAR_MESSAGES, or "day" for a day its month does not have); those of the form of a
// text are date_form, those of the calendar fields as below or else their time's form.
const DATE_FAULTS = {
    year_too_far: "year_too_far", month_range: "month", hour_range: "hour", minute_range: "minute",
    second_range: "second", reform: "reform", no_such_day: "day", past_calendar_end: "past_end",
};
const FIELD_FORM_FAULTS = { month_digits: "month", day_digits: "day_form" };

// Returns { field, message } for the fault of the calendar time t (a key of
// CALENDAR_MESSAGES, or "day" for a day its month does not have).
function calendarFaultMessage(library, fault, t, calendar) {
    if (CALENDAR_MESSAGES[fault]) {
        const [field, message] = CALENDAR_MESSAGES[fault];
        return { field, message };
    }
    const days = monthLength(library, t.year, t.month, calendar);
    return { field: "day", message: `${MONTH_NAMES[t.month - 1]} ${t.year} has ${days} days in the ` +
             `${calendarName(calendar)}; there is no day ${t.day}.` };
}

// Returns { value: { jd } } for the texts of a calendar date (year, month, day, time; the
// time may be empty for midnight) in the calendar and scale, or { field, message }. The
// fields are numbers, so the month and the day may have one digit or leading zeros; the
// time is read as a DATE's.
export function readCalendarTexts(library, texts, calendar, scale) {
    const year = texts.year.trim();
    const month = texts.month.trim();
    const day = texts.day.trim();
    const time = texts.time.trim();
    const form = !YEAR_FORM.test(year) ? "year_not_whole" : !WHOLE_FORM.test(month) ? "month"
        : !WHOLE_FORM.test(day) ? "day_form" : null;
    if (form) return calendarFaultMessage(library, form);
    const date = `${year}-${pad(Number(month), 2)}-${pad(Number(day), 2)}${time === "" ? "" : `T${time}`}`;
    const r = library.readDate(date, calendar, scale);
    if (r.fault === undefined) return { value: { jd: r.jd } };
    return calendarFaultMessage(library, DATE_FAULTS[r.fault] ?? FIELD_FORM_FAULTS[r.fault] ?? "time_form", r.t, calendar);
}

// Returns { value } for a Julian date typed as the console reads it, or { message }.
export function readJulianDate(library, text) {
    const trimmed = text.trim();
    if (trimmed === "") return { message: "Type a Julian date." };
    const value = library.readNumber(trimmed);
    if (Number.isNaN(value)) return { message: `“${trimmed}” is not a number.` };
    if (!Number.isFinite(value)) return { message: "This Julian date is too large." };
    return { value };
}

// Returns { value, form } (a Julian date; form "calendar" or "jd") for the text of a date
// field read as the program reads a DATE in the calendar and scale: a Julian date, or a
// calendar date YYYY-MM-DD with an optional time Thh:mm[:ss[.fff]]; or { message }.
export function readDateText(library, text, calendar, scale) {
    const trimmed = text.trim();
    if (trimmed === "") return { message: "Type a date." };
    const r = library.readDate(trimmed, calendar, scale);
    if (r.fault === "not_a_date") return { message: `“${trimmed}” is neither a Julian date nor a calendar date. ${DATE_FORM_MESSAGE}` };
    if (r.fault !== undefined) {
        return { message: calendarFaultMessage(library, DATE_FAULTS[r.fault] ?? "date_form", r.t, calendar).message };
    }
    if (!Number.isFinite(r.jd)) return { message: "This Julian date is too large." };
    return { value: r.jd, form: Number.isNaN(library.readNumber(trimmed)) ? "calendar" : "jd" };
}

// Returns { days, text, unit } for the step typed, read as the program reads a STEP: with
// its own unit when it has one (unit: its letter, d, h, m or s), else in the unit of the
// list (unit null); or { fault } (not_a_step, not_positive, too_large, too_small).
export function readStepText(library, typed, listUnit) {
    const own = library.readStep(typed);
    if (own.days !== undefined && STEP_UNITS.includes(typed.slice(-1))) {
        return { days: own.days, text: typed, unit: typed.slice(-1) };
    }
    const text = `${typed}${listUnit}`;
    const r = library.readStep(text);
    return r.days !== undefined ? { days: r.days, text, unit: null } : { fault: own.fault ?? r.fault };
}
