// Puts the page together in an output directory:
//   node build_page.mjs MODULE.wasm SOURCE_DIR OUTPUT_DIR
// - mars_orbit_wasm.js: a generated script that embeds the WebAssembly module as base64,
//   so the page never fetches a .wasm file (browsers refuse that on file://);
// - index.html: the page, with app.js written into it as an inline module script, since
//   browsers refuse to load a module script from a file:// address too;
// - style.css, as it is.
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from "node:fs";
import { join } from "node:path";

const [wasmPath, sourceDir, outputDir] = process.argv.slice(2);
if (!outputDir) {
    console.error("usage: node build_page.mjs MODULE.wasm SOURCE_DIR OUTPUT_DIR");
    process.exit(2);
}
mkdirSync(outputDir, { recursive: true });

const wasm = readFileSync(wasmPath);
writeFileSync(
    join(outputDir, "mars_orbit_wasm.js"),
    "// Generated from mars_orbit.wasm by web/tools/build_page.mjs; do not edit.\n" +
        `globalThis.marsOrbitWasm = "${wasm.toString("base64")}";\n`,
);

const app = readFileSync(join(sourceDir, "app.js"), "utf8");
if (/<\/script/i.test(app)) {
    console.error("app.js may not contain '</script', which would end the inline script");
    process.exit(1);
}
const html = readFileSync(join(sourceDir, "index.html"), "utf8");
const moduleTag = '<script type="module" src="app.js"></script>';
if (html.split(moduleTag).length !== 2) {
    console.error(`index.html must hold exactly one ${moduleTag}`);
    process.exit(1);
}
writeFileSync(join(outputDir, "index.html"), html.replace(moduleTag, () => `<script type="module">\n${app}</script>`));
copyFileSync(join(sourceDir, "style.css"), join(outputDir, "style.css"));
