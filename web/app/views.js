// The drawings of the instant: the orbit seen from the north ecliptic pole, with the
// Earth, the nodes, the apsides and the path of the last table, and the side view along
// the line of nodes, each fitted to what it draws, its labels placed clear of each other.

import { byId } from "./dom.js";
import { circleBox, drawnWidth, growBox, labelPixels, outward, placeLabels, pointList, show } from "./drawing.js";
import { quantity } from "./format.js";
import { NO_ELLIPSE, NO_INCLINATION } from "./library.js";

// Points of the drawn orbit (equal steps of mean anomaly), of which the side view draws
// every other one.
export const ORBIT_POINTS = 720;
// A span longer than this (days, a thousand years) shows the orbit turning: its path no
// longer lies on one orbit.
const LONG_SPAN = 365250;

// Adds this part of the page to app, the page's shared state and parts.
export function installViews(app) {
    const { state, drawing, side } = app;

    // The path of the last table: whether the date shown is inside its span.
    function pathState(v) {
        const t = state.table;
        if (!t) return null;
        const inside = v.jd_tt >= t.fromTT && v.jd_tt <= t.toTT;
        return { inside, long: t.toTT - t.fromTT > LONG_SPAN };
    }

    // Draws the view from the pole for the values v: fitted to what is drawn, with labels
    // of a readable size that do not collide.
    function renderDrawing(v) {
        const orbitShown = (v.validity & NO_ELLIPSE) === 0 &&
            ["x", "y", "perihelion_x", "aphelion_x", "ascending_node_x", "descending_node_x"].every((n) => Number.isFinite(v[n]));
        const orbit = orbitShown ? v.orbit : [];
        const path = pathState(v);
        const pathPoints = path ? state.table.result.points : [];
        // The Earth where Mars has a place in its sky.
        const earthShown = orbitShown && Number.isFinite(v.delta) && Number.isFinite(v.earth_x) && Number.isFinite(v.earth_y);

        // The view: everything drawn, with room for labels around it.
        const box = growBox({ left: -1, right: 1, bottom: -1, top: 1 }, orbit, 3);
        if (path) growBox(box, pathPoints, 3);
        if (earthShown) growBox(box, [v.earth_x, v.earth_y]);
        const width = drawnWidth(drawing.root);
        const margin = 3.2 * labelPixels();
        const extent = Math.max(box.right - box.left, box.top - box.bottom);
        const size = extent / (1 - (2 * margin) / width);
        const cx = (box.left + box.right) / 2;
        const cy = (box.top + box.bottom) / 2;
        const bounds = { left: cx - size / 2, right: cx + size / 2, top: -cy - size / 2, bottom: -cy + size / 2 };
        drawing.root.setAttribute("viewBox", `${bounds.left} ${bounds.top} ${size} ${size}`);
        const unit = size / width;
        drawing.labels.setAttribute("font-size", String(labelPixels() * unit));
        drawing.message.setAttribute("font-size", String(labelPixels() * unit));

        const radii = { sun: 7, mars: 6, earthDot: 5, perihelion: 4, aphelion: 4, ascendingNode: 3.5, pathStart: 4 };
        for (const [name, px] of Object.entries(radii)) drawing[name].setAttribute("r", String(px * unit));
        drawing.equinox.setAttribute("x2", String(bounds.right - 8 * unit));

        for (const part of [drawing.orbit, drawing.nodes, drawing.perihelion, drawing.aphelion,
                            drawing.ascendingNode, drawing.mars]) show(part, orbitShown);
        const at = (node, x, y) => {
            node.setAttribute("cx", String(x));
            node.setAttribute("cy", String(y));
        };
        if (orbitShown) {
            drawing.orbit.setAttribute("points", pointList(orbit, 3));
            at(drawing.perihelion, v.perihelion_x, v.perihelion_y);
            at(drawing.aphelion, v.aphelion_x, v.aphelion_y);
            at(drawing.ascendingNode, v.ascending_node_x, v.ascending_node_y);
            for (const [key, value] of [["x1", v.ascending_node_x], ["y1", v.ascending_node_y],
                                        ["x2", v.descending_node_x], ["y2", v.descending_node_y]]) {
                drawing.nodes.setAttribute(key, String(value));
            }
            at(drawing.mars, v.x, v.y);
            drawing.mars.dataset.jd = String(v.jd_tt);
        }
        for (const part of [drawing.earthDot, drawing.sight]) show(part, earthShown);
        if (earthShown) {
            at(drawing.earthDot, v.earth_x, v.earth_y);
            drawing.earthDot.dataset.z = String(v.earth_z);
            for (const [key, value] of [["x1", v.earth_x], ["y1", v.earth_y], ["x2", v.x], ["y2", v.y]]) {
                drawing.sight.setAttribute(key, String(value));
            }
        }
        drawing.message.textContent = orbitShown ? "" : "No orbit for this date";
        drawing.message.setAttribute("x", String(cx));
        drawing.message.setAttribute("y", String(-cy - size / 4));

        // The path of the last table, faded when the date shown is outside its span.
        show(drawing.path, !!path);
        drawing.path.setAttribute("points", path ? pointList(pathPoints, 3) : "");
        drawing.path.classList.toggle("stale", !!path && !path.inside);
        drawing.pathStart.classList.toggle("stale", !!path && !path.inside);
        const [px, py] = pathPoints;
        const startShown = !!path && Number.isFinite(px) && Number.isFinite(py);
        show(drawing.pathStart, startShown);
        if (startShown) at(drawing.pathStart, px, py);
        renderLegend(v, orbitShown, earthShown, path);

        // Labels, most important first, beside their points (y flipped). The Earth's labels
        // the Earth, or its orbit where the Earth is not drawn.
        const r = (name) => Number(drawing[name].getAttribute("r"));
        const earthAnchors = earthShown
            ? [{ x: v.earth_x, y: -v.earth_y, r: r("earthDot"), prefer: outward(v.earth_x, v.earth_y) }]
            : [300, 240, 60, 120, 330, 210, 30, 150].map((deg) => {
                const a = (deg * Math.PI) / 180;
                return { x: Math.cos(a), y: -Math.sin(a), r: 0, prefer: Math.atan2(-Math.sin(a), Math.cos(a)) + Math.PI };
            });
        const tip = Number(drawing.equinox.getAttribute("x2"));
        placeLabels([
            { node: drawing.marsLabel, shown: orbitShown, anchors: [{ x: v.x, y: -v.y, r: r("mars"), prefer: outward(v.x, v.y) }] },
            ...(earthShown ? [{ node: drawing.earthLabel, shown: true, anchors: earthAnchors }] : []),
            { node: drawing.sunLabel, shown: true, anchors: [{ x: 0, y: 0, r: r("sun"), prefer: Math.PI / 2 }] },
            { node: drawing.perihelionLabel, shown: orbitShown,
              anchors: [{ x: v.perihelion_x, y: -v.perihelion_y, r: r("perihelion"), prefer: outward(v.perihelion_x, v.perihelion_y) }] },
            { node: drawing.aphelionLabel, shown: orbitShown,
              anchors: [{ x: v.aphelion_x, y: -v.aphelion_y, r: r("aphelion"), prefer: outward(v.aphelion_x, v.aphelion_y) }] },
            { node: drawing.nodeLabel, shown: orbitShown,
              anchors: [{ x: v.ascending_node_x, y: -v.ascending_node_y, r: r("ascendingNode"),
                          prefer: outward(v.ascending_node_x, v.ascending_node_y) }] },
            { node: drawing.equinoxLabel, shown: true, anchors: [{ x: tip, y: 0, r: 0, prefer: -0.75 * Math.PI }] },
            ...(earthShown ? [] : [{ node: drawing.earthLabel, shown: true, anchors: earthAnchors }]),
        ], pointBoxes(drawing, ["sun", "mars", "earthDot", "perihelion", "aphelion", "ascendingNode", "pathStart"]), bounds, unit);

        byId("orbit-desc").textContent = orbitShown
            ? `Mars at heliocentric longitude ${quantity(v.longitude, 2, "degree")}, ${quantity(v.radius, 3, "AU")} ` +
              `from the Sun, on an orbit from ${quantity(v.perihelion_distance, 3, "AU")} at perihelion ` +
              `to ${quantity(v.aphelion_distance, 3, "AU")} at aphelion` +
              (earthShown ? `; the Earth, ${quantity(v.delta, 3, "AU")} from Mars, joined to it by a line` : "") +
              "; the Earth's orbit for scale."
            : "No orbit for this date: the theory's elements describe no ellipse.";
    }

    // The boxes (SVG coordinates) of the drawing's visible points.
    function pointBoxes(parts, names) {
        return names.filter((name) => parts[name].getAttribute("visibility") !== "hidden").map((name) => {
            const node = parts[name];
            return circleBox(Number(node.getAttribute("cx")), -Number(node.getAttribute("cy")), Number(node.getAttribute("r")));
        });
    }

    // Shows the legend's entries for what is drawn; the path's entry names its span.
    function renderLegend(v, orbitShown, earthShown, path) {
        for (const item of byId("legend").children) {
            const part = item.dataset.part;
            if (["mars", "orbit", "apsides", "nodes"].includes(part)) item.hidden = !orbitShown;
            if (["earth-now", "sight"].includes(part)) item.hidden = !earthShown;
        }
        byId("legend-path").hidden = !path;
        if (!path) return;
        const t = state.table;
        let text = `Mars's path over the table's span, ${t.fromText} to ${t.toText} (${t.scale.toUpperCase()})`;
        if (!path.inside) {
            text += ", faded: the date shown is outside that span, and the orbit drawn is the one of the " +
                    "date shown, not of the span";
        } else if (path.long) {
            text += ": over so long a span the orbit itself turns, so the path leaves the orbit drawn, " +
                    "which is the one of the date shown";
        }
        byId("legend-path-text").textContent = text;
        byId("legend-path").classList.toggle("stale", !path.inside);
    }

    // Draws the orbit seen along its line of nodes, heights stretched so that the tilt shows.
    function renderSideView(v) {
        const shown = (v.validity & (NO_ELLIPSE | NO_INCLINATION)) === 0 && Number.isFinite(v.z);
        side.root.style.display = shown ? "" : "none";
        if (!shown) {
            byId("side-caption").textContent = "No orbit for this date, so no tilt to show.";
            byId("side-desc").textContent = byId("side-caption").textContent;
            return;
        }
        const points = v.side;
        let across = 1;
        let height = 0;
        for (let i = 0; i < points.length; i += 2) {
            across = Math.max(across, Math.abs(points[i]));
            height = Math.max(height, Math.abs(points[i + 1]));
        }
        const width = 2 * across / (1 - (2 * 2.5 * labelPixels()) / drawnWidth(side.root));
        // Heights stretched by a round factor so that the orbit's highest point sits at about
        // a quarter of the view's width.
        const wanted = 0.15 * width;
        const stretch = [1, 2, 5, 10, 20, 50, 100].filter((k) => k * height <= wanted).pop() ?? 1;
        const viewHeight = Math.max(0.3 * width, 2.6 * stretch * height);
        side.root.setAttribute("viewBox", `${-width / 2} ${-viewHeight / 2} ${width} ${viewHeight}`);
        const unit = width / drawnWidth(side.root);
        side.labels.setAttribute("font-size", String(labelPixels() * unit));
        const flipped = [];
        for (let i = 0; i < points.length; i += 2) flipped.push(points[i], -stretch * points[i + 1]);
        side.orbit.setAttribute("points", pointList(flipped));
        side.ecliptic.setAttribute("x1", String(-width / 2 + 4 * unit));
        side.ecliptic.setAttribute("x2", String(width / 2 - 4 * unit));
        for (const line of [side.ecliptic, side.earth]) {
            line.setAttribute("y1", "0");
            line.setAttribute("y2", "0");
        }
        side.earth.setAttribute("x1", "-1");
        side.earth.setAttribute("x2", "1");
        side.sun.setAttribute("r", String(6 * unit));
        side.mars.setAttribute("r", String(5 * unit));
        side.mars.setAttribute("cx", String(v.mars_across_nodes));
        side.mars.setAttribute("cy", String(-stretch * v.z));
        side.mars.dataset.z = String(v.z);
        side.mars.dataset.stretch = String(stretch);
        // The tilt's label beside the orbit's highest point on the right.
        let high = 0;
        for (let i = 0; i < flipped.length; i += 2) if (flipped[i] > flipped[high]) high = i;
        const bounds = { left: -width / 2, right: width / 2, top: -viewHeight / 2, bottom: viewHeight / 2 };
        placeLabels([
            { node: side.marsLabel, shown: true,
              anchors: [{ x: v.mars_across_nodes, y: -stretch * v.z, r: 5 * unit, prefer: v.z >= 0 ? -Math.PI / 2 : Math.PI / 2 }] },
            { node: side.tiltLabel, shown: true, anchors: [{ x: flipped[high], y: flipped[high + 1], r: 0, prefer: -Math.PI / 4 }] },
            { node: side.eclipticLabel, shown: true, anchors: [{ x: width / 2 - 4 * unit, y: 0, r: 0, prefer: 0.75 * Math.PI }] },
            { node: side.northLabel, shown: true, anchors: [{ x: -width / 2, y: -viewHeight / 2, r: 0, prefer: Math.PI / 4 }] },
        ], [circleBox(0, 0, 6 * unit), circleBox(v.mars_across_nodes, -stretch * v.z, 5 * unit)], bounds, unit);
        side.tiltLabel.textContent = `i = ${quantity(v.inclination, 3, "degree")}`;
        const where = v.z >= 0 ? "north" : "south";
        const caption = "Seen from the direction of the ascending node ☊, along the line of nodes: the ecliptic " +
            `is the horizontal line (the Earth's orbit on it in blue), Mars's orbit is tilted to it by the ` +
            `inclination i = ${quantity(v.inclination, 5, "degree")}` +
            (stretch > 1 ? `, drawn with heights stretched ${stretch} times so that the tilt shows` : "") +
            `. Mars is ${quantity(Math.abs(v.z), 5, "AU")} ${where} of the ecliptic ` +
            `(heliocentric latitude ${quantity(v.latitude, 5, "degree")}).`;
        byId("side-caption").textContent = caption;
        byId("side-desc").textContent = caption;
    }

    // The drawings follow the width they are drawn at.
    new ResizeObserver(() => {
        if (state.instant) {
            renderDrawing(app.currentView());
            renderSideView(app.currentView());
        }
    }).observe(drawing.root);

    Object.assign(app, { renderDrawing, renderSideView });
}
