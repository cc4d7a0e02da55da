// The time controls: the calendar and the time scale (the instant stays, the fields
// follow), Now, the steps by a day, a month, a year, a synodic period or to an opposition
// (held down, a step repeats), Play and Pause,
// and the slider through one orbit.

import { byId, setNote } from "./dom.js";
import { calendarName, readDateText } from "./fields.js";
import { formatCalendar, formatDateText } from "./format.js";
import { NO_ELLIPSE } from "./library.js";

// How far (days) the previous and the next opposition are searched: beyond the longest
// time between two oppositions (about 810 days).
const OPPOSITION_REACH = 900;
// Two instants this close (days) are the same.
const SAME_INSTANT = 1e-6;
// A held step button: the pause before it repeats, and the time between repeats (ms).
const REPEAT_DELAY_MS = 400;
const REPEAT_MS = 120;

// Adds this part of the page to app, the page's shared state and parts.
export function installTime(app) {
    const { library, state, fields, calendarFields, notes, span, slider, playButton, reducedMotion, scale, calendar } = app;

    // ---- Switching the calendar or the scale: the instant stays; the fields follow.

    // Writes a span field again for the calendar and scale shown, from the date it holds in
    // the calendar `fromCalendar` and the scale `fromScale`, in the form it was typed in.
    function rewriteSpanField(field, fromCalendar, fromScale) {
        const r = readDateText(library, field.value, fromCalendar, fromScale);
        if (r.message) return;
        const v = library.instant(r.value, fromScale);
        const jd = fromScale === scale() ? r.value : scale() === "tt" ? v.jd_tt : v.jd_ut;
        const t = r.form === "calendar" ? library.calendarFromJd(jd, calendar()) : null;
        field.value = t ? formatDateText(t) : String(jd);
    }

    function switchCalendarOrScale(what) {
        pause();
        for (const field of [span.start, span.end]) rewriteSpanField(field, state.shownCalendar, state.shownScale);
        const change = what === "calendar"
            ? `in the ${calendarName(calendar())}`
            : `in ${scale() === "tt" ? "TT" : "UT"}`;
        state.shownCalendar = calendar();
        state.shownScale = scale();
        setNote(notes.calendar, null, [], calendarFields);
        setNote(notes.jd, null, [], [fields.jd]);
        notes.switched.textContent = `The same instant, now ${change}: the fields were written again for it.`;
        app.setInstant(state.instant);
        if (state.columns) state.columns = app.inScale(state.columns, scale());
        app.showChosenColumns();
        if (state.table) app.makeTable();
        app.commit();
    }

    // ---- Moving in time

    // The present minute in UT, from the computer's clock, as a Julian date.
    function nowInstant() {
        const now = new Date();
        const t = { year: now.getUTCFullYear(), month: now.getUTCMonth() + 1, day: now.getUTCDate(),
                    hour: now.getUTCHours(), minute: now.getUTCMinutes(), second: 0 };
        return { date: library.calendarToJd(t, "mixed").jd, scale: "ut" };
    }

    // Moves the instant by n calendar months (the same day, or the month's last), keeping
    // the time of day, in the calendar and scale shown.
    function stepMonths(n) {
        const t = library.calendarFromJd(app.shownDate(), calendar());
        if (!t) return;
        const months = t.year * 12 + (t.month - 1) + n;
        const moved = { ...t, year: Math.floor(months / 12), month: (months % 12 + 12) % 12 + 1 };
        for (let day = moved.day; day >= 1; --day) {
            const r = library.calendarToJd({ ...moved, day }, calendar());
            if (r.jd !== undefined) {
                app.setInstant({ date: r.jd, scale: scale() });
                return;
            }
        }
    }

    // Moves the instant to the library's previous (sign -1) or next (sign 1) opposition.
    function stepOpposition(sign) {
        const t = app.currentView().jd_tt;
        const list = library.events(t - OPPOSITION_REACH, t + OPPOSITION_REACH, ["opposition"]) ?? [];
        const e = sign < 0 ? list.filter((o) => o.jdTT < t - SAME_INSTANT).pop() : list.find((o) => o.jdTT > t + SAME_INSTANT);
        if (e) app.setInstant({ date: scale() === "tt" ? e.jdTT : e.jdUT, scale: scale() });
    }

    function step(kind, sign) {
        pause();
        notes.switched.textContent = "";
        if (kind === "month") stepMonths(sign);
        else if (kind === "year") stepMonths(12 * sign);
        else if (kind === "opposition") stepOpposition(sign);
        else {
            const days = kind === "day" ? 1 : app.currentView().synodic_period;
            if (Number.isFinite(days)) app.setInstant({ date: app.shownDate() + sign * days, scale: scale() });
        }
        app.commit();
    }

    // Play: the date moves on by the chosen number of days per second, continuously, or
    // once a second where the system asks for reduced motion.
    let frame = 0;
    let timer = 0;
    let last = 0;
    function advance(days) {
        const date = app.shownDate() + days;
        if (!library.calendarFromJd(date, calendar())) {
            pause();
            return;
        }
        app.setInstant({ date, scale: scale() });
    }
    function play() {
        state.playing = true;
        playButton.textContent = "Pause";
        playButton.setAttribute("aria-pressed", "true");
        const rate = () => Number(byId("speed").value);
        if (reducedMotion.matches) {
            timer = setInterval(() => advance(rate()), 1000);
            return;
        }
        last = performance.now();
        const tick = (now) => {
            if (!state.playing) return;
            advance((rate() * Math.min(now - last, 100)) / 1000);
            last = now;
            frame = requestAnimationFrame(tick);
        };
        frame = requestAnimationFrame(tick);
    }
    // Stops playing; the date reached is a step of the history when record.
    function pause(record = true) {
        if (!state.playing) return;
        state.playing = false;
        cancelAnimationFrame(frame);
        clearInterval(timer);
        playButton.textContent = "Play";
        playButton.setAttribute("aria-pressed", "false");
        if (record) app.commit();
        app.settle();
    }
    function showMotionNote() {
        byId("motion-note").hidden = !reducedMotion.matches;
    }

    let sliderWindow = null;  // { start (JD TT), period (days) } while the slider is in use

    // The slider moves the date through one orbit, from the perihelion before it.
    function renderSlider(v) {
        const text = byId("orbit-slider-text");
        const usable = (v.validity & NO_ELLIPSE) === 0 && Number.isFinite(v.time_of_perihelion) && Number.isFinite(v.period);
        slider.disabled = !usable;
        if (!usable) {
            text.textContent = "No orbit for this date: nothing to move through.";
            return;
        }
        if (!sliderWindow || document.activeElement !== slider) {
            const nearest = v.time_of_perihelion;
            sliderWindow = { start: nearest <= v.jd_tt ? nearest : nearest - v.period, period: v.period };
        }
        slider.value = String(Math.round((1000 * (v.jd_tt - sliderWindow.start)) / sliderWindow.period));
        // The perihelion in the page's scale: the module gives its UT.
        const start = scale() === "ut" ? library.instant(sliderWindow.start, "tt").jd_ut : sliderWindow.start;
        const from = library.calendarFromJd(start, calendar());
        slider.setAttribute("aria-valuetext", `${Math.round(v.jd_tt - sliderWindow.start)} days after perihelion`);
        text.textContent = `From the perihelion of the date's ellipse, ${from ? formatCalendar(from, false) : `JD ${start.toFixed(1)}`} ` +
            `${scale().toUpperCase()}, to the next, ${sliderWindow.period.toFixed(1)} days later: ` +
            `${Math.round(v.jd_tt - sliderWindow.start)} days on.`;
    }

    fields.calendar.addEventListener("change", () => switchCalendarOrScale("calendar"));
    fields.scale.addEventListener("change", () => switchCalendarOrScale("scale"));
    byId("now").addEventListener("click", () => {
        pause();
        notes.switched.textContent = "";
        app.setInstant(nowInstant());
        app.commit();
    });
    // A step button held down repeats its step, after a first pause, until it is let go;
    // the click that ends a hold adds no step of its own.
    for (const button of document.querySelectorAll("button[data-step]")) {
        let held = 0;
        let repeated = false;
        const stop = () => {
            clearTimeout(held);
            clearInterval(held);
            held = 0;
        };
        button.addEventListener("pointerdown", (event) => {
            if (event.button !== 0) return;
            stop();
            repeated = false;
            held = setTimeout(() => {
                held = setInterval(() => {
                    repeated = true;
                    step(button.dataset.step, Number(button.dataset.sign));
                }, REPEAT_MS);
            }, REPEAT_DELAY_MS);
        });
        for (const type of ["pointerup", "pointerleave", "pointercancel"]) button.addEventListener(type, stop);
        button.addEventListener("click", () => {
            if (repeated) {
                repeated = false;
                return;
            }
            step(button.dataset.step, Number(button.dataset.sign));
        });
    }
    slider.addEventListener("input", () => {
        pause();
        if (!sliderWindow) return;
        const jd = sliderWindow.start + (Number(slider.value) / 1000) * sliderWindow.period;
        app.setInstant({ date: jd, scale: "tt" });
    });
    slider.addEventListener("change", () => {
        sliderWindow = null;
        renderSlider(app.currentView());
        app.commit();
    });
    slider.addEventListener("blur", () => {
        sliderWindow = null;
    });
    playButton.addEventListener("click", () => (state.playing ? pause() : play()));
    reducedMotion.addEventListener("change", () => {
        showMotionNote();
        if (state.playing) {
            pause();
            play();
        }
    });

    Object.assign(app, { nowInstant, pause, showMotionNote, renderSlider });
}
