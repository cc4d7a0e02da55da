// Formatting: dates, times, units and quantities as the page writes them.

export const pad = (n, width) => String(n).padStart(width, "0");

// The year of a calendar time with at least four digits, '-' before a negative one.
export function formatYear(year) {
    return year < 0 ? `-${pad(-year, 4)}` : pad(year, 4);
}

// YYYY-MM-DD hh:mm:ss[.sss] (with the time when withTime) of a calendar time.
export function formatCalendar(t, withTime = true) {
    const date = `${formatYear(t.year)}-${pad(t.month, 2)}-${pad(t.day, 2)}`;
    return withTime ? `${date} ${formatTime(t)}` : date;
}

// hh:mm:ss, with .sss when the time has milliseconds.
export function formatTime(t) {
    const ms = Math.round(t.second * 1000);
    const seconds = pad(Math.floor(ms / 1000), 2);
    const fraction = ms % 1000 === 0 ? "" : `.${pad(ms % 1000, 3)}`;
    return `${pad(t.hour, 2)}:${pad(t.minute, 2)}:${seconds}${fraction}`;
}

// The shortest text of a calendar time that a date field reads back: YYYY-MM-DD, then
// Thh:mm, :ss and .sss as far as they are not zero.
export function formatDateText(t) {
    const date = formatCalendar(t, false);
    if (t.hour === 0 && t.minute === 0 && t.second === 0) return date;
    const clock = `${pad(t.hour, 2)}:${pad(t.minute, 2)}`;
    return t.second === 0 ? `${date}T${clock}` : `${date}T${clock}:${formatTime(t).slice(6)}`;
}

// The text of a number with the minus sign (U+2212) in place of a leading hyphen.
export const minusSign = (text) => text.replace(/^-(?=[\d.])/, "\u2212");

// The unit of the module's description (or of the command line's aligned table) as the
// page writes it after a number.
export function unitText(unit) {
    return { degree: "°", "degree/day": "°/day", "degree E": "° E", AU: " AU", day: " days", s: " s",
             arcsec: "″", hour: " h", sol: " sols", "h m s": "", "° ′ ″": "", "hh:mm:ss": "", integer: "",
             "-": "", "": "" }[unit] ?? ` ${unit}`;
}

// The cell { unit, text } of the command line's aligned table with its unit, or "no value"
// for an empty cell.
export function cellText(cell) {
    if (!cell || cell.text === "") return "no value";
    return `${minusSign(cell.text)}${cell.unit === "-" ? " (no unit)" : unitText(cell.unit)}`;
}

// The value with the given decimals and unit, or "no value" for a value that is not finite.
export function quantity(value, decimals, unit = "") {
    return Number.isFinite(value) ? `${minusSign(value.toFixed(decimals))}${unitText(unit)}` : "no value";
}
