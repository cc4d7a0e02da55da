// The drawings: SVG elements, the placing of labels, and the fixed parts of the view from
// the pole and of the side view (views.js draws them for the values of a date).

const SVG_NS = "http://www.w3.org/2000/svg";

// Creates an SVG element with the attributes attrs, appended to parent.
export function svg(name, attrs, parent) {
    const node = document.createElementNS(SVG_NS, name);
    for (const [key, value] of Object.entries(attrs)) node.setAttribute(key, String(value));
    if (parent) parent.append(node);
    return node;
}

// Adds to parts the group of labels as parts.labels and a text element in it for each
// entry of labels, name: [id, text], as parts[name].
export function addLabels(parts, group, labels) {
    parts.labels = group;
    for (const [name, [id, text]] of Object.entries(labels)) {
        parts[name] = svg("text", { id }, group);
        parts[name].textContent = text;
    }
}


export function show(node, shown) {
    node.setAttribute("visibility", shown ? "visible" : "hidden");
}

// Joins the finite points of a flat array of coordinates, stride numbers per point, as
// the points attribute of a polyline or polygon.
export function pointList(values, stride = 2) {
    const list = [];
    for (let i = 0; i + 1 < values.length; i += stride) {
        if (Number.isFinite(values[i]) && Number.isFinite(values[i + 1])) list.push(`${values[i]},${values[i + 1]}`);
    }
    return list.join(" ");
}

// Returns the smallest box { left, top, right, bottom } holding the finite points of a
// flat array (stride numbers per point), grown from box.
export function growBox(box, values, stride = 2) {
    for (let i = 0; i + 1 < values.length; i += stride) {
        const x = values[i];
        const y = values[i + 1];
        if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.bottom = Math.min(box.bottom, y);
        box.top = Math.max(box.top, y);
    }
    return box;
}

const intersects = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Places labels so that no two overlap, none covers a point of the drawing, and each
// stays inside bounds: each label in turn (most important first) takes the first free
// place around one of its anchors, nearest its preferred direction first; a label with no
// free place is hidden (the legend still names what it marks). Coordinates are the SVG's
// (y down); unit is the size of a pixel in them.
//   labels: [{ node, shown, anchors: [{ x, y, r, prefer }] }], prefer an angle (radians,
//   y down) from the anchor; obstacles and bounds: boxes { left, top, right, bottom }.
export function placeLabels(labels, obstacles, frame, unit) {
    const placed = [...obstacles];
    const inset = 4 * unit;
    const bounds = { left: frame.left + inset, right: frame.right - inset, top: frame.top + inset,
                     bottom: frame.bottom - inset };
    const directions = [0, 1, 2, 3, 4, 5, 6, 7].map((k) => (k * Math.PI) / 4);
    for (const label of labels) {
        const { node } = label;
        if (!label.shown) {
            show(node, false);
            continue;
        }
        node.setAttribute("x", "0");
        node.setAttribute("y", "0");
        node.setAttribute("text-anchor", "start");
        let size;
        try {
            size = node.getBBox();
        } catch {
            size = null;
        }
        if (!size || size.width === 0) {
            // Not laid out (hidden, or printing): an estimate from the font size.
            const em = Number(node.parentNode.getAttribute("font-size"));
            size = { x: 0, y: -0.8 * em, width: 0.6 * em * node.textContent.length, height: 1.2 * em };
        }
        let chosen = null;
        search: for (const distance of [4, 9, 16]) {
            for (const anchor of label.anchors) {
                const order = [...directions].sort((a, b) => angleGap(a, anchor.prefer) - angleGap(b, anchor.prefer));
                for (const angle of order) {
                    const box = boxAround(anchor, angle, (anchor.r ?? 0) + distance * unit, size);
                    if (box.left < bounds.left || box.right > bounds.right || box.top < bounds.top ||
                        box.bottom > bounds.bottom) continue;
                    if (placed.some((other) => intersects(other, box))) continue;
                    chosen = box;
                    break search;
                }
            }
        }
        if (!chosen) {
            show(node, false);
            continue;
        }
        node.setAttribute("x", String(chosen.left - size.x));
        node.setAttribute("y", String(chosen.top - size.y));
        show(node, true);
        placed.push(chosen);
    }
}

// The angle (radians, 0 to pi) between two directions.
function angleGap(a, b) {
    const d = Math.abs(a - b) % (2 * Math.PI);
    return d > Math.PI ? 2 * Math.PI - d : d;
}

// The box of a label of the given size beside anchor, reach away in the direction angle:
// the box's side nearest the anchor faces it.
function boxAround(anchor, angle, reach, size) {
    const px = anchor.x + reach * Math.cos(angle);
    const py = anchor.y + reach * Math.sin(angle);
    const c = Math.cos(angle);
    const s = Math.sin(angle);
    const left = c > 0.3 ? px : c < -0.3 ? px - size.width : px - size.width / 2;
    const top = s > 0.3 ? py : s < -0.3 ? py - size.height : py - size.height / 2;
    return { left, top, right: left + size.width, bottom: top + size.height };
}

// The box (SVG coordinates) of a circle of radius r at (x, y).
export function circleBox(x, y, r) {
    return { left: x - r, right: x + r, top: y - r, bottom: y + r };
}

// The direction (radians, y down) of the point (x, y) of the drawing seen from the Sun,
// or down for the Sun itself.
export function outward(x, y) {
    return x === 0 && y === 0 ? Math.PI / 2 : Math.atan2(-y, x);
}

// Builds the fixed parts of the view from the pole and returns its elements. Inside the
// group #ecliptic, coordinates are heliocentric ecliptic x, y in AU (the group flips the
// SVG's y axis, so y points up); labels, outside it, sit at (x, -y).
export function buildDrawing(root) {
    const defs = svg("defs", {}, root);
    const marker = svg("marker", { id: "arrow", viewBox: "0 0 10 10", refX: 9, refY: 5,
                                   markerWidth: 8, markerHeight: 8, orient: "auto-start-reverse" }, defs);
    svg("path", { d: "M 0 0 L 10 5 L 0 10 z", class: "arrow-head" }, marker);

    const plane = svg("g", { id: "ecliptic", transform: "scale(1 -1)" }, root);
    const parts = {
        root,
        earth: svg("circle", { id: "earth-orbit", cx: 0, cy: 0, r: 1 }, plane),
        equinox: svg("line", { id: "equinox-axis", x1: 0, y1: 0, x2: 2.0, y2: 0, "marker-end": "url(#arrow)" }, plane),
        orbit: svg("polygon", { id: "mars-orbit" }, plane),
        nodes: svg("line", { id: "line-of-nodes" }, plane),
        path: svg("polyline", { id: "span-path" }, plane),
        pathStart: svg("circle", { id: "span-start-point", r: 0.025 }, plane),
        perihelion: svg("circle", { id: "perihelion", r: 0.03 }, plane),
        aphelion: svg("circle", { id: "aphelion", r: 0.03 }, plane),
        ascendingNode: svg("circle", { id: "ascending-node", r: 0.02 }, plane),
        sun: svg("circle", { id: "sun", cx: 0, cy: 0, r: 0.07 }, plane),
        sight: svg("line", { id: "earth-mars" }, plane),
        earthDot: svg("circle", { id: "earth", r: 0.045 }, plane),
        mars: svg("circle", { id: "mars", r: 0.055 }, plane),
    };
    addLabels(parts, svg("g", { id: "labels" }, root), {
        marsLabel: ["mars-label", "Mars"],
        sunLabel: ["sun-label", "Sun"],
        perihelionLabel: ["perihelion-label", "perihelion"],
        aphelionLabel: ["aphelion-label", "aphelion"],
        nodeLabel: ["node-label", "☊"],
        equinoxLabel: ["equinox-label", "♈"],
        earthLabel: ["earth-label", "Earth"],
    });
    parts.message = svg("text", { id: "orbit-message", x: 0, y: 0, "text-anchor": "middle" }, root);
    return parts;
}

// Builds the fixed parts of the side view and returns its elements. Coordinates: across
// the line of nodes to the right, z (north) up, flipped by the page when it draws.
export function buildSideView(root) {
    const parts = {
        root,
        ecliptic: svg("line", { id: "side-ecliptic" }, root),
        earth: svg("line", { id: "side-earth" }, root),
        orbit: svg("polyline", { id: "side-orbit" }, root),
        sun: svg("circle", { id: "side-sun" }, root),
        mars: svg("circle", { id: "side-mars" }, root),
    };
    addLabels(parts, svg("g", { id: "side-labels" }, root), {
        marsLabel: ["side-mars-label", "Mars"],
        eclipticLabel: ["side-ecliptic-label", "ecliptic"],
        northLabel: ["side-north-label", "north ↑"],
        tiltLabel: ["side-tilt-label", "i"],
    });
    return parts;
}

// The width (px) the SVG element is drawn at, or a usual width when it is not laid out.
export function drawnWidth(root) {
    return root.getBoundingClientRect().width || 400;
}

// The font size (px) of the drawings' labels: 0.85 of the page's.
export function labelPixels() {
    return 0.85 * (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16);
}
