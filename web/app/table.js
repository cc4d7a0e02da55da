// The table over a span: its columns and their chooser, the reading of its span and step
// (the program's DATE and STEP), the table the library makes as the command line's CSV,
// its first rows on the page, and its download.

import { byId, setNote } from "./dom.js";
import { readDateText, readStepText } from "./fields.js";

// Rows of a table shown on the page; the CSV download always holds them all.
const SHOWN_ROWS = 500;

// Adds this part of the page to app, the page's shared state and parts.
export function installTable(app) {
    const { library, state, notes, span, download, scale, calendar } = app;

    // The usual columns in the scale: the command line's default ones, with the dates in
    // the scale shown.
    const SCALE_TWINS = { tt: { jd_ut: "jd_tt", date_ut: "date_tt" }, ut: { jd_tt: "jd_ut", date_tt: "date_ut" } };
    // The columns names with each date column of the other scale replaced by its twin in
    // the scale s, unless both are chosen.
    function inScale(names, s) {
        const twins = SCALE_TWINS[s];
        return names.map((name) => (twins[name] && !names.includes(twins[name]) ? twins[name] : name));
    }
    // The columns of the table: the chosen ones, or the usual ones; in either case the usual
    // ones first in their usual order, then the others in the module's order.
    const usualPlace = new Map(library.columns.map((c) => [c.name, c.usual]));
    const columnOrder = new Map(library.columns.map((c, i) => {
        const place = usualPlace.get(SCALE_TWINS.tt[c.name] ?? c.name);
        return [c.name, place > 0 ? place : 1000 + i];
    }));
    const inOrder = (names) => [...names].sort((a, b) => columnOrder.get(a) - columnOrder.get(b));
    function tableColumns() {
        const chosen = state.columns ?? library.columns.filter((c) => c.usual > 0).map((c) => c.name);
        return inOrder(inScale(chosen, scale()));
    }

    // The column chooser: one box per column of the module, in the module's order.
    function buildColumnChooser() {
        const list = byId("column-list");
        for (const c of library.columns) {
            const label = document.createElement("label");
            const box = document.createElement("input");
            box.type = "checkbox";
            box.value = c.name;
            box.name = "column";
            const name = document.createElement("code");
            name.textContent = c.name;
            const about = document.createElement("span");
            about.textContent = ` (${c.unit === "-" ? "no unit" : c.unit}): ${c.meaning}`;
            label.append(box, name, about);
            list.append(label);
        }
        list.addEventListener("change", () => {
            const names = [...list.querySelectorAll("input:checked")].map((box) => box.value);
            state.columns = names.length > 0 ? names : null;
            showChosenColumns();
            if (state.table) makeTable();
            app.commit();
        });
        byId("default-columns").addEventListener("click", () => {
            state.columns = null;
            showChosenColumns();
            if (state.table) makeTable();
            app.commit();
        });
    }
    function showChosenColumns() {
        const chosen = new Set(tableColumns());
        for (const box of byId("column-list").querySelectorAll("input")) box.checked = chosen.has(box.value);
    }

    // Returns { value, form } for a span field, or { message } prefixed with its name.
    function readSpanDate(field, name) {
        const r = readDateText(library, field.value, calendar(), scale());
        return r.message ? { message: `${name}: ${r.message}` } : r;
    }

    // The page's words for the faults of a step.
    const STEP_MESSAGES = {
        too_small: "Step: this step is too small to be a number of days.",
        too_large: "Step: this step is too large to be a number of days.",
    };

    // Returns { days, text } for the step field and its list (text: the step as the
    // program reads it, with its unit), taking a unit typed in the field (and showing it
    // in the list), or { message }.
    function readStepFields() {
        const r = readStepText(library, span.step.value.trim(), span.unit.value);
        if (r.fault) {
            return { message: STEP_MESSAGES[r.fault] ??
                     "Step: type a positive number, with a unit after it (d, h, m or s: 6h, 30m) or chosen in the list." };
        }
        if (r.unit) {
            span.step.value = r.text.slice(0, -1);
            span.unit.value = r.unit;
        }
        return { days: r.days, text: r.text };
    }

    const TABLE_MESSAGES = {
        reversed: "To is before From.",
        rows: () => `More than ${library.rowsLimit} rows: take a larger step or a shorter span.`,
        resolution: "The step is too small for dates this far from JD 0: rows would repeat.",
        finite: "The span must have finite ends and step.",
        columns: "Choose at least one column.",
        long: "This table is too long to show: take fewer columns, a larger step or a shorter span.",
    };

    // Makes the table of the span in the fields, or says what is wrong with them.
    function makeTable() {
        setNote(notes.table, null, [], [span.start, span.end, span.step]);
        const from = readSpanDate(span.start, "From");
        const to = readSpanDate(span.end, "To");
        const step = readStepFields();
        const bad = [[from, span.start], [to, span.end], [step, span.step]].filter(([r]) => r.message);
        if (bad.length > 0) {
            setNote(notes.table, bad.map(([r]) => r.message).join(" "), bad.map(([, f]) => f));
            markTableStale();
            return false;
        }
        const columns = tableColumns();
        const result = library.table(from.value, to.value, step.days, calendar(), scale(), columns, state.marsLongitude);
        if (result.fault) {
            const message = TABLE_MESSAGES[result.fault] ?? "This span gives no table.";
            const fieldsOf = { reversed: [span.end], resolution: [span.step] }[result.fault] ?? [span.start, span.end, span.step];
            setNote(notes.table, typeof message === "function" ? message() : message, fieldsOf);
            markTableStale();
            return false;
        }
        const tt = (date) => library.instant(date, scale()).jd_tt;
        state.table = {
            result, columns, scale: scale(), calendar: calendar(),
            from: from.value, to: to.value, fromForm: from.form, toForm: to.form,
            fromText: span.start.value.trim(), toText: span.end.value.trim(), stepText: step.text,
            fromTT: tt(from.value), toTT: tt(to.value),
        };
        download.disabled = false;
        byId("table-section").classList.remove("stale");
        showRows();
        app.render();
        return true;
    }

    // Keeps the last table on show, greyed, while the span's fields give none; its CSV is
    // not offered then, as it is not the span typed.
    function markTableStale() {
        download.disabled = true;
        if (!state.table) return;
        byId("table-section").classList.add("stale");
        byId("table-caption").textContent = `The span above gives no table; this is the last one, from ` +
            `${state.table.fromText} to ${state.table.toText}.`;
    }

    // Shows the first rows of the table's CSV as an HTML table, with the units in the head.
    function showRows() {
        const { result } = state.table;
        const lines = result.csv.split("\n").filter((line) => line !== "");
        const table = byId("rows");
        table.replaceChildren();
        byId("table-caption").textContent = result.rows > SHOWN_ROWS
            ? `${result.rows} rows; the first ${SHOWN_ROWS} are shown, the CSV holds them all. Mars's path over ` +
              "the span is drawn in the view from the pole."
            : `${result.rows} row${result.rows === 1 ? "" : "s"}; Mars's path over the span is drawn in the view from ` +
              "the pole.";
        const head = document.createElement("thead");
        const headRow = document.createElement("tr");
        for (const name of lines[0].split(",")) {
            const th = document.createElement("th");
            th.scope = "col";
            const about = library.describe(name);
            th.append(name);
            const unit = document.createElement("small");
            unit.textContent = about.unit === "-" ? "no unit" : about.unit;
            th.append(document.createElement("br"), unit);
            th.title = about.meaning;
            headRow.append(th);
        }
        head.append(headRow);
        const body = document.createElement("tbody");
        for (const line of lines.slice(1, SHOWN_ROWS + 1)) {
            const tr = document.createElement("tr");
            for (const cell of line.split(",")) {
                const td = document.createElement("td");
                td.textContent = cell;
                tr.append(td);
            }
            body.append(tr);
        }
        table.append(head, body);
    }

    // The name of the CSV file: the span and the step.
    function fileName() {
        const t = state.table;
        const clean = (text) => text.replace(/:/g, "").replace(/[^0-9A-Za-z.+-]+/g, "_");
        return `mars_orbit_${clean(t.fromText)}_to_${clean(t.toText)}_step_${clean(t.stepText)}_${t.scale}.csv`;
    }

    // Offers the table as a CSV file.
    function downloadCsv() {
        if (!state.table) return;
        const blob = new Blob([state.table.result.csv], { type: "text/csv" });
        const url = URL.createObjectURL(blob);
        const link = document.createElement("a");
        link.href = url;
        link.download = fileName();
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 0);
    }

    function clearTable() {
        state.table = null;
        download.disabled = true;
        byId("rows").replaceChildren();
        byId("table-caption").textContent = "";
        app.render();
    }

    // The span of the table when nothing else is asked: this year, every ten days.
    function fillSpan() {
        const now = new Date();
        span.start.value = `${now.getUTCFullYear()}-01-01`;
        span.end.value = `${now.getUTCFullYear() + 1}-01-01`;
        span.step.value = "10";
    }

    byId("table-form").addEventListener("submit", (event) => {
        event.preventDefault();
        app.pause();
        if (makeTable()) app.commit();
    });
    download.addEventListener("click", downloadCsv);

    Object.assign(app, { inScale, tableColumns, buildColumnChooser, showChosenColumns, makeTable, clearTable, fillSpan });
}
